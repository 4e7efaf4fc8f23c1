// When the scroll engine's move ticks and blink steps are due, and running the ones whose time
// has come.
#include "ticker/strip/scrollPacer.h"

#include "ticker/settings/dataModule.h"
#include "ticker/strip/scrollEngine.h"

#include <algorithm>
#include <cstdint>

namespace veltrune::ticker {

namespace {

using namespace std::chrono_literals;

// How long a tick may fall behind its deadline before the pace starts again from now; keeps a
// stalled process from racing through the missed ticks afterwards.
constexpr auto kMaxLag = 100ms;

std::optional<TickResult::TimePoint> Earliest(std::optional<TickResult::TimePoint> a,
                                              std::optional<TickResult::TimePoint> b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return std::min(*a, *b);
}

} // namespace

ScrollPacer::ScrollPacer(ScrollEngine& engine, std::function<bool()> passEnded)
    : engine_(engine), passEnded_(std::move(passEnded))
{
}

// Quiet ticks never end a pass, so each of them waits as an ordinary tick of its model does.
std::chrono::milliseconds ScrollPacer::QuietTickWait() const
{
    const bool horizontal = engine_.scrollingModel() == ScrollingModel::Horizontal;
    return 1ms + std::chrono::milliseconds(horizontal ? engine_.stepDelay() : 0);
}

TickResult ScrollPacer::RunDue(TimePoint now, bool shown)
{
    TickResult result;
    const std::optional<TimePoint> move = RunMoveTicks(now, shown, result.visibleChange);
    // After the ticks: a pass end may have ended the blinking, or its reload started it again.
    const std::optional<TimePoint> blink = RunBlinkSteps(now, shown, result.visibleChange);
    result.next = Earliest(move, blink);
    return result;
}

std::optional<ScrollPacer::TimePoint> ScrollPacer::RunMoveTicks(TimePoint now, bool shown,
                                                                bool& visibleChange)
{
    if (stopped_) {
        stopped_ = false;
        deadline_ = now;
    }
    const bool shownThroughout = shown && shownBefore_;
    shownBefore_ = shown;
    while (deadline_ <= now) {
        if (const int quiet = engine_.QuietTicks(shownThroughout); quiet > 0) {
            const auto wait = QuietTickWait();
            const int due =
                static_cast<int>(std::min<std::int64_t>(quiet, 1 + (now - deadline_) / wait));
            engine_.SkipQuietTicks(due);
            deadline_ += wait * due;
            continue;
        }
        const ScrollEngine::Tick tick = engine_.MoveTick();
        visibleChange = visibleChange || tick.visibleChange;
        auto wait = 1ms + std::chrono::milliseconds(tick.delayMs);
        if (tick.passEnded && !passEnded_())
            wait += 1000ms;
        // Paused: no tick changes anything until the mouse leaves or the wheel turns.
        if (!tick.visibleChange && !tick.passEnded && engine_.scrollPaused()) {
            stopped_ = true;
            return std::nullopt;
        }
        deadline_ += wait;
        if (deadline_ + kMaxLag < now)
            deadline_ = now;
    }
    return deadline_ + QuietTickWait() * engine_.QuietTicks(shown);
}

std::optional<ScrollPacer::TimePoint> ScrollPacer::RunBlinkSteps(TimePoint now, bool shown,
                                                                 bool& visibleChange)
{
    if (!blinking_)
        return std::nullopt;
    if (!blinkDue_) {
        if (engine_.BlinkIdle() || !shown)
            return std::nullopt;
        blinkDue_ = now;
    }
    if (*blinkDue_ > now)
        return blinkDue_;
    visibleChange = engine_.BlinkStep() || visibleChange;
    // Nothing blinks, or nobody sees it: sleep until a call finds that changed.
    if (engine_.BlinkIdle() || !shown) {
        blinkDue_.reset();
        return std::nullopt;
    }
    // Late by a whole step (a stalled process): one flip now, not a burst of them.
    *blinkDue_ += kBlinkInterval;
    if (*blinkDue_ <= now)
        blinkDue_ = now + kBlinkInterval;
    return blinkDue_;
}

} // namespace veltrune::ticker
