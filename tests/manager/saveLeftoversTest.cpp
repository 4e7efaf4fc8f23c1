// What interrupted saves leave in a news folder, and how it is cleared away.
#include "manager/saveLeftovers.h"
#include "manager/newsWriter.h"
#include "tests/support/testSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace veltrune;
using namespace veltrune::manager;
using veltrune::test::ReadFile;
using veltrune::test::TempDir;
namespace fs = std::filesystem;

namespace {

// A moment of the server's clock, far from this machine's.
constexpr timespec kServerNow{3'840'000'000, 0}; // in 2091

void SetModified(const fs::path& file, std::int64_t secondsBeforeNow)
{
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(kServerNow.tv_sec - secondsBeforeNow), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

TEST(SaveLeftovers, TemporariesOfItemsAndTheMarkerAreKnownByName)
{
    for (const char* name :
         {".20260314120000500.txt.Ab3dE9", ".lastupdate.txt.zzzzzz", ".Old Item.TXT.a1b2c3"}) {
        EXPECT_TRUE(IsSaveTemporary(name)) << name;
    }
    for (const char* name :
         {"20260314120000500.txt", ".20260314120000500.txt", ".20260314120000500.txt.Ab3dE",
          ".20260314120000500.txt.Ab3dE9x", ".20260314120000500.txt.Ab3d-9", ".links.ini.abcdef",
          "x20260314120000500.txt.Ab3dE9", ".txt.abcdef", ".bashrc"}) {
        EXPECT_FALSE(IsSaveTemporary(name)) << name;
    }
}

TEST(SaveLeftovers, AbandonedTemporariesGoWhileFreshOnesAndEverythingElseStay)
{
    TempDir dir;
    TempDir outside;
    const fs::path target = outside.write("precious.txt", "mine");
    const std::int64_t old = 2 * 3600;
    struct Entry
    {
        std::string name;
        std::int64_t age; // seconds before the server's now
        bool removed;
    };
    const std::vector<Entry> files = {
        {".20260314120000500.txt.Ab3dE9", old, true},
        {".lastupdate.txt.q1w2e3", old, true},
        {".20260314120000501.txt.Zz9Yy8", 600, false},   // a save may still rename it
        {".20260314120000502.txt.r4t5y6", -3600, false}, // dated ahead of the server
        {"20260314120000500.txt", old, false},
        {".links.ini.abcdef", old, false},
        {".hidden.txt", old, false},
    };
    for (const Entry& e : files) {
        dir.write(e.name, "x");
        SetModified(dir / e.name, e.age);
    }
    // Old things under a temporary's name that are no file of ours: a link and a folder.
    fs::create_symlink(target, dir / ".20260314120000503.txt.L1nk00");
    SetModified(dir / ".20260314120000503.txt.L1nk00", old);
    fs::create_directory(dir / ".20260314120000504.txt.D1r000");
    SetModified(dir / ".20260314120000504.txt.D1r000", old);

    EXPECT_EQ(RemoveAbandonedTemporaries(dir.path(), kServerNow), 2);
    for (const Entry& e : files)
        EXPECT_EQ(fs::exists(fs::symlink_status(dir / e.name)), !e.removed) << e.name;
    EXPECT_TRUE(fs::is_symlink(dir / ".20260314120000503.txt.L1nk00"));
    EXPECT_TRUE(fs::is_directory(dir / ".20260314120000504.txt.D1r000"));
    EXPECT_EQ(ReadFile(target), "mine");
}

// A save clears away what earlier saves left, by the clock of the server it saved to.
TEST(SaveLeftovers, ASaveRemovesWhatInterruptedSavesLeft)
{
    TempDir dir;
    const fs::path abandoned = dir.write(".20260101080000000.txt.k1ll3d", "half an item");
    const fs::path fresh = dir.write(".20260314115900000.txt.w0rk1n", "being written");
    // Dated by this machine's clock, which stands for the server's here.
    const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 2 * 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, abandoned.c_str(), times, 0), 0);

    NewsDraft draft;
    draft.submitter = "alice";
    draft.priorityIndex = 0;
    draft.message = "Hello";
    const NewsWriter::Saved saved =
        NewsWriter(dir.path()).SaveNew(draft, {2026, 3, 14, 12, 0, 0, 0});
    ASSERT_TRUE(saved.written);
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(dir / saved.fileName));
}

} // namespace
