// Work on a share that may not answer, kept off the UI thread: its result comes back to the UI
// thread whenever it comes, and the caller hears at a time limit that it has not come yet.
#pragma once

#include "common/shareJobs.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QTimer;

namespace veltrune::manager {

class ShareCalls : public QObject
{
    Q_OBJECT

public:
    // What a call hands back: run on the UI thread when the work returns.
    using Delivery = std::function<void()>;

    explicit ShareCalls(QObject* parent = nullptr);
    // Results that arrive later are dropped; the threads still blocked on a share end with it.
    ~ShareCalls() override;

    // Runs `work` on a thread of its own and its delivery on this object's thread. When the work
    // has not returned within `limit`, `overdue` runs there first; the delivery still follows
    // if the work ever returns. Nothing is started, and false is returned, while work under the
    // same `key` has not returned: a share that hangs holds a thread per call, and those must
    // not pile up.
    bool Start(const std::string& key, std::function<Delivery()> work,
               std::chrono::milliseconds limit, std::function<void()> overdue);

    bool Running(const std::string& key) const { return calls_.count(key) > 0; }
    bool AnyRunning() const { return !calls_.empty(); }

private:
    struct Call
    {
        std::uint64_t id = 0;
        QTimer* limit = nullptr;
    };
    // What the threads share with this object: the object is reachable only while it lives.
    struct Link;

    // Runs the deliveries of the calls whose work has returned since the last time.
    Q_INVOKABLE void TakeReturned();
    void Returned(const std::string& key, std::uint64_t id);

    std::shared_ptr<Link> link_;
    ShareJobs<Delivery> jobs_;
    std::map<std::string, Call> calls_;
    std::uint64_t nextId_ = 0;
};

} // namespace veltrune::manager
