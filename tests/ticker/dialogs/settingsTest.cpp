// The settings dialog: filling, checks, saving with read-back, colour picks and the separator
// picture buttons.
#include "common/iniFile.h"
#include "tests/support/capturedLog.h"
#include "tests/support/scriptedPrompt.h"
#include "tests/support/testSupport.h"
#include "ticker/dialogs/settingsForm.h"
#include "ticker/settings/colourRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

using namespace veltrune;
using namespace veltrune::ticker;
using veltrune::test::ReadFile;
using veltrune::test::TempDir;

namespace {

// A run of line breaks counts as one separator, so empty lines vanish and the result shows the
// order of the lines but not their exact endings.
QStringList Lines(const std::string& text)
{
    return QString::fromStdString(text).split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts);
}

// The administrator's file; the fixture's running configuration holds what it gives.
const std::string kStartIni =
    "[settings]\r\nspeed=fast\r\nlocation=top\r\n[color]\r\nlfc_p3=1193046\r\n";

// The standard dialogs answer from the test instead of waiting for a user.
class ScriptedSettings : public TFormSettings
{
public:
    using TFormSettings::TFormSettings;

    std::optional<QColor> nextColor; // empty: the colour dialog is cancelled
    QList<QColor> startColors;       // the colour the dialog started from, per run
    QString nextPicture;             // empty: the picture dialog is cancelled

protected:
    bool ExecuteColorDialog() override
    {
        // Recorded before anything is set, so the list shows what the dialog itself would have
        // offered at each opening, cancelled runs included.
        startColors << cdLC->currentColor();
        // Leaves the dialog object untouched, so the colour of the last accepted pick stays
        // current in it.
        if (!nextColor)
            return false;
        cdLC->setCurrentColor(*nextColor);
        // Accepting makes the current colour the selected one, as a click on OK would.
        cdLC->accept();
        return true;
    }
    QString ExecuteSeparatorDialog() override { return nextPicture; }
};

// Sets up two settings layers in one temporary folder: the administrator's file, which exists, and
// the user's, which does not. The running configuration is filled in by hand instead of being
// loaded, so tests may change single fields before they call Open.
class SettingsDialog : public ::testing::Test
{
protected:
    // The user's folder is only named here and not created. Tests depend on that, either to see
    // that nothing was written or to put a file in its place.
    SettingsDialog() : dm(dir.path().string(), (dir / "user").string())
    {
        iniFile = dir.write("configTicker.ini", kStartIni);
        userIni = dir / "user" / "configTicker.ini";
        tConfigSet& c = dm.config;
        c.tickerIniFile = iniFile.string();
        c.programFolder = dir.path().string() + "/";
        c.userSettingsFolder = (dir / "user").string() + "/";
        c.userTickerIniFile = userIni.string();
        c.speed = "fast";
        c.updateInterval = 90;
        c.letterCase = "uppercase";
        // Colours are decimal numbers with red in the lowest byte: 255 is pure red, 16711680
        // (0xFF0000) pure blue, and 33023 (0x0080FF) has red 255 and green 128.
        c.lbc_global = 12632256;
        c.lbc_p1 = 255;
        c.lbc_p2 = 33023;
        c.lbc_p3 = 65535;
        c.lbc_p4 = 16711680;
        c.lbc_p5 = 65280;
        c.lfc_p3 = 1193046;
        c.fontName = "Verdana";
        c.fontSize = 14;
        c.pauseOnOver = 1;
        c.showNewsDate = 1;
        c.showOfflineNews = 1;
        c.showOfflineNewsText = "{ Offline News }";
    }

    // The controls are filled from dm.config, so changes to it belong before this call. The
    // callback counts reloads and keeps the user's file as it was at that moment, which shows
    // whether all writes came first. It captures the fixture, so the dialog must not outlive it.
    std::unique_ptr<ScriptedSettings> Open()
    {
        auto dialog = std::make_unique<ScriptedSettings>(dm, [this] {
            ++reloads;
            fileAtReload = ReadFile(userIni);
        });
        dialog->show();
        return dialog;
    }

    // Creates missing parent folders, so a name such as user/iconseparator.bmp also brings the
    // user's folder into being. One plain colour makes a single pixel enough to tell pictures
    // apart.
    std::filesystem::path Bitmap(const std::string& name, QColor colour = Qt::red)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        const auto file = dir / name;
        std::filesystem::create_directories(file.parent_path());
        // The format is named explicitly because some callers use the extension .dat, from which
        // Qt could not derive it.
        image.save(QString::fromStdString(file.string()), "BMP");
        return file;
    }

    // The label must have a picture that covers the point; tests for a missing picture look at
    // isNull instead.
    static QRgb Pixel(const QLabel* label, QPoint at = {1, 1})
    {
        return label->pixmap().toImage().pixel(at);
    }

    // Loads the configuration as a start-up does, from the program folder, the user's folder
    // "user" and the administrator's folder "admin".
    void LoadFromFiles()
    {
        // Only fills the gap: a server file that a test wrote itself is kept.
        if (!std::filesystem::exists(dir / "configServer.ini"))
            dir.write("configServer.ini", "[directories]\r\n");
        // Replaces all values set by the constructor, so the files have to be written before this
        // call. The assignment keeps the object dm itself, and calling it again stands for a
        // further start.
        dm = Tdm(dir.path().string(), (dir / "user").string(), (dir / "admin").string());
        ASSERT_TRUE(dm.LoadConfiguration(Tdm::CacheFolder::LeaveAlone));
    }

    // Nothing reached either file: the administrator's is as it was, the user's not there.
    bool NothingWritten() const
    {
        // Of use only to tests that do not put a user's file in place themselves.
        return ReadFile(iniFile) == kStartIni && !std::filesystem::exists(userIni);
    }

    // Must stay ahead of dm, whose construction uses its path.
    TempDir dir; // the program folder, with the user's settings folder "user" inside
    std::filesystem::path iniFile;
    std::filesystem::path userIni;
    Tdm dm;
    // Questions are answered yes unless a test sets answers; the tests that click OK or "Set
    // Default" without setting any rely on this.
    ScriptedPrompt prompt;
    int reloads = 0;
    std::string fileAtReload;
};

// Looks the controls up by object name, so renaming one in the form breaks this test even if its
// member keeps its name.
TEST_F(SettingsDialog, CarriesTheNamesCaptionsAndSizeOfItsControls)
{
    auto d = Open();
    EXPECT_EQ(d->windowTitle(), "Settings");
    EXPECT_EQ(d->size(), QSize(581, 475));
    // The dialog opens on "Display" although "Layout Color" is the first tab.
    EXPECT_EQ(d->PageControl->tabText(d->PageControl->currentIndex()), "Display");
    EXPECT_EQ(d->PageControl->tabText(0), "Layout Color");

    QStringList names = {"iPrevGlobal",
                         "cdLC",
                         "cbFontName",
                         "edFontSize",
                         "iSeparator",
                         "SeparatorDialog",
                         "rbLC",
                         "rbUC",
                         "rbBP",
                         "edUpdateInterval",
                         "cbShowNewsDate",
                         "cbPauseTicker",
                         "cbShowOfflineNews",
                         "edOfflineNewsText",
                         "btnSetDefault",
                         "btnApply",
                         "btnClose"};
    // Two kinds, six rows and three controls per row add 36 names, from edBCGlobal to
    // btnLookupFC5.
    for (const QString kind : {"BC", "FC"}) {
        for (const QString row : {"Global", "1", "2", "3", "4", "5"})
            names << "ed" + kind + row << "prev" + kind + row << "btnLookup" + kind + row;
    }
    for (int n = 1; n <= 5; ++n)
        names << QString("iPrev%1").arg(n);
    for (const QString& name : names)
        EXPECT_NE(d->findChild<QObject*>(name), nullptr) << name.toStdString();

    EXPECT_EQ(d->iPrevGlobal->size(), QSize(489, 23));
    // Two ways of counting meet here: iPrev starts at priority 1, so index 4 is iPrev5, while the
    // BC and FC arrays have the global row at 0 and priority n at index n.
    EXPECT_EQ(d->iPrev[4]->size(), QSize(82, 23));
    EXPECT_EQ(d->prevFC[2]->size(), QSize(82, 21));
    EXPECT_EQ(d->iSeparator->size(), QSize(110, 112));
    EXPECT_EQ(d->btnApply->text(), "OK");
    EXPECT_EQ(d->btnClose->text(), "Cancel");
    EXPECT_EQ(d->cbShowOfflineNews->toolTip(),
              "add \"{Offline News}\" on every news that lost connection with source server");
}

// The changes to the configuration and the picture come before Open, because that is when the
// controls are filled.
TEST_F(SettingsDialog, FillsItsControlsFromTheRunningConfiguration)
{
    // A font the system lacks must still be shown as the current one; otherwise pressing OK would
    // silently change the user's font.
    dm.config.fontName = "No Such Font Pro";
    dm.config.showOfflineNews = 0;
    dm.config.pauseOnOver = 0;
    Bitmap("IconSeparator.bmp");
    auto d = Open();

    EXPECT_EQ(d->edBC[0]->text(), "12632256");
    EXPECT_EQ(d->edFC[3]->text(), "1193046");
    EXPECT_EQ(d->edUpdateInterval->text(), "90");
    EXPECT_EQ(d->cbFontName->currentText(), "No Such Font Pro");
    EXPECT_GT(d->cbFontName->count(), 0);
    EXPECT_EQ(d->edFontSize->text(), "14");
    EXPECT_FALSE(d->cbPauseTicker->isChecked());
    EXPECT_TRUE(d->cbShowNewsDate->isChecked());
    EXPECT_FALSE(d->cbShowOfflineNews->isChecked());
    // Switching the option off disables the text box but does not empty it, so the wording is
    // still there when the option is switched on again.
    EXPECT_FALSE(d->edOfflineNewsText->isEnabled());
    EXPECT_EQ(d->edOfflineNewsText->text(), "{ Offline News }");
    EXPECT_TRUE(d->rbUC->isChecked());
    // The picture under another spelling of its name is still the separator.
    EXPECT_FALSE(d->iSeparator->pixmap().isNull());
    // Preview: priority 1 background is red (0x0000FF in Windows order), global text black.
    EXPECT_EQ(QColor(Pixel(d->iPrev[0])), QColor(255, 0, 0));
    // 1193046 is 0x123456; with red in the lowest byte that is red 0x56, green 0x34 and blue 0x12.
    EXPECT_EQ(QColor(Pixel(d->prevFC[3])), QColor(0x56, 0x34, 0x12));
}

TEST_F(SettingsDialog, SelectsTheCaseButtonOfTheCaseWordOnly)
{
    // The number is the index of the button to be checked, and -1 means none of them. An unknown
    // word must not fall back to one of the three, since OK would then store it.
    const std::vector<std::pair<std::string, int>> cases = {
        {"lowercase", 0}, {"uppercase", 1}, {"byposter", 2}, {"Title", -1}, {"", -1}};
    for (const auto& [word, expected] : cases) {
        dm.config.letterCase = word;
        auto d = Open();
        const std::array<QRadioButton*, 3> buttons = {d->rbLC, d->rbUC, d->rbBP};
        // All three are compared each time, so a wrongly checked second button is noticed too.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(buttons[i]->isChecked(), i == expected) << word << " button " << i;
    }
}

// Each case spoils one box and expects exactly one message, an open dialog, untouched files and no
// reload. As the apply question would appear among the texts, the single message also shows that
// the check comes before it.
TEST_F(SettingsDialog, OkRefusesTextThatIsNoNumberOrOutOfRangeBeforeWritingAnything)
{
    struct Case
    {
        const char* box;
        const char* text;
        const char* message;
    };
    // The colour limit is 0xFFFFFF, that is 16777215, so 16777216 is the first value refused. For
    // the interval only text that is no whole number is listed; a negative one is accepted, as the
    // saving test shows with -5.
    const Case cases[] = {
        {"edFontSize", "12a", "Error Font Size, check your input !"},
        {"edFontSize", "1000", "Error Font Size, check your input !"},
        {"edFontSize", "0", "Error Font Size, check your input !"},
        {"edUpdateInterval", "", "Error Update Interval, check your input !"},
        {"edUpdateInterval", "1.5", "Error Update Interval, check your input !"},
        {"edBC2", "orange",
         "Error Background Color Priority 2, enter a number from 0 to 16777215 !"},
        {"edFCGlobal", "16777216", "Error Font Color Global, enter a number from 0 to 16777215 !"},
        {"edBC5", "-1", "Error Background Color Priority 5, enter a number from 0 to 16777215 !"},
    };
    for (const Case& c : cases) {
        // The prompt belongs to the fixture and would otherwise still hold the message of the
        // previous case.
        prompt.clear();
        auto d = Open();
        d->findChild<QLineEdit*>(c.box)->setText(c.text);
        d->btnApply->click();
        EXPECT_EQ(prompt.texts(), QStringList{c.message}) << c.box << " " << c.text;
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(NothingWritten());
        EXPECT_EQ(reloads, 0);
    }
}

TEST_F(SettingsDialog, PreviewsPaintBlackForTextThatIsNoColour)
{
    // Priority 1 starts out red in this fixture, so black can only come from the unreadable text.
    auto d = Open();
    d->edBC[1]->setText("12a");
    d->edFC[0]->setText("99999999");
    // Called directly, so the check does not depend on which edit of a box makes the dialog
    // repaint.
    d->RepaintPreviews();
    EXPECT_EQ(QColor(Pixel(d->iPrev[0])), QColor(Qt::black));
    EXPECT_EQ(QColor(Pixel(d->prevBC[1])), QColor(Qt::black));
}

// The typed value is valid, so the dialog gets as far as the question. A no must leave the
// controls, both files and the running configuration as they were.
TEST_F(SettingsDialog, NoToTheApplyQuestionKeepsTheDialogOpenWithItsValues)
{
    prompt.answers = {false};
    auto d = Open();
    d->edUpdateInterval->setText("300");
    d->btnApply->click();
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Confirmation),
              QStringList{"Apply current settings to application ?"});
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->edUpdateInterval->text(), "300");
    EXPECT_TRUE(NothingWritten());
    EXPECT_EQ(dm.config.updateInterval, 90);
    EXPECT_EQ(reloads, 0);
}

// Changes a good part of the controls and leaves some alone, then compares the whole user's file,
// so a key that is missing, superfluous or out of order fails the test.
TEST_F(SettingsDialog, OkWritesEveryKeyInOrderReadsThemBackAndReloads)
{
    dm.config.speed = "slow"; // the administrator's file says fast: the read-back wins
    auto d = Open();
    d->edBC[0]->setText("1");
    d->edBC[2]->setText("2");
    d->edFC[5]->setText("16777215");
    d->edUpdateInterval->setText("-5");
    d->rbLC->setChecked(true);
    d->cbFontName->setEditText("No Such Font Pro");
    d->edFontSize->setText("6");
    d->cbPauseTicker->setChecked(false);
    d->cbShowNewsDate->setChecked(false);
    d->edOfflineNewsText->setText("[away]");
    // A real click switches the option off, so the reaction of the text box is tested along with
    // it. The text was entered before, while the box was still enabled.
    QTest::mouseClick(d->cbShowOfflineNews, Qt::LeftButton);
    EXPECT_FALSE(d->edOfflineNewsText->isEnabled());

    d->btnApply->click();

    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(reloads, 1);
    // Keys missing from the file are appended as they are written, so the lines show the order.
    // The changed keys go to the user's file; the administrator's stays as it was.
    const QStringList expected = {"[settings]",
                                  "update_interval=-5",
                                  "case=lowercase",
                                  "pauseOnOver=0",
                                  "showNewsDate=0",
                                  "showOfflineNews=0",
                                  "showOfflineNewsText=[away]",
                                  "[ticker_label]",
                                  "font=No Such Font Pro",
                                  "size=6",
                                  "[color]",
                                  "lbc_global=1",
                                  "lbc_p2=2",
                                  "lfc_p5=16777215"};
    // Unchanged values such as lbc_p1 are absent from the list: only what differs is stored for
    // the user. A value in brackets stays a value and does not start a section.
    EXPECT_EQ(Lines(ReadFile(userIni)), expected);
    EXPECT_EQ(Lines(fileAtReload), expected) << "the reload runs after every write";
    EXPECT_EQ(ReadFile(iniFile), kStartIni);

    const tConfigSet& c = dm.config;
    EXPECT_EQ(c.updateInterval, -5);
    // No control shows the speed and OK does not write it, so this value can only come from
    // reading the files again after saving.
    EXPECT_EQ(c.speed, "fast");
    EXPECT_EQ(c.letterCase, "lowercase");
    EXPECT_EQ(c.lbc_global, 1);
    EXPECT_EQ(c.lbc_p2, 2);
    // Not written to the user's file, yet still in effect, because the administrator's file
    // supplies it.
    EXPECT_EQ(c.lfc_p3, 1193046);
    EXPECT_EQ(c.lfc_p5, 16777215);
    EXPECT_EQ(c.fontName, "No Such Font Pro");
    EXPECT_EQ(c.fontSize, 6);
    EXPECT_EQ(c.pauseOnOver, 0);
    EXPECT_EQ(c.showNewsDate, 0);
    EXPECT_EQ(c.showOfflineNews, 0);
    EXPECT_EQ(c.showOfflineNewsText, "[away]");
}

// A stored copy of an unchanged value would cut the user off from later changes by the
// administrator, so one edit must produce exactly one key.
TEST_F(SettingsDialog, OkKeepsKeysTheUserLeftAloneFollowingTheAdministrator)
{
    auto d = Open();
    d->edFontSize->setText("20");
    d->btnApply->click();
    EXPECT_EQ(ReadFile(userIni), "[ticker_label]\r\nsize=20\r\n");
    EXPECT_EQ(dm.config.fontSize, 20);

    // The administrator changes a colour for everybody later: this user gets it.
    dir.write("configTicker.ini", kStartIni + "lbc_p1=128\r\n");
    // The added line falls into the [color] section, the last one of the starting file. The user
    // has no value of their own for that key, so the administrator's counts; for the size the
    // user's 20 comes first.
    EXPECT_EQ(TickerSettingsFiles(dm.config).ReadIniValue("color", "lbc_p1", ""), "128");
    EXPECT_EQ(TickerSettingsFiles(dm.config).ReadIniValue("ticker_label", "size", ""), "20");
}

// With a word that matches none of the three buttons, none is checked, and OK has no case to
// store. The word from the administrator's file then survives the read-back.
TEST_F(SettingsDialog, OkWithAnUnknownCaseWordWritesNoCaseKeyAndKeepsTheWord)
{
    dir.write("configTicker.ini", "[settings]\r\ncase=Title\r\n");
    dm.config.letterCase = "Title";
    auto d = Open();
    // Some real change is needed, so that OK has a key to write and the missing case key means
    // something.
    d->edFontSize->setText("13");
    d->btnApply->click();
    EXPECT_EQ(ReadFile(userIni).find("case="), std::string::npos);
    EXPECT_EQ(ReadIniValue(iniFile, "settings", "case", ""), "Title");
    EXPECT_EQ(dm.config.letterCase, "Title");
    EXPECT_EQ(reloads, 1);
}

// Runs the dialog through the public function, which blocks, and lets the callback for the reload
// throw.
TEST_F(SettingsDialog, ModalDialogEndsEvenWhenTheReloadFails)
{
    bool clicked = false;
    // A timer with zero delay fires only when an event loop runs, here the one of the modal
    // dialog, so the click happens while the call below is waiting.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFormSettings*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        clicked = true;
        d->edUpdateInterval->setText("45");
        d->btnApply->click();
    });
    // Returns only once the modal loop is over: a dialog left hidden but modal never returns.
    ShowSettingsDialog(
        dm, [] { throw std::runtime_error("disk gone"); }, nullptr);
    // Shows that the timer code found the dialog and got as far as the click; without it the other
    // checks could mislead.
    EXPECT_TRUE(clicked);
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Error), QStringList{"disk gone"});
    // The configuration already has the new value when the reload throws, so the failure does not
    // undo the saving.
    EXPECT_EQ(dm.config.updateInterval, 45);
}

TEST_F(SettingsDialog, OkThatCannotWriteTheUsersFileNamesItAndStaysOpen)
{
    // A file where the user's settings folder belongs: no write can succeed, root or not.
    dir.write("user", "in the way");
    veltrune::test::CapturedLog log;
    // Opened after the log capture is in place, so nothing the dialog reports can be missed.
    auto d = Open();
    d->edUpdateInterval->setText("45");
    d->btnApply->click();
    EXPECT_EQ(
        log.containing("settings: cannot write " + QString::fromStdString(userIni.string())).size(),
        1)
        << "and on standard error";
    // The message names the user's file, the one that could not be written, and not the
    // administrator's.
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Error),
              QStringList{QString::fromStdString("ERROR - Cannot write \"" + userIni.string() +
                                                 "\", the settings were not saved.")});
    // An open dialog keeps what was typed, so the user can try again; without a successful write
    // there is no reload either.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(ReadFile(iniFile), kStartIni);
}

TEST_F(SettingsDialog, SetDefaultShowsWhatAUserWithoutAFileOfTheirOwnHasAndKeepsTheInterval)
{
    // Three layers are in play: the shipped file of the fixture, this administrator's file, and
    // the user's file below. The defaults must come from the first two and ignore the third.
    dir.write("admin/configTicker.ini", "[settings]\r\nshowNewsDate=0\r\n[color]\r\nlbc_p2=7\r\n"
                                        "[ticker_label]\r\nsize=11\r\n");
    dir.write("user/configTicker.ini", "[settings]\r\nupdate_interval=90\r\ncase=uppercase\r\n"
                                       "[color]\r\nlbc_p2=5\r\nlfc_p3=9\r\n"
                                       "[ticker_label]\r\nsize=20\r\n");
    // The files have to be in place by now, and the dialog must be opened afterwards to show what
    // was loaded.
    LoadFromFiles();
    Bitmap("defaultseparator.bmp");
    auto d = Open();
    // The interval is not among the values "Set Default" resets. The box goes back to the running
    // value of 90, so neither the typed 5 nor a default is left.
    d->edUpdateInterval->setText("5"); // typed but not applied
    d->btnSetDefault->click();

    EXPECT_EQ(prompt.texts(), QStringList{"Are you sure to set default settings ?"});
    // Compares all values at once; the checks after it name the layer from which single ones come.
    EXPECT_EQ(d->CurrentValues(), DefaultSettings(dm.config));
    EXPECT_EQ(d->edUpdateInterval->text(), "90") << "the running interval";
    EXPECT_TRUE(d->rbBP->isChecked()) << "the built-in default";
    // The administrator's 7 wins over the user's 5, since a default is what the user would have
    // without a file.
    EXPECT_EQ(d->edBC[2]->text(), "7") << "the administrator's";
    // The administrator's file has no such key, so the shipped value shows through; the user's 9
    // is ignored.
    EXPECT_EQ(d->edFC[3]->text(), "1193046") << "the shipped one";
    EXPECT_EQ(d->edFontSize->text(), "11");
    EXPECT_FALSE(d->cbShowNewsDate->isChecked());
    EXPECT_EQ(d->edOfflineNewsText->text(), "{ Offline News }");
    EXPECT_EQ(QColor(Pixel(d->prevBC[0])), WindowsColour(12632256));
    // The factory picture is shown, but no separator file is made.
    EXPECT_FALSE(d->iSeparator->pixmap().isNull());
    // "Set Default" only previews the picture. Creating the file here would change the ticker
    // before the user pressed OK.
    EXPECT_FALSE(SeparatorFile(dm.config).Current());
}

// A user's copy of a default would hide every later change of it: OK after "Set Default" takes
// the user's own values of the keys it reset out of the file instead.
TEST_F(SettingsDialog, SetDefaultThenOkLeavesTheUsersFileWithoutTheKeysItReset)
{
    // Gives one key a default from the administrator; size and case have none here, so they return
    // to the built-in values.
    dir.write("admin/configTicker.ini", "[color]\r\nlbc_p2=7\r\n");
    // Holds keys of each sort: speed, which no control shows, the interval, which is not reset,
    // and case, two colours and the size, which are.
    dir.write("user/configTicker.ini", "[settings]\r\nspeed=ultra\r\nupdate_interval=90\r\n"
                                       "case=uppercase\r\n[color]\r\nlbc_p2=5\r\nlbc_p3=7\r\n"
                                       "[ticker_label]\r\nsize=20\r\n");
    LoadFromFiles();
    auto d = Open();
    d->btnSetDefault->click();
    // Must follow "Set Default", which would overwrite it. It shows that a choice made afterwards
    // is stored as the user's own and is not mistaken for a default.
    d->edBC[1]->setText("3"); // chosen after "Set Default": the user's own
    d->btnApply->click();

    // Speed and interval stay, the reset keys are gone, and so is the section [ticker_label],
    // which lost its only key.
    EXPECT_EQ(ReadFile(userIni), "[settings]\r\nspeed=ultra\r\nupdate_interval=90\r\n"
                                 "[color]\r\nlbc_p1=3\r\n");
    EXPECT_EQ(dm.config.lbc_p2, 7);
    EXPECT_EQ(dm.config.fontSize, 14);
    EXPECT_EQ(dm.config.letterCase, "byposter");
    EXPECT_EQ(reloads, 1);

    // The administrator changes the default later: this user gets it at the next start.
    dir.write("admin/configTicker.ini", "[color]\r\nlbc_p2=8\r\nlbc_p3=9\r\n");
    // Loading again stands for the next start. The keys taken out of the user's file now follow
    // the administrator's new values, while the user's own 3 remains.
    LoadFromFiles();
    EXPECT_EQ(dm.config.lbc_p2, 8);
    EXPECT_EQ(dm.config.lbc_p3, 9);
    EXPECT_EQ(dm.config.lbc_p1, 3);
}

// Keys the administrator's mandatory file sets: their controls show the fixed value and cannot
// be changed, "Set Default" leaves them, and OK writes none of them.
TEST_F(SettingsDialog, KeysTheAdministratorFixedShowTheirValueAndAreNeverWritten)
{
    dir.write("admin/mandatory/configTicker.ini",
              "[ticker_label]\nsize=16\n[settings]\ncase=uppercase\n[color]\nlbc_p1=128\n");
    // The configuration is not loaded from the files here, so the fixed keys and their values are
    // entered by hand and must agree with the mandatory file above.
    tConfigSet& c = dm.config;
    c.adminSettingsFolder = (dir / "admin").string() + "/";
    c.fixedKeys = {"size", "case", "lbc_p1"};
    c.fontSize = 16;
    c.lbc_p1 = 128;
    auto d = Open();
    // One fixed key can block several controls: the case blocks all three buttons, and a colour
    // blocks its box and its lookup button, which would otherwise be a second way to change it.
    for (QWidget* control : std::initializer_list<QWidget*>{d->edFontSize, d->rbLC, d->rbUC,
                                                            d->rbBP, d->edBC[1], d->btnLookupBC[1]})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // A neighbouring colour stays editable, so the block applies to single keys and not to the
    // whole group.
    EXPECT_TRUE(d->edBC[2]->isEnabled());
    EXPECT_TRUE(d->edFontSize->toolTip().contains("administrator"));

    // A fixed value stands above the defaults, so the reset has to pass over these controls.
    d->btnSetDefault->click();
    EXPECT_EQ(d->edFontSize->text(), "16");
    EXPECT_TRUE(d->rbUC->isChecked());
    EXPECT_EQ(d->edBC[1]->text(), "128");
    EXPECT_EQ(d->edBC[2]->text(), "33023") << "the other keys get their defaults";
    // Differs from the value the box had at the start, so OK has a key to write and the absence of
    // the fixed ones is no accident of an empty file.
    d->edBC[2]->setText("26367");

    d->btnApply->click();
    const std::string written = ReadFile(userIni);
    for (const char* key : {"size=", "case=", "lbc_p1="})
        EXPECT_EQ(written.find(key), std::string::npos) << key;
    EXPECT_NE(written.find("lbc_p2=26367"), std::string::npos);
    // The fixed values are still in effect after saving and reading back.
    EXPECT_EQ(c.fontSize, 16);
    EXPECT_EQ(c.lbc_p1, 128);
    EXPECT_EQ(c.letterCase, "uppercase");
}

TEST_F(SettingsDialog, SetDefaultThenCancelChangesNothing)
{
    // A reference, so the comparison at the end sees the live configuration, while the values on
    // the next line are a copy from before.
    const tConfigSet& c = dm.config;
    const SettingsValues before = SettingsFromConfig(c);
    auto d = Open();
    // The question is answered yes, so the controls do change; the point is that Cancel keeps that
    // change out of the configuration and the files.
    d->btnSetDefault->click();
    d->btnClose->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_TRUE(NothingWritten());
    EXPECT_EQ(SettingsFromConfig(c), before);
    EXPECT_EQ(reloads, 0);
}

TEST_F(SettingsDialog, EscapeClosesWithoutWriting)
{
    auto d = Open();
    d->edUpdateInterval->setText("300");
    // Sent to the edit box, where the focus is while typing. A line edit does not use Escape, so
    // the key reaches the dialog, which rejects.
    QTest::keyClick(d->edUpdateInterval, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_TRUE(NothingWritten());
    EXPECT_EQ(dm.config.updateInterval, 90);
}

TEST_F(SettingsDialog, SetDefaultAnsweredNoKeepsTheControls)
{
    prompt.answers = {false};
    auto d = Open();
    // Taken from the controls and not from the configuration, as the controls are what "Set
    // Default" would overwrite.
    const SettingsValues before = d->CurrentValues();
    d->btnSetDefault->click();
    EXPECT_EQ(d->CurrentValues(), before);
}

TEST_F(SettingsDialog, ColourPickFillsBoxSwatchAndPreviewAndKeepsTheCase)
{
    auto d = Open();
    // Switching to lowercase and back leaves uppercase checked by the form's own buttons; the
    // colour pick afterwards must not disturb that choice.
    d->rbLC->setChecked(true);
    d->rbUC->setChecked(true);
    d->nextColor = QColor(0x12, 0x34, 0x56);
    d->btnLookupBC[3]->click();

    // The number is stored with red in the lowest byte, so red 0x12, green 0x34 and blue 0x56
    // become 0x563412, in decimal 5649426.
    EXPECT_EQ(d->edBC[3]->text(), QString::number(0x563412));
    EXPECT_EQ(QColor(Pixel(d->prevBC[3])), QColor(0x12, 0x34, 0x56));
    // Index 2 here is priority 3, the same priority as index 3 of the boxes.
    EXPECT_EQ(QColor(Pixel(d->iPrev[2])), QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(d->rbUC->isChecked());

    // The next pick starts from the last colour chosen; a cancel changes nothing.
    d->nextColor.reset();
    d->btnLookupFC[0]->click();
    EXPECT_EQ(d->edFC[0]->text(), "0");
    // An assertion, because the two lines that follow index the list.
    ASSERT_EQ(d->startColors.size(), 2);
    // The first pick starts from black although the box of priority 3 held 65535, so the dialog
    // does not take over the colour of the row it is opened for.
    EXPECT_EQ(d->startColors[0], QColor(Qt::black));
    EXPECT_EQ(d->startColors[1], QColor(0x12, 0x34, 0x56));
}

// Red marks the administrator's picture and blue the chosen one, so one pixel tells which of them
// is in effect.
TEST_F(SettingsDialog, ChangeCopiesThePictureIntoTheUsersFolder)
{
    const auto source = Bitmap("chosen/picture.bmp", Qt::blue);
    Bitmap("iconseparator.bmp", Qt::red); // the administrator's, beside the program
    auto d = Open();
    EXPECT_EQ(QColor(Pixel(d->iSeparator)), QColor(Qt::red));
    d->nextPicture = QString::fromStdString(source.string());
    d->btnChangeSeparator->click();
    EXPECT_TRUE(prompt.texts().isEmpty());
    // The file is copied byte for byte, under the fixed name and not under the name of the chosen
    // picture.
    EXPECT_EQ(ReadFile(dir / "user" / "iconseparator.bmp"), ReadFile(source));
    EXPECT_EQ(QColor(Pixel(d->iSeparator)), QColor(Qt::blue));
    EXPECT_EQ(SeparatorFile(dm.config).Current(), dir / "user" / "iconseparator.bmp")
        << "the user's own picture comes first";
    // Read afresh from the disk, since the label now shows the user's picture and says nothing
    // about this file.
    EXPECT_EQ(QImage(QString::fromStdString((dir / "iconseparator.bmp").string())).pixelColor(1, 1),
              QColor(Qt::red))
        << "the administrator's is left alone";

    // A cancelled picture dialog leaves the file alone.
    d->nextPicture.clear();
    d->btnChangeSeparator->click();
    EXPECT_EQ(ReadFile(dir / "user" / "iconseparator.bmp"), ReadFile(source));
}

TEST_F(SettingsDialog, ChangeReportsAFileThatIsNoPicture)
{
    // The extension is that of a picture and only the content is wrong, so a check of the name
    // would let it through.
    const auto source = dir.write("notes.bmp", "not a picture");
    auto d = Open();
    d->nextPicture = QString::fromStdString(source.string());
    d->btnChangeSeparator->click();
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Error),
              QStringList{"ERROR - Error while copyting file of picture file not recognized"});
}

TEST_F(SettingsDialog, SeparatorDefaultCopiesTheFactoryPicture)
{
    // The factory picture has the extension .dat but holds BMP data, so it must be recognised by
    // its content.
    Bitmap("defaultseparator.dat", Qt::green);
    Bitmap("user/IconSeparator.bmp", Qt::red); // an older picture under another spelling
    auto d = Open();
    d->btnDefaultSeparator->click();
    EXPECT_TRUE(prompt.texts().isEmpty());
    EXPECT_EQ(ReadFile(dir / "user" / "iconseparator.bmp"), ReadFile(dir / "defaultseparator.dat"));
    // The older spelling has to go. On a file system that distinguishes letter case, two pictures
    // would otherwise lie side by side and either could be taken for the separator.
    EXPECT_FALSE(std::filesystem::exists(dir / "user" / "IconSeparator.bmp"));
    EXPECT_EQ(QColor(Pixel(d->iSeparator)), QColor(Qt::green));
}

TEST_F(SettingsDialog, SeparatorDefaultReportsAMissingOrUncopiableFactoryPicture)
{
    // No factory picture exists at first, so the button fails, and the picture in use must be left
    // as it is.
    Bitmap("user/iconseparator.bmp", Qt::red);
    auto d = Open();
    d->btnDefaultSeparator->click();
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Error),
              QStringList{"ERROR - Cannot find defaultseparator.dat, please reinstall Veltrune "
                          "Ticker System"});
    EXPECT_EQ(QColor(Pixel(d->iSeparator)), QColor(Qt::red));

    // A folder in the way of the copy makes it fail, which is also said on standard error.
    prompt.clear();
    std::filesystem::remove(dir / "user" / "iconseparator.bmp");
    // A directory under the target name cannot be replaced by the copied file, which makes the
    // copy fail whatever the rights of the account.
    std::filesystem::create_directory(dir / "user" / "iconseparator.bmp");
    // The factory picture exists now, so the second failure can only come from the copying.
    Bitmap("defaultseparator.dat", Qt::green);
    veltrune::test::CapturedLog log;
    d->btnDefaultSeparator->click();
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Error),
              QStringList{"ERROR - Error while copyting file of picture file not recognized"});
    EXPECT_EQ(log.containing(QString::fromStdString("settings: cannot write " +
                                                    (dir / "user" / "iconseparator.bmp").string()))
                  .size(),
              1);
}

TEST_F(SettingsDialog, UseNoImageRemovesThePictureAndUncoversTheText)
{
    Bitmap("user/iconseparator.bmp");
    auto d = Open();
    // Makes sure there was a picture to begin with; otherwise an empty label at the end would
    // prove nothing.
    ASSERT_FALSE(d->iSeparator->pixmap().isNull());
    d->btnNoSeparator->click();
    EXPECT_TRUE(prompt.texts().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(dir / "user" / "iconseparator.bmp"));
    EXPECT_TRUE(d->iSeparator->pixmap().isNull());
    // This label becomes readable once the picture in front of it is gone.
    EXPECT_EQ(d->lbNoImage->text(), "NO IMAGE");

    // With nothing to delete there is nothing to report either.
    d->btnNoSeparator->click();
    EXPECT_TRUE(prompt.texts().isEmpty());
}

TEST_F(SettingsDialog, UseNoImageLeavesTheAdministratorsPictureAndSaysSo)
{
    // Both layers have a picture and the user's blue one is in effect at first.
    Bitmap("iconseparator.bmp", Qt::red);
    Bitmap("user/iconseparator.bmp", Qt::blue);
    auto d = Open();
    d->btnNoSeparator->click();
    EXPECT_FALSE(std::filesystem::exists(dir / "user" / "iconseparator.bmp"));
    EXPECT_TRUE(std::filesystem::exists(dir / "iconseparator.bmp"));
    // The user's picture could be deleted, but another one is still shown, so "no image" was not
    // achieved and the user is told.
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Error),
              QStringList{"ERROR - Cannot write to program files, make sure you have "
                          "Administrator previlege."});
    EXPECT_EQ(QColor(Pixel(d->iSeparator)), QColor(Qt::red)) << "the picture still in effect";
}

TEST_F(SettingsDialog, UseNoImageReportsAPictureThatCannotBeDeleted)
{
    const auto picture = Bitmap("user/iconseparator.bmp");
    // Locked only after the picture was written into the folder, and unlocked no earlier than the
    // end of the test, so the dialog meets the lock during the click.
    const veltrune::test::LockedFolder locked(dir / "user");
    // Not every environment can enforce the lock, and without it the picture would simply be
    // deleted.
    if (!locked.locked())
        GTEST_SKIP() << locked.skipReason();
    auto d = Open();
    d->btnNoSeparator->click();
    ASSERT_TRUE(std::filesystem::exists(picture)) << "the locked folder keeps the picture";
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Error),
              QStringList{"ERROR - Cannot write to program files, make sure you have "
                          "Administrator previlege."});
    // The preview goes on showing the picture, because the file is still there and still in
    // effect.
    EXPECT_FALSE(d->iSeparator->pixmap().isNull());
}

// Puts the C library into a locale for the lifetime of the object, when the system has it.
class LocaleOverride
{
public:
    // The name is copied into a string because the pointer from setlocale may be overwritten by
    // the next call. It is read in the initialiser, before the body changes the locale.
    explicit LocaleOverride(const char* name) : previous_(std::setlocale(LC_ALL, nullptr))
    {
        // When the system lacks the locale, setlocale returns null and changes nothing; the caller
        // then has to check active().
        active_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    // Also correct when the change failed, as it then sets the locale that is already in force.
    ~LocaleOverride() { std::setlocale(LC_ALL, previous_.c_str()); }
    // The locale belongs to the whole process, so a copy would restore it at the end of its own
    // life, while the first object still counts on it.
    LocaleOverride(const LocaleOverride&) = delete;
    LocaleOverride& operator=(const LocaleOverride&) = delete;
    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

// In Turkish, "I" lower-cases to a dotless "ı" that is no ASCII letter; the names of the picture
// still match in ASCII, as they do for the bar.
TEST_F(SettingsDialog, UnderATurkishLocaleThePictureIsFoundReplacedAndRemovedUnderAnySpelling)
{
    // Declared first and therefore destroyed last, so the dialog lives entirely under the Turkish
    // rules.
    const LocaleOverride turkish("tr_TR.UTF-8");
    if (!turkish.active())
        GTEST_SKIP() << "the system has no tr_TR.UTF-8 locale";
    Bitmap("user/IconSeparator.bmp", Qt::red); // the name the original programs use
    Bitmap("defaultseparator.dat", Qt::green);
    auto d = Open();
    EXPECT_EQ(QColor(Pixel(d->iSeparator)), QColor(Qt::red));
    // The path carries the spelling found on the disk, not the fixed lower-case name that new
    // copies get.
    EXPECT_EQ(SeparatorFile(dm.config).Current(), dir / "user" / "IconSeparator.bmp");

    d->btnDefaultSeparator->click();
    EXPECT_TRUE(prompt.texts().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(dir / "user" / "IconSeparator.bmp"));
    EXPECT_EQ(ReadFile(dir / "user" / "iconseparator.bmp"), ReadFile(dir / "defaultseparator.dat"));
    EXPECT_EQ(QColor(Pixel(d->iSeparator)), QColor(Qt::green));

    // The third spelling, all in capitals, is tried for removal; the "I" at its start is the
    // letter that Turkish rules would lower-case differently.
    std::filesystem::rename(dir / "user" / "iconseparator.bmp", dir / "user" / "ICONSEPARATOR.BMP");
    d->btnNoSeparator->click();
    EXPECT_TRUE(prompt.texts().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(dir / "user" / "ICONSEPARATOR.BMP"));
    // No picture may be found under any spelling, which also rules out a leftover from the earlier
    // steps.
    EXPECT_FALSE(SeparatorFile(dm.config).Current());
    EXPECT_TRUE(d->iSeparator->pixmap().isNull());
}

} // namespace
