// Which Qt platform the ticker runs on: in a Wayland session, Wayland itself where the compositor
// offers the layer-shell protocol, else X11 through Xwayland, where the bar docks as an X11 dock.
#pragma once

#include <QByteArray>
#include <QString>

namespace veltrune::ticker {

// Whether the bar can dock as a Wayland layer surface.
enum class LayerShell
{
    NotBuilt,   // this build has no layer-shell-qt
    NotOffered, // the compositor does not offer the protocol (GNOME's), or none answered
    Offered,
};

// What of the session decides the platform, read once at start-up.
struct SessionEnvironment
{
    QByteArray qpaPlatform;      // QT_QPA_PLATFORM
    QByteArray platformArgument; // the value of Qt's own -platform option, if given
    QByteArray waylandDisplay;   // WAYLAND_DISPLAY
    QByteArray sessionType;      // XDG_SESSION_TYPE
    QByteArray x11Display;       // DISPLAY
    LayerShell layerShell = LayerShell::NotOffered;

    // In a Wayland session this asks the compositor's registry whether it offers layer-shell,
    // so call it before the application object exists.
    static SessionEnvironment FromProcess(int argc, char** argv);
};

bool IsWaylandSession(const SessionEnvironment& session);

// The value for QT_QPA_PLATFORM before the application is made; empty leaves Qt's own choice,
// and so does a platform the user chose. In a Wayland session whose compositor offers layer-shell
// this is Wayland, and X11 after it should Qt's Wayland platform be missing; in one with an X
// display it is X11, and Wayland after it in case the X display cannot be opened.
QByteArray ChoosePlatform(const SessionEnvironment& session);

// The line for standard error once the ticker runs on `platformName`: on Wayland without
// layer-shell it explains why the bar cannot reserve its edge. Empty where the bar docks.
QString DockingNotice(const SessionEnvironment& session, const QString& platformName);

} // namespace veltrune::ticker
