// The ticker's settings dialog.
#include "ticker/dialogs/settingsForm.h"

#include "common/numbers.h"
#include "platform/prompt.h"
#include "ticker/dialogs/dialogPlacement.h"
#include "ticker/settings/colourRules.h"
#include "ticker/settings/settingsSchema.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <exception>

namespace veltrune::ticker {

namespace {

const QString kRowCaptions[6] = {QStringLiteral("Global :"),     QStringLiteral("Priority 1 : "),
                                 QStringLiteral("Priority 2 :"), QStringLiteral("Priority 3 :"),
                                 QStringLiteral("Priority 4 :"), QStringLiteral("Priority 5 :")};
const QString kRowNames[6] = {QStringLiteral("Global"), QStringLiteral("1"), QStringLiteral("2"),
                              QStringLiteral("3"),      QStringLiteral("4"), QStringLiteral("5")};

const QString kChangeError =
    QStringLiteral("ERROR - Error while copyting file of picture file not recognized");
const QString kNoDefaultError = QStringLiteral(
    "ERROR - Cannot find defaultseparator.dat, please reinstall Veltrune Ticker System");
const QString kDeleteError = QStringLiteral(
    "ERROR - Cannot write to program files, make sure you have Administrator previlege.");

// Text that is not a colour integer paints black, so a half-typed box never breaks a preview.
QColor BoxColor(const QLineEdit* box)
{
    return WindowsColour(ColorFromText(box->text().toStdString()).value_or(0));
}

QPixmap Filled(QSize size, const QColor& color)
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

QPixmap Preview(QSize size, const QColor& back, const QColor& text, const QString& caption,
                const QFont& font)
{
    QPixmap pixmap = Filled(size, back);
    QPainter painter(&pixmap);
    painter.setFont(font);
    painter.setPen(text);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(back);
    painter.drawText(QRect(20, 5, size.width() - 20, size.height() - 5),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
    return pixmap;
}

template <class W> W* Named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QPushButton* Button(const QString& caption, const QString& name, QWidget* parent, QRect geometry)
{
    auto* button = Named(new QPushButton(caption, parent), name);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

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

TFormSettings::TFormSettings(Tdm& dm, std::function<void()> reloadNews, QWidget* parent)
    : QDialog(parent), dm_(dm), reloadNews_(std::move(reloadNews))
{
    setObjectName(QStringLiteral("FormSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    setFont(QFont(QStringLiteral("Verdana"), 8));
    setFixedSize(581, 475);

    PageControl = Named(new QTabWidget(this), QStringLiteral("PageControl"));
    PageControl->setGeometry(8, 8, 565, 420);
    auto* layoutPage = Named(new QWidget, QStringLiteral("tsLayoutColor"));
    auto* displayPage = Named(new QWidget, QStringLiteral("tsDisplay"));
    PageControl->addTab(layoutPage, QStringLiteral("Layout Color"));
    PageControl->addTab(displayPage, QStringLiteral("Display"));
    CreateLayoutColorPage(layoutPage);
    CreateDisplayPage(displayPage);
    PageControl->setCurrentWidget(displayPage);

    btnSetDefault = Button(QStringLiteral("Set Default"), QStringLiteral("btnSetDefault"), this,
                           QRect(8, 438, 100, 28));
    btnApply =
        Button(QStringLiteral("OK"), QStringLiteral("btnApply"), this, QRect(396, 438, 85, 28));
    btnClose =
        Button(QStringLiteral("Cancel"), QStringLiteral("btnClose"), this, QRect(488, 438, 85, 28));
    connect(btnSetDefault, &QPushButton::clicked, this, &TFormSettings::btnSetDefaultClick);
    connect(btnApply, &QPushButton::clicked, this, &TFormSettings::btnApplyClick);
    connect(btnClose, &QPushButton::clicked, this, &TFormSettings::btnCloseClick);

    BindControls();
    LoadSettingsControls();
    ShowFixedKeys();
    RepaintPreviews();
}

void TFormSettings::showEvent(QShowEvent* event)
{
    if (!centred_) {
        centred_ = true;
        CentreOnScreen(*this);
    }
    QDialog::showEvent(event);
}

void TFormSettings::CreateLayoutColorPage(QWidget* page)
{
    auto* preview =
        Named(new QGroupBox(QStringLiteral("Preview"), page), QStringLiteral("gbPreview"));
    preview->setGeometry(8, 8, 545, 60);
    iPrevGlobal = Image(QStringLiteral("iPrevGlobal"), preview, QRect(28, 26, 489, 23));
    // The five priority strips cover the right part of the global one, side by side.
    for (int n = 0; n < 5; ++n) {
        iPrev[n] = Image(QStringLiteral("iPrev%1").arg(n + 1), preview,
                         QRect(28 + 489 - 5 * 82 + n * 82, 26, 82, 23));
    }

    auto* back = Named(new QGroupBox(QStringLiteral("Background Color"), page),
                       QStringLiteral("gbBackgroundColor"));
    back->setGeometry(8, 76, 268, 212);
    auto* fore =
        Named(new QGroupBox(QStringLiteral("Font Color"), page), QStringLiteral("gbFontColor"));
    fore->setGeometry(285, 76, 268, 212);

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
    lbNoImage = Named(new QLabel(QStringLiteral("NO IMAGE"), panel), QStringLiteral("lbNoImage"));
    lbNoImage->setAlignment(Qt::AlignCenter);
    lbNoImage->setGeometry(2, 2, 124, 124);
    // The picture lies over the text, so the text shows only while there is no picture.
    iSeparator = Image(QStringLiteral("iSeparator"), panel, QRect(9, 8, 110, 112));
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
    SeparatorDialog->setNameFilter(QStringLiteral("Bitmaps (*.bmp)"));

    auto* letterCase = Named(new QGroupBox(QStringLiteral("Ticker Font Case"), page),
                             QStringLiteral("gbTickerFontCase"));
    letterCase->setGeometry(285, 8, 268, 100);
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
    connect(cbShowOfflineNews, &QCheckBox::clicked, this, &TFormSettings::cbShowOfflineNewsClick);
    edOfflineNewsText = Named(new QLineEdit(QStringLiteral("{Offline News}"), other),
                              QStringLiteral("edOfflineNewsText"));
    edOfflineNewsText->setGeometry(30, 98, 228, 21);
}

QLineEdit* TFormSettings::ColorBox(int box) const
{
    return box < 6 ? edBC[box] : edFC[box - 6];
}

QLabel* TFormSettings::Swatch(int box) const
{
    return box < 6 ? prevBC[box] : prevFC[box - 6];
}

void TFormSettings::BindControls()
{
    for (std::size_t i = 0; i < 6; ++i) {
        controls_.emplace(BackColourSettings()[i].key, edBC[i]);
        controls_.emplace(FontColourSettings()[i].key, edFC[i]);
    }
    controls_.emplace("update_interval", edUpdateInterval);
    controls_.emplace("font", cbFontName);
    controls_.emplace("size", edFontSize);
    controls_.emplace("pauseOnOver", cbPauseTicker);
    controls_.emplace("showNewsDate", cbShowNewsDate);
    controls_.emplace("showOfflineNews", cbShowOfflineNews);
    controls_.emplace("showOfflineNewsText", edOfflineNewsText);
}

QString TFormSettings::CaseWord() const
{
    return rbLC->isChecked()   ? QStringLiteral("lowercase")
           : rbUC->isChecked() ? QStringLiteral("uppercase")
           : rbBP->isChecked() ? QStringLiteral("byposter")
                               : QString();
}

SettingsValues TFormSettings::CurrentValues() const
{
    SettingsValues values{{"case", CaseWord().toStdString()}};
    for (const auto& [key, control] : controls_) {
        QString text;
        if (const auto* box = qobject_cast<const QLineEdit*>(control))
            text = box->text();
        else if (const auto* check = qobject_cast<const QCheckBox*>(control))
            text = check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        else if (const auto* list = qobject_cast<const QComboBox*>(control))
            text = list->currentText();
        values.emplace(key, text.toStdString());
    }
    return values;
}

void TFormSettings::ShowValues(const SettingsValues& values)
{
    for (const auto& [key, value] : values) {
        const QString text = QString::fromStdString(value);
        const auto control = controls_.find(key);
        if (control == controls_.end())
            continue;
        if (auto* box = qobject_cast<QLineEdit*>(control->second))
            box->setText(text);
        else if (auto* check = qobject_cast<QCheckBox*>(control->second))
            check->setChecked(text == QLatin1String("1"));
        else if (auto* list = qobject_cast<QComboBox*>(control->second))
            list->setEditText(text);
    }
    // Radio buttons in one group cannot all be cleared while the group is exclusive.
    const auto word = values.find("case");
    const QString caseWord =
        word == values.end() ? QString() : QString::fromStdString(word->second);
    for (QRadioButton* button : {rbLC, rbUC, rbBP})
        button->setAutoExclusive(false);
    rbLC->setChecked(caseWord == QLatin1String("lowercase"));
    rbUC->setChecked(caseWord == QLatin1String("uppercase"));
    rbBP->setChecked(caseWord == QLatin1String("byposter"));
    for (QRadioButton* button : {rbLC, rbUC, rbBP})
        button->setAutoExclusive(true);
    cbShowOfflineNewsClick();
}

void TFormSettings::ShowFixedKeys()
{
    // A key the administrator fixed shows its value and cannot be changed here.
    const QString why = QStringLiteral("Set by the administrator for every user");
    const auto fix = [&why](QWidget* control) {
        control->setEnabled(false);
        control->setToolTip(why);
    };
    for (const auto& [key, control] : controls_) {
        if (dm_.config.IsFixed(key))
            fix(control);
    }
    for (std::size_t i = 0; i < 6; ++i) {
        if (dm_.config.IsFixed(BackColourSettings()[i].key))
            fix(btnLookupBC[i]);
        if (dm_.config.IsFixed(FontColourSettings()[i].key))
            fix(btnLookupFC[i]);
    }
    if (dm_.config.IsFixed("case")) {
        for (QRadioButton* button : {rbLC, rbUC, rbBP})
            fix(button);
    }
}

void TFormSettings::LoadSettingsControls()
{
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    cbFontName->clear();
    cbFontName->addItems(families);
    ShowValues(SettingsFromConfig(dm_.config));
    if (auto picture = SeparatorFile(dm_.config).Current())
        LoadSeparatorPicture(QString::fromStdString(picture->string()));
}

void TFormSettings::RepaintPreviews()
{
    // The previews use the dialog's own font, not the ticker font.
    const QFont previewFont = font();
    iPrevGlobal->setPixmap(Preview(iPrevGlobal->size(), BoxColor(edBC[0]), BoxColor(edFC[0]),
                                   QStringLiteral("Global"), previewFont));
    for (int n = 1; n <= 5; ++n) {
        iPrev[n - 1]->setPixmap(Preview(iPrev[n - 1]->size(), BoxColor(edBC[n]), BoxColor(edFC[n]),
                                        QStringLiteral("Priority %1").arg(n), previewFont));
    }
    for (int box = 0; box < 12; ++box)
        Swatch(box)->setPixmap(Filled(Swatch(box)->size(), BoxColor(ColorBox(box))));
}

void TFormSettings::LoadFactoryDefaults()
{
    ShowValues(FactorySettings(dm_.config));
    // Only the preview changes; no file is copied until a separator button is used.
    if (auto picture = SeparatorFile(dm_.config).FactoryPreview())
        LoadSeparatorPicture(QString::fromStdString(picture->string()));
}

bool TFormSettings::ExecuteColorDialog()
{
    return cdLC->exec() == QDialog::Accepted;
}

QString TFormSettings::ExecuteSeparatorDialog()
{
    SeparatorDialog->selectFile(QString());
    if (SeparatorDialog->exec() != QDialog::Accepted || SeparatorDialog->selectedFiles().isEmpty())
        return {};
    return SeparatorDialog->selectedFiles().constFirst();
}

void TFormSettings::btnLookupClick(int box)
{
    // The dialog starts from the colour last chosen in it, not from the box.
    cdLC->setCurrentColor(lastChosen_);
    if (!ExecuteColorDialog())
        return;
    const QColor chosen = cdLC->selectedColor();
    const int value = chosen.isValid() ? WindowsColourValue(chosen) : 0;
    lastChosen_ = WindowsColour(value);
    ColorBox(box)->setText(QString::number(value));
    Swatch(box)->setPixmap(Filled(Swatch(box)->size(), lastChosen_));
    RepaintPreviews();
}

void TFormSettings::cbShowOfflineNewsClick()
{
    edOfflineNewsText->setEnabled(cbShowOfflineNews->isChecked() &&
                                  !dm_.config.IsFixed("showOfflineNewsText"));
}

bool TFormSettings::LoadSeparatorPicture(const QString& file)
{
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    iSeparator->setPixmap(QPixmap::fromImage(picture));
    return true;
}

void TFormSettings::ClearSeparatorPicture()
{
    iSeparator->clear();
}

void TFormSettings::btnChangeSeparatorClick()
{
    const QString chosen = ExecuteSeparatorDialog();
    if (chosen.isEmpty())
        return;
    const SeparatorFile separator(dm_.config);
    if (!separator.Replace(chosen.toStdString()) ||
        !LoadSeparatorPicture(QString::fromStdString(separator.Target().string())))
        CurrentPrompt().error(kChangeError);
}

void TFormSettings::btnDefaultSeparatorClick()
{
    const SeparatorFile separator(dm_.config);
    const auto factory = separator.FactoryData();
    if (!factory) {
        CurrentPrompt().error(kNoDefaultError);
        return;
    }
    if (!separator.Replace(*factory) ||
        !LoadSeparatorPicture(QString::fromStdString(separator.Target().string())))
        CurrentPrompt().error(kChangeError);
}

void TFormSettings::btnNoSeparatorClick()
{
    const SeparatorFile separator(dm_.config);
    if (!separator.Remove()) {
        CurrentPrompt().error(kDeleteError);
        // The administrator's picture beside the program may be what remains in effect.
        if (auto picture = separator.Current())
            LoadSeparatorPicture(QString::fromStdString(picture->string()));
        return;
    }
    ClearSeparatorPicture();
}

void TFormSettings::btnSetDefaultClick()
{
    if (!CurrentPrompt().confirm(QStringLiteral("Are you sure to set default settings ?")))
        return;
    LoadFactoryDefaults();
    RepaintPreviews();
}

void TFormSettings::btnApplyClick()
{
    const SettingsValues values = CurrentValues();
    if (auto complaint = CheckSettings(values)) {
        CurrentPrompt().information(QString::fromStdString(*complaint));
        return;
    }
    if (!CurrentPrompt().confirm(QStringLiteral("Apply current settings to application ?")))
        return;
    // Saved before the dialog hides: a write that failed keeps it open to say so, since hiding a
    // dialog ends its modal loop.
    if (!SaveSettings(dm_.config, values)) {
        CurrentPrompt().error(
            QStringLiteral("ERROR - Cannot write \"%1\", the settings were not saved.")
                .arg(QString::fromStdString(TickerSettingsFiles(dm_.config).UserFile().string())));
        return;
    }
    hide();
    // Whatever the reload runs into, the dialog closes: left hidden while still modal, it would
    // lock the bar out of every click.
    try {
        if (reloadNews_)
            reloadNews_();
    } catch (const std::exception& failure) {
        CurrentPrompt().error(QString::fromUtf8(failure.what()));
    }
    done(QDialog::Accepted);
}

void TFormSettings::btnCloseClick()
{
    reject();
}

void ShowSettingsDialog(Tdm& dm, std::function<void()> reloadNews, QWidget* owner)
{
    TFormSettings dialog(dm, std::move(reloadNews), owner);
    dialog.exec();
}

} // namespace veltrune::ticker
