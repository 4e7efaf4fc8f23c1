// The ticker's three worker threads and the run-on-the-UI-thread-and-wait call they use.
#include "ticker/tickerThreads.h"

#include "ticker/scrollEngine.h"
#include "ticker/updateCycle.h"

#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace veltrune::ticker {

namespace {

using namespace std::chrono_literals;

struct PendingStep
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    std::exception_ptr error;
};

// How long a tick may fall behind its deadline before the pace starts again from now; keeps a
// stalled process from racing through the missed ticks afterwards.
constexpr auto kMaxLag = 100ms;
// How far ahead of their deadlines unseen ticks may run.
constexpr auto kUnseenBatch = 100ms;

} // namespace

bool RunOnUiThreadAndWait(QObject* context, std::function<void()> step, UpdateCycle& cycle)
{
    // On the thread it waits for, the step could only run once this wait ended: it never would.
    if (QThread::currentThread() == context->thread())
        qFatal("RunOnUiThreadAndWait called on the thread it waits for");
    auto pending = std::make_shared<PendingStep>();
    QMetaObject::invokeMethod(
        context,
        [pending, step = std::move(step)] {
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
            pending->done.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock lock(pending->mutex);
    // A short poll of the stop flag: RequestStop does not know this condition variable.
    while (!pending->done.wait_for(lock, 10ms, [&] { return pending->finished; })) {
        if (cycle.stopThreads.load()) {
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
        std::chrono::milliseconds wait = 1ms;
        try {
            const ScrollEngine::Tick tick = engine_.MoveTick(reload);
            if (tick.visibleChange)
                host_.RequestFrame();
            wait += std::chrono::milliseconds(tick.delayMs);
        } catch (...) {
            wait += 1000ms;
        }
        const auto now = UpdateCycle::Clock::now();
        deadline += wait;
        if (deadline + kMaxLag < now)
            deadline = now;
        const bool unseen = !host_.FramesShown() || engine_.scrollPaused();
        const auto window =
            unseen ? kUnseenBatch : std::chrono::milliseconds(host_.FrameIntervalMs());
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
        if (engine_.BlinkStep())
            host_.RequestFrame();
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
