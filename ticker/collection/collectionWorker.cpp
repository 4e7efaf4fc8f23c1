// The bar's collections, run on a thread of their own.
#include "ticker/collection/collectionWorker.h"

#include "platform/logging.h"

#include <QMetaObject>
#include <utility>
#include <system_error>

namespace veltrune::ticker {

CollectionWorker::CollectionWorker(Deliver deliver, const Clock* clock)
    : collection_(clock), deliver_(std::move(deliver))
{
}

CollectionWorker::~CollectionWorker()
{
    stopped_ = true;
    // std::jthread asks the collection to stop and joins it.
}

bool CollectionWorker::Start(CollectionSources sources)
{
    if (stopped_)
        return true;
    if (busy_) {
        next_ = std::move(sources);
        return true;
    }
    // The previous thread has delivered its result: it has ended, or ends at once.
    if (thread_.joinable())
        thread_.join();
    auto finish = std::make_shared<Finish>();
    try {
        thread_ = std::jthread([this, sources = std::move(sources), finish,
                                delay = std::exchange(firstDelay_, {})](std::stop_token stop) {
            Run(sources, delay, stop, finish);
        });
    } catch (const std::system_error& error) {
        qCWarning(lcCollection) << "a collection could not start:" << error.what();
        return false;
    }
    finish_ = std::move(finish);
    busy_ = true;
    return true;
}

void CollectionWorker::Run(const CollectionSources& sources, std::chrono::milliseconds delay,
                           std::stop_token stop, const std::shared_ptr<Finish>& finish)
{
    if (delay > std::chrono::milliseconds::zero()) {
        std::mutex pause;
        std::unique_lock lock(pause);
        std::condition_variable_any().wait_for(lock, stop, delay, [] { return false; });
    }
    std::optional<CollectedNews> collected;
    try {
        collected = collection_.FetchNews(sources, stop);
    } catch (const std::system_error& error) {
        // A folder's thread could not start, or the local disk failed where a call throws:
        // nothing to deliver, the bar keeps its strip and the next reload tries again.
        qCWarning(lcCollection) << "a collection failed:" << error.what();
    }
    // Handed over under the mutex, so that the receiving thread sees all of it; the queued call
    // carries nothing, since the hand-over through Qt's event queue is one that race checkers
    // cannot see.
    {
        std::lock_guard lock(finish->mutex);
        finish->result = std::move(collected);
    }
    // Queued before the thread counts as ended: the worker's destructor waits for it, so the
    // worker is still there.
    QMetaObject::invokeMethod(this, "Arrived", Qt::QueuedConnection);
    {
        std::lock_guard lock(finish->mutex);
        finish->done = true;
    }
    finish->ended.notify_all();
}

void CollectionWorker::Arrived()
{
    // The one collection that ran: another starts only once this call has come.
    if (stopped_ || !finish_)
        return;
    std::optional<CollectedNews> collected;
    {
        std::lock_guard lock(finish_->mutex);
        collected = std::exchange(finish_->result, std::nullopt);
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
