// The scroll engine's state and ticks.
#include "ticker/strip/scrollEngine.h"

#include "ticker/settings/dataModule.h"
#include "ticker/strip/updateCycle.h"

#include <algorithm>
#include <string_view>

namespace veltrune::ticker {

bool SpeedFromWord(std::string_view word, SpeedValues& values)
{
    struct Row
    {
        std::string_view word;
        SpeedValues values;
    };
    static constexpr Row kSpeeds[] = {
        {"slow", {40, 3500}}, {"medium", {10, 2500}}, {"fast", {5, 1500}}, {"ultra", {0, 500}}};
    for (const Row& row : kSpeeds) {
        if (row.word == word) {
            values = row.values;
            return true;
        }
    }
    return false;
}

ScrollEngine::ScrollEngine(tConfigSet& config, UpdateCycle& cycle)
    : config_(config), cycle_(cycle), metrics_(std::make_shared<const StripMetrics>())
{
}

void ScrollEngine::PublishMetrics(const StripMetrics& metrics)
{
    metrics_ = std::make_shared<const StripMetrics>(metrics);
    Changed();
}

void ScrollEngine::SetSpeed(const SpeedValues& values)
{
    stepDelay_ = values.stepDelay;
    config_.holdTicks = values.holdTicks;
    Changed();
}

void ScrollEngine::SetScrollingModel(ScrollingModel model)
{
    config_.scrollingModel = model;
    if (model == ScrollingModel::Horizontal)
        ScrollTo(0);
    else
        config_.currentLine = 1;
    Changed();
}

int ScrollEngine::QuietTicks(bool shown) const
{
    if (scrollPaused_.load())
        return 0;
    if (config_.scrollingModel.load() == ScrollingModel::Horizontal) {
        const std::shared_ptr<const StripMetrics> strip = metrics();
        // On a shown bar every tick moves the items; the no-news frame looks the same wherever
        // the position stands.
        if (shown && strip->itemCount > 0)
            return 0;
        return std::max(0, strip->stripLength - 2 * strip->barWidth - scrollOffset_.load());
    }
    return std::max(0, config_.holdCountdown.load() - 1);
}

void ScrollEngine::SkipQuietTicks(int count)
{
    count = std::clamp(count, 0, QuietTicks(false));
    if (config_.scrollingModel.load() == ScrollingModel::Horizontal) {
        scrollOffset_ += count;
        pixelsAdvanced_ += count;
    } else {
        config_.holdCountdown -= count;
    }
}

bool ScrollEngine::BlinkIdle() const
{
    return blinkPhase_.load() == BlinkPhase::White &&
           (passCount_.load() > 0 || !metrics()->stripBlinks);
}

ScrollEngine::Tick ScrollEngine::MoveTick(const std::function<void()>& reload)
{
    if (config_.scrollingModel.load() == ScrollingModel::Horizontal)
        return HorizontalTick(reload);
    return VerticalTick(reload);
}

ScrollEngine::Tick ScrollEngine::HorizontalTick(const std::function<void()>& reload)
{
    Tick tick;
    const std::shared_ptr<const StripMetrics> strip = metrics();
    if (scrollOffset_.load() < strip->stripLength - 2 * strip->barWidth) {
        if (!scrollPaused_.load()) {
            ++scrollOffset_;
            ++pixelsAdvanced_;
            tick.visibleChange = strip->itemCount > 0;
        }
        tick.delayMs = stepDelay_.load();
        return tick;
    }
    // The pass end: the lead-out has been shown, the strip starts again with its lead-in.
    ScrollTo(0);
    tick.visibleChange = true;
    tick.passEnded = true;
    EndPass(reload);
    return tick;
}

ScrollEngine::Tick ScrollEngine::VerticalTick(const std::function<void()>& reload)
{
    Tick tick;
    if (config_.holdCountdown.load() <= 1) {
        config_.holdCountdown = config_.holdTicks.load();
        ++config_.currentLine;
        tick.visibleChange = true;
    } else if (!scrollPaused_.load()) {
        --config_.holdCountdown;
    }
    if (config_.currentLine.load() > metrics()->itemCount) {
        config_.currentLine = 1;
        config_.holdCountdown = config_.holdTicks.load();
        tick.visibleChange = true;
        tick.passEnded = true;
        EndPass(reload);
    }
    return tick;
}

void ScrollEngine::Changed()
{
    cycle_.Notify();
    if (changed_)
        changed_();
}

void ScrollEngine::EndPass(const std::function<void()>& reload)
{
    ++passCount_;
    if (cycle_.reloadPending.load()) {
        reload();
        cycle_.reloadPending = false;
    }
}

bool ScrollEngine::BlinkStep()
{
    const BlinkPhase before = blinkPhase_.load();
    const BlinkPhase after =
        passCount_.load() <= 0 && before != BlinkPhase::Red ? BlinkPhase::Red : BlinkPhase::White;
    blinkPhase_ = after;
    return after != before && metrics()->stripBlinks;
}

ScrollView ScrollEngine::View() const
{
    return {config_.scrollingModel.load(), scrollOffset_.load(), config_.currentLine.load(),
            blinkPhase_.load()};
}

void ScrollEngine::RestartBlinking()
{
    passCount_ = 0;
    Changed();
}

void ScrollEngine::Reset()
{
    scrollPaused_ = false;
    blinkPhase_ = BlinkPhase::Red;
    lastMouseX_ = -1;
    passCount_ = 0;
}

void ScrollEngine::RestartPass()
{
    ScrollTo(0);
    config_.holdCountdown = config_.holdTicks.load();
    config_.currentLine = 1;
    Changed();
}

bool ScrollEngine::MouseEnter()
{
    if (config_.pauseOnOver != 1)
        return false;
    scrollPaused_ = true;
    return true;
}

void ScrollEngine::MouseLeave()
{
    scrollPaused_ = false;
    lastMouseX_ = -1;
    Changed();
}

bool ScrollEngine::WheelDown()
{
    if (config_.scrollingModel.load() == ScrollingModel::Horizontal) {
        // Strictly above 50, so the offset never goes below 1.
        if (scrollOffset_.load() > 50) {
            scrollOffset_ -= 50;
            Changed();
            return true;
        }
        return false;
    }
    if (config_.currentLine.load() < metrics()->itemCount) {
        ++config_.currentLine;
        Changed();
        return true;
    }
    return false;
}

bool ScrollEngine::WheelUp()
{
    if (config_.scrollingModel.load() == ScrollingModel::Horizontal) {
        const std::shared_ptr<const StripMetrics> strip = metrics();
        if (scrollOffset_.load() + 50 < strip->barWidth + strip->stripLength) {
            scrollOffset_ += 50;
            Changed();
            return true;
        }
        return false;
    }
    if (config_.currentLine.load() > 1) {
        --config_.currentLine;
        Changed();
        return true;
    }
    return false;
}

} // namespace veltrune::ticker
