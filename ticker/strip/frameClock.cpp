// Paces the bar's ticks and frames on the UI thread.
#include "ticker/strip/frameClock.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace veltrune::ticker {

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
    if (!shown_)
        return;
    dirty_ = true;
    // A wake-up planned within an interval draws it; otherwise one is needed now.
    if (planned_ && *planned_ <= Clock::now() + interval_)
        return;
    Replan();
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
    const Clock::time_point now = std::max(Clock::now(), planned_.value_or(Clock::time_point{}));
    std::optional<Clock::time_point> next;
    if (ticking_ && ticks_) {
        const TickResult ticks = ticks_(now, shown_);
        if (ticks.visibleChange && shown_)
            dirty_ = true;
        next = ticks.next;
    }
    if (shown_ && dirty_ && now >= lastFrame_ + interval_) {
        dirty_ = false;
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
    // A frame asked for and not drawn yet comes at the next interval.
    if (shown_ && dirty_)
        next = frameDue;
    if (!next) {
        planned_.reset();
        timer_.stop();
        return;
    }
    WakeAt(*next);
}

void FrameClock::WakeAt(Clock::time_point wake)
{
    planned_ = wake;
    // Rounded up: a wake-up before the moment would find nothing due and need another.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now());
    timer_.start(static_cast<int>(std::max<std::int64_t>(0, wait.count())));
}

} // namespace veltrune::ticker
