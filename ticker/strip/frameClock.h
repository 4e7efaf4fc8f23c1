// Paces the bar's ticks and frames on the UI thread.
#pragma once

#include "ticker/strip/scrollPacer.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace veltrune::ticker {

// Wakes the UI thread only when something is due: the next tick that changes what the bar
// shows, or a frame that was asked for. Each wake-up runs the ticks whose time has come, then
// draws one frame if anything visible changed, at most one per refresh interval; a tick that
// falls due sooner waits for the interval and runs then, so one wake-up moves and draws.
// Nothing due, nothing asked for: no timer runs, so a paused or hidden bar costs nothing.
class FrameClock : public QObject
{
public:
    using Clock = std::chrono::steady_clock;
    // The ticks due at a moment, and whether the bar is shown; see ScrollPacer::RunDue.
    using TickSource = std::function<TickResult(Clock::time_point now, bool shown)>;

    // `drawFrame` runs on this object's thread.
    FrameClock(int intervalMs, std::function<void()> drawFrame, QObject* parent = nullptr);

    // From now on the clock runs `ticks` as they fall due; StopTicks ends that for good.
    void StartTicks(TickSource ticks);
    void StopTicks();
    // Any thread; never blocks. Ignored while the frames are not shown.
    void Request();
    // This object's thread: the ticks may be due sooner than planned (the pause ended, a new
    // strip or speed); the clock looks again once control returns to the event loop.
    void Replan();
    // A hidden bar draws no frames and its ticks run as quiet ones; showing it again plans
    // again but does not draw by itself.
    void SetShown(bool shown);
    bool shown() const { return shown_.load(); }
    int intervalMs() const { return static_cast<int>(interval_.count()); }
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
    std::atomic<bool> shown_{false};
    std::atomic<bool> dirty_{false};
    // The planned wake-up in nanoseconds of Clock, kNever when none, so that other threads
    // know whether a frame they ask for is coming anyway.
    static constexpr std::int64_t kNever = INT64_MAX;
    std::atomic<std::int64_t> plannedNs_{kNever};
    std::atomic<bool> posted_{false};
    Clock::time_point lastFrame_;
    bool ticking_ = false;
    bool waking_ = false;
    QTimer timer_;
};

} // namespace veltrune::ticker
