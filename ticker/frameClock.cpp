// Paces the bar's frames to the display.
#include "ticker/frameClock.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace veltrune::ticker {

// Turns frame requests into drawFrame_ calls on the object's own thread. Request sets dirty_ and
// queues Start only if started_ was still false; Tick then draws when dirty_ is set, and otherwise
// counts towards stopping the timer.
FrameClock::FrameClock(int intervalMs, std::function<void()> drawFrame, QObject* parent)
    : QObject(parent), drawFrame_(std::move(drawFrame)), intervalMs_(intervalMs)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervalMs_);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    sinceFrame_.start();
}

int FrameClock::DisplayIntervalMs()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rate = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
    // At 144 Hz the quotient rounds up to 7, which the lower limit raises to 16.
    return std::max(16, static_cast<int>(std::ceil(1000.0 / rate)));
}

void FrameClock::Request()
{
    if (!shown_.load())
        return;
    dirty_ = true;
    if (!started_.exchange(true))
        QMetaObject::invokeMethod(
            this, [this] { Start(); }, Qt::QueuedConnection);
}

void FrameClock::Start()
{
    idleTicks_ = 0;
    // After a pause the first request is drawn at once instead of one interval later.
    if (sinceFrame_.elapsed() >= intervalMs_)
        Tick();
    if (started_.load() && !timer_.isActive())
        timer_.start();
}

void FrameClock::Tick()
{
    if (dirty_.exchange(false)) {
        idleTicks_ = 0;
        sinceFrame_.restart();
        drawFrame_();
        return;
    }
    if (++idleTicks_ < 2)
        return;
    timer_.stop();
    started_ = false;
    // A request that came in since the check above saw the clock still running.
    if (dirty_.load() && !started_.exchange(true))
        Start();
}

} // namespace veltrune::ticker
