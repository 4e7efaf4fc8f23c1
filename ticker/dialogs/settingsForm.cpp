// The ticker's settings dialog.
#include "ticker/dialogs/settingsForm.h"

#include "common/numbers.h"
#include "platform/logging.h"
#include "platform/prompt.h"
#include "ticker/dialogs/dialogPlacement.h"
#include "ticker/settings/colourRules.h"
#include "ticker/settings/settingsSchema.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <exception>

namespace veltrune::ticker {

namespace {

// Runs the settings dialog around one set of values: the configuration fills the controls, the
// previews are painted from the text in the colour boxes, and OK reads the controls back, checks
// them, saves them and reloads the news. The separator buttons stand outside this path: they
// change the picture file at once, so closing without OK does not undo them. The dialog works on
// the shared Tdm by reference, and its controls must be created before anything is bound, loaded
// or painted.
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

} // namespace

// The order matters: the control pointers are null until CreateControls, binding stores those
// pointers, and loading can only fill bound controls. Previews come last because they read the
// loaded colour boxes.
TFormSettings::TFormSettings(Tdm& dm, std::function<void()> reloadNews, QWidget* parent)
    : QDialog(parent), dm_(dm), reloadNews_(std::move(reloadNews))
{
    setObjectName(QStringLiteral("FormSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    setFont(QFont(QStringLiteral("Verdana"), 8));
    setFixedSize(581, 475);
    CreateControls();
    connect(btnSetDefault, &QPushButton::clicked, this, &TFormSettings::btnSetDefaultClick);
    connect(btnApply, &QPushButton::clicked, this, &TFormSettings::btnApplyClick);
    connect(btnClose, &QPushButton::clicked, this, &TFormSettings::btnCloseClick);

    BindControls();
    LoadSettingsControls();
    controls_.ShowFixed(dm_.config);
    RepaintPreviews();
}

void TFormSettings::showEvent(QShowEvent* event)
{
    // A dialog can be shown more than once; centring only the first time leaves it where the user
    // has moved it.
    if (!centred_) {
        centred_ = true;
        CentreOnScreen(*this);
    }
    QDialog::showEvent(event);
}

void TFormSettings::BindControls()
{
    // One index ties a key to its box and pick button, so both colour tables must list global
    // first and then priorities 1 to 5. For i = 3, the priority 3 keys go to edBC[3] and edFC[3].
    // The pick button is the companion, so a fixed colour disables it too.
    for (std::size_t i = 0; i < 6; ++i) {
        controls_.Bind(BackColourSettings()[i].key, edBC[i], btnLookupBC[i]);
        controls_.Bind(FontColourSettings()[i].key, edFC[i], btnLookupFC[i]);
    }
    controls_.Bind("update_interval", edUpdateInterval);
    controls_.Bind("font", cbFontName);
    controls_.Bind("size", edFontSize);
    controls_.Bind("pauseOnOver", cbPauseTicker);
    controls_.Bind("showNewsDate", cbShowNewsDate);
    controls_.Bind("showOfflineNews", cbShowOfflineNews);
    controls_.Bind("showOfflineNewsText", edOfflineNewsText);
    controls_.BindCase(rbLC, rbUC, rbBP);
}

SettingsValues TFormSettings::CurrentValues() const
{
    return controls_.Values();
}

void TFormSettings::ShowValues(const SettingsValues& values)
{
    controls_.Show(values);
    // Called directly because setChecked emits no clicked signal; the text box would otherwise
    // keep the enabled state of the earlier values.
    cbShowOfflineNewsClick();
}

void TFormSettings::LoadSettingsControls()
{
    // The list is filled before the values are shown: adding items to an empty drop-down list
    // selects the first one, which would replace the configured font name.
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
    // iPrev has no global entry, so its index is one lower than that of the colour boxes: priority
    // 1 is drawn in iPrev[0] with the colours of edBC[1] and edFC[1].
    for (int n = 1; n <= 5; ++n) {
        iPrev[n - 1]->setPixmap(Preview(iPrev[n - 1]->size(), BoxColor(edBC[n]), BoxColor(edFC[n]),
                                        QStringLiteral("Priority %1").arg(n), previewFont));
    }
    for (int box = 0; box < 12; ++box)
        Swatch(box)->setPixmap(Filled(Swatch(box)->size(), BoxColor(ColorBox(box))));
}

void TFormSettings::LoadFactoryDefaults()
{
    // Kept for btnApplyClick, which hands it to SaveSettings along with the current values. It
    // stays empty if the defaults were not shown in this dialog.
    defaultsShown_ = DefaultSettings(dm_.config);
    ShowValues(defaultsShown_);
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
    // Cancelling and accepting without a file both give an empty string, which
    // btnChangeSeparatorClick takes as nothing to do.
    if (SeparatorDialog->exec() != QDialog::Accepted || SeparatorDialog->selectedFiles().isEmpty())
        return {};
    return SeparatorDialog->selectedFiles().constFirst();
}

// Box 7, for example, is the font colour of priority 1. Cancelling leaves the box, its swatch and
// lastChosen_ as they were.
void TFormSettings::btnLookupClick(int box)
{
    // The dialog starts from the colour last chosen in it, not from the box.
    cdLC->setCurrentColor(lastChosen_);
    if (!ExecuteColorDialog())
        return;
    const QColor chosen = cdLC->selectedColor();
    const int value = chosen.isValid() ? WindowsColourValue(chosen) : 0;
    // The colour is rebuilt from the number written to the box, so the swatch and the dialog's
    // next starting colour agree with what BoxColor will read from that text.
    lastChosen_ = WindowsColour(value);
    ColorBox(box)->setText(QString::number(value));
    Swatch(box)->setPixmap(Filled(Swatch(box)->size(), lastChosen_));
    RepaintPreviews();
}

void TFormSettings::cbShowOfflineNewsClick()
{
    // The administrator's lock is tested here as well as in ShowFixed, or ticking the check box
    // would enable a fixed text again.
    edOfflineNewsText->setEnabled(cbShowOfflineNews->isChecked() &&
                                  !dm_.config.IsFixed("showOfflineNewsText"));
}

bool TFormSettings::LoadSeparatorPicture(const QString& file)
{
    QImageReader reader(file);
    // The format comes from the file's bytes, not its name, so a picture stored under an extension
    // such as .dat can still be read.
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    // On failure the label keeps the picture it had, and the reason goes to the log; telling the
    // user is left to the caller.
    if (picture.isNull()) {
        qCWarning(lcDialogs).noquote() << QStringLiteral("cannot show the separator picture %1: %2")
                                              .arg(file, reader.errorString());
        return false;
    }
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
    // The picture is loaded only after Replace has succeeded, and from the target rather than the
    // chosen file, so the label shows what was actually stored. Either failure gives the same
    // message.
    if (!separator.Replace(chosen.toStdString()) ||
        !LoadSeparatorPicture(QString::fromStdString(separator.Target().string())))
        CurrentPrompt().error(kChangeError);
}

void TFormSettings::btnDefaultSeparatorClick()
{
    const SeparatorFile separator(dm_.config);
    const auto factory = separator.FactoryData();
    // Tested before Replace, so a missing factory picture leaves the current separator untouched.
    if (!factory) {
        qCWarning(lcDialogs).noquote()
            << QStringLiteral("no defaultseparator.dat beside the program in %1")
                   .arg(QString::fromStdString(dm_.config.programFolder));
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
    // The label is cleared only after a successful removal; otherwise it is loaded again from
    // whatever picture Current() still finds.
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
    // Fills the controls without saving; the defaults reach the settings file only through OK. The
    // repaint follows because it takes its colours from the boxes just filled.
    LoadFactoryDefaults();
    RepaintPreviews();
}

void TFormSettings::btnApplyClick()
{
    // Read once, so the values that were checked are the same ones that are saved. A complaint, a
    // refused confirmation or a failed save each return with the dialog still open.
    const SettingsValues values = CurrentValues();
    if (auto complaint = CheckSettings(values)) {
        CurrentPrompt().information(QString::fromStdString(*complaint));
        return;
    }
    if (!CurrentPrompt().confirm(QStringLiteral("Apply current settings to application ?")))
        return;
    // Saved before the dialog hides: a write that failed keeps it open to say so, since hiding a
    // dialog ends its modal loop.
    if (!SaveSettings(dm_.config, values, defaultsShown_)) {
        CurrentPrompt().error(
            QStringLiteral("ERROR - Cannot write \"%1\", the settings were not saved.")
                .arg(QString::fromStdString(TickerSettingsFiles(dm_.config).UserFile().string())));
        return;
    }
    hide();
    // Whatever the reload runs into, the dialog closes: left hidden while still modal, it would
    // lock the bar out of every click.
    try {
        // An empty function is allowed and means no reload; calling it would throw.
        if (reloadNews_)
            reloadNews_();
    } catch (const std::exception& failure) {
        qCWarning(lcDialogs).noquote() << QStringLiteral("the reload after applying the settings "
                                                         "failed: %1")
                                              .arg(QString::fromUtf8(failure.what()));
        CurrentPrompt().error(QString::fromUtf8(failure.what()));
    }
    // Sets the result that exec() returns, which hiding alone would not make Accepted.
    done(QDialog::Accepted);
}

void TFormSettings::btnCloseClick()
{
    reject();
}

void ShowSettingsDialog(Tdm& dm, std::function<void()> reloadNews, QWidget* owner)
{
    // Being on the stack, the dialog is destroyed on return although it has an owner; its
    // destructor takes it off the owner's list of children, so it is not deleted twice.
    TFormSettings dialog(dm, std::move(reloadNews), owner);
    dialog.exec();
}

} // namespace veltrune::ticker
