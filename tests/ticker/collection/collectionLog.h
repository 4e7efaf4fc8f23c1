// The lines the collection writes on its logging category while a test looks, from any thread.
#pragma once

#include "platform/logging.h"

#include <QString>
#include <QtGlobal>
#include <cstring>
#include <mutex>
#include <string>

namespace veltrune::test {

// While an object of this class lives, Qt's messages go to Record, which keeps the lines of the
// collection's category and passes the others to the handler installed before. Record is static
// and finds the object through Current(), so only one object may live at a time. One mutex guards
// that pointer and the text.
class CollectionLog
{
public:
    CollectionLog()
    {
        std::lock_guard lock(Mutex());
        Current() = this;
        // Installed with the lock held, so a message arriving at once on another thread waits in
        // Record until previous_ is set.
        previous_ = qInstallMessageHandler(&Record);
    }
    ~CollectionLog()
    {
        // The old handler goes back first; a Record call that gets the lock after the pointer is
        // cleared drops its line instead of writing to a dead object.
        qInstallMessageHandler(previous_);
        std::lock_guard lock(Mutex());
        Current() = nullptr;
    }
    CollectionLog(const CollectionLog&) = delete;
    CollectionLog& operator=(const CollectionLog&) = delete;

    // Every line so far, one per message.
    std::string text() const
    {
        std::lock_guard lock(Mutex());
        return text_;
    }
    // How many lines hold `part`.
    int Count(const std::string& part) const
    {
        int count = 0;
        const std::string all = text();
        std::size_t start = 0;
        // A line that holds `part` twice still counts once.
        for (std::size_t end = all.find('\n'); end != std::string::npos;
             start = end + 1, end = all.find('\n', start)) {
            if (all.substr(start, end - start).find(part) != std::string::npos)
                ++count;
        }
        return count;
    }
    void Clear()
    {
        std::lock_guard lock(Mutex());
        text_.clear();
    }

private:
    // Lines of other parts go where they went before.
    static void Record(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        QtMessageHandler other = nullptr;
        {
            std::lock_guard lock(Mutex());
            if (!Current())
                return;
            if (context.category &&
                std::strcmp(context.category, lcCollection().categoryName()) == 0) {
                Current()->text_ += message.toStdString() + '\n';
                return;
            }
            other = Current()->previous_;
        }
        // Called after the lock is released, so a slow handler holds up neither other threads'
        // messages nor a reader of the text.
        if (other)
            other(type, context, message);
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static CollectionLog*& Current()
    {
        static CollectionLog* current = nullptr;
        return current;
    }

    QtMessageHandler previous_ = nullptr;
    std::string text_;
};

} // namespace veltrune::test
