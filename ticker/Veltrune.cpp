// The ticker program: configuration, the bar and the hidden breaking news window it owns.
#include "platform/commandLine.h"
#include "platform/logging.h"
#include "platform/prompt.h"
#include "platform/singleInstance.h"
#include "platform/systemPaths.h"
#include "platform/terminationSignals.h"
#include "ticker/bar/mainForm.h"
#include "ticker/bar/platformChoice.h"
#include "ticker/dialogs/criticalNews.h"
#include "ticker/news/openLinkThread.h"
#include "ticker/settings/dataModule.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const veltrune::ProgramUsage usage{
        "veltrune", "Scrolls the office's news in a bar docked to the top or bottom of a screen.",
        "[OPTION]...", "  -display DISPLAY\n                 the X display to show the bar on\n"};
    if (const auto answered = veltrune::AnswerStandardOptions(argc, argv, usage))
        return *answered;
    veltrune::InstallLogFormat(QStringLiteral("Veltrune"));
    // A scrolling frame of the bar sends the X server only the columns that came in (the rest
    // is moved where the server keeps the bar's pixels). Through shared memory every frame
    // costs a round trip to the X server and a wake-up of Qt's event reader; sent over the
    // socket it costs neither, and the copy is small.
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    const auto session = veltrune::ticker::SessionEnvironment::FromProcess(argc, argv);
    const QByteArray platform = veltrune::ticker::ChoosePlatform(session);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    QApplication app(argc, argv);
    // Programs the ticker opens (links, the guide) keep the session's own choice.
    if (!platform.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    const QString notice = veltrune::ticker::DockingNotice(session, QApplication::platformName());
    if (!notice.isEmpty())
        qCWarning(veltrune::lcDocking).noquote() << notice;
    // The name only: a display name would be appended to every window caption on X11.
    QApplication::setApplicationName(QStringLiteral("Veltrune Ticker"));
    // Ties the bar and its tray icon to the ticker's desktop entry (veltrune.desktop).
    QGuiApplication::setDesktopFileName(QStringLiteral("veltrune"));
    // The bar lives on while hidden in stand-by; only closing it ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // One bar per display: a later start asks the running ticker to show its bar, and ends.
    veltrune::SingleInstance place(veltrune::lcBar(), QStringLiteral("veltrune"),
                                   veltrune::DisplayKey(QApplication::platformName()));
    if (const auto claim = place.ClaimPlace();
        claim == veltrune::SingleInstance::Claim::HandedOver ||
        claim == veltrune::SingleInstance::Claim::NoAnswer)
        return claim == veltrune::SingleInstance::Claim::HandedOver ? 0 : 1;

    veltrune::ticker::Tdm dm(veltrune::ProgramFolder());
    const veltrune::SettingsReport loaded = dm.LoadConfiguration();
    if (!loaded) {
        veltrune::CurrentPrompt().error(loaded.error);
        return 1;
    }
    for (const QString& warning : loaded.warnings)
        veltrune::CurrentPrompt().warning(warning);

    veltrune::ticker::TFormMain bar(dm);
    bar.SetCriticalNewsWindow(std::make_unique<veltrune::ticker::TFormCriticalNews>());
    place.OnShowRequested([&bar] { bar.ShowFromAnotherStart(); });
    veltrune::CloseOnTerminate(bar);
    bar.show();
    // A link opener that hangs holds the exit for a second at most.
    const int exitCode =
        veltrune::ticker::EndAfterLinkOpeners(QApplication::exec(), std::chrono::seconds(1));
    // A collection still at work would use the bar it belongs to after it is gone.
    if (!bar.collectionsEnded())
        std::_Exit(exitCode);
    return exitCode;
}
