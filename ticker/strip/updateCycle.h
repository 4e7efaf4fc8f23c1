// The reload countdown, the two flags the worker threads share, and waits that end at shutdown.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace veltrune::ticker {

class Tdm;

// Stand-by durations of the "S&tandby" commands, in milliseconds. "Rest Of The Day" is a
// fixed twelve hours, not the time left until midnight.
inline constexpr int kStandby15Minutes = 900000;
inline constexpr int kStandby30Minutes = 1800000;
inline constexpr int kStandby45Minutes = 2700000;
inline constexpr int kStandby60Minutes = 3600000;
inline constexpr int kStandbyRestOfTheDay = 43200000;

class UpdateCycle
{
public:
    using Clock = std::chrono::steady_clock;

    explicit UpdateCycle(Tdm& dm) : dm_(dm) {}

    // Set once, at shutdown; every worker loop ends when it finds it set.
    std::atomic<bool> stopThreads{false};
    // A reload is due at the end of the current pass.
    std::atomic<bool> reloadPending{false};

    // The update thread's step: one second less; below 1 a reload is due. secondsToReload may
    // run below 0 while the reload waits for the end of a pass.
    void CountDownReload();
    // What every reload does to the cycle: a new countdown from update_interval, nothing due.
    void ReloadDone();

    // Sets stopThreads and wakes every thread that waits in SleepUntil or WaitForNotice.
    void RequestStop();
    // Sleeps until `deadline`; false, at once, when the threads are told to stop.
    bool SleepUntil(Clock::time_point deadline);
    bool SleepFor(std::chrono::milliseconds duration)
    {
        return SleepUntil(Clock::now() + duration);
    }

    // Something a sleeping worker may be waiting for happened: the pause or stand-by ended, the
    // strip or the speed changed, blinking started again. Wakes the threads that wait for it.
    void Notify();
    // How many notices were given; read before looking at the state a wait depends on, so that
    // a notice given in between ends the wait at once.
    std::uint64_t notices() const { return notices_.load(); }
    // Sleeps until a notice after `seen`; false when told to stop.
    bool WaitForNotice(std::uint64_t seen);

private:
    Tdm& dm_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<std::uint64_t> notices_{0};
};

} // namespace veltrune::ticker
