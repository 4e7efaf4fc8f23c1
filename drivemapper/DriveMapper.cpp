// DriveMapper: maps the folder Applications beside the program to drive V: and back.
#include "drivemapper/mainForm.h"
#include "platform/logging.h"

#include <QApplication>

int main(int argc, char** argv)
{
    veltrune::InstallLogFormat(QStringLiteral("DriveMapper"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DriveMapper"));
    QApplication::setApplicationDisplayName(QStringLiteral("DriveMapper"));
    veltrune::drivemapper::TForm1 form(veltrune::drivemapper::TForm1::DefaultTargetFolder(),
                                       veltrune::DriveMapping::ForDriveV());
    form.show();
    return QApplication::exec();
}
