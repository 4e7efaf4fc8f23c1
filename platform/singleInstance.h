// One running copy of a program per user and display: the first start holds the display's place,
// a later start asks the one that holds it to show itself, and ends.
#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace veltrune {

// The display a program's windows go to, as a name for files: "x11-0" for DISPLAY ":0" or
// ":0.0", "x11-host-10" for "host:10.0", "wayland-wayland-0" for the Wayland socket
// "wayland-0". Empty for a platform that shows nothing on any screen (offscreen, minimal).
QString DisplayKey(const QString& platformName);

// The user's private runtime folder: $XDG_RUNTIME_DIR when it is a folder of the user's own that
// no one else may enter, else "veltrune-<uid>" in the temporary folder, made 0700 when missing
// and used only when it is such a folder too. Empty, with `why` set, when there is none.
QString PrivateRuntimeFolder(QString* why = nullptr);
// Both of those that are such folders, in that order; `why` says of each that is not why.
QStringList PrivateRuntimeFolders(QString* why = nullptr);

// True when the process at the other end of a connected local socket runs as this user.
bool PeerIsSameUser(int socketDescriptor);

// The place of one program on one display, held by a lock file and a local socket in the user's
// private runtime folder. The lock (flock, released by the kernel when the holder dies, however
// it dies) decides who holds the place; the socket, made anew by each holder over whatever a
// killed one left, carries the requests of later starts. Either end checks that the other runs
// as the same user.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    enum class Claim
    {
        Holds,      // this start holds the place: run
        Unguarded,  // no place can be held here (said on `category`): run
        HandedOver, // another start holds it and was asked to show itself: end
        NoAnswer,   // another start holds it and did not answer: end
    };

    // `program` and `displayKey` name the place; an empty key leaves every start unguarded.
    SingleInstance(const QLoggingCategory& category, QString program, QString displayKey);
    ~SingleInstance() override;

    // Takes the place, or asks its holder to show itself (waiting up to a few seconds for it to
    // answer). Says on `category` what a start that ends, or runs unguarded, should know.
    Claim ClaimPlace();

    // What the holder does when a later start asks (on the UI thread). Requests that came
    // before it was set run when it is.
    void OnShowRequested(std::function<void()> handler);

    QString socketPath() const { return base_ + QStringLiteral(".socket"); }

private:
    void Serve(QLocalSocket* connection);
    Claim AskHolder();

    const QLoggingCategory& category_;
    QString program_;
    QString displayKey_;
    QString base_;
    int lockFd_ = -1;
    QLocalServer* server_ = nullptr;
    std::function<void()> showRequested_;
    int pendingRequests_ = 0;
};

} // namespace veltrune
