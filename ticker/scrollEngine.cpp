// The scroll engine's state and ticks.
#include "ticker/scrollEngine.h"

#include "ticker/dataModule.h"
#include "ticker/updateCycle.h"

#include <string_view>

namespace veltrune::ticker {

// Turns speed words into timings and moves the ticker in one of two ways: pixel by pixel along a
// strip, or item by item after a hold. MoveTick picks the way afresh at each call, and both meet
// in EndPass, which counts the pass and runs a due reload. That count also steers BlinkStep, so
// blinking stops after the first pass following a reset. Wheel and mouse calls change the same
// atomics that the ticks read.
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

ScrollEngine::Tick ScrollEngine::MoveTick(const std::function<void()>& reload)
{
    if (config_.scrollingModel.load() == ScrollingModel::Horizontal)
        return HorizontalTick(reload);
    return VerticalTick(reload);
}

ScrollEngine::Tick ScrollEngine::HorizontalTick(const std::function<void()>& reload)
{
    Tick tick;
    if (scrollOffset.load() < stripLength.load() - 2 * barWidth.load()) {
        // A paused strip still returns the step delay, so the thread keeps its pace and notices
        // the end of the pause.
        if (!scrollPaused.load()) {
            ++scrollOffset;
            ++pixelsAdvanced;
            tick.visibleChange = true;
        }
        tick.delayMs = stepDelay.load();
        return tick;
    }
    // The pass end: the lead-out has been shown, the strip starts again with its lead-in.
    scrollOffset = 0;
    tick.visibleChange = true;
    tick.passEnded = true;
    EndPass(reload);
    return tick;
}

ScrollEngine::Tick ScrollEngine::VerticalTick(const std::function<void()>& reload)
{
    Tick tick;
    // An item is held for holdTicks ticks: from 500, 499 ticks count down to 1 and the next one
    // moves on.
    if (config_.holdCountdown.load() <= 1) {
        config_.holdCountdown = config_.holdTicks.load();
        ++config_.currentLine;
        tick.visibleChange = true;
    } else if (!scrollPaused.load()) {
        --config_.holdCountdown;
    }
    if (config_.currentLine.load() > itemCount.load()) {
        config_.currentLine = 1;
        config_.holdCountdown = config_.holdTicks.load();
        tick.visibleChange = true;
        tick.passEnded = true;
        EndPass(reload);
    }
    return tick;
}

void ScrollEngine::EndPass(const std::function<void()>& reload)
{
    ++passCount;
    if (cycle_.reloadPending.load()) {
        reload();
        // Cleared only after reload returns; if it throws, the request stays due and the next pass
        // end tries again.
        cycle_.reloadPending = false;
    }
}

bool ScrollEngine::BlinkStep()
{
    const BlinkPhase before = blinkPhase.load();
    // At passCount 0 the phase goes Red, White, Red. From 1 on it turns White and stays there.
    const BlinkPhase after =
        passCount.load() <= 0 && before != BlinkPhase::Red ? BlinkPhase::Red : BlinkPhase::White;
    blinkPhase = after;
    return after != before && stripBlinks.load();
}

ScrollView ScrollEngine::View() const
{
    return {config_.scrollingModel.load(), scrollOffset.load(), config_.currentLine.load(),
            blinkPhase.load()};
}

void ScrollEngine::Reset()
{
    scrollPaused = false;
    blinkPhase = BlinkPhase::Red;
    lastMouseX = -1;
    passCount = 0;
}

void ScrollEngine::RestartPass()
{
    scrollOffset = 0;
    config_.holdCountdown = config_.holdTicks.load();
    config_.currentLine = 1;
}

bool ScrollEngine::MouseEnter()
{
    if (config_.pauseOnOver != 1)
        return false;
    scrollPaused = true;
    return true;
}

void ScrollEngine::MouseLeave()
{
    // Lifts the pause whatever pauseOnOver says, so changing that setting while the mouse is over
    // the bar cannot leave the ticker stopped.
    scrollPaused = false;
    lastMouseX = -1;
}

bool ScrollEngine::WheelDown()
{
    if (config_.scrollingModel.load() == ScrollingModel::Horizontal) {
        // Strictly above 50, so the offset never goes below 1.
        if (scrollOffset.load() > 50) {
            scrollOffset -= 50;
            return true;
        }
        return false;
    }
    if (config_.currentLine.load() < itemCount.load()) {
        ++config_.currentLine;
        return true;
    }
    return false;
}

bool ScrollEngine::WheelUp()
{
    if (config_.scrollingModel.load() == ScrollingModel::Horizontal) {
        if (scrollOffset.load() + 50 < barWidth.load() + stripLength.load()) {
            scrollOffset += 50;
            return true;
        }
        return false;
    }
    if (config_.currentLine.load() > 1) {
        --config_.currentLine;
        return true;
    }
    return false;
}

} // namespace veltrune::ticker
