// The add and edit dialogs: defaults, the one-line message, validation, saving and failures.
#include "manager/addNews.h"
#include "manager/editNews.h"
#include "platform/systemPaths.h"
#include "tests/manager/managerFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <sys/stat.h>

using namespace veltrune;
using namespace veltrune::manager;
using namespace veltrune::manager::test;

namespace {

using NewsEditorTest = ManagerTest;

// Works the add and edit dialogs through their widgets, then compares three outcomes: the message
// boxes, the files in the slot folder and the main form's reloaded list. The fixture's clock
// stands at 12:00:00.500 on 14 March 2026 until a test moves it, and the expected file names,
// dates and expiry decisions follow from that instant. Fill supplies a complete, unexpired item,
// with priority 2 at index 1, so a test built on it changes only the field it is about. Choose
// comes before an edit dialog is built, because row 1 refers to the loaded list.
void Fill(NewsEditor& dialog, const QString& message = QStringLiteral("Lunch is served"))
{
    dialog.edSubmitter->setText(QStringLiteral("alice"));
    dialog.cbPriority->setCurrentIndex(1);
    dialog.dtpExpiredDate->setDate(QDate(2026, 4, 1));
    dialog.dtpExpiredTime->setTime(QTime(17, 0, 0));
    dialog.edMessage->setPlainText(message);
    dialog.edLink->setText(QStringLiteral("http://intranet/lunch"));
}

// Directory iteration has no fixed order, so the names are sorted to compare with a literal list:
// a leading dot comes before digits, and digits before letters. The iterator throws if the folder
// is missing or is a regular file.
std::vector<std::string> FileNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(NewsEditorTest, AddDialogStartsAtNowWithTheUserAndNoPriority)
{
    Choose(0);
    TFormAddNews dialog(*form);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add News"));
    EXPECT_EQ(dialog.size(), QSize(414, 330));
    EXPECT_EQ(dialog.edSubmitter->text().toStdString(), GetLoginName());
    EXPECT_EQ(dialog.cbPriority->currentIndex(), -1);
    ASSERT_EQ(dialog.cbPriority->count(), 5);
    EXPECT_EQ(dialog.cbPriority->itemText(0), QStringLiteral("1 - Blinking"));
    // The add dialog's entry ends in a space, while the edit dialog's third entry has none; the
    // two lists are checked separately.
    EXPECT_EQ(dialog.cbPriority->itemText(2), QStringLiteral("3 "));
    EXPECT_EQ(dialog.dtpShowDate->date(), QDate(2026, 3, 14));
    // The half second comes from the clock, so the picker holds milliseconds as well as the
    // visible time.
    EXPECT_EQ(dialog.dtpExpiredTime->time(), QTime(12, 0, 0, 500));
    EXPECT_TRUE(dialog.edMessage->toPlainText().isEmpty());
    EXPECT_FALSE(dialog.cbPopup->isChecked());
    EXPECT_EQ(dialog.btnSave->text(), QStringLiteral("S&ave"));
    EXPECT_EQ(dialog.cbPopup->text(), QStringLiteral("&Pop-up Window"));
    EXPECT_EQ(dialog.lbTotalChar->text(), QStringLiteral("Total character : 0"));
}

TEST_F(NewsEditorTest, MessageStaysOnOneLineAndCountsItsCharacters)
{
    TFormAddNews dialog(*form);
    // Line breaks are dropped, not turned into spaces: eight characters go in, six remain, and the
    // counter shows the shortened text.
    dialog.edMessage->insertPlainText(QStringLiteral("ab\ncd\nef"));
    EXPECT_EQ(dialog.edMessage->toPlainText(), QStringLiteral("abcdef"));
    EXPECT_EQ(dialog.lbTotalChar->text(), QStringLiteral("Total character : 6"));
    // Return must add nothing either; the "g" typed next lands directly behind the "f".
    QTest::keyClick(dialog.edMessage, Qt::Key_Return);
    QTest::keyClicks(dialog.edMessage, QStringLiteral("g"));
    EXPECT_EQ(dialog.edMessage->toPlainText(), QStringLiteral("abcdefg"));
    EXPECT_EQ(dialog.lbTotalChar->text(), QStringLiteral("Total character : 7"));
}

TEST_F(NewsEditorTest, ValidationStopsAtTheFirstMissingFieldAndWritesNothing)
{
    Choose(0);
    TFormAddNews dialog(*form);
    dialog.edSubmitter->clear();
    dialog.btnSave->click();
    // A single space is enough to pass the submitter check, so the second click gets as far as the
    // priority.
    dialog.edSubmitter->setText(QStringLiteral(" "));
    dialog.btnSave->click();
    // With the priority set, only the message is missing. The expiry still stands at its starting
    // value, which would count as expired, but the empty message is reported first and that
    // question never comes.
    dialog.cbPriority->setCurrentIndex(4);
    dialog.btnSave->click();
    EXPECT_EQ(Boxes(prompt), (QStringList{"confirmation [OK] Please submitter name...",
                                          "confirmation [OK] Please choose news Priority...",
                                          "confirmation [OK] Please enter news message..."}));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(FileNames(one).empty());
}

TEST_F(NewsEditorTest, SavingANewItemWritesItMarksTheFolderAndReloadsTheList)
{
    Choose(0);
    TFormAddNews dialog(*form);
    Fill(dialog);
    // The show time differs from both the clock and the expiry, so a mix-up between the three
    // dates would be noticed.
    dialog.dtpShowDate->setDate(QDate(2026, 3, 20));
    dialog.dtpShowTime->setTime(QTime(9, 0, 0, 250));
    dialog.cbPopup->setChecked(true);
    dialog.btnSave->click();
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // A new item is named after the moment of saving: 2026-03-14 12:00:00.500 becomes
    // 20260314120000500. The same 17 digits go into lastupdate.txt.
    EXPECT_EQ(FileNames(one),
              (std::vector<std::string>{".veltrune", "20260314120000500.txt", "lastupdate.txt"}));
    const NewsItem item = LoadNewsItem(one / "20260314120000500.txt").value();
    EXPECT_EQ(item.newsDate, "2026-03-14|12:00:00:500");
    // The show date keeps the picker's own 250 milliseconds and is stored as bare digits.
    EXPECT_EQ(item.showDate, "20260320090000250");
    EXPECT_EQ(item.priority, "2");
    // Fill sets 17:00:00 without milliseconds; the 500 is taken from the clock at the save.
    EXPECT_EQ(item.expiredDate, "2026-04-01|17:00:00:500");
    EXPECT_EQ(item.popup, "yes");
    EXPECT_EQ(ReadIniValue(one / "lastupdate.txt", "info", "date", ""), "20260314120000500");
    ASSERT_EQ(GridRows(), 1);
    EXPECT_EQ(form->newsList().entry(1).message, "Lunch is served");
    EXPECT_EQ(form->newsList().entry(1).link, "http://intranet/lunch");
}

TEST_F(NewsEditorTest, SavingAnItemThatHasAlreadyExpiredAsksFirst)
{
    const QString question = QStringLiteral(
        "warning [Yes/No] This item has already expired and will not be shown. Save anyway?");
    Choose(0);
    {
        // The expiry starts at "now", and a new item takes the milliseconds of the save.
        TFormAddNews dialog(*form);
        Fill(dialog);
        dialog.dtpExpiredDate->setDate(QDate(2026, 3, 14));
        // Becomes 12:00:00.500 at the save, exactly the current instant, and an expiry equal to
        // now already counts as expired.
        dialog.dtpExpiredTime->setTime(QTime(12, 0, 0));
        prompt.answers = {false};
        dialog.btnSave->click();
        EXPECT_EQ(Boxes(prompt), QStringList{question});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(FileNames(one).empty());

        // The one scripted answer is used up. The question comes again, since the refusal was not
        // remembered, and this time the unscripted answer is yes, so the item is saved.
        dialog.btnSave->click();
        EXPECT_EQ(Boxes(prompt), (QStringList{question, question}));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(LoadNewsItem(one / "20260314120000500.txt").value().expiredDate,
                  "2026-03-14|12:00:00:500");
    }
    prompt.clear();
    {
        TFormAddNews dialog(*form);
        Fill(dialog);
        dialog.dtpExpiredDate->setDate(QDate(2026, 3, 14));
        // Stored as 12:00:01.500, a full second after the clock.
        dialog.dtpExpiredTime->setTime(QTime(12, 0, 1));
        dialog.btnSave->click();
        EXPECT_TRUE(prompt.messages.isEmpty()) << "one second ahead is not expired";
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    prompt.clear();
    {
        // An edit keeps the milliseconds of its picker: 12:00:00.499 is gone at 12:00:00.500.
        WriteItem(one, ItemFile("20260301080000042").Expiry("2026-03-14|12:00:00:499"));
        Choose(0);
        // Nothing is changed in the dialog: the stored expiry alone, one millisecond in the past,
        // is enough to raise the question on Update.
        TFormEditNews dialog(*form, 1);
        prompt.answers = {false};
        dialog.btnSave->click();
        EXPECT_EQ(Boxes(prompt), QStringList{question});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
}

TEST_F(NewsEditorTest, EditDialogShowsTheRowAndUpdateKeepsTheFileName)
{
    const auto file = WriteItem(
        one, ItemFile("20260301080000042").Expiry("2026-04-01|17:30:15:321").Text("Old text"));
    dir.write("news one/lastupdate.txt", "[info]\r\ndate=20260301080000042\r\n");
    Choose(0);
    TFormEditNews dialog(*form, 1);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit News"));
    EXPECT_EQ(dialog.btnSave->text(), QStringLiteral("&Update"));
    EXPECT_EQ(dialog.cbPopup->text(), QStringLiteral("Pop-up Window"));
    EXPECT_EQ(dialog.cbPriority->itemText(2), QStringLiteral("3"));
    EXPECT_EQ(dialog.edSubmitter->text(), QStringLiteral("alice"));
    EXPECT_EQ(dialog.cbPriority->currentIndex(), 2);
    EXPECT_EQ(dialog.dtpShowDate->date(), QDate(2026, 3, 1));
    EXPECT_EQ(dialog.dtpShowTime->time(), QTime(8, 0, 0, 0));
    EXPECT_EQ(dialog.dtpExpiredDate->date(), QDate(2026, 4, 1));
    EXPECT_EQ(dialog.dtpExpiredTime->time(), QTime(17, 30, 15, 321));
    EXPECT_EQ(dialog.edMessage->toPlainText(), QStringLiteral("Old text"));
    EXPECT_EQ(dialog.edLink->text(), QStringLiteral("http://intranet/20260301080000042"));
    EXPECT_EQ(dialog.lbTotalChar->text(), QStringLiteral("Total character : 8"));
    // Kept from before the update so that the stored link can be compared with the one written
    // afterwards.
    const NewsItem before = LoadNewsItem(file).value();

    // Moves the clock to 15:45:00.007, so that values stamped by the update differ from those made
    // when the dialog opened.
    clock.set({2026, 3, 14, 15, 45, 0, 7});
    dialog.edMessage->setPlainText(QStringLiteral("New text"));
    dialog.btnSave->click();
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The item keeps its old name although its news date moves to the time of the update. From
    // here on name and date differ, and the marker follows the date.
    EXPECT_EQ(FileNames(one),
              (std::vector<std::string>{".veltrune", "20260301080000042.txt", "lastupdate.txt"}));
    const NewsItem after = LoadNewsItem(file).value();
    EXPECT_EQ(after.newsDate, "2026-03-14|15:45:00:007");
    // An edit leaves the picker's 321 milliseconds alone, where a new item would have taken those
    // of the clock.
    EXPECT_EQ(after.expiredDate, "2026-04-01|17:30:15:321");
    EXPECT_NE(after.link, before.link) << "a new key enciphers the link afresh";
    EXPECT_EQ(ReadPlainMessage(after).value().text, "New text");
    EXPECT_EQ(ReadIniValue(one / "lastupdate.txt", "info", "date", ""), "20260314154500007");
    ASSERT_EQ(GridRows(), 1);
    EXPECT_EQ(GridCell(0, 0), QStringLiteral("2026-03-14|15:45:00:007"));
}

TEST_F(NewsEditorTest, UnreadableStoredValuesLeaveFieldsAtNowOrEmpty)
{
    // Each value is broken in its own way: a date with a stray letter, a word for a number, and a
    // month 13 with no time part. The item must still be listed as row 1 and open for editing.
    dir.write("news one/1.txt", "[info]\r\nnewsDate=2026-03-01|08:00:00:001\r\n"
                                "showDate=2026x\r\npriority=high\r\nexpiredDate=2026-13-45\r\n");
    Choose(0);
    TFormEditNews dialog(*form, 1);
    // An unknown priority selects nothing, as in a new item, while the dates below fall back to
    // the clock.
    EXPECT_EQ(dialog.cbPriority->currentIndex(), -1);
    EXPECT_EQ(dialog.dtpShowDate->date(), QDate(2026, 3, 14));
    EXPECT_EQ(dialog.dtpExpiredTime->time(), QTime(12, 0, 0, 500));
}

TEST_F(NewsEditorTest, CancelAndEscapeWriteNothing)
{
    const auto file =
        WriteItem(one, ItemFile("20260301080000042").Expiry("2026-04-01|17:30:15:321"));
    const auto marker =
        dir.write("news one/lastupdate.txt", "[info]\r\ndate=20260301080000042\r\n");
    // Both states are taken before the dialogs open. Comparing the write time as well as the text
    // also catches a rewrite with the same contents.
    const FileState itemBefore(file);
    const FileState markerBefore(marker);
    Choose(0);
    {
        TFormEditNews dialog(*form, 1);
        dialog.edMessage->setPlainText(QStringLiteral("changed"));
        dialog.btnCancel->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    {
        TFormAddNews dialog(*form);
        Fill(dialog);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(FileState(file), itemBefore);
    EXPECT_EQ(FileState(marker), markerBefore);
    // The .veltrune entry that a save leaves behind is missing too, so cancelling does not even
    // begin one.
    EXPECT_EQ(FileNames(one),
              (std::vector<std::string>{"20260301080000042.txt", "lastupdate.txt"}));
}

TEST_F(NewsEditorTest, AFolderThatCannotBeWrittenShowsTheErrorAndKeepsTheDialogOpen)
{
    const auto file =
        WriteItem(one, ItemFile("20260301080000042").Expiry("2026-04-01|17:30:15:321"));
    const auto marker =
        dir.write("news one/lastupdate.txt", "[info]\r\ndate=20260301080000042\r\n");
    // The list has to be loaded while the folder is still there, as the edit dialog further down
    // opens row 1 after the swap.
    Choose(0);
    // Tests may run as root, whom no folder permission stops: the working directory becomes a
    // regular file instead, under which nothing can be created.
    const std::filesystem::path moved = dir / "moved";
    std::filesystem::rename(one, moved);
    dir.write("news one", "not a folder");
    const QString error = QStringLiteral(
        "ERROR - Cannot write target directory, please try again and\rmake sure it's not write "
        "protected, enough space, and you have privileged access.");

    TFormAddNews add(*form);
    Fill(add);
    add.btnSave->click();
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Error), QStringList{error});
    EXPECT_NE(add.result(), QDialog::Accepted);
    // What the user typed is still in the dialog, so the save can be tried again.
    EXPECT_EQ(add.edMessage->toPlainText(), QStringLiteral("Lunch is served"));

    prompt.clear();
    TFormEditNews edit(*form, 1);
    edit.btnSave->click();
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Error), QStringList{error});
    EXPECT_NE(edit.result(), QDialog::Accepted);

    // The file standing in the folder's place was not overwritten, and the moved items below keep
    // their names and their first news date.
    EXPECT_EQ(veltrune::test::ReadFile(dir / "news one"), "not a folder");
    EXPECT_EQ(FileNames(moved),
              (std::vector<std::string>{"20260301080000042.txt", "lastupdate.txt"}));
    EXPECT_EQ(LoadNewsItem(moved / file.filename()).value().newsDate, "2026-03-01|08:00:00:042");
}

// Two editors open one item; the first saves. The second is told, and its save overwrites the
// first one's only when it says so; otherwise it is shown the item as it is now.
TEST_F(NewsEditorTest, TheLaterOfTwoEditorsIsAskedBeforeOverwritingTheOthersChange)
{
    const QString question = QStringLiteral(
        "warning [Yes/No] This news was changed by someone else since you opened it.\r\rYes: "
        "save your version over theirs.\rNo: show the news as it is now (your changes are "
        "dropped).");
    const auto file = WriteItem(
        one, ItemFile("20260301080000042").Expiry("2026-04-01|17:30:15:321").Text("Old text"));
    // The refusal comes first and the overwrite second. Each round writes the item anew and
    // reloads the list, so both start from the same stored version.
    for (const bool overwrite : {false, true}) {
        WriteItem(one, ItemFile("20260301080000042").Expiry("2026-04-01|17:30:15:321").Text("Old"));
        Choose(0);
        prompt.clear();
        TFormEditNews first(*form, 1);
        // Both dialogs must exist before either one saves; opened later, the second would start
        // from the first one's text and there would be no conflict.
        TFormEditNews second(*form, 1);
        first.edMessage->setPlainText(QStringLiteral("From the first"));
        first.btnSave->click();
        ASSERT_EQ(first.result(), QDialog::Accepted);

        // Five minutes pass between the two saves, so they carry different times.
        clock.set({2026, 3, 14, 12, 5, 0, 0});
        second.edMessage->setPlainText(QStringLiteral("From the second"));
        prompt.answers = {overwrite};
        second.btnSave->click();
        EXPECT_EQ(Boxes(prompt), QStringList{question}) << overwrite;
        const std::string stored = ReadPlainMessage(LoadNewsItem(file).value()).value().text;
        if (overwrite) {
            EXPECT_EQ(second.result(), QDialog::Accepted);
            EXPECT_EQ(stored, "From the second");
            continue;
        }
        EXPECT_NE(second.result(), QDialog::Accepted);
        EXPECT_EQ(stored, "From the first");
        EXPECT_EQ(second.edMessage->toPlainText(), QStringLiteral("From the first"));

        // What it shows now is what the folder holds: saving that asks nothing.
        second.edMessage->setPlainText(QStringLiteral("Second, having read the first"));
        second.btnSave->click();
        // The prompt was not cleared, so the single entry is the question from before and the new
        // save added none.
        EXPECT_EQ(Boxes(prompt), QStringList{question});
        EXPECT_EQ(second.result(), QDialog::Accepted);
        EXPECT_EQ(ReadPlainMessage(LoadNewsItem(file).value()).value().text,
                  "Second, having read the first");
        // Puts back the starting time for the next round.
        clock.set({2026, 3, 14, 12, 0, 0, 500});
    }
}

TEST_F(NewsEditorTest, AnItemDeletedWhileOpenIsNotBroughtBackUnasked)
{
    const auto file =
        WriteItem(one, ItemFile("20260301080000042").Expiry("2026-04-01|17:30:15:321"));
    Choose(0);
    TFormEditNews dialog(*form, 1);
    std::filesystem::remove(file);
    // The no has to be scripted, because the prompt says yes once its answers run out.
    prompt.answers = {false};
    dialog.btnSave->click();
    // Only information boxes are compared here, so a question asked beforehand would not appear in
    // this list.
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Information),
              QStringList{"This news was deleted by someone else."});
    // The dialog closes as cancelled, since there is no item left to edit, and the grid drops the
    // row as well.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(GridRows(), 0);
}

// The item is saved but tickers are never told: a failure, said once the item is safe. The
// dialog closes, since saving a new item again would add it twice.
TEST_F(NewsEditorTest, AChangeMarkerThatCannotBeRewrittenIsReportedAfterTheSave)
{
    WriteItem(one, ItemFile("20260301080000042").Expiry("2026-04-01|17:30:15:321"));
    // A named pipe takes the marker's place. It is not a regular file, so it gets in the way even
    // for root, whom permission bits would not stop.
    ASSERT_EQ(mkfifo((one / "lastupdate.txt").c_str(), 0600), 0);
    Choose(0);
    const QString error = QStringLiteral(
        "error [OK] ERROR - The news is saved, but tickers will not notice it: lastupdate.txt in "
        "the working directory cannot be written.\rmake sure it is a file that you have "
        "privileged access to, then save the news again.");

    TFormEditNews edit(*form, 1);
    edit.edMessage->setPlainText(QStringLiteral("Edited"));
    edit.btnSave->click();
    EXPECT_EQ(Boxes(prompt), QStringList{error});
    EXPECT_EQ(edit.result(), QDialog::Accepted);
    // The list is reloaded although the marker failed, so the user sees the saved text.
    EXPECT_EQ(form->newsList().entry(1).message, "Edited");

    prompt.clear();
    TFormAddNews add(*form);
    Fill(add);
    add.btnSave->click();
    EXPECT_EQ(Boxes(prompt), QStringList{error});
    EXPECT_EQ(add.result(), QDialog::Accepted);
    // One edited item and one new one: each save wrote its item exactly once.
    EXPECT_EQ(GridRows(), 2);
    // The pipe is still there, so neither save replaced it with a file of its own.
    EXPECT_TRUE(std::filesystem::is_fifo(one / "lastupdate.txt"));
}

} // namespace
