// The bar's collections, run on a thread of their own so that a slow or hung share never holds
// up the UI thread.
#pragma once

#include "ticker/collection/newsCollection.h"

#include <QObject>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace veltrune::ticker {

// Runs NewsCollection::FetchNews on a worker thread, one collection at a time, and hands each
// complete result, once, to the thread that made the worker (the UI thread), where every call
// but the destructor's wait belongs. A collection asked for while one runs is run after it, from
// the sources given last, so that a reload after a change of settings is never lost. The next
// collection starts before a result is delivered, so that busy() tells the receiver whether
// another is coming; the result is a value of its own, so nothing the next collection touches
// is shared with it.
class CollectionWorker : public QObject
{
    Q_OBJECT

public:
    using Deliver = std::function<void(CollectedNews&&)>;

    // The worker owns the collection it runs: `clock` as NewsCollection takes it.
    explicit CollectionWorker(Deliver deliver, const Clock* clock = nullptr);
    // Stops a running collection and waits for its thread.
    ~CollectionWorker() override;

    // Starts a collection from `sources`, or queues it behind the running one. False when its
    // thread could not start (said on standard error); the next reload tries again.
    bool Start(CollectionSources sources);
    // The first collection waits `delay` before it asks any server (StartSpread), without
    // holding up the caller.
    void DelayFirstBy(std::chrono::milliseconds delay) { firstDelay_ = delay; }
    // A collection runs, or its result is on its way to `deliver`.
    bool busy() const { return busy_; }

    // Ends the waits for servers of a running collection, delivers nothing more and starts
    // nothing more, and waits up to `limit` for the thread. False when it still runs then (it is
    // stuck on the local disk): the program must not free what it uses.
    bool Stop(std::chrono::milliseconds limit);

private:
    struct Finish
    {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::optional<CollectedNews> result; // none when the collection failed
    };

    // The worker thread: one collection, left in `finish` for Arrived on this object's thread.
    void Run(const CollectionSources& sources, std::chrono::milliseconds delay,
             std::stop_token stop, const std::shared_ptr<Finish>& finish);
    // Queued by the worker thread once the result is in place; a call still queued when the
    // worker goes is dropped with it.
    Q_INVOKABLE void Arrived();

    // Touched by one collection's thread at a time, and by nothing else: what it keeps between
    // collections (reports, announced pop-ups, what each folder's look saw) is its own.
    NewsCollection collection_;
    Deliver deliver_;
    std::jthread thread_; // after collection_: joined before the collection goes
    std::shared_ptr<Finish> finish_;
    std::optional<CollectionSources> next_;
    std::chrono::milliseconds firstDelay_{0};
    bool busy_ = false;
    bool stopped_ = false;
};

} // namespace veltrune::ticker
