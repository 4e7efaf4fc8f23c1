// Listing a news folder into the manager's lists, and fitting the grid's columns.
#include "manager/newsList.h"
#include "common/newsItem.h"
#include "common/uEncrypt.h"
#include "manager/columnFit.h"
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
    // Written in the reverse of the expected order, so that the result cannot simply follow the
    // order of writing.
    WriteItem(dir.path(), Item("20260301080000002").Text("second"));
    WriteItem(dir.path(), Item("20260301080000001").Text("first"));
    // Left out: newsDate of 22 and 24 characters, the change marker, a sub-folder, and an
    // enciphered item whose newsDate gives no key.
    WriteItem(dir.path(), Item("a").Date("2026-03-01|08:00:00:01").Text("short").Plain());
    WriteItem(dir.path(), Item("b").Date("2026-03-01|08:00:00:0011").Text("long").Plain());
    ASSERT_TRUE(WriteLastUpdate(dir.path(), "20260301080000000"));
    std::filesystem::create_directory(dir / "sub.txt");
    // This date has the accepted 23 characters, so its length does not exclude it. The "x" among
    // the digits leaves it without a key, and the item is marked as enciphered.
    WriteItem(dir.path(), Item("c").Date("2026-03-01|08:00:00:0x1").Text("").Plain("1"));

    NewsList list;
    // The title entry has to come first: FileSearch adds the items after it, so two items give a
    // count of 3 and start at entry 1.
    list.putEmptyTittleGrid();
    list.FileSearch(dir.path());
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.entry(1).fileName, "20260301080000001.txt");
    EXPECT_EQ(list.entry(2).fileName, "20260301080000002.txt");
    EXPECT_EQ(list.entry(1).message, "first");
    EXPECT_EQ(list.entry(2).link, "http://x/");
    EXPECT_EQ(list.entry(1).submitDate, "2026-03-01|08:00:00:001");
    EXPECT_EQ(list.entry(1).priority, "2");
    EXPECT_EQ(list.entry(1).submitter, "alice");
    EXPECT_EQ(list.entry(1).showDate, "20260301080000000");
    EXPECT_EQ(list.entry(1).expiredDate, "2026-04-01|08:00:00:000");
}

TEST(NewsList, ShowsUnencipheredTextAsStoredAndPopupOnlyForYes)
{
    TempDir dir;
    // No encryption value at all is treated like encryption=0: text and link are listed exactly as
    // stored, markup included.
    dir.write("1.txt", "[info]\r\nnewsDate=2026-03-01|08:00:00:001\r\npopup=yes\r\n"
                       "[message]\r\ntext=<b>plain</b>\r\nlink=file:///share\r\n");
    // The comparison with "yes" is case sensitive, so "YES" is listed as "no".
    dir.write("2.txt", "[info]\r\nnewsDate=2026-03-01|08:00:00:002\r\npopup=YES\r\n"
                       "[message]\r\nencryption=0\r\ntext=hJ2Y\r\n");
    // A valid newsDate is enough to be listed. The missing priority comes out empty and the
    // missing popup as "no".
    dir.write("3.txt", "[info]\r\nnewsDate=2026-03-01|08:00:00:003\r\n");

    NewsList list;
    list.putEmptyTittleGrid();
    list.FileSearch(dir.path());
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.entry(1).message, "<b>plain</b>");
    EXPECT_EQ(list.entry(1).link, "file:///share");
    EXPECT_EQ(list.entry(2).message, "hJ2Y");
    EXPECT_EQ(list.entry(1).popup, "yes");
    EXPECT_EQ(list.entry(2).popup, "no");
    EXPECT_EQ(list.entry(3).popup, "no");
    EXPECT_EQ(list.entry(3).priority, "");
}

TEST(NewsList, TitlesGoIntoEntryZeroAndAMissingFolderListsNothing)
{
    TempDir dir;
    NewsList list;
    // A missing folder adds nothing and raises no error. The single entry counted below comes from
    // putTitles, which creates entry 0 when the list is still empty.
    list.FileSearch(dir / "gone");
    list.putTitles();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.entry(0).submitDate, "Submit Date (YYYY-MM-DD)");
    EXPECT_EQ(list.entry(0).expiredDate, "ExpiredDate");
    EXPECT_EQ(list.entry(0).link, "News Links");
    // Clearing removes the title entry too, so it has to be put back before the next listing.
    list.clearAllNewsList();
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(list.entries().empty());
}

// All columns change by the same number of pixels, and narrowing mirrors widening. At 616, which
// is 11 more than the columns' 605, nothing moves. A difference of 9 is still ignored and 10 gives
// the first step. A difference of 100 gives 19 for each of the five columns, 95 in all, leaving 5
// pixels unused.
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
