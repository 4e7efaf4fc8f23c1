// Work on a share that may not answer.
#include "manager/shareCalls.h"

#include <QMetaObject>
#include <QTimer>
#include <mutex>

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
    const std::uint64_t id = ++nextId_;
    // The work's thread touches nothing but the work's own copies and the link; the delivery
    // is queued to the owner's thread, and one still in the queue when the owner goes is
    // dropped with it.
    const auto told = [link = link_, key, id] {
        const std::lock_guard lock(link->mutex);
        if (ShareCalls* owner = link->owner) {
            QMetaObject::invokeMethod(
                owner, [owner, key, id] { owner->Returned(key, id); }, Qt::QueuedConnection);
        }
    };
    if (!jobs_.Start(key, std::move(work), told))
        return false;
    Call& call = calls_[key];
    call.id = id;
    call.limit = new QTimer(this);
    call.limit->setSingleShot(true);
    connect(call.limit, &QTimer::timeout, this, std::move(overdue));
    call.limit->start(limit);
    return true;
}

void ShareCalls::Returned(const std::string& key, std::uint64_t id)
{
    const auto found = calls_.find(key);
    if (found == calls_.end() || found->second.id != id)
        return;
    delete found->second.limit;
    calls_.erase(found);
    const std::optional<Delivery> delivery = jobs_.TakeLate(key);
    if (delivery && *delivery)
        (*delivery)();
}

} // namespace veltrune::manager
