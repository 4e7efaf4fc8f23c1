// Paces the bar's frames to the display.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>

namespace veltrune::ticker {

// Any thread may ask for a frame; the clock draws one at most once per refresh interval and
// only when something was asked for since the last: a timer at the interval draws the latest
// state at each tick that finds a request, so many requests between two ticks give one frame.
// It stops after two idle ticks and the next request starts it again, so that a paused or
// hidden bar costs nothing.
class FrameClock : public QObject
{
public:
    // `drawFrame` runs on this object's thread.
    FrameClock(int intervalMs, std::function<void()> drawFrame, QObject* parent = nullptr);

    // Any thread; never blocks. Ignored while the frames are not shown.
    void Request();
    // A hidden bar asks for no frames; showing it again does not draw by itself.
    void SetShown(bool shown) { shown_ = shown; }
    bool shown() const { return shown_.load(); }
    int intervalMs() const { return intervalMs_; }
    // Whether the timer runs.
    bool running() const { return timer_.isActive(); }

    // Never faster than the primary screen refreshes; 17 ms at 60 Hz.
    static int DisplayIntervalMs();

private:
    void Start();
    void Tick();

    std::function<void()> drawFrame_;
    int intervalMs_;
    std::atomic<bool> shown_{false};
    std::atomic<bool> dirty_{false};
    std::atomic<bool> started_{false};
    QTimer timer_;
    QElapsedTimer sinceFrame_;
    int idleTicks_ = 0;
};

} // namespace veltrune::ticker
