// The owner of the bar's worker threads.
#pragma once

#include <array>
#include <memory>

class QThread;

namespace veltrune::ticker {

class ScrollEngine;
class ScrollHost;
class TBlinkThread;
class TUpdaterThread;
class UpdateCycle;

// Starts the blink and update threads, and at shutdown tells them to stop and waits for them,
// so that nothing they use is released while one of them still runs. The move ticks need no
// thread: they run on the UI thread, paced by the frame clock.
class WorkerThreads
{
public:
    WorkerThreads(ScrollEngine& engine, UpdateCycle& cycle, ScrollHost& host);
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Each starts its thread unless that one already runs.
    void StartBlinkThread();
    void StartUpdaterThread();

    // Sets stopThreads and waits until every thread has ended. The threads never wait for the
    // UI thread once stopThreads is set, so this cannot deadlock.
    void StopAndWait();
    // Whether either still runs.
    bool running() const;

private:
    std::array<QThread*, 2> Threads() const;

    ScrollEngine& engine_;
    UpdateCycle& cycle_;
    ScrollHost& host_;
    std::unique_ptr<TBlinkThread> blinkThread_;
    std::unique_ptr<TUpdaterThread> updaterThread_;
};

} // namespace veltrune::ticker
