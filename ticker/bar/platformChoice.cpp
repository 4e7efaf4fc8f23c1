// Which Qt platform the ticker runs on.
#include "ticker/bar/platformChoice.h"

#include "platform/layerShell.h"

#include <QtGlobal>
#include <cstring>

namespace veltrune::ticker {

SessionEnvironment SessionEnvironment::FromProcess(int argc, char** argv)
{
    SessionEnvironment session;
    session.qpaPlatform = qgetenv("QT_QPA_PLATFORM");
    session.waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    session.sessionType = qgetenv("XDG_SESSION_TYPE");
    session.x11Display = qgetenv("DISPLAY");
    // Qt takes "-platform NAME" and "--platform NAME" alike, and the option wins over the
    // variable.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            session.platformArgument = argv[i + 1];
    }
    if (!LayerShellBuilt())
        session.layerShell = LayerShell::NotBuilt;
    else if (IsWaylandSession(session) && CompositorOffersLayerShell())
        session.layerShell = LayerShell::Offered;
    return session;
}

bool IsWaylandSession(const SessionEnvironment& session)
{
    return !session.waylandDisplay.isEmpty() || session.sessionType == "wayland";
}

namespace {

bool UserChosePlatform(const SessionEnvironment& session)
{
    return !session.qpaPlatform.isEmpty() || !session.platformArgument.isEmpty();
}

} // namespace

QByteArray ChoosePlatform(const SessionEnvironment& session)
{
    if (UserChosePlatform(session) || !IsWaylandSession(session))
        return {};
    if (session.layerShell == LayerShell::Offered)
        return "wayland;xcb";
    // Without layer-shell a Wayland window cannot be a dock: Qt gives it no window type, no
    // strut and no placement of its own, so the bar docks as an Xwayland client, whose dock type
    // and strut the compositor honours as any X11 window manager does (GNOME's mutter does).
    if (session.x11Display.isEmpty())
        return {};
    return "xcb;wayland";
}

QString DockingNotice(const SessionEnvironment& session, const QString& platformName)
{
    if (!platformName.startsWith(QLatin1String("wayland")) ||
        session.layerShell == LayerShell::Offered)
        return {};
    const QString noLayerShell =
        session.layerShell == LayerShell::NotBuilt
            ? QStringLiteral("this build of it cannot dock on Wayland itself (it was built "
                             "without layer-shell-qt)")
            : QStringLiteral("the compositor does not offer the layer-shell protocol through "
                             "which a Wayland window docks");
    QString why;
    if (UserChosePlatform(session))
        why = QStringLiteral("the platform chosen for it (QT_QPA_PLATFORM or -platform) is "
                             "Wayland; leave it unset, or set it to \"xcb\", to dock through "
                             "Xwayland.");
    else if (session.x11Display.isEmpty())
        why = QStringLiteral("this Wayland session has no X display (DISPLAY is not set), so "
                             "it cannot dock through Xwayland.");
    else
        why = QStringLiteral("the X display %1 could not be opened, so it cannot dock through "
                             "Xwayland.")
                  .arg(QString::fromLocal8Bit(session.x11Display));
    return QStringLiteral(
               "Veltrune: the bar runs as a normal window and reserves no screen edge: ") +
           noLayerShell + QStringLiteral(", and ") + why;
}

} // namespace veltrune::ticker
