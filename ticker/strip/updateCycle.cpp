// The reload countdown, the two flags the worker threads share, and waits that end at shutdown.
#include "ticker/strip/updateCycle.h"

#include "ticker/settings/dataModule.h"

namespace veltrune::ticker {

void UpdateCycle::CountDownReload()
{
    if (dm_.secondsToReload.fetch_sub(1) - 1 < 1)
        reloadPending = true;
}

void UpdateCycle::ReloadDone()
{
    dm_.secondsToReload = dm_.config.updateInterval;
    reloadPending = false;
}

void UpdateCycle::RequestStop()
{
    {
        std::lock_guard lock(mutex_);
        stopThreads = true;
    }
    wake_.notify_all();
}

bool UpdateCycle::SleepUntil(Clock::time_point deadline)
{
    std::unique_lock lock(mutex_);
    return !wake_.wait_until(lock, deadline, [this] { return stopThreads.load(); });
}

void UpdateCycle::Notify()
{
    {
        // Under the lock, so that a thread between its check and its wait cannot miss it.
        std::lock_guard lock(mutex_);
        ++notices_;
    }
    wake_.notify_all();
}

bool UpdateCycle::WaitForNotice(std::uint64_t seen)
{
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return stopThreads.load() || notices_.load() != seen; });
    return !stopThreads.load();
}

} // namespace veltrune::ticker
