// Which Qt platform the ticker runs on: the bar docks only through X11, also in a Wayland session.
#pragma once

#include <QByteArray>
#include <QString>

namespace veltrune::ticker {

// What of the session decides the platform, read once at start-up.
struct SessionEnvironment
{
    QByteArray qpaPlatform;      // QT_QPA_PLATFORM
    QByteArray platformArgument; // the value of Qt's own -platform option, if given
    QByteArray waylandDisplay;   // WAYLAND_DISPLAY
    QByteArray sessionType;      // XDG_SESSION_TYPE
    QByteArray x11Display;       // DISPLAY

    static SessionEnvironment FromProcess(int argc, char** argv);
};

bool IsWaylandSession(const SessionEnvironment& session);

// The value for QT_QPA_PLATFORM before the application is made; empty leaves Qt's own choice.
// In a Wayland session with an X display and no platform chosen by the user this is X11, and
// Wayland after it in case the X display cannot be opened.
QByteArray ChoosePlatform(const SessionEnvironment& session);

// The line for standard error once the ticker runs on `platformName`: on Wayland it explains
// why the bar cannot reserve its edge. Empty on any other platform.
QString DockingNotice(const SessionEnvironment& session, const QString& platformName);

} // namespace veltrune::ticker
