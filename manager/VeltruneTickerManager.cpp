// VeltruneTickerManager: the authoring program for the news folders.
#include "manager/dataModule.h"
#include "manager/mainForm.h"
#include "platform/commandLine.h"
#include "platform/logging.h"
#include "platform/prompt.h"
#include "platform/systemPaths.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const veltrune::ProgramUsage usage{
        "veltrune-manager",
        "Adds, edits and removes the news items that the office's tickers show.", "[OPTION]...",
        "  -display DISPLAY\n                 the X display to open the window on\n"};
    if (const auto answered = veltrune::AnswerStandardOptions(argc, argv, usage))
        return *answered;
    veltrune::InstallLogFormat(QStringLiteral("VeltruneTickerManager"));
    QApplication application(argc, argv);
    // The name, not the display name: on X11 Qt appends a display name to every window
    // caption, and the main window's caption stands on its own. Message boxes take it as
    // their title.
    QApplication::setApplicationName(QStringLiteral("Veltrune Ticker Manager"));
    // Ties the window to its desktop entry (veltrune-manager.desktop), for docks and task bars.
    QGuiApplication::setDesktopFileName(QStringLiteral("veltrune-manager"));

    veltrune::manager::Tdm dm(veltrune::ProgramFolder());
    const veltrune::SettingsReport loaded = dm.Load();
    if (!loaded) {
        veltrune::CurrentPrompt().error(loaded.error);
        return 1;
    }
    for (const QString& warning : loaded.warnings)
        veltrune::CurrentPrompt().warning(warning);
    veltrune::manager::TFormMain form(dm);
    form.show();
    return application.exec();
}
