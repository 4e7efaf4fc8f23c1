// The ticker's worker threads: the blink thread and the reload countdown.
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
    // The reload a pass end runs while one is due; on the UI thread, where the ticks run.
    virtual void StartReload() = 0;
};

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
