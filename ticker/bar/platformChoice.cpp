// Which Qt platform the ticker runs on.
#include "ticker/bar/platformChoice.h"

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
    // A Wayland client cannot be a dock: Qt 6.4 gives it no window type, no strut and no
    // placement of its own, so in a Wayland session the bar docks as an Xwayland client, whose
    // dock type and strut the compositor honours as any X11 window manager does.
    if (UserChosePlatform(session) || !IsWaylandSession(session) || session.x11Display.isEmpty())
        return {};
    return "xcb;wayland";
}

QString DockingNotice(const SessionEnvironment& session, const QString& platformName)
{
    if (!platformName.startsWith(QLatin1String("wayland")))
        return {};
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
    return QStringLiteral("Veltrune: the bar runs as a normal window and reserves no screen edge: "
                          "a Wayland window cannot be a dock, and ") +
           why;
}

} // namespace veltrune::ticker
