// Starting, steering and unmounting the blocking FUSE share.
#include "tests/support/blockingShare.h"

#include <QElapsedTimer>
#include <QThread>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace veltrune::test {

namespace fs = std::filesystem;

namespace {

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of 0. False means that more than timeoutMs passed without it.
bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}

} // namespace

BlockingShare::BlockingShare() : mountPoint_(mountRoot_.path() / "share")
{
    fs::create_directories(mountPoint_);
    // Returning here leaves server_ null and mounted_ false, so the destructor has nothing to
    // unmount and counts() stays empty.
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        skipReason_ = "/dev/fuse is not usable here";
        return;
    }
    const char* binDir = std::getenv("VELTRUNE_BIN_DIR");
    const fs::path program = fs::path(binDir ? binDir : ".") / "veltrune_blockingfs";
    server_ = std::make_unique<QProcess>();
    server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_->start(QString::fromStdString(program.string()),
                   {QString::fromStdString(backing_.path().string()),
                    QString::fromStdString(mountPoint_.string()),
                    QString::fromStdString(control_.path().string())});
    // A started process is not yet a mount: the server writes this file from its init callback.
    // The last check below tells a mount that came up from a timeout or an early exit.
    const fs::path ready = control_.path() / "ready";
    if (!server_->waitForStarted(5000) ||
        !WaitFor([&] { return fs::exists(ready) || server_->state() == QProcess::NotRunning; },
                 10000) ||
        !fs::exists(ready)) {
        skipReason_ = "the FUSE mount did not come up";
        return;
    }
    mounted_ = true;
}

BlockingShare::~BlockingShare()
{
    // Held requests must be released first, as the server waits for them before it ends.
    unblock();
    if (server_ && server_->state() != QProcess::NotRunning) {
        // fusermount3 unmounts; the server then ends by itself. Lazily, should a process of
        // the test still hold a file open there.
        QProcess::execute(QStringLiteral("fusermount3"),
                          {QStringLiteral("-u"), QStringLiteral("-z"),
                           QString::fromStdString(mountPoint_.string())});
        if (!server_->waitForFinished(5000)) {
            server_->kill();
            server_->waitForFinished(2000);
        }
    }
}

void BlockingShare::block()
{
    std::ofstream(control_.path() / "block") << "1\n";
}

void BlockingShare::unblock()
{
    // The error code overload keeps a file system error from being thrown, which matters because
    // the destructor calls this. A block file that is already gone is no error.
    std::error_code ignored;
    fs::remove(control_.path() / "block", ignored);
}

std::map<std::string, long> BlockingShare::counts() const
{
    std::map<std::string, long> result;
    if (!mounted_)
        return result;
    const fs::path query = control_.path() / "query";
    std::ofstream(query) << "1\n";
    // The server renames the finished counts into place before it removes the query, so once the
    // query is gone the file is complete. This works while blocked too, since a separate thread
    // answers.
    if (!WaitFor([&] { return !fs::exists(query); }, 5000))
        return result;
    std::ifstream in(control_.path() / "counts");
    std::string name;
    long count = 0;
    while (in >> name >> count)
        result[name] = count;
    return result;
}

} // namespace veltrune::test
