// DriveMapper: maps the folder Applications beside the program to drive V: and back.
#include "drivemapper/mainForm.h"
#include "platform/commandLine.h"
#include "platform/logging.h"

#include <QApplication>

// Answers a standard command-line option if one was given, and otherwise shows the window and runs
// the Qt event loop. The options come before QApplication is constructed, so answering one does
// not depend on its connection to a display.
int main(int argc, char** argv)
{
    const veltrune::ProgramUsage usage{
        "drivemapper", "Links the Applications folder beside the program to ~/V, and back.",
        "[OPTION]...",
        "  -display DISPLAY\n                 the X display to open the window on\n"};
    if (const auto answered = veltrune::AnswerStandardOptions(argc, argv, usage))
        return *answered;
    veltrune::InstallLogFormat(QStringLiteral("DriveMapper"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DriveMapper"));
    QApplication::setApplicationDisplayName(QStringLiteral("DriveMapper"));
    // Ties the window to its desktop entry (drivemapper.desktop).
    QGuiApplication::setDesktopFileName(QStringLiteral("drivemapper"));
    // Declared after the application object and therefore destroyed before it, as Qt requires of
    // widgets.
    veltrune::drivemapper::TForm1 form(veltrune::drivemapper::TForm1::DefaultTargetFolder(),
                                       veltrune::DriveMapping::ForDriveV());
    form.show();
    return QApplication::exec();
}
