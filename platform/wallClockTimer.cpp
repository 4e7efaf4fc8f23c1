// A single-shot timer that fires at a moment of the wall clock.
#include "platform/wallClockTimer.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace veltrune {

WallClockTimer::WallClockTimer(QObject* parent) : QObject(parent)
{
    fd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &WallClockTimer::Woken);
    }
    fallback_.setSingleShot(true);
    connect(&fallback_, &QTimer::timeout, this, &WallClockTimer::Woken);
}

WallClockTimer::~WallClockTimer()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void WallClockTimer::start(TimePoint at)
{
    at_ = at;
    Arm();
}

void WallClockTimer::stop()
{
    at_.reset();
    fallback_.stop();
    if (fd_ >= 0) {
        const itimerspec disarmed{};
        timerfd_settime(fd_, 0, &disarmed, nullptr);
    }
}

void WallClockTimer::Arm()
{
    using namespace std::chrono;
    const auto since = at_->time_since_epoch();
    if (fd_ >= 0) {
        // TFD_TIMER_CANCEL_ON_SET (timerfd_create(2)): when the clock is set, a read fails with
        // ECANCELED, so a jump of the clock is seen at once, whichever way it goes.
        itimerspec when{};
        when.it_value.tv_sec = duration_cast<seconds>(since).count();
        when.it_value.tv_nsec = static_cast<long>(duration_cast<nanoseconds>(since % 1s).count());
        if (when.it_value.tv_sec > 0 || when.it_value.tv_nsec > 0) {
            if (timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when,
                                nullptr) == 0)
                return;
        }
    }
    const auto left = duration_cast<milliseconds>(*at_ - system_clock::now());
    fallback_.start(std::max(left, milliseconds(0)));
}

void WallClockTimer::Woken()
{
    if (fd_ >= 0) {
        std::uint64_t expirations = 0;
        // EAGAIN: a wake-up for an earlier arming; ECANCELED: the clock was set.
        (void)::read(fd_, &expirations, sizeof expirations);
    }
    if (!at_)
        return;
    if (std::chrono::system_clock::now() < *at_) {
        Arm();
        return;
    }
    at_.reset();
    emit timeout();
}

} // namespace veltrune
