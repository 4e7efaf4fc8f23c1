// The ticker's worker threads and the run-on-the-UI-thread-and-wait call.
#include "ticker/tickerThreads.h"

#include "ticker/scrollEngine.h"
#include "ticker/updateCycle.h"

#include <QMetaObject>
#include <QThread>
#include <chrono>
#include <condition_variable>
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
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    std::exception_ptr error;
};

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
