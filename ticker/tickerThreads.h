// The ticker's three worker threads and the run-on-the-UI-thread-and-wait call they use.
#pragma once

#include <QThread>
#include <functional>

namespace veltrune::ticker {

class ScrollEngine;
class UpdateCycle;

// What the worker threads ask of the bar.
class ScrollHost
{
public:
    virtual ~ScrollHost() = default;
    // The drawing step: the bar draws the latest state at its next frame. Any thread; never
    // blocks, and many requests between two frames give one frame.
    virtual void RequestFrame() = 0;
    // False while the bar is hidden (stand-by): no tick can be seen then.
    virtual bool FramesShown() const = 0;
    // The time between two frames of the bar.
    virtual int FrameIntervalMs() const = 0;
    // Runs the pass end's reload step on the UI thread and waits for it; the step only starts
    // a collection (or swaps in one held back), so the wait is short. Returns false when
    // shutdown began before it ran, in which case it never runs.
    virtual bool ReloadOnUiThread() = 0;
};

// Runs `step` on the thread of `context` and waits until it has run; rethrows what it threw.
// Gives up, and the step is then skipped, once `cycle` is told to stop: the UI thread may be
// waiting for this very thread to end. Only for worker threads: called on the thread of
// `context` it ends the program, since the step could never run.
bool RunOnUiThreadAndWait(QObject* context, std::function<void()> step, UpdateCycle& cycle);

// What the move and blink threads work on: the scroll engine, the stop flag, and the bar.
class ScrollThread : public QThread
{
public:
    ScrollThread(ScrollEngine& engine, UpdateCycle& cycle, ScrollHost& host)
        : engine_(engine), cycle_(cycle), host_(host)
    {
    }

protected:
    ScrollEngine& engine_;
    UpdateCycle& cycle_;
    ScrollHost& host_;
};

// One scroll tick after another: the position advances, each pass ends, and a due reload runs
// at the pass end. Ticks are paced by deadlines of stepDelay + 1 ms (horizontal) or 1 ms, so
// that the time a tick takes does not slow the strip down. Ticks between two frames are never
// seen one by one, so they run in batches up to one frame interval ahead of their deadlines:
// the thread wakes at most once per frame instead of once per tick. Paused, it sleeps until the
// pause ends or the wheel turns; hidden, until the next pass end (or vertical item) is due or
// the bar is shown, and then runs the ticks in between at once.
class TMoveThread final : public ScrollThread
{
public:
    using ScrollThread::ScrollThread;

protected:
    void run() override;
};

// Flips the blink phase every 250 ms while something blinks and the bar is shown, and
// otherwise sleeps until that changes.
class TBlinkThread final : public ScrollThread
{
public:
    using ScrollThread::ScrollThread;

protected:
    void run() override;
};

// Counts the seconds to the next reload, once a second.
class TUpdaterThread final : public QThread
{
public:
    explicit TUpdaterThread(UpdateCycle& cycle) : cycle_(cycle) {}

protected:
    void run() override;

private:
    UpdateCycle& cycle_;
};

} // namespace veltrune::ticker
