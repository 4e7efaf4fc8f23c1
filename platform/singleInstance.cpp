// One running copy per user and display, through a lock file and a local socket.
#include "platform/singleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrune {

namespace {

// How long a later start waits for the holder: it may be between taking the lock and
// listening, or busy for a moment on its UI thread.
constexpr std::chrono::seconds kHolderWait{5};
// A request is one short line; a connection that sends no line in this time is dropped.
constexpr qint64 kLongestRequest = 64;
// Used at both ends: Serve drops a connection after this time, and AskHolder waits no longer than
// this for the reply.
constexpr std::chrono::seconds kRequestTime{5};

// The words carry no newline: the sender appends it, and the reader trims it off before comparing.
const QByteArray kShow = "show";
const QByteArray kShown = "shown";

// Fills `why` only when it returns false, and `why` must not be null. The mode test wants no group
// or other bits: 0700 & 077 is 0 and passes, 0755 & 077 is 055 and fails.
bool IsPrivateFolder(const QByteArray& path, QString* why)
{
    struct stat st = {};
    // lstat does not follow a symbolic link, so a link to a folder is refused as "not a folder".
    if (::lstat(path.constData(), &st) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode))
        *why = QStringLiteral("not a folder");
    else if (st.st_uid != ::geteuid())
        *why = QStringLiteral("it belongs to another user");
    else if ((st.st_mode & 077) != 0)
        *why = QStringLiteral("other users may enter it");
    else
        return true;
    return false;
}

} // namespace

// Names the display in a form that fits in a file name. An empty key means there is no screen to
// guard, and ClaimPlace then returns Unguarded.
QString DisplayKey(const QString& platformName)
{
    if (platformName == QLatin1String("offscreen") || platformName == QLatin1String("minimal"))
        return {};
    QString key;
    if (platformName == QLatin1String("xcb")) {
        // [host]:number[.screen]; every screen of a display belongs to the same session.
        const QString display = qEnvironmentVariable("DISPLAY");
        // The last colon is the separator, since a host may contain colons itself. ":0.0" and
        // "unix:0" both give "x11-0", and "box:1.0" gives "x11-box-1". Without a colon the host is
        // empty and the whole text counts as the number.
        const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
        QString host = display.left(std::max<qsizetype>(colon, 0));
        if (host == QLatin1String("unix"))
            host.clear();
        const QString number = display.mid(colon + 1).section(QLatin1Char('.'), 0, 0);
        key = host.isEmpty() ? QStringLiteral("x11-") + number
                             : QStringLiteral("x11-%1-%2").arg(host, number);
    } else if (platformName.startsWith(QLatin1String("wayland"))) {
        // The variable may hold a full path; only its last part enters the key.
        const QString socket = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
        key = QStringLiteral("wayland-") + QFileInfo(socket).fileName();
    } else {
        key = platformName;
    }
    // Replaces a slash among others, so the key cannot lead into another folder.
    for (QChar& c : key) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') &&
            c != QLatin1Char('.') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    return key;
}

QStringList PrivateRuntimeFolders(QString* why)
{
    QStringList folders;
    QStringList reasons;
    QString reason;
    const QByteArray session = qgetenv("XDG_RUNTIME_DIR");
    if (!session.isEmpty() && IsPrivateFolder(session, &reason))
        folders << QFile::decodeName(session);
    else if (!session.isEmpty())
        reasons << QFile::decodeName(session) + QStringLiteral(": ") + reason;
    const QByteArray own =
        QFile::encodeName(QDir::tempPath() + QStringLiteral("/veltrune-%1").arg(::geteuid()));
    ::mkdir(own.constData(), 0700);
    if (IsPrivateFolder(own, &reason))
        folders << QFile::decodeName(own);
    else
        reasons << QFile::decodeName(own) + QStringLiteral(": ") + reason;
    if (why)
        *why = reasons.join(QStringLiteral("; "));
    return folders;
}

QString PrivateRuntimeFolder(QString* why)
{
    QString reasons;
    const QStringList folders = PrivateRuntimeFolders(&reasons);
    if (folders.isEmpty() && why)
        *why = reasons.section(QStringLiteral("; "), -1);
    return folders.value(0);
}

// The kernel supplies the peer's user id, so the other side cannot claim a different one. An
// invalid descriptor or a failed query counts as another user.
bool PeerIsSameUser(int socketDescriptor)
{
    ucred peer = {};
    socklen_t size = sizeof peer;
    return socketDescriptor >= 0 &&
           ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

SingleInstance::SingleInstance(const QLoggingCategory& category, QString program,
                               QString displayKey)
    : category_(category), program_(std::move(program)), displayKey_(std::move(displayKey))
{
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close(); // removes the socket while the lock still keeps others out
    // Closing the descriptor releases the lock. The lock file stays: if it were deleted, one start
    // could hold the old file while another locked a new one of the same name.
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

SingleInstance::Claim SingleInstance::ClaimPlace()
{
    if (displayKey_.isEmpty())
        return Claim::Unguarded; // nothing on a screen to keep to one
    QString why;
    const QStringList folders = PrivateRuntimeFolders(&why);
    QStringList unwritable;
    QString lockPath;
    // The first private folder that takes the lock: a session folder that cannot be written
    // (a full or read-only runtime mount) leaves the one of our own, which every start of this
    // user falls back to alike.
    for (const QString& folder : folders) {
        base_ = folder + QLatin1Char('/') + program_ + QLatin1Char('-') + displayKey_;
        lockPath = base_ + QStringLiteral(".lock");
        // Close-on-exec: a program started from here (a link's handler) must not keep the place.
        lockFd_ = ::open(QFile::encodeName(lockPath).constData(),
                         O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFd_ >= 0)
            break;
        unwritable << lockPath + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    if (lockFd_ < 0) {
        if (!why.isEmpty())
            unwritable.prepend(why);
        qCWarning(category_).noquote()
            << "no private runtime folder takes the lock, so more than one may run on this "
               "display:"
            << unwritable.join(QStringLiteral("; "));
        return Claim::Unguarded;
    }

    const QDeadlineTimer deadline(kHolderWait);
    for (;;) {
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0)
            break;
        if (errno != EWOULDBLOCK) {
            qCWarning(category_).noquote() << "cannot keep this display to one:" << lockPath << "-"
                                           << QString::fromLocal8Bit(std::strerror(errno));
            return Claim::Unguarded;
        }
        // Another start holds the place; its socket may not be there yet, or it may just be
        // ending (then the lock comes free at the next turn).
        if (const Claim answer = AskHolder(); answer == Claim::HandedOver)
            return answer;
        if (deadline.hasExpired()) {
            qCWarning(category_).noquote()
                << "another start holds this display but does not answer at" << socketPath();
            return Claim::NoAnswer;
        }
        QThread::msleep(100);
    }

    // What a killed holder left behind belongs to no one now.
    QLocalServer::removeServer(socketPath());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath())) {
        qCWarning(category_).noquote() << "later starts cannot reach this one at" << socketPath()
                                       << "-" << server_->errorString();
        return Claim::Holds;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* connection = server_->nextPendingConnection())
            Serve(connection);
    });
    return Claim::Holds;
}

// Blocks the calling thread. Each failure gives NoAnswer, which ClaimPlace takes as a reason to
// try again until its deadline.
SingleInstance::Claim SingleInstance::AskHolder()
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(200))
        return Claim::NoAnswer;
    // The folder is the user's own, so only root could have put another's socket there.
    if (!PeerIsSameUser(static_cast<int>(socket.socketDescriptor()))) {
        qCWarning(category_).noquote()
            << "the program at" << socketPath() << "runs as another user; it is not asked";
        return Claim::NoAnswer;
    }
    socket.write(kShow + '\n');
    const QDeadlineTimer deadline(kRequestTime);
    // Each wait gets only the time that remains, so a reply arriving in small pieces cannot
    // stretch the limit. After a timeout or a disconnect the comparison below fails on the missing
    // or partial line.
    while (!socket.canReadLine() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    if (socket.readLine(kLongestRequest).trimmed() != kShown)
        return Claim::NoAnswer;
    qCInfo(category_).noquote() << "already runs on this display: the running one was asked to "
                                   "show itself, and this start ends";
    return Claim::HandedOver;
}

void SingleInstance::Serve(QLocalSocket* connection)
{
    connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    if (!PeerIsSameUser(static_cast<int>(connection->socketDescriptor()))) {
        qCWarning(category_).noquote() << "refused a request from another user at" << socketPath();
        connection->abort();
        connection->deleteLater();
        return;
    }
    // The connection is the timer's context, so deleting it cancels the timer.
    QTimer::singleShot(kRequestTime, connection, [connection] { connection->abort(); });
    // Runs again whenever data arrives. An incomplete line stays in the buffer until its newline
    // comes, unless more than kLongestRequest bytes have gathered.
    const auto read = [this, connection] {
        if (!connection->canReadLine()) {
            if (connection->bytesAvailable() > kLongestRequest)
                connection->abort();
            return;
        }
        if (connection->readLine(kLongestRequest).trimmed() != kShow) {
            connection->abort();
            return;
        }
        // Before a handler is set the request is only counted, yet still answered, so the later
        // start can end; OnShowRequested catches up.
        if (showRequested_)
            showRequested_();
        else
            ++pendingRequests_;
        connection->write(kShown + '\n');
        // Closes only after the pending reply is sent, whereas abort would discard it.
        connection->disconnectFromServer();
    };
    connect(connection, &QLocalSocket::readyRead, this, read);
    // The request may have arrived before readyRead was connected, and then no signal would
    // announce it.
    read();
}

// Requests that came early lead to a single call, however many there were: three waiting starts
// show the window once. An empty handler makes Serve count again.
void SingleInstance::OnShowRequested(std::function<void()> handler)
{
    showRequested_ = std::move(handler);
    if (showRequested_ && pendingRequests_ > 0) {
        // Cleared before the call, so a handler that sets a new one does not replay the same
        // requests.
        pendingRequests_ = 0;
        showRequested_();
    }
}

} // namespace veltrune
