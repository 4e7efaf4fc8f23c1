// The countdown to the next reload.
#include "ticker/bar/updateCycle.h"

namespace veltrune::ticker {

UpdateCycle::UpdateCycle(std::function<void()> reloadDue) : reloadDue_(std::move(reloadDue))
{
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { CountDownReload(); });
}

void UpdateCycle::Start()
{
    // Starting a running QTimer again would restart its interval and stretch the current second.
    if (!stopped_ && !timer_.isActive())
        timer_.start();
}

void UpdateCycle::Stop()
{
    stopped_ = true;
    timer_.stop();
}

void UpdateCycle::CountDownReload()
{
    // From 600, the 600th tick reaches 0 and calls reloadDue_, as does each later tick until
    // ReloadDone raises the count.
    if (--secondsToReload_ < 1 && reloadDue_)
        reloadDue_();
}

} // namespace veltrune::ticker
