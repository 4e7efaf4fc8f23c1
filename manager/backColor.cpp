// The "Back Color" radio group.
#include "manager/backColor.h"

#include "common/iniFile.h"
#include "common/numbers.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <algorithm>
#include <string>

namespace veltrune::manager {

namespace {

constexpr int kItemCount = 6;
constexpr int kColumns = 3;

} // namespace

TBackColorGroup::TBackColorGroup(QWidget* parent) : QGroupBox(QStringLiteral("Back Color"), parent)
{
    setObjectName(QStringLiteral("rgColor"));
    buttons_ = new QButtonGroup(this);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->setVerticalSpacing(2);
    for (int i = 0; i < kItemCount; ++i) {
        const QString caption =
            i == 0 ? QStringLiteral("Per Message") : QStringLiteral("Priority(%1)").arg(i);
        auto* button = new QRadioButton(caption, this);
        button->setObjectName(QStringLiteral("rgColorItem%1").arg(i));
        buttons_->addButton(button, i);
        // Filled row by row, as a three-column radio group lists its items.
        layout->addWidget(button, i / kColumns, i % kColumns);
    }
    // idClicked comes from the user only; selections made while loading stay silent.
    connect(buttons_, &QButtonGroup::idClicked, this, &TBackColorGroup::rgColorClick);
}

std::optional<int> TBackColorGroup::ReadColorMode(const std::filesystem::path& colorFile)
{
    std::error_code error;
    if (!std::filesystem::exists(colorFile, error))
        WriteIniValue(colorFile, "settings", "0", "backcolor");
    // Read without a fallback: an empty value is as unusable here as text that is no number.
    return ParseWholeNumber(ReadIniValue(colorFile, "settings", "backcolor", ""));
}

void TBackColorGroup::LoadColorMode(const std::filesystem::path& colorFile)
{
    ShowColorMode(colorFile, colorFile.empty() ? std::nullopt : ReadColorMode(colorFile));
}

void TBackColorGroup::ShowColorMode(const std::filesystem::path& colorFile, std::optional<int> mode)
{
    colorFile_ = colorFile;
    if (colorFile_.empty() || !mode) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    if (*mode < 0)
        SelectIndex(std::nullopt);
    else
        SelectIndex(std::min(*mode, kItemCount - 1));
}

std::optional<int> TBackColorGroup::SelectedIndex() const
{
    const int id = buttons_->checkedId();
    if (id < 0)
        return std::nullopt;
    return id;
}

QRadioButton* TBackColorGroup::item(int index) const
{
    return qobject_cast<QRadioButton*>(buttons_->button(index));
}

void TBackColorGroup::rgColorClick(int index)
{
    if (colorFile_.empty())
        return;
    const bool written = WriteIniValue(colorFile_, "settings", std::to_string(index), "backcolor");
    emit colorModeChanged(index, written);
}

void TBackColorGroup::SelectIndex(std::optional<int> index)
{
    if (index) {
        buttons_->button(*index)->setChecked(true);
        return;
    }
    // An exclusive group never lets its last checked button go; lift that for the moment.
    buttons_->setExclusive(false);
    for (QAbstractButton* button : buttons_->buttons())
        button->setChecked(false);
    buttons_->setExclusive(true);
}

} // namespace veltrune::manager
