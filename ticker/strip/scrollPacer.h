// When the scroll engine's move ticks are due, and running the ones whose time has come.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace veltrune::ticker {

class ScrollEngine;

// What the ticks due at one moment did: whether the bar shows something new, and when the next
// tick that changes what it shows is due; none while nothing will be due until the engine
// changes (the strip is paused).
struct TickResult
{
    using TimePoint = std::chrono::steady_clock::time_point;
    bool visibleChange = false;
    std::optional<TimePoint> next;
};

// Paces the move ticks by deadlines: stepDelay + 1 ms after a horizontal advance, 1 ms after a
// pass end or a vertical tick, 1000 ms more after a tick that failed. Deadlines, not sleeps, so
// that the time a tick takes never slows the strip down, and a caller that comes late runs
// every tick due since. Ticks that nobody can see (QuietTicks) run in one go. A paused tick that
// changes nothing stops the ticks until the next call, which starts them again from its moment.
// Holds no clock of its own: the caller says what time it is.
class ScrollPacer
{
public:
    using TimePoint = TickResult::TimePoint;

    // `reload` starts the reload that a pass end runs while one is due.
    ScrollPacer(ScrollEngine& engine, std::function<void()> reload);

    // Runs every tick due at `now`; the first call starts the ticks at `now`. Ticks that fell
    // due while the last call found the bar hidden count as hidden ones.
    TickResult RunDue(TimePoint now, bool shown);

private:
    std::chrono::milliseconds QuietTickWait() const;

    ScrollEngine& engine_;
    std::function<void()> reload_;
    TimePoint deadline_;
    bool stopped_ = true; // ticks start again from the next call's moment
    bool shownBefore_ = true;
};

} // namespace veltrune::ticker
