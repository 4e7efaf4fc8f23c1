// Choice of the desktop-toolbar shell for the running platform.
#include "appBarShell.h"

namespace veltrune {

namespace {

AppBarShell* g_shell = nullptr;

} // namespace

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
    return 1;
}

AppBarShell& CurrentAppBarShell()
{
    static DummyAppBarShell dummy;
    return g_shell ? *g_shell : dummy;
}

void SetCurrentAppBarShell(AppBarShell* shell)
{
    g_shell = shell;
}

} // namespace veltrune
