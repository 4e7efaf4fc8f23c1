// The bar's collections, run on a thread of their own.
#include "ticker/collection/collectionWorker.h"

#include <QMetaObject>

namespace veltrune::ticker {

CollectionWorker::CollectionWorker(NewsCollection& collection, Deliver deliver)
    : collection_(collection), deliver_(std::move(deliver))
{
}

CollectionWorker::~CollectionWorker()
{
    stopped_ = true;
    // std::jthread asks the collection to stop and joins it.
}

void CollectionWorker::Start(CollectionSources sources)
{
    if (stopped_)
        return;
    if (busy_) {
        next_ = std::move(sources);
        return;
    }
    busy_ = true;
    // The previous thread has delivered its result: it has ended, or ends at once.
    if (thread_.joinable())
        thread_.join();
    finish_ = std::make_shared<Finish>();
    thread_ =
        std::jthread([this, sources = std::move(sources), finish = finish_](std::stop_token stop) {
            std::optional<CollectedNews> collected;
            try {
                collected = collection_.Collect(sources, stop);
            } catch (...) {
                // Nothing to deliver: the bar keeps its strip and the next reload tries again.
            }
            // Handed over under the mutex, so that the receiving thread sees all of it.
            {
                std::lock_guard lock(finish->mutex);
                finish->result = std::move(collected);
            }
            // Posted before the thread counts as ended: the worker's destructor waits for it,
            // so the receiver is still there.
            QMetaObject::invokeMethod(
                &receiver_, [this, finish] { Arrived(*finish); }, Qt::QueuedConnection);
            {
                std::lock_guard lock(finish->mutex);
                finish->done = true;
            }
            finish->ended.notify_all();
        });
}

void CollectionWorker::Arrived(Finish& finish)
{
    if (stopped_)
        return;
    std::optional<CollectedNews> collected;
    {
        std::lock_guard lock(finish.mutex);
        collected = std::exchange(finish.result, std::nullopt);
    }
    busy_ = false;
    // The queued collection starts first, so that busy() tells the receiver whether another
    // result is still to come.
    if (next_)
        Start(*std::exchange(next_, std::nullopt));
    if (collected)
        deliver_(std::move(*collected));
}

bool CollectionWorker::Stop(std::chrono::milliseconds limit)
{
    stopped_ = true;
    next_.reset();
    if (!thread_.joinable())
        return true;
    thread_.request_stop();
    {
        std::unique_lock lock(finish_->mutex);
        if (!finish_->ended.wait_for(lock, limit, [&] { return finish_->done; }))
            return false;
    }
    thread_.join();
    return true;
}

} // namespace veltrune::ticker
