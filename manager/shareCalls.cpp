// Work on a share that may not answer.
#include "manager/shareCalls.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <mutex>
#include <utility>
#include <vector>

namespace veltrune::manager {

struct ShareCalls::Link
{
    std::mutex mutex;
    ShareCalls* owner = nullptr;
    // Calls whose work returned, by key and id, for the owner's thread to take.
    std::vector<std::pair<std::string, std::uint64_t>> returned;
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
    // The work's thread touches nothing but the work's own copies and the link: it notes the
    // call in the link and wakes the owner's thread, which takes the note under the same lock.
    // Nothing it builds crosses in Qt's event queue (whose locks the thread checkers cannot
    // see), and a note left when the owner goes is dropped with the link.
    const auto told = [link = link_, key, id] {
        const std::lock_guard lock(link->mutex);
        if (link->owner == nullptr)
            return;
        link->returned.emplace_back(key, id);
        if (link->returned.size() == 1)
            QMetaObject::invokeMethod(link->owner, "TakeReturned", Qt::QueuedConnection);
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

void ShareCalls::TakeReturned()
{
    std::vector<std::pair<std::string, std::uint64_t>> returned;
    {
        const std::lock_guard lock(link_->mutex);
        returned.swap(link_->returned);
    }
    // A delivery may close the window that owns these calls.
    const QPointer<ShareCalls> alive(this);
    for (const auto& [key, id] : returned) {
        if (!alive)
            return;
        Returned(key, id);
    }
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
