// The one logging path of the programs.
#include "platform/logging.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace veltrune {

// Sends Qt's messages to standard error, one formatted line at a time. InstallLogFormat stores the
// program name and installs WriteToStandardError, which has FormatLogLine build each line. The
// categories start at info level, so their debug output is off by default.
Q_LOGGING_CATEGORY(lcSettings, "veltrune.settings", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCollection, "veltrune.collection", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStrip, "veltrune.strip", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBar, "veltrune.bar", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDialogs, "veltrune.dialogs", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDocking, "veltrune.docking", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSound, "veltrune.sound", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLinks, "veltrune.links", QtInfoMsg)
Q_LOGGING_CATEGORY(lcManager, "veltrune.manager", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNewsStore, "veltrune.newsstore", QtInfoMsg)

namespace {

QString& ProgramName()
{
    static QString name;
    return name;
}

void WriteToStandardError(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QString line = FormatLogLine(ProgramName(), context.category, message);
    // One write per line, so that lines of two threads never interleave.
    static std::mutex mutex;
    // The line is built before the lock is taken, so threads wait for each other only during the
    // write and flush.
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::lock_guard lock(mutex);
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

QString FormatLogLine(const QString& program, const char* category, const QString& message)
{
    QString part;
    constexpr char kPrefix[] = "veltrune.";
    // sizeof counts the terminating null, hence the - 1: nine characters are compared and skipped,
    // and "veltrune.links" becomes "links". The category "default" leaves the part empty, and its
    // separator is dropped too.
    if (category && std::strncmp(category, kPrefix, sizeof kPrefix - 1) == 0)
        part = QString::fromUtf8(category + sizeof kPrefix - 1);
    else if (category && std::strcmp(category, "default") != 0)
        part = QString::fromUtf8(category); // Qt's own, such as qt.qpa.xcb
    QString line = program.isEmpty() ? QString() : program + QStringLiteral(": ");
    if (!part.isEmpty())
        line += part + QStringLiteral(": ");
    return line + message;
}

void InstallLogFormat(const QString& program)
{
    // The name is set before the handler goes in, so no line is written without it.
    ProgramName() = program;
    qInstallMessageHandler(WriteToStandardError);
}

} // namespace veltrune
