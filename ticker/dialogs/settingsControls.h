// The settings dialog's controls as the values of their configTicker.ini keys.
#pragma once

#include "ticker/settings/settingsModel.h"

#include <QString>
#include <array>
#include <map>
#include <string>
#include <string_view>

class QRadioButton;
class QWidget;

namespace veltrune::ticker {

class SettingsControls
{
public:
    // `control` shows `key`: a line edit, a check box ("1" or "0") or an editable drop-down
    // list. `companion` (a colour's pick button) can change it too.
    void Bind(std::string_view key, QWidget* control, QWidget* companion = nullptr);
    // The three buttons of the "case" key.
    void BindCase(QRadioButton* lower, QRadioButton* upper, QRadioButton* byPoster);

    SettingsValues Values() const;
    // Shows each value in its key's control; a case word other than the three selects none.
    void Show(const SettingsValues& values);
    // A key the administrator fixed shows its value and cannot be changed: its controls are
    // disabled and say why.
    void ShowFixed(const tConfigSet& config);

private:
    struct Bound
    {
        QWidget* control;
        QWidget* companion;
    };
    std::map<std::string, Bound, std::less<>> controls_;
    std::array<QRadioButton*, 3> caseButtons_{};
};

} // namespace veltrune::ticker
