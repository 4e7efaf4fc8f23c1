// DriveMapper's window: one button that maps the folder Applications to drive V: and back.
#pragma once

#include "platform/driveMapping.h"

#include <QWidget>
#include <filesystem>

class QToolButton;

namespace veltrune::drivemapper {

class TForm1 : public QWidget
{
    Q_OBJECT

public:
    // `targetFolder` is the folder that drive V: shows (Applications beside the program).
    TForm1(std::filesystem::path targetFolder, DriveMapping mapping, QWidget* parent = nullptr);

    QToolButton* BitBtn1 = nullptr;

    // Applications beside the running program.
    static std::filesystem::path DefaultTargetFolder();

private:
    // "Deploy" maps and opens the drive, any other caption removes the mapping. The caption
    // changes only when that worked; otherwise an error box says what failed.
    void BitBtn1Click();

    std::filesystem::path targetFolder_;
    DriveMapping mapping_;
};

} // namespace veltrune::drivemapper
