// The countdown to the next reload, once a second on the UI thread's event loop.
#pragma once

#include <QTimer>
#include <functional>

namespace veltrune::ticker {

// Stand-by durations of the "S&tandby" commands, in milliseconds. "Rest Of The Day" is a
// fixed twelve hours, not the time left until midnight.
inline constexpr int kStandby15Minutes = 900000;
inline constexpr int kStandby30Minutes = 1800000;
inline constexpr int kStandby45Minutes = 2700000;
inline constexpr int kStandby60Minutes = 3600000;
inline constexpr int kStandbyRestOfTheDay = 43200000;

// Counts the seconds to the next reload from the moment it is started, also while the bar is
// hidden, and says each second that finds the countdown run out: the reload is then due at the
// end of the pass in progress.
class UpdateCycle
{
public:
    explicit UpdateCycle(std::function<void()> reloadDue);

    // The countdown runs once a second from now on; Stop ends it for good.
    void Start();
    void Stop();
    bool running() const { return timer_.isActive(); }

    // One second less; below 1 the reload is due. secondsToReload may run below 0 while the
    // reload waits for the end of a pass.
    void CountDownReload();
    // What every reload does to the countdown: it starts again from `updateInterval`.
    void ReloadDone(int updateInterval) { secondsToReload_ = updateInterval; }

    int secondsToReload() const { return secondsToReload_; }

private:
    std::function<void()> reloadDue_;
    // Keeps the time `TUpdaterThread` kept: one second of the countdown at each timeout.
    QTimer timer_;
    int secondsToReload_ = 600; // until the first reload sets it
    bool stopped_ = false;
};

} // namespace veltrune::ticker
