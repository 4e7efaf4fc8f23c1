// A single-shot timer that fires at a moment of the wall clock. A QTimer counts the time the
// machine is awake, so a stand-by of twelve hours chosen before an overnight suspend would end
// twelve waking hours later; this one counts suspended time too, and follows the clock when it
// is set (a jump past the moment fires it at once).
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>

class QSocketNotifier;

namespace veltrune {

class WallClockTimer final : public QObject
{
    Q_OBJECT

public:
    using TimePoint = std::chrono::system_clock::time_point;

    explicit WallClockTimer(QObject* parent = nullptr);
    ~WallClockTimer() override;

    void start(TimePoint at);
    void stop();
    bool isActive() const { return at_.has_value(); }
    // The moment it fires at, while it is active.
    std::optional<TimePoint> moment() const { return at_; }

signals:
    void timeout();

private:
    // Arms the kernel's timer for at_; without one, a monotonic timer for the time left.
    void Arm();
    // The timer fired, or the clock was set: fires when the moment has come, else waits on.
    void Woken();

    int fd_ = -1; // a timerfd on CLOCK_REALTIME, -1 where there is none
    QSocketNotifier* notifier_ = nullptr;
    QTimer fallback_;
    std::optional<TimePoint> at_;
};

} // namespace veltrune
