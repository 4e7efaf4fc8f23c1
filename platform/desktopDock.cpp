// Choice of the dock for the running platform.
#include "platform/desktopDock.h"

#include "common/replaceable.h"
#include "platform/layerShell.h"
#include "platform/xcb/xcbDock.h"

#include <QGuiApplication>
#include <QWindow>
#include <memory>

namespace veltrune {

namespace {

// Chooses the dock by Qt's platform name on each call, while each platform's dock is made once and
// shared from then on. Where that gives null, bars get the one that reserves nothing.
DesktopDock& PlatformDock()
{
    static NoDesktopDock none;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        static const std::unique_ptr<XcbDesktopDock> x11 = XcbDesktopDock::ForApplication();
        return x11 ? static_cast<DesktopDock&>(*x11) : none;
    }
    if (platform.startsWith(QLatin1String("wayland"))) {
        static const std::unique_ptr<DesktopDock> layerShell = LayerShellDockForApplication();
        return layerShell ? *layerShell : none;
    }
    return none;
}

} // namespace

WId NativeWindowOf(const QWindow* window)
{
    // winId() would create a missing native window, so handle() is tested first.
    return window && window->handle() ? window->winId() : 0;
}

DesktopDock& CurrentDesktopDock()
{
    return Replaceable<DesktopDock>::Get(PlatformDock());
}

} // namespace veltrune
