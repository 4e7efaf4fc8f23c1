// Deleting selected rows and purging expired items.
#include "manager/newsRemover.h"
#include "common/newsItem.h"
#include "manager/newsList.h"
#include "tests/support/testSupport.h"

#include <gtest/gtest.h>

using namespace veltrune;
using namespace veltrune::manager;
using veltrune::test::TempDir;

namespace {

// Writes one unenciphered item per expiry, named 1.txt, 2.txt ..., and lists the folder.
NewsList Folder(const TempDir& dir, const std::vector<std::string>& expiries)
{
    int n = 0;
    for (const std::string& expiry : expiries) {
        ++n;
        // The number becomes the last digit of the milliseconds, so this works for up to nine
        // items. A tenth would make the date 24 characters long, and the file would not be listed.
        std::string text = "[info]\r\nnewsDate=2026-03-01|08:00:00:00" + std::to_string(n) + "\r\n";
        // An empty expiry leaves the key out of the file altogether.
        if (!expiry.empty())
            text += "expiredDate=" + expiry + "\r\n";
        dir.write(std::to_string(n) + ".txt", text);
    }
    // With the title as entry 0, the file n.txt is entry n, which is the numbering DeleteRows
    // takes.
    NewsList list;
    list.putEmptyTittleGrid();
    list.FileSearch(dir.path());
    return list;
}

bool Exists(const TempDir& dir, const std::string& name)
{
    return std::filesystem::exists(dir / name);
}

constexpr const char* kNow = "20260314120000500";

// The purge compares whole seconds. At 12:00:00.500 the item of 11:59:59:999 goes, while that of
// 12:00:00:000 stays although it is 500 milliseconds past. The question in the editor is stricter
// and counts milliseconds.
TEST(NewsRemover, PurgeRemovesItemsExpiredBeforeThisSecondOnly)
{
    TempDir dir;
    const NewsList list = Folder(dir, {"2026-03-14|11:59:59:999", "2026-03-14|12:00:00:000",
                                       "2026-03-14|12:00:01:000", "2025-01-01|00:00:00:000"});
    const NewsRemover::PurgeResult result = NewsRemover(dir.path(), list).PurgeExpired(kNow);
    EXPECT_EQ(result.deleted, 2);
    EXPECT_TRUE(result.failed.empty());
    EXPECT_FALSE(Exists(dir, "1.txt"));
    EXPECT_TRUE(Exists(dir, "2.txt")) << "expiring in this very second is not yet expired";
    EXPECT_TRUE(Exists(dir, "3.txt"));
    EXPECT_FALSE(Exists(dir, "4.txt"));
}

// An item without a readable expiry is kept and is not reported as failed; the expired third item
// shows that the purge went on past both.
TEST(NewsRemover, PurgeSkipsUnreadableExpiriesAndGoesOn)
{
    TempDir dir;
    const NewsList list = Folder(dir, {"", "garbage-not-a-date-at-all", "2025-01-01|00:00:00:000"});
    const NewsRemover::PurgeResult result = NewsRemover(dir.path(), list).PurgeExpired(kNow);
    EXPECT_EQ(result.deleted, 1);
    EXPECT_TRUE(result.failed.empty());
    EXPECT_TRUE(Exists(dir, "1.txt"));
    EXPECT_TRUE(Exists(dir, "2.txt"));
    EXPECT_FALSE(Exists(dir, "3.txt"));
}

TEST(NewsRemover, PurgeReportsFilesItCouldNotDeleteAfterTryingTheRest)
{
    TempDir dir;
    const NewsList list = Folder(
        dir, {"2025-01-01|00:00:00:000", "2025-01-01|00:00:00:000", "2025-01-01|00:00:00:000"});
    // A non-empty folder in the place of a listed file cannot be deleted, even by root.
    std::filesystem::remove(dir / "1.txt");
    // The list was made before this swap, so the purge still tries to delete the name 1.txt.
    dir.write("1.txt/keep", "x");
    const NewsRemover::PurgeResult result = NewsRemover(dir.path(), list).PurgeExpired(kNow);
    // The failure comes first in the list, so two deletions prove that it did not end the purge.
    EXPECT_EQ(result.deleted, 2);
    EXPECT_EQ(result.failed, std::vector<std::string>{"1.txt"});
    EXPECT_FALSE(Exists(dir, "2.txt"));
    EXPECT_FALSE(Exists(dir, "3.txt"));
}

TEST(NewsRemover, DeleteRowsRemovesTheRangeAndNeverTheTitle)
{
    TempDir dir;
    const NewsList list = Folder(dir, {"", "", "", "", ""});
    // itemCount leaves out the title entry, which count would include.
    ASSERT_EQ(list.itemCount(), 5);
    // Both ends belong to the range: rows 2 to 4 are three files.
    NewsRemover(dir.path(), list).DeleteRows(2, 4);
    EXPECT_TRUE(Exists(dir, "1.txt"));
    EXPECT_FALSE(Exists(dir, "2.txt"));
    EXPECT_FALSE(Exists(dir, "3.txt"));
    EXPECT_FALSE(Exists(dir, "4.txt"));
    EXPECT_TRUE(Exists(dir, "5.txt"));
    // Row 0 is the title and stands for no file, so neither the first item nor the folder itself
    // may disappear.
    NewsRemover(dir.path(), list).DeleteRows(0, 0);
    EXPECT_TRUE(Exists(dir, "1.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir.path()));
}

} // namespace
