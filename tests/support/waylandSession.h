// A headless Wayland desktop session for tests: GNOME's or KDE's compositor with Xwayland.
#pragma once

#include "tests/support/testSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

namespace veltrune::test {

// Starts the compositor on its own session bus and runtime folder, rendering into a virtual
// monitor, with an Xwayland server it manages. The session's displays are the ones the
// compositor hands to the programs it starts itself, learnt through a small reporter program.
// The session ends with the object, or within a second of the test process ending.
class WaylandSession
{
public:
    enum class Compositor
    {
        Mutter, // GNOME
        KWin,   // KDE Plasma
    };

    explicit WaylandSession(Compositor compositor, QSize screen = QSize(1920, 1080));
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    // Empty once the session is up; otherwise why it is not, for a test to skip with.
    QString failure() const { return failure_; }
    QString waylandDisplay() const { return waylandDisplay_; }
    QString x11Display() const { return x11Display_; }

    // The environment of a client of this session as the desktop starts programs: its displays,
    // the X authority, the runtime folder, the session type and desktop, and no QT_QPA_PLATFORM.
    QProcessEnvironment clientEnvironment() const;
    // Makes this process such a client, before its QApplication is made.
    void enter() const;
    // Starts a program in the session; it is ended when the session ends.
    QProcess* start(const QString& program, const QStringList& arguments);
    // Runs a program in the session to its end and returns its standard output.
    QString run(const QString& program, const QStringList& arguments) const;

private:
    bool launch(Compositor compositor, QSize screen);
    bool readDisplays();
    bool waitForWindowManager();
    QString logTail() const;

    TempDir dir_;
    QString failure_;
    QString waylandDisplay_;
    QString x11Display_;
    QString xauthority_;
    QString desktop_;
    qint64 reporterPid_ = 0;
    QProcess compositor_;
    std::vector<std::unique_ptr<QProcess>> clients_;
};

} // namespace veltrune::test
