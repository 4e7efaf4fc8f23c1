// Paces the bar's ticks and frames on the UI thread.
#pragma once

#include "ticker/strip/scrollPacer.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace veltrune::ticker {

// Wakes the UI thread only when something is due: the next tick or blink step that changes what
// the bar shows, or a frame that was asked for. Each wake-up runs the ticks and steps whose time
// has come, then draws one frame if anything visible changed, at most one per refresh interval;
// one that falls due sooner waits for the interval and runs then, so one wake-up moves (or
// flips) and draws. Nothing due, nothing asked for: no timer runs, so a paused bar that shows
// nothing blinking, or a hidden one, costs nothing. Everything runs on this object's thread.
class FrameClock : public QObject
{
public:
    using Clock = std::chrono::steady_clock;
    // The ticks and steps due at a moment, and whether the bar is shown; see
    // ScrollPacer::RunDue.
    using TickSource = std::function<TickResult(Clock::time_point now, bool shown)>;

    FrameClock(int intervalMs, std::function<void()> drawFrame, QObject* parent = nullptr);

    // From now on the clock runs `ticks` as they fall due; StopTicks ends that for good.
    void StartTicks(TickSource ticks);
    void StopTicks();
    // The bar shows something new: a frame within the refresh interval. Many requests between
    // two frames give one frame. Ignored while the frames are not shown.
    void Request();
    // The ticks may be due sooner than planned (the pause ended, a new strip or speed); the
    // clock looks again once control returns to the event loop.
    void Replan();
    // A hidden bar draws no frames and its ticks run as quiet ones; showing it again plans
    // again but does not draw by itself.
    void SetShown(bool shown);
    bool shown() const { return shown_; }
    int intervalMs() const { return static_cast<int>(interval_.count()); }
    // Between StartTicks and StopTicks.
    bool ticking() const { return ticking_; }
    // Whether a wake-up is planned.
    bool running() const { return timer_.isActive(); }

    // Never faster than the primary screen refreshes; 17 ms at 60 Hz.
    static int DisplayIntervalMs();

private:
    void Wake();
    void Plan(std::optional<Clock::time_point> next);
    void WakeAt(Clock::time_point wake);

    std::function<void()> drawFrame_;
    TickSource ticks_;
    std::chrono::milliseconds interval_;
    bool shown_ = false;
    bool dirty_ = false;
    // The planned wake-up, so that a frame asked for knows whether one is coming anyway.
    std::optional<Clock::time_point> planned_;
    Clock::time_point lastFrame_;
    bool ticking_ = false;
    bool waking_ = false;
    QTimer timer_;
};

} // namespace veltrune::ticker
