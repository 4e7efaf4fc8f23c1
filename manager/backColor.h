// The "Back Color" radio group: the colour mode that every ticker applies (backcolor.ini).
#pragma once

#include <QGroupBox>
#include <filesystem>
#include <optional>

class QButtonGroup;
class QRadioButton;

namespace veltrune::manager {

class TBackColorGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit TBackColorGroup(QWidget* parent = nullptr);

    // Loading the colour mode, at every activation of the main window, in two steps: the file
    // work, which may wait on a share and so runs on any thread, and showing what it found.
    //
    // Reads `backcolor`, creating a missing file holding "0" first. Empty when the value is not
    // a whole number.
    static std::optional<int> ReadColorMode(const std::filesystem::path& colorFile);
    // An empty path (no configuration folder) or no mode disables the group; a mode above 5
    // selects "Priority(5)", below 0 selects nothing. Selecting here never writes the file.
    void ShowColorMode(const std::filesystem::path& colorFile, std::optional<int> mode);
    // Both steps on this thread; an empty path touches no file.
    void LoadColorMode(const std::filesystem::path& colorFile);

    // The index of the selected item, empty when none is selected.
    std::optional<int> SelectedIndex() const;

    // Item i stands for the value i: "Per Message", "Priority(1)" .. "Priority(5)".
    QRadioButton* item(int index) const;

signals:
    // After a pick by the user has been written (or the write has failed: `written` false).
    void colorModeChanged(int index, bool written);

private:
    // A pick by the user (never a selection made by LoadColorMode): writes its index.
    void rgColorClick(int index);
    void SelectIndex(std::optional<int> index);

    QButtonGroup* buttons_ = nullptr;
    std::filesystem::path colorFile_;
};

} // namespace veltrune::manager
