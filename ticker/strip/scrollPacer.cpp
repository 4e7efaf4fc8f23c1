// When the scroll engine's move ticks are due, and running the ones whose time has come.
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

} // namespace

ScrollPacer::ScrollPacer(ScrollEngine& engine, std::function<void()> reload)
    : engine_(engine), reload_(std::move(reload))
{
}

// Quiet ticks never end a pass, so each of them waits as an ordinary tick of its model does.
std::chrono::milliseconds ScrollPacer::QuietTickWait() const
{
    const bool horizontal = engine_.View().model == ScrollingModel::Horizontal;
    return 1ms + std::chrono::milliseconds(horizontal ? engine_.stepDelay() : 0);
}

TickResult ScrollPacer::RunDue(TimePoint now, bool shown)
{
    TickResult result;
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
        auto wait = 1ms;
        bool changed = true;
        try {
            const ScrollEngine::Tick tick = engine_.MoveTick(reload_);
            result.visibleChange = result.visibleChange || tick.visibleChange;
            changed = tick.visibleChange || tick.passEnded;
            wait += std::chrono::milliseconds(tick.delayMs);
        } catch (...) {
            wait += 1000ms;
        }
        // Paused: no tick changes anything until the mouse leaves or the wheel turns.
        if (!changed && engine_.scrollPaused()) {
            stopped_ = true;
            return result;
        }
        deadline_ += wait;
        if (deadline_ + kMaxLag < now)
            deadline_ = now;
    }
    result.next = deadline_ + QuietTickWait() * engine_.QuietTicks(shown);
    return result;
}

} // namespace veltrune::ticker
