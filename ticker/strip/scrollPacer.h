// When the scroll engine's move ticks and blink steps are due, and running the ones whose time
// has come.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace veltrune::ticker {

class ScrollEngine;

// What the ticks and steps due at one moment did: whether the bar shows something new, and when
// the next one that changes what it shows is due; none while nothing will be due until the
// engine changes (the strip is paused and nothing blinks).
struct TickResult
{
    using TimePoint = std::chrono::steady_clock::time_point;
    bool visibleChange = false;
    std::optional<TimePoint> next;
};

// Paces the move ticks by deadlines: stepDelay + 1 ms after a horizontal advance, 1 ms after a
// pass end or a vertical tick, 1000 ms more after a pass end whose reload could not start.
// Deadlines, not sleeps, so that the time a tick takes never slows the strip down, and a caller
// that comes late runs every tick due since. Ticks that nobody can see (QuietTicks) run in one
// go. A paused tick that changes nothing stops the ticks until the next call, which starts them
// again from its moment. The blink phase flips every 250 ms while something blinks on a shown
// bar; otherwise blinking sleeps until a call finds that changed (a new strip, blinking again,
// the bar shown). Holds no clock of its own: the caller says what time it is.
class ScrollPacer
{
public:
    using TimePoint = TickResult::TimePoint;

    static constexpr std::chrono::milliseconds kBlinkInterval{250};

    // `passEnded` runs at every pass end, after the engine counted the pass; it starts the
    // reload that is due then, and returns false when that could not start.
    ScrollPacer(ScrollEngine& engine, std::function<bool()> passEnded);

    // The blink steps run from the next call on.
    void StartBlinking() { blinking_ = true; }

    // Runs every tick and blink step due at `now`; the first call starts the ticks at `now`.
    // Ticks that fell due while the last call found the bar hidden count as hidden ones.
    TickResult RunDue(TimePoint now, bool shown);

private:
    std::chrono::milliseconds QuietTickWait() const;
    std::optional<TimePoint> RunMoveTicks(TimePoint now, bool shown, bool& visibleChange);
    std::optional<TimePoint> RunBlinkSteps(TimePoint now, bool shown, bool& visibleChange);

    ScrollEngine& engine_;
    std::function<bool()> passEnded_;
    // Keeps the time `TMoveThread` kept: the next move tick is due at it, and FrameClock's
    // timer wakes the UI thread then.
    TimePoint deadline_;
    bool stopped_ = true; // ticks start again from the next call's moment
    bool shownBefore_ = true;
    bool blinking_ = false;
    // Keeps the time `TBlinkThread` kept: the next flip of the blink phase, kBlinkInterval after
    // the last one; none while blinking sleeps.
    std::optional<TimePoint> blinkDue_;
};

} // namespace veltrune::ticker
