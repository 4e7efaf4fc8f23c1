// The ticker's worker threads and the run-on-the-UI-thread-and-wait call.
#pragma once

#include <QThread>
#include <functional>

namespace veltrune::ticker {

class ScrollEngine;
class UpdateCycle;

// What the scroll ticks and the blink thread ask of the bar.
class ScrollHost
{
public:
    virtual ~ScrollHost() = default;
    // The drawing step: the bar draws the latest state at its next frame. Any thread; never
    // blocks, and many requests between two frames give one frame.
    virtual void RequestFrame() = 0;
    // False while the bar is hidden (stand-by): no tick can be seen then.
    virtual bool FramesShown() const = 0;
    // Runs ReloadNews on the UI thread and waits for it. Returns false when shutdown began
    // before it ran, in which case it never runs.
    virtual bool ReloadOnUiThread() = 0;
    // The reload a pass end runs while one is due; on the UI thread, where the ticks run.
    virtual void StartReload() = 0;
};

// Runs `step` on the thread of `context` and waits until it has run; rethrows what it threw.
// Gives up, and the step is then skipped, once `cycle` is told to stop: the UI thread may be
// waiting for this very thread to end. Only for worker threads: called on the thread of
// `context` it ends the program, since the step could never run.
bool RunOnUiThreadAndWait(QObject* context, std::function<void()> step, UpdateCycle& cycle);

// Flips the blink phase every 250 ms while something blinks and the bar is shown, and
// otherwise sleeps until that changes.
class TBlinkThread final : public QThread
{
public:
    TBlinkThread(ScrollEngine& engine, UpdateCycle& cycle, ScrollHost& host)
        : engine_(engine), cycle_(cycle), host_(host)
    {
    }

protected:
    void run() override;

private:
    ScrollEngine& engine_;
    UpdateCycle& cycle_;
    ScrollHost& host_;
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
