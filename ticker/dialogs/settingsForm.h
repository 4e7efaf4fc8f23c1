// The ticker's modal settings dialog: colours, update interval, letter case, font, pause,
// date prefix, offline tag and the separator picture.
#pragma once

#include "ticker/dialogs/settingsControls.h"
#include "ticker/settings/dataModule.h"
#include "ticker/settings/settingsModel.h"

#include <QColor>
#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QColorDialog;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace veltrune::ticker {

class TFormSettings : public QDialog
{
    Q_OBJECT

public:
    // `reloadNews` is the bar's "Reload Now"; a confirmed OK runs it after saving. The dialog
    // reads and writes dm.config and its configTicker.ini, and keeps the separator picture in
    // dm.config.programFolder.
    TFormSettings(Tdm& dm, std::function<void()> reloadNews, QWidget* parent = nullptr);

    void LoadSettingsControls();
    void RepaintPreviews();
    // "Set Default": the values of a user without a file of their own (DefaultSettings).
    void LoadFactoryDefaults();

    // The controls as values, and back.
    SettingsValues CurrentValues() const;
    void ShowValues(const SettingsValues& values);

    // Handlers, named after their controls.
    // box 0 .. 5: background global, priority 1 .. 5; 6 .. 11: font colours in the same order.
    void btnLookupClick(int box);
    void cbShowOfflineNewsClick();
    void btnChangeSeparatorClick();
    void btnDefaultSeparatorClick();
    void btnNoSeparatorClick();
    void btnSetDefaultClick();
    void btnApplyClick();
    void btnCloseClick();

    QTabWidget* PageControl = nullptr;
    QLabel* iPrevGlobal = nullptr;
    std::array<QLabel*, 5> iPrev{};
    // Index 0 is the global row, 1 .. 5 the priorities.
    std::array<QLineEdit*, 6> edBC{};
    std::array<QLineEdit*, 6> edFC{};
    std::array<QLabel*, 6> prevBC{};
    std::array<QLabel*, 6> prevFC{};
    std::array<QPushButton*, 6> btnLookupBC{};
    std::array<QPushButton*, 6> btnLookupFC{};
    QColorDialog* cdLC = nullptr;

    QComboBox* cbFontName = nullptr;
    QLineEdit* edFontSize = nullptr;
    QLabel* lbNoImage = nullptr;
    QLabel* iSeparator = nullptr;
    QPushButton* btnChangeSeparator = nullptr;
    QPushButton* btnDefaultSeparator = nullptr;
    QPushButton* btnNoSeparator = nullptr;
    QFileDialog* SeparatorDialog = nullptr;
    QRadioButton* rbLC = nullptr;
    QRadioButton* rbUC = nullptr;
    QRadioButton* rbBP = nullptr;
    QLineEdit* edUpdateInterval = nullptr;
    QCheckBox* cbShowNewsDate = nullptr;
    QCheckBox* cbPauseTicker = nullptr;
    QCheckBox* cbShowOfflineNews = nullptr;
    QLineEdit* edOfflineNewsText = nullptr;

    QPushButton* btnSetDefault = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

    // Runs the colour dialog; true when a colour was chosen (cdLC->selectedColor()). Tests
    // override the two runs of standard dialogs.
    virtual bool ExecuteColorDialog();
    // Runs the picture dialog; the chosen file, or empty on cancel.
    virtual QString ExecuteSeparatorDialog();

private:
    // The controls, in settingsFormPages.cpp.
    void CreateControls();
    void CreateLayoutColorPage(QWidget* page);
    void CreateDisplayPage(QWidget* page);
    void BindControls();
    QLineEdit* ColorBox(int box) const;
    QLabel* Swatch(int box) const;
    // Shows a picture file in iSeparator; false when it cannot be read as a picture.
    bool LoadSeparatorPicture(const QString& file);
    void ClearSeparatorPicture();

    Tdm& dm_;
    std::function<void()> reloadNews_;
    SettingsControls controls_;
    // What "Set Default" last showed: OK gives back to the defaults each key still showing it.
    SettingsValues defaultsShown_;
    QColor lastChosen_{Qt::black};
    bool centred_ = false;
};

// The bar menu's "Settin&gs": creates the dialog owned by `owner`, shows it modally and
// destroys it when it closes.
void ShowSettingsDialog(Tdm& dm, std::function<void()> reloadNews, QWidget* owner);

} // namespace veltrune::ticker
