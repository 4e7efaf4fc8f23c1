// The scroll engine's state and ticks.
#include "ticker/strip/scrollEngine.h"

#include "ticker/settings/dataModule.h"

#include <algorithm>
#include <string_view>

namespace veltrune::ticker {

// Keeps the strip's position, a pixel offset in the horizontal model or a line counted from 1 in
// the vertical one, and moves it tick by tick. MoveTick runs the tick of the current model, while
// BlinkStep flips the colour phase separately; View hands both out together. New metrics, a new
// speed and wheel steps that move the strip end in Changed, which calls the callback if one is
// set.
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
    // An unknown word leaves `values` as the caller had it.
    return false;
}

ScrollEngine::ScrollEngine(const tConfigSet& config) : config_(config) {}

void ScrollEngine::PublishMetrics(const StripMetrics& metrics)
{
    metrics_ = metrics;
    Changed();
}

void ScrollEngine::SetSpeed(const SpeedValues& values)
{
    stepDelay_ = values.stepDelay;
    holdTicks_ = values.holdTicks;
    Changed();
}

void ScrollEngine::SetScrollingModel(ScrollingModel model)
{
    model_ = model;
    if (model == ScrollingModel::Horizontal)
        ScrollTo(0);
    else
        currentLine_ = 1;
    Changed();
}

// Counts the ticks that can pass before one changes what is shown. A hidden strip of 1000 pixels
// on a bar of 200, at offset 550, has 1000 - 400 - 550 = 50; the tick after those ends the pass.
int ScrollEngine::QuietTicks(bool shown) const
{
    if (scrollPaused_)
        return 0;
    if (model_ == ScrollingModel::Horizontal) {
        // On a shown bar every tick moves the items; the no-news frame looks the same wherever
        // the position stands.
        if (shown && metrics_.itemCount > 0)
            return 0;
        return std::max(0, metrics_.stripLength - 2 * metrics_.barWidth - scrollOffset_);
    }
    // A countdown of 5 gives 4: those ticks bring it to 1, and the next one moves to another line.
    return std::max(0, holdCountdown_ - 1);
}

void ScrollEngine::SkipQuietTicks(int count)
{
    // Held to the quiet ticks of a hidden bar, so a skip cannot jump over a pass end or a line
    // change, which have to go through MoveTick.
    count = std::clamp(count, 0, QuietTicks(false));
    if (model_ == ScrollingModel::Horizontal) {
        scrollOffset_ += count;
        pixelsAdvanced_ += count;
    } else {
        holdCountdown_ -= count;
    }
}

// True when further blink steps would show nothing new: with passCount_ above 0 BlinkStep stays on
// white, and without blinking items its flips are not visible.
bool ScrollEngine::BlinkIdle() const
{
    return blinkPhase_ == BlinkPhase::White && (passCount_ > 0 || !metrics_.stripBlinks);
}

ScrollEngine::Tick ScrollEngine::MoveTick()
{
    return model_ == ScrollingModel::Horizontal ? HorizontalTick() : VerticalTick();
}

ScrollEngine::Tick ScrollEngine::HorizontalTick()
{
    Tick tick;
    if (scrollOffset_ < metrics_.stripLength - 2 * metrics_.barWidth) {
        if (!scrollPaused_) {
            ++scrollOffset_;
            ++pixelsAdvanced_;
            tick.visibleChange = metrics_.itemCount > 0;
        }
        tick.delayMs = stepDelay_;
        return tick;
    }
    // The pass end: the lead-out has been shown, the strip starts again with its lead-in.
    ScrollTo(0);
    tick.visibleChange = true;
    tick.passEnded = true;
    EndPass();
    return tick;
}

ScrollEngine::Tick ScrollEngine::VerticalTick()
{
    Tick tick;
    if (holdCountdown_ <= 1) {
        holdCountdown_ = holdTicks_;
        ++currentLine_;
        tick.visibleChange = true;
    } else if (!scrollPaused_) {
        --holdCountdown_;
    }
    if (currentLine_ > metrics_.itemCount) {
        currentLine_ = 1;
        holdCountdown_ = holdTicks_;
        tick.visibleChange = true;
        tick.passEnded = true;
        EndPass();
    }
    return tick;
}

void ScrollEngine::Changed()
{
    if (changed_)
        changed_();
}

bool ScrollEngine::BlinkStep()
{
    const BlinkPhase before = blinkPhase_;
    // Red follows only a phase that is not red while passCount_ is 0, so the phases alternate;
    // after that a red phase turns white and stays there.
    blinkPhase_ =
        passCount_ <= 0 && before != BlinkPhase::Red ? BlinkPhase::Red : BlinkPhase::White;
    return blinkPhase_ != before && metrics_.stripBlinks;
}

ScrollView ScrollEngine::View() const
{
    return {model_, scrollOffset_, currentLine_, blinkPhase_};
}

// With the count back at 0, BlinkIdle is false for a strip that blinks and BlinkStep alternates
// again.
void ScrollEngine::RestartBlinking()
{
    passCount_ = 0;
    Changed();
}

// Leaves the offset, line and countdown alone and does not call Changed; RestartPass does both.
void ScrollEngine::Reset(ScrollingModel model)
{
    model_ = model;
    scrollPaused_ = false;
    blinkPhase_ = BlinkPhase::Red;
    lastMouseX_ = -1;
    passCount_ = 0;
}

void ScrollEngine::RestartPass()
{
    ScrollTo(0);
    holdCountdown_ = holdTicks_;
    currentLine_ = 1;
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

// False means the strip is at its limit: nothing moved and Changed was not called. WheelUp answers
// the same way.
bool ScrollEngine::WheelDown()
{
    if (model_ == ScrollingModel::Horizontal) {
        // Strictly above 50, so the offset never goes below 1.
        if (scrollOffset_ <= 50)
            return false;
        scrollOffset_ -= 50;
    } else {
        if (currentLine_ >= metrics_.itemCount)
            return false;
        ++currentLine_;
    }
    Changed();
    return true;
}

bool ScrollEngine::WheelUp()
{
    if (model_ == ScrollingModel::Horizontal) {
        if (scrollOffset_ + 50 >= metrics_.barWidth + metrics_.stripLength)
            return false;
        scrollOffset_ += 50;
    } else {
        if (currentLine_ <= 1)
            return false;
        --currentLine_;
    }
    Changed();
    return true;
}

} // namespace veltrune::ticker
