// Work on a share that may not answer.
#include "manager/shareCalls.h"

#include <QMetaObject>
#include <QTimer>
#include <mutex>
#include <thread>

namespace veltrune::manager {

struct ShareCalls::Link
{
    std::mutex mutex;
    ShareCalls* owner = nullptr;
};

ShareCalls::ShareCalls(QObject* parent) : QObject(parent), link_(std::make_shared<Link>())
{
    link_->owner = this;
}

ShareCalls::~ShareCalls()
{
    const std::lock_guard lock(link_->mutex);
    link_->owner = nullptr;
}

bool ShareCalls::Start(const std::string& key, std::function<Delivery()> work,
                       std::chrono::milliseconds limit, std::function<void()> overdue)
{
    if (Running(key))
        return false;
    Call& call = calls_[key];
    call.id = ++nextId_;
    call.limit = new QTimer(this);
    call.limit->setSingleShot(true);
    connect(call.limit, &QTimer::timeout, this, std::move(overdue));
    call.limit->start(limit);

    // Detached: a thread stuck in a request to a dead share cannot be joined, and ends with the
    // program. It touches nothing but the work's own copies and the link.
    std::thread([link = link_, key, id = call.id, work = std::move(work)] {
        const Delivery delivery = work();
        const std::lock_guard lock(link->mutex);
        if (ShareCalls* owner = link->owner) {
            // Queued to the owner's thread; a call still in the queue when the owner goes is
            // dropped with it.
            QMetaObject::invokeMethod(
                owner, [owner, key, id, delivery] { owner->Returned(key, id, delivery); },
                Qt::QueuedConnection);
        }
    }).detach();
    return true;
}

void ShareCalls::Returned(const std::string& key, std::uint64_t id, const Delivery& delivery)
{
    const auto found = calls_.find(key);
    if (found == calls_.end() || found->second.id != id)
        return;
    delete found->second.limit;
    calls_.erase(found);
    if (delivery)
        delivery();
}

} // namespace veltrune::manager
