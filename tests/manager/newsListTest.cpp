// Listing a news folder into the manager's lists, and fitting the grid's columns.
#include "common/newsItem.h"
#include "common/uEncrypt.h"
#include "manager/columnFit.h"
#include "manager/newsList.h"
#include "tests/support/newsFixture.h"
#include "tests/support/testSupport.h"

#include <gtest/gtest.h>

using namespace veltrune;
using namespace veltrune::manager;
using veltrune::test::ItemFile;
using veltrune::test::TempDir;
using veltrune::test::WriteItem;

namespace {

// The items of these tests: priority 2, expiring on 2026-04-01, linking "http://x/".
ItemFile Item(const std::string& stem)
{
    return ItemFile(stem).Priority("2").Expiry("2026-04-01|08:00:00:000").Link("http://x/");
}

TEST(NewsList, ListsAcceptedFilesInFileNameOrderAndDeciphers)
{
    TempDir dir;
    WriteItem(dir.path(), Item("20260301080000002").Text("second"));
    WriteItem(dir.path(), Item("20260301080000001").Text("first"));
    // Left out: newsDate of 22 and 24 characters, the change marker, a sub-folder, and an
    // enciphered item whose newsDate gives no key.
    WriteItem(dir.path(), Item("a").Date("2026-03-01|08:00:00:01").Text("short").Plain());
    WriteItem(dir.path(), Item("b").Date("2026-03-01|08:00:00:0011").Text("long").Plain());
    ASSERT_TRUE(WriteLastUpdate(dir.path(), "20260301080000000"));
    std::filesystem::create_directory(dir / "sub.txt");
    WriteItem(dir.path(), Item("c").Date("2026-03-01|08:00:00:0x1").Text("").Plain("1"));

    NewsList list;
    list.putEmptyTittleGrid();
    list.FileSearch(dir.path());
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.fileNames[1], "20260301080000001.txt");
    EXPECT_EQ(list.fileNames[2], "20260301080000002.txt");
    EXPECT_EQ(list.messages[1], "first");
    EXPECT_EQ(list.links[2], "http://x/");
    EXPECT_EQ(list.submitDates[1], "2026-03-01|08:00:00:001");
    EXPECT_EQ(list.priorities[1], "2");
    EXPECT_EQ(list.submitters[1], "alice");
    EXPECT_EQ(list.showDates[1], "20260301080000000");
    EXPECT_EQ(list.expiredDates[1], "2026-04-01|08:00:00:000");
}

TEST(NewsList, ShowsUnencipheredTextAsStoredAndPopupOnlyForYes)
{
    TempDir dir;
    dir.write("1.txt", "[info]\r\nnewsDate=2026-03-01|08:00:00:001\r\npopup=yes\r\n"
                       "[message]\r\ntext=<b>plain</b>\r\nlink=file:///share\r\n");
    dir.write("2.txt", "[info]\r\nnewsDate=2026-03-01|08:00:00:002\r\npopup=YES\r\n"
                       "[message]\r\nencryption=0\r\ntext=hJ2Y\r\n");
    dir.write("3.txt", "[info]\r\nnewsDate=2026-03-01|08:00:00:003\r\n");

    NewsList list;
    list.putEmptyTittleGrid();
    list.FileSearch(dir.path());
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.messages[1], "<b>plain</b>");
    EXPECT_EQ(list.links[1], "file:///share");
    EXPECT_EQ(list.messages[2], "hJ2Y");
    EXPECT_EQ(list.popups[1], "yes");
    EXPECT_EQ(list.popups[2], "no");
    EXPECT_EQ(list.popups[3], "no");
    EXPECT_EQ(list.priorities[3], "");
}

TEST(NewsList, TitlesGoIntoEntryZeroAndAMissingFolderListsNothing)
{
    TempDir dir;
    NewsList list;
    list.FileSearch(dir / "gone");
    list.putTitles();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.submitDates[0], "Submit Date (YYYY-MM-DD)");
    EXPECT_EQ(list.expiredDates[0], "ExpiredDate");
    EXPECT_EQ(list.links[0], "News Links");
    list.clearAllNewsList();
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(list.messages.empty());
}

TEST(ColumnFit, FollowsTheGridWidthInEqualSteps)
{
    const std::vector<int> start = {176, 58, 129, 175, 67}; // 605 pixels
    struct Case
    {
        int gridWidth;
        int step;
    };
    for (const Case c : {Case{616 + 100, 19}, // fitted exactly, then 100 pixels wider
                         Case{616, 0}, Case{616 + 9, 0}, Case{616 + 10, 1}, Case{616 - 9, 0},
                         Case{616 - 10, -1}, Case{616 - 100, -19}}) {
        std::vector<int> expected = start;
        for (int& width : expected)
            width += c.step;
        EXPECT_EQ(FitColumnWidths(start, c.gridWidth), expected) << c.gridWidth;
    }
}

} // namespace
