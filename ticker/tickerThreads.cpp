// The ticker's three worker threads and the run-on-the-UI-thread-and-wait call they use.
#include "ticker/tickerThreads.h"

#include "ticker/scrollEngine.h"
#include "ticker/updateCycle.h"

#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>

namespace veltrune::ticker {

namespace {

using namespace std::chrono_literals;

struct PendingStep
{
    std::mutex mutex;
    bool finished = false;
    bool abandoned = false;
    std::exception_ptr error;
};

// How long a tick may fall behind its deadline before the pace starts again from now; keeps a
// stalled process from racing through the missed ticks afterwards.
constexpr auto kMaxLag = 100ms;

} // namespace

bool RunOnUiThreadAndWait(QObject* context, std::function<void()> step, UpdateCycle& cycle)
{
    // On the thread it waits for, the step could only run once this wait ended: it never would.
    if (QThread::currentThread() == context->thread())
        qFatal("RunOnUiThreadAndWait called on the thread it waits for");
    auto pending = std::make_shared<PendingStep>();
    QMetaObject::invokeMethod(
        context,
        [pending, &cycle, step = std::move(step)] {
            {
                std::lock_guard lock(pending->mutex);
                if (pending->abandoned)
                    return;
            }
            std::exception_ptr error;
            try {
                step();
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard lock(pending->mutex);
                pending->finished = true;
                pending->error = error;
            }
            // The waiting thread sleeps on the cycle's notices, which also end at shutdown.
            cycle.Notify();
        },
        Qt::QueuedConnection);

    for (;;) {
        const std::uint64_t seen = cycle.notices();
        {
            std::lock_guard lock(pending->mutex);
            if (pending->finished)
                break;
        }
        if (!cycle.WaitForNotice(seen)) {
            std::lock_guard lock(pending->mutex);
            if (pending->finished)
                break;
            pending->abandoned = true;
            return false;
        }
    }
    if (pending->error)
        std::rethrow_exception(pending->error);
    return true;
}

void TMoveThread::run()
{
    const std::function<void()> reload = [this] { host_.ReloadOnUiThread(); };
    auto deadline = UpdateCycle::Clock::now();
    auto batchEnd = deadline;
    while (!cycle_.stopThreads.load()) {
        const std::uint64_t seen = cycle_.notices();
        std::chrono::milliseconds wait = 1ms;
        bool changed = true;
        try {
            const ScrollEngine::Tick tick = engine_.MoveTick(reload);
            if (tick.visibleChange)
                host_.RequestFrame();
            changed = tick.visibleChange || tick.passEnded;
            wait += std::chrono::milliseconds(tick.delayMs);
        } catch (...) {
            wait += 1000ms;
        }
        // Paused: no tick changes anything until the mouse leaves or the wheel turns.
        if (!changed && engine_.scrollPaused()) {
            if (!cycle_.WaitForNotice(seen))
                break;
            deadline = batchEnd = UpdateCycle::Clock::now();
            continue;
        }
        auto now = UpdateCycle::Clock::now();
        deadline += wait;
        if (deadline + kMaxLag < now)
            deadline = now;
        // Hidden: the ticks up to the next pass end (or item) change only what nobody sees, so
        // they are run in one go when their time has come, or when the bar is shown again.
        const int quiet = host_.FramesShown() ? 0 : engine_.QuietTicks();
        if (quiet > 0) {
            const auto until = deadline + wait * (quiet - 1);
            if (!cycle_.SleepUntil(until, seen))
                break;
            // Woken early (shown again, a wheel step): only the ticks whose time has come.
            now = UpdateCycle::Clock::now();
            const int due =
                now < deadline
                    ? 0
                    : static_cast<int>(std::min<std::int64_t>(quiet, 1 + (now - deadline) / wait));
            engine_.SkipQuietTicks(due);
            deadline += wait * due;
            batchEnd = now;
            continue;
        }
        const auto window = std::chrono::milliseconds(host_.FrameIntervalMs());
        // A bar that just became visible again must not show a batch run far ahead.
        batchEnd = std::min(batchEnd, now + window);
        if (deadline < batchEnd)
            continue;
        if (!cycle_.SleepUntil(deadline))
            break;
        batchEnd = deadline + window;
    }
}

void TBlinkThread::run()
{
    while (!cycle_.stopThreads.load()) {
        const std::uint64_t seen = cycle_.notices();
        if (engine_.BlinkStep())
            host_.RequestFrame();
        // Nothing blinks, or nobody sees it: sleep until a strip or a pass changes that.
        if (engine_.BlinkIdle() || !host_.FramesShown()) {
            if (!cycle_.WaitForNotice(seen))
                break;
            continue;
        }
        if (!cycle_.SleepFor(250ms))
            break;
    }
}

void TUpdaterThread::run()
{
    while (!cycle_.stopThreads.load()) {
        cycle_.CountDownReload();
        if (!cycle_.SleepFor(1000ms))
            break;
    }
}

} // namespace veltrune::ticker
