// The owner of the bar's worker threads.
#include "ticker/strip/workerThreads.h"

#include "ticker/strip/tickerThreads.h"
#include "ticker/strip/updateCycle.h"

namespace veltrune::ticker {

namespace {

// Creates and starts a thread in `slot`, unless the one there still runs: a running QThread
// must not be destroyed.
template <typename Thread, typename... Args>
void StartIn(std::unique_ptr<Thread>& slot, Args&... args)
{
    if (slot && slot->isRunning())
        return;
    slot = std::make_unique<Thread>(args...);
    slot->start();
}

} // namespace

WorkerThreads::WorkerThreads(ScrollEngine& engine, UpdateCycle& cycle, ScrollHost& host)
    : engine_(engine), cycle_(cycle), host_(host)
{
}

WorkerThreads::~WorkerThreads()
{
    StopAndWait();
}

void WorkerThreads::StartBlinkThread()
{
    StartIn(blinkThread_, engine_, cycle_, host_);
}

void WorkerThreads::StartUpdaterThread()
{
    StartIn(updaterThread_, cycle_);
}

std::array<QThread*, 2> WorkerThreads::Threads() const
{
    return {blinkThread_.get(), updaterThread_.get()};
}

void WorkerThreads::StopAndWait()
{
    cycle_.RequestStop();
    for (QThread* thread : Threads()) {
        if (thread)
            thread->wait();
    }
}

bool WorkerThreads::running() const
{
    for (const QThread* thread : Threads()) {
        if (thread && thread->isRunning())
            return true;
    }
    return false;
}

} // namespace veltrune::ticker
