// Choice of the desktop-toolbar shell for the running platform.
#include "platform/appBarShell.h"

#include "common/replaceable.h"
#include "platform/appBarShellX11.h"

#include <QGuiApplication>
#include <memory>

namespace veltrune {

// Turns a numbered message into the matching shell call, and picks the shell bars use: an
// installed replacement, else X11 on xcb, else a dummy that reserves nothing. The record travels
// by reference, so QueryPos returns its shrunken rectangle in the caller's own data.
unsigned SendAppBarMessage(AppBarShell& shell, AppBarShellMessage message, AppBarData& data)
{
    switch (message) {
    case AppBarShellMessage::New:
        return shell.newBar(data) ? 1 : 0;
    case AppBarShellMessage::Remove:
        shell.remove(data);
        break;
    case AppBarShellMessage::QueryPos:
        shell.queryPosition(data);
        break;
    case AppBarShellMessage::SetPos:
        shell.setPosition(data);
        break;
    case AppBarShellMessage::Activate:
        shell.activate(data);
        break;
    case AppBarShellMessage::WindowPosChanged:
        shell.windowPositionChanged(data);
        break;
    }
    // Only New can answer 0; the other operations return void, so Remove with window 0 still
    // yields 1.
    return 1;
}

namespace {

AppBarShell& PlatformAppBarShell()
{
    static DummyAppBarShell dummy;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return dummy;
    static std::unique_ptr<X11AppBarShell> x11;
    // Without a connection nothing is stored, so the next call tries again instead of staying with
    // the dummy.
    if (!x11) {
        auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!native || !native->connection())
            return dummy;
        x11 = std::make_unique<X11AppBarShell>(native->connection());
    }
    return *x11;
}

} // namespace

AppBarShell& CurrentAppBarShell()
{
    return Replaceable<AppBarShell>::Get(PlatformAppBarShell());
}

} // namespace veltrune
