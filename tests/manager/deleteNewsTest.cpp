// "&Delete" and "Del &Old" on the main window.
#include "tests/manager/managerFixture.h"

#include <QPushButton>
#include <QTableView>

using namespace veltrune;
using namespace veltrune::manager;
using namespace veltrune::manager::test;

namespace {

const QString kPurgeQuestion = QStringLiteral("Are you sure want to delete all old/expired news ?");
// The message is compared exactly, including the lone carriage return that separates its two
// lines.
const QString kPurgeError = QStringLiteral(
    "ERROR - Cannot delete file on target directory\rmake sure it's not write protected and "
    "you have privileged access.");
// These two stamps lie on either side of the moment the purge compares with: items bearing the
// first are removed, items bearing the second are kept.
constexpr const char* kExpired = "2026-03-14|11:59:59:000";
constexpr const char* kCurrent = "2026-04-01|00:00:00:000";

// Puts a lastupdate.txt in the first news folder before each test and records its state, so that
// the tests can show that deleting news leaves that file untouched.
class DeleteNewsTest : public ManagerTest
{
protected:
    DeleteNewsTest()
        : marker(dir.write("news one/lastupdate.txt", "[info]\r\ndate=20260301080000000\r\n")),
          markerBefore(marker)
    {
    }

    // Members are initialised in the order they are declared, and markerBefore reads the file that
    // marker writes. Swapping these two lines would record the state from an unset path.
    std::filesystem::path marker;
    FileState markerBefore;
};

TEST_F(DeleteNewsTest, DeletesTheSelectedRowsAfterOneConfirmation)
{
    for (const char* stem :
         {"20260301080000001", "20260301080000002", "20260301080000003", "20260301080000004"}) {
        WriteItem(one, ItemFile(stem).Expiry(kCurrent));
    }
    // The items are written before the folder is chosen because the list is filled at that point;
    // files added later appear only after a reload.
    Choose(0);
    // Rows count from 1 here, as in entry(1) below. Rows 1 to 3 are the items ending in 001 to
    // 003, which leaves 004 as the only survivor.
    form->selectRows(1, 3);
    // Only one refusal is queued. The first click uses it up and deletes nothing; the second finds
    // no scripted answer left and goes ahead as if confirmed.
    prompt.answers = {false};
    form->btnDeleteNews->click();
    EXPECT_EQ(GridRows(), 4);

    form->btnDeleteNews->click();
    // Two clicks give two identical questions: the three selected rows are covered by one
    // confirmation, not asked about one by one.
    EXPECT_EQ(Boxes(prompt),
              (QStringList{"warning [Yes/No] Are you sure to delete selected news ?",
                           "warning [Yes/No] Are you sure to delete selected news ?"}));
    ASSERT_EQ(GridRows(), 1);
    EXPECT_EQ(form->newsList().entry(1).fileName, "20260301080000004.txt");
    EXPECT_FALSE(std::filesystem::exists(one / "20260301080000001.txt"));
    // Building a new FileState from the path reads the file as it is now, to be compared with the
    // state recorded before the deletion.
    EXPECT_EQ(FileState(marker), markerBefore);
}

TEST_F(DeleteNewsTest, PurgeRemovesExpiredItemsAndCountsThem)
{
    WriteItem(one, ItemFile("20260301080000001").Expiry(kExpired));
    WriteItem(one, ItemFile("20260301080000002").Expiry(kCurrent));
    WriteItem(one, ItemFile("20260301080000003").Expiry(kExpired));
    Choose(0);
    form->btnDelOld->click();
    EXPECT_EQ(prompt.texts(), (QStringList{kPurgeQuestion, "Total 2 news deleted."}));
    ASSERT_EQ(GridRows(), 1);
    EXPECT_EQ(form->newsList().entry(1).fileName, "20260301080000002.txt");
    EXPECT_EQ(FileState(marker), markerBefore);

    // Forgets the boxes of the first purge, so the next comparison sees only those of the second.
    prompt.clear();
    form->btnDelOld->click();
    EXPECT_EQ(prompt.texts(), (QStringList{kPurgeQuestion, "No expired news deleted"}));
    EXPECT_EQ(GridRows(), 1);

    prompt.clear();
    prompt.answers = {false};
    WriteItem(one, ItemFile("20260301080000005").Expiry(kExpired));
    // The new item was written behind the window's back. Running the folder-change handler by hand
    // reloads the list so that the item is in it before the purge.
    form->cbWorkDirChange();
    form->btnDelOld->click();
    // After a refusal the question stands alone, with no closing total. Both rows remain: the
    // current item 002 and the expired 005.
    EXPECT_EQ(prompt.texts(), QStringList{kPurgeQuestion});
    EXPECT_EQ(GridRows(), 2);
}

TEST_F(DeleteNewsTest, PurgeReportsAFileItCouldNotDeleteAfterDeletingTheOthers)
{
    WriteItem(one, ItemFile("20260301080000001").Expiry(kExpired));
    WriteItem(one, ItemFile("20260301080000002").Expiry(kExpired));
    // Written as raw text so that the item has a date but no expiry at all, which the purge must
    // not take for an expired one.
    dir.write("news one/20260301080000003.txt", "[info]\r\nnewsDate=2026-03-01|08:00:00:003\r\n");
    Choose(0);
    ASSERT_EQ(GridRows(), 3);
    // A non-empty folder where a listed file was cannot be deleted, even by root.
    std::filesystem::remove(one / "20260301080000001.txt");
    // This swap has to come after the list was loaded: the row still names 001 as a news file,
    // while the path now holds a folder with something in it.
    dir.write("news one/20260301080000001.txt/keep", "x");
    form->btnDelOld->click();
    // The failure on 001 does not end the purge. The error is shown, 002 is still deleted, and the
    // total counts only what was really removed: 1, not 2.
    EXPECT_EQ(prompt.texts(), (QStringList{kPurgeQuestion, kPurgeError, "Total 1 news deleted."}));
    EXPECT_FALSE(std::filesystem::exists(one / "20260301080000002.txt"));
    // The item without an expiry is kept, and the list is reloaded.
    ASSERT_EQ(GridRows(), 1);
    // The folder that now bears the name of item 001 is not listed as news after the reload, so
    // the item without an expiry is in row 1.
    EXPECT_EQ(form->newsList().entry(1).fileName, "20260301080000003.txt");
}

} // namespace
