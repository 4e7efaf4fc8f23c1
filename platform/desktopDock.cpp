// Choice of the dock for the running platform.
#include "platform/desktopDock.h"

#include "common/replaceable.h"
#include "platform/xcb/xcbDock.h"

#include <QGuiApplication>
#include <memory>

namespace veltrune {

namespace {

// Picks the dock for bars: an installed replacement, else X11 on xcb, else one that reserves
// nothing.
DesktopDock& PlatformDock()
{
    static NoDesktopDock none;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return none;
    // Runs once: a null result is kept, so later calls also return none.
    static const std::unique_ptr<XcbDesktopDock> x11 = XcbDesktopDock::ForApplication();
    return x11 ? static_cast<DesktopDock&>(*x11) : none;
}

} // namespace

DesktopDock& CurrentDesktopDock()
{
    return Replaceable<DesktopDock>::Get(PlatformDock());
}

} // namespace veltrune
