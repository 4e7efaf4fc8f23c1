// Paces the bar's ticks and frames on the UI thread.
#include "ticker/strip/frameClock.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace veltrune::ticker {

namespace {

std::int64_t Nanoseconds(FrameClock::Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

} // namespace

FrameClock::FrameClock(int intervalMs, std::function<void()> drawFrame, QObject* parent)
    : QObject(parent), drawFrame_(std::move(drawFrame)), interval_(intervalMs),
      lastFrame_(Clock::now() - interval_)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Wake(); });
}

int FrameClock::DisplayIntervalMs()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rate = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
    return std::max(16, static_cast<int>(std::ceil(1000.0 / rate)));
}

void FrameClock::StartTicks(TickSource ticks)
{
    ticks_ = std::move(ticks);
    ticking_ = true;
    Replan();
}

void FrameClock::StopTicks()
{
    // Kept, not destroyed: StopTicks may come from inside the source while it runs.
    ticking_ = false;
}

void FrameClock::Request()
{
    if (!shown_.load())
        return;
    dirty_ = true;
    // A wake-up planned within an interval draws it; otherwise one is needed now.
    if (plannedNs_.load() <= Nanoseconds(Clock::now() + interval_))
        return;
    if (!posted_.exchange(true))
        QMetaObject::invokeMethod(
            this,
            [this] {
                posted_ = false;
                Replan();
            },
            Qt::QueuedConnection);
}

void FrameClock::Replan()
{
    // A wake-up under way plans when it is done, with whatever changed meanwhile.
    if (!waking_)
        WakeAt(Clock::now());
}

void FrameClock::SetShown(bool shown)
{
    shown_ = shown;
    if (!shown)
        dirty_ = false;
    else
        Replan();
}

void FrameClock::Wake()
{
    // Also guards against a nested event loop that a tick might run.
    if (waking_)
        return;
    waking_ = true;
    // A timer may fire a little before its moment; what was planned for that moment is due.
    const Clock::time_point planned{std::chrono::nanoseconds(plannedNs_.load())};
    const Clock::time_point now = std::max(Clock::now(), planned);
    std::optional<Clock::time_point> next;
    if (ticking_ && ticks_) {
        const TickResult ticks = ticks_(now, shown_.load());
        if (ticks.visibleChange && shown_.load())
            dirty_ = true;
        next = ticks.next;
    }
    if (shown_.load() && now >= lastFrame_ + interval_ && dirty_.exchange(false)) {
        lastFrame_ = now;
        drawFrame_();
    }
    waking_ = false;
    Plan(ticking_ ? next : std::nullopt);
}

void FrameClock::Plan(std::optional<Clock::time_point> next)
{
    const Clock::time_point frameDue = lastFrame_ + interval_;
    // Ticks that fall due before the next frame may be shown run with that frame.
    if (next)
        next = std::max(*next, frameDue);
    // The plan is published before looking for a frame request, so that a request from another
    // thread either is seen here or sees the plan and asks for a wake-up of its own.
    plannedNs_ = next ? Nanoseconds(*next) : kNever;
    if (shown_.load() && dirty_.load())
        next = frameDue;
    if (!next) {
        timer_.stop();
        return;
    }
    WakeAt(*next);
}

void FrameClock::WakeAt(Clock::time_point wake)
{
    plannedNs_ = Nanoseconds(wake);
    // Rounded up: a wake-up before the moment would find nothing due and need another.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now());
    timer_.start(static_cast<int>(std::max<std::int64_t>(0, wait.count())));
}

} // namespace veltrune::ticker
