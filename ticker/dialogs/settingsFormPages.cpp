// The settings dialog's controls, placed as the original form places them, with the handlers
// of the controls inside the pages connected.
#include "ticker/dialogs/settingsForm.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace veltrune::ticker {

namespace {

// Builds the widgets of the settings dialog at fixed pixel positions and stores the pointers in
// the form's public fields, through which they are read and filled later. CreateControls makes the
// two tab pages, hands each to its own builder and adds the bottom buttons. The colour rows share
// one numbering, 0 to 5 for background and 6 to 11 for font colours, with the global row first in
// each half; ColorBox and Swatch turn such a number back into a widget. Ownership follows Qt's
// parent chain up to the dialog, so nothing here is deleted by hand.
const QString kRowCaptions[6] = {QStringLiteral("Global :"),     QStringLiteral("Priority 1 : "),
                                 QStringLiteral("Priority 2 :"), QStringLiteral("Priority 3 :"),
                                 QStringLiteral("Priority 4 :"), QStringLiteral("Priority 5 :")};
// Object name suffixes in the same row order as the captions. Row 0 of the background group gives
// edBCGlobal, prevBCGlobal and btnLookupBCGlobal, row 3 gives edBC3. A lookup by object name
// depends on these strings.
const QString kRowNames[6] = {QStringLiteral("Global"), QStringLiteral("1"), QStringLiteral("2"),
                              QStringLiteral("3"),      QStringLiteral("4"), QStringLiteral("5")};

// Returns the widget with its own type, so that one can be created, named and stored in a typed
// field in a single expression.
template <class W> W* Named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QPushButton* Button(const QString& caption, const QString& name, QWidget* parent, QRect geometry)
{
    auto* button = Named(new QPushButton(caption, parent), name);
    button->setGeometry(geometry);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a line edit
    // would then click one, for example a colour lookup.
    button->setAutoDefault(false);
    return button;
}

// No layout manages these labels, so each takes its size from its text; otherwise it would keep
// the default widget size whatever the caption.
QLabel* Caption(const QString& text, QWidget* parent, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->move(at);
    label->adjustSize();
    return label;
}

QLabel* Image(const QString& name, QWidget* parent, QRect geometry)
{
    auto* image = Named(new QLabel(parent), name);
    image->setGeometry(geometry);
    return image;
}

} // namespace

void TFormSettings::CreateControls()
{
    PageControl = Named(new QTabWidget(this), QStringLiteral("PageControl"));
    PageControl->setGeometry(8, 8, 565, 420);
    // Both pages start without a parent; addTab hands them to the tab widget, which owns them from
    // then on.
    auto* layoutPage = Named(new QWidget, QStringLiteral("tsLayoutColor"));
    auto* displayPage = Named(new QWidget, QStringLiteral("tsDisplay"));
    PageControl->addTab(layoutPage, QStringLiteral("Layout Color"));
    PageControl->addTab(displayPage, QStringLiteral("Display"));
    CreateLayoutColorPage(layoutPage);
    CreateDisplayPage(displayPage);
    // The first page added becomes the current one, so the Display page has to be selected
    // explicitly.
    PageControl->setCurrentWidget(displayPage);

    // These buttons belong to the dialog and not to a page. They start at y = 438, below the tabs,
    // which end at 428, and so stay visible on both pages.
    btnSetDefault = Button(QStringLiteral("Set Default"), QStringLiteral("btnSetDefault"), this,
                           QRect(8, 438, 100, 28));
    // The captions differ from the field names: btnApply reads "OK" and btnClose reads "Cancel".
    btnApply =
        Button(QStringLiteral("OK"), QStringLiteral("btnApply"), this, QRect(396, 438, 85, 28));
    btnClose =
        Button(QStringLiteral("Cancel"), QStringLiteral("btnClose"), this, QRect(488, 438, 85, 28));
}

void TFormSettings::CreateLayoutColorPage(QWidget* page)
{
    auto* preview =
        Named(new QGroupBox(QStringLiteral("Preview"), page), QStringLiteral("gbPreview"));
    preview->setGeometry(8, 8, 545, 60);
    iPrevGlobal = Image(QStringLiteral("iPrevGlobal"), preview, QRect(28, 26, 489, 23));
    // The five priority strips cover the right part of the global one, side by side.
    for (int n = 0; n < 5; ++n) {
        // The strips are aligned to the right end of the global one: the first starts at 28 + 489
        // - 410 = 107, the last at 435 and ends at 517, where the global strip ends too. The left
        // 79 pixels of the global strip stay visible. Siblings created later lie on top, so
        // iPrevGlobal must be made first.
        iPrev[n] = Image(QStringLiteral("iPrev%1").arg(n + 1), preview,
                         QRect(28 + 489 - 5 * 82 + n * 82, 26, 82, 23));
    }

    auto* back = Named(new QGroupBox(QStringLiteral("Background Color"), page),
                       QStringLiteral("gbBackgroundColor"));
    back->setGeometry(8, 76, 268, 212);
    auto* fore =
        Named(new QGroupBox(QStringLiteral("Font Color"), page), QStringLiteral("gbFontColor"));
    fore->setGeometry(285, 76, 268, 212);

    // One colour dialog is made for all twelve rows, outside the loop. The option makes Qt show
    // its own dialog instead of the platform's.
    cdLC = Named(new QColorDialog(this), QStringLiteral("cdLC"));
    cdLC->setOption(QColorDialog::DontUseNativeDialog);

    for (int row = 0; row < 6; ++row) {
        const int y = 26 + row * 30;
        for (int kind = 0; kind < 2; ++kind) {
            QGroupBox* group = kind == 0 ? back : fore;
            const QString prefix = kind == 0 ? QStringLiteral("BC") : QStringLiteral("FC");
            Caption(kRowCaptions[row], group, QPoint(10, y + 3));
            auto* box = Named(new QLineEdit(group), "ed" + prefix + kRowNames[row]);
            box->setGeometry(84, y, 64, 21);
            auto* swatch = Image("prev" + prefix + kRowNames[row], group, QRect(152, y, 82, 21));
            auto* pick = Button(QStringLiteral("..."), "btnLookup" + prefix + kRowNames[row], group,
                                QRect(238, y, 22, 21));
            // Captured by value, because the loop variables are gone when the click comes. The
            // font colour of priority 2 has kind 1 and row 2, so its number is 1 * 6 + 2 = 8,
            // which ColorBox maps back to edFC[2].
            const int index = kind * 6 + row;
            connect(pick, &QPushButton::clicked, this, [this, index] { btnLookupClick(index); });
            (kind == 0 ? edBC : edFC)[row] = box;
            (kind == 0 ? prevBC : prevFC)[row] = swatch;
            (kind == 0 ? btnLookupBC : btnLookupFC)[row] = pick;
        }
    }
}

void TFormSettings::CreateDisplayPage(QWidget* page)
{
    auto* font =
        Named(new QGroupBox(QStringLiteral("Ticker Font"), page), QStringLiteral("gbTickerFont"));
    font->setGeometry(8, 8, 268, 82);
    Caption(QStringLiteral("Font Name :"), font, QPoint(10, 27));
    cbFontName = Named(new QComboBox(font), QStringLiteral("cbFontName"));
    // A font name can be typed as well as picked, and NoInsert keeps a typed one from being added
    // to the list on Enter.
    cbFontName->setEditable(true);
    cbFontName->setInsertPolicy(QComboBox::NoInsert);
    cbFontName->setGeometry(94, 23, 164, 22);
    Caption(QStringLiteral("Font Size :"), font, QPoint(10, 55));
    edFontSize = Named(new QLineEdit(font), QStringLiteral("edFontSize"));
    edFontSize->setGeometry(94, 52, 60, 21);

    auto* separator = Named(new QGroupBox(QStringLiteral("Icon Separator"), page),
                            QStringLiteral("gbIconSeparator"));
    separator->setGeometry(8, 98, 268, 160);
    auto* panel = Named(new QFrame(separator), QStringLiteral("pnSeparator"));
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    panel->setGeometry(10, 22, 128, 128);
    // Must be created before iSeparator: both are children of the panel, and the later one covers
    // the earlier.
    lbNoImage = Named(new QLabel(QStringLiteral("NO IMAGE"), panel), QStringLiteral("lbNoImage"));
    lbNoImage->setAlignment(Qt::AlignCenter);
    lbNoImage->setGeometry(2, 2, 124, 124);
    // The picture lies over the text, so the text shows only while there is no picture.
    iSeparator = Image(QStringLiteral("iSeparator"), panel, QRect(9, 8, 110, 112));
    // Stretches a picture of whatever size to the 110 by 112 label, without keeping its
    // proportions.
    iSeparator->setScaledContents(true);
    btnChangeSeparator = Button(QStringLiteral("Change"), QStringLiteral("btnChangeSeparator"),
                                separator, QRect(148, 22, 110, 26));
    btnDefaultSeparator =
        Button(QStringLiteral("Set Default"), QStringLiteral("btnDefaultSeparator"), separator,
               QRect(148, 54, 110, 26));
    btnNoSeparator = Button(QStringLiteral("Use no Image"), QStringLiteral("btnNoSeparator"),
                            separator, QRect(148, 86, 110, 26));
    connect(btnChangeSeparator, &QPushButton::clicked, this,
            &TFormSettings::btnChangeSeparatorClick);
    connect(btnDefaultSeparator, &QPushButton::clicked, this,
            &TFormSettings::btnDefaultSeparatorClick);
    connect(btnNoSeparator, &QPushButton::clicked, this, &TFormSettings::btnNoSeparatorClick);
    SeparatorDialog = Named(new QFileDialog(this), QStringLiteral("SeparatorDialog"));
    SeparatorDialog->setOption(QFileDialog::DontUseNativeDialog);
    SeparatorDialog->setFileMode(QFileDialog::ExistingFile);
    // The filter goes by the file name only, so a chosen file may still turn out not to be a
    // picture; LoadSeparatorPicture reports that with false.
    SeparatorDialog->setNameFilter(QStringLiteral("Bitmaps (*.bmp)"));

    auto* letterCase = Named(new QGroupBox(QStringLiteral("Ticker Font Case"), page),
                             QStringLiteral("gbTickerFontCase"));
    letterCase->setGeometry(285, 8, 268, 100);
    // Radio buttons with the same parent exclude each other, so the shared group box is what keeps
    // at most one letter case selected. A button moved to another parent would drop out of the
    // choice.
    rbLC =
        Named(new QRadioButton(QStringLiteral("Lower Case"), letterCase), QStringLiteral("rbLC"));
    rbLC->setGeometry(12, 24, 240, 20);
    rbUC =
        Named(new QRadioButton(QStringLiteral("Upper Case"), letterCase), QStringLiteral("rbUC"));
    rbUC->setGeometry(12, 48, 240, 20);
    rbBP = Named(new QRadioButton(QStringLiteral("By Poster (no change)"), letterCase),
                 QStringLiteral("rbBP"));
    rbBP->setGeometry(12, 72, 240, 20);

    auto* interval = Named(new QGroupBox(QStringLiteral("News Update Interval"), page),
                           QStringLiteral("gbNewsUpdateInterval"));
    interval->setGeometry(285, 116, 268, 58);
    edUpdateInterval = Named(new QLineEdit(interval), QStringLiteral("edUpdateInterval"));
    edUpdateInterval->setGeometry(12, 26, 80, 21);
    Caption(QStringLiteral("second(s)"), interval, QPoint(100, 29));

    auto* other = Named(new QGroupBox(QStringLiteral("Other"), page), QStringLiteral("gbOther"));
    other->setGeometry(285, 182, 268, 130);
    cbShowNewsDate = Named(new QCheckBox(QStringLiteral("Show News Date"), other),
                           QStringLiteral("cbShowNewsDate"));
    cbShowNewsDate->setGeometry(12, 24, 248, 20);
    cbPauseTicker = Named(new QCheckBox(QStringLiteral("Pause Ticker On Mouse Over"), other),
                          QStringLiteral("cbPauseTicker"));
    cbPauseTicker->setGeometry(12, 48, 248, 20);
    cbShowOfflineNews =
        Named(new QCheckBox(QStringLiteral("Show \"Offline News\" Information"), other),
              QStringLiteral("cbShowOfflineNews"));
    cbShowOfflineNews->setGeometry(12, 72, 248, 20);
    cbShowOfflineNews->setToolTip(QStringLiteral(
        "add \"{Offline News}\" on every news that lost connection with source server"));
    // The clicked signal comes from the user's click and not from setChecked, so filling the box
    // from stored values does not run the handler; toggled would run it in both cases.
    connect(cbShowOfflineNews, &QCheckBox::clicked, this, &TFormSettings::cbShowOfflineNewsClick);
    edOfflineNewsText = Named(new QLineEdit(QStringLiteral("{Offline News}"), other),
                              QStringLiteral("edOfflineNewsText"));
    edOfflineNewsText->setGeometry(30, 98, 228, 21);
}

// The box number must lie in 0 .. 11, as the array access is unchecked. Box 3 gives edBC[3] and
// box 9 gives edFC[3].
QLineEdit* TFormSettings::ColorBox(int box) const
{
    return box < 6 ? edBC[box] : edFC[box - 6];
}

// Uses the numbering of ColorBox, so one number finds both the entry field and the swatch of a
// row.
QLabel* TFormSettings::Swatch(int box) const
{
    return box < 6 ? prevBC[box] : prevFC[box - 6];
}

} // namespace veltrune::ticker
