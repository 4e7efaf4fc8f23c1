// The settings dialog's controls as values.
#include "ticker/dialogs/settingsControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace veltrune::ticker {

namespace {

// Translates between widgets and the text values of their keys. Bind and BindCase register the
// controls first; Values, Show and ShowFixed then walk them, picking the conversion by each
// widget's runtime type. The case key stands apart because three buttons share one value: a word's
// position here must match its button's position in BindCase.
constexpr std::array<const char*, 3> kCaseWords = {"lowercase", "uppercase", "byposter"};

} // namespace

void SettingsControls::Bind(std::string_view key, QWidget* control, QWidget* companion)
{
    // A key keeps its first binding: emplace ignores a second Bind of the same key.
    controls_.emplace(key, Bound{control, companion});
}

void SettingsControls::BindCase(QRadioButton* lower, QRadioButton* upper, QRadioButton* byPoster)
{
    // Must run before Values or Show, which use the three pointers without a null test.
    caseButtons_ = {lower, upper, byPoster};
}

SettingsValues SettingsControls::Values() const
{
    // The case key is present even when no button is checked, as empty text. With the second
    // button checked it becomes "uppercase".
    SettingsValues values{{"case", ""}};
    for (std::size_t i = 0; i < caseButtons_.size(); ++i) {
        if (caseButtons_[i]->isChecked())
            values["case"] = kCaseWords[i];
    }
    for (const auto& [key, bound] : controls_) {
        QString text;
        if (const auto* box = qobject_cast<const QLineEdit*>(bound.control))
            text = box->text();
        else if (const auto* check = qobject_cast<const QCheckBox*>(bound.control))
            text = check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        else if (const auto* list = qobject_cast<const QComboBox*>(bound.control))
            text = list->currentText();
        // Disabled controls are read too, so keys fixed by the administrator are part of the
        // result.
        values.emplace(key, text.toStdString());
    }
    return values;
}

void SettingsControls::Show(const SettingsValues& values)
{
    for (const auto& [key, value] : values) {
        const auto bound = controls_.find(key);
        // A value without a control is skipped, "case" among them, as it is handled below. A
        // control whose key is missing from the values keeps what it shows.
        if (bound == controls_.end())
            continue;
        const QString text = QString::fromStdString(value);
        if (auto* box = qobject_cast<QLineEdit*>(bound->second.control))
            box->setText(text);
        else if (auto* check = qobject_cast<QCheckBox*>(bound->second.control))
            check->setChecked(text == QLatin1String("1"));
        else if (auto* list = qobject_cast<QComboBox*>(bound->second.control))
            list->setEditText(text);
    }
    const auto word = values.find("case");
    // Radio buttons in one group cannot all be cleared while the group is exclusive.
    for (std::size_t i = 0; i < caseButtons_.size(); ++i) {
        caseButtons_[i]->setAutoExclusive(false);
        // Unlike the other keys, a missing case value changes the display: all three buttons end
        // up cleared.
        caseButtons_[i]->setChecked(word != values.end() && word->second == kCaseWords[i]);
        caseButtons_[i]->setAutoExclusive(true);
    }
}

void SettingsControls::ShowFixed(const tConfigSet& config)
{
    const QString why = config.mandatoryUnreadable
                            ? QStringLiteral("The administrator's mandatory settings cannot be "
                                             "read: the administrator's defaults hold")
                            : QStringLiteral("Set by the administrator for every user");
    const auto fix = [&why](QWidget* control) {
        if (!control)
            return;
        control->setEnabled(false);
        control->setToolTip(why);
    };
    for (const auto& [key, bound] : controls_) {
        if (config.IsFixed(key)) {
            fix(bound.control);
            fix(bound.companion);
        }
    }
    if (config.IsFixed("case")) {
        for (QRadioButton* button : caseButtons_)
            fix(button);
    }
}

} // namespace veltrune::ticker
