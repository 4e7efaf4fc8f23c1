// The lines the logging path writes while a test runs, as "part: message" (the program name is
// left out), instead of on standard error.
#pragma once

#include "platform/logging.h"

#include <QStringList>
#include <mutex>

namespace veltrune::test {

class CapturedLog
{
public:
    CapturedLog() : previous_(qInstallMessageHandler(&CapturedLog::Handle)) { Active() = this; }
    ~CapturedLog()
    {
        qInstallMessageHandler(previous_);
        Active() = nullptr;
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    QStringList lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // The lines that contain `text`.
    QStringList containing(const QString& text) const { return lines().filter(text); }

private:
    static CapturedLog*& Active()
    {
        static CapturedLog* active = nullptr;
        return active;
    }
    static void Handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (CapturedLog* log = Active()) {
            std::lock_guard lock(log->mutex_);
            log->lines_ << FormatLogLine(QString(), context.category, message);
        }
    }

    QtMessageHandler previous_;
    mutable std::mutex mutex_;
    QStringList lines_;
};

} // namespace veltrune::test
