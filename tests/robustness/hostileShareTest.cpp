// The ticker's cache against links, a full disk, odd display names and an oversized item file;
// the manager against the oversized file too.
#include "manager/newsList.h"
#include "tests/robustness/newsNetwork.h"
#include "tests/support/hostileFiles.h"
#include "tests/support/newsFixture.h"
#include "tests/ticker/collection/collectionLog.h"
#include "ticker/collection/cacheFolderName.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <system_error>

using namespace veltrune;
using namespace veltrune::robust;
using veltrune::test::FullDiskWriter;
using veltrune::test::ItemFile;
using veltrune::test::MemoryGrowth;
using veltrune::test::ReadFile;
using veltrune::test::SmallTmpfs;
using veltrune::test::WriteItem;
namespace fs = std::filesystem;

namespace {

// Name without extension, since the tests need it both for ItemFile and, with ".txt" added, to
// find the item on the share or in the cache.
const std::string kStem = "20260310080000100";

// Returning a set makes comparisons independent of directory order. A link inside the folder is
// listed under its own name, not its target's, and a folder that cannot be opened throws.
std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A cache subfolder wherever the cache is, on a small file system too.
fs::path CachedIn(const TickerNetwork& net, const std::string& name)
{
    return fs::path(net.dm.config.cacheFolder) / name;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". The part must not be empty, or every position would count.
int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The files of the user running the ticker, which links in the cache point at.
struct Home
{
    // The root is the network's temporary folder, so these files lie beside the cache and go away
    // with it.
    explicit Home(const fs::path& root) : documents(root / "home" / "Documents")
    {
        fs::create_directories(documents);
        notes = WriteText(documents / "notes.txt", "buy milk\n");
        todo = WriteText(documents / "todo.txt", "call Bob\n");
        diary = WriteText(documents / "diary.txt", "Dear diary\n");
    }
    static fs::path WriteText(const fs::path& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // The list of names shows a file deleted from or added to the folder through a directory link;
    // the contents show a write that went through a link to a single file.
    void ExpectUntouched() const
    {
        EXPECT_EQ(Names(documents), (std::set<std::string>{"diary.txt", "notes.txt", "todo.txt"}));
        EXPECT_EQ(ReadFile(notes), "buy milk\n");
        EXPECT_EQ(ReadFile(todo), "call Bob\n");
        EXPECT_EQ(ReadFile(diary), "Dear diary\n");
    }

    fs::path documents, notes, todo, diary;
};

// The link takes the place of the whole cache subfolder, so emptying or filling that subfolder
// would act on the user's documents. The ticker has to give up on Main alone: Other is still
// shown.
TEST(HostileCache, SubfolderThatIsALinkIsNeitherEmptiedNorFilled)
{
    TickerNetwork net;
    const Home home(net.root.path());
    const fs::path main = net.AddFolder("Main");
    WriteItem(main, ItemFile(kStem).Text("alpha"));
    net.Stamp(main, 0);
    const fs::path other = net.AddFolder("Other");
    WriteItem(other, ItemFile("20260312080000100").Text("other news"));
    net.Stamp(other, 0);
    // No reload has run yet, so the name is still free in the cache and the ticker meets the link
    // on its very first collection.
    fs::create_directory_symlink(home.documents, net.Cached("Main"));

    veltrune::test::CollectionLog log;
    net.Reload();
    net.Reload();
    const std::string said = log.text();

    home.ExpectUntouched();
    EXPECT_TRUE(fs::is_symlink(net.Cached("Main")));
    EXPECT_EQ(net.Shown(), std::multiset<std::string>{"other news"});
    EXPECT_EQ(Count(said, "news folder \"Main\""), 1) << said;
    // Together with the count above, this proves that the single message of both reloads is about
    // Main and that Other caused none.
    EXPECT_EQ(Count(said, "news folder"), 1) << said;
}

TEST(HostileCache, CachedEntriesThatAreLinksAreReplacedByRealCopies)
{
    TickerNetwork net;
    const Home home(net.root.path());
    const fs::path main = net.AddFolder("Main");
    const fs::path item = WriteItem(main, ItemFile(kStem).Text("alpha"));
    net.Stamp(main, 0);
    net.Reload();
    const fs::path cached = net.Cached("Main") / (kStem + ".txt");
    fs::remove(cached);
    fs::create_symlink(home.diary, cached);
    fs::create_symlink(home.todo, net.Cached("Main") / "20260101000000000.txt");
    fs::remove(net.Cached("Main") / "lastupdate.txt");
    fs::create_symlink(home.notes, net.Cached("Main") / "lastupdate.txt");

    net.Reload();
    home.ExpectUntouched();
    EXPECT_FALSE(fs::is_symlink(cached));
    EXPECT_EQ(ReadFile(cached), ReadFile(item));
    EXPECT_FALSE(fs::is_symlink(net.Cached("Main") / "lastupdate.txt"));
    EXPECT_EQ(Names(net.Cached("Main")), (std::set<std::string>{std::string(ticker::kTrustRecordName), kStem + ".txt", "lastupdate.txt"}));
    EXPECT_EQ(ReadFolderStatus(net.Cached("Main")), "ONLINE");
    EXPECT_EQ(net.Shown(), std::multiset<std::string>{"alpha"});
}

// An online folder whose item changed on the share while the user's disk is full: the old copy
// stays and is shown tagged offline, since it may no longer be the server's, and the ticker
// says so once; with room again, the change arrives.
void ExpectFullDiskKeepsTheOldCopy(TickerNetwork& net, const fs::path& main,
                                   const std::function<void()>& fillDisk,
                                   const std::function<void()>& freeDisk)
{
    const fs::path cached = CachedIn(net, "Main") / (kStem + ".txt");
    const std::string before = ReadFile(cached);
    WriteItem(main, ItemFile(kStem).Text("alpha, edited at length"));
    net.Stamp(main, 10);

    fillDisk();
    veltrune::test::CollectionLog log;
    net.Reload();
    net.Reload();
    const std::string said = log.text();
    EXPECT_EQ(ReadFile(cached), before);
    // The status in the cache's stamp stays as it was: "OFFLINE" is longer than "ONLINE", and
    // a full disk has no room for the difference.
    EXPECT_EQ(net.Shown(), std::multiset<std::string>{"(offline) alpha"});
    EXPECT_EQ(Count(said, "news folder \"Main\""), 1) << said;
    // The system's own words for the error, in the user's language.
    const std::string noSpace = std::make_error_code(std::errc::no_space_on_device).message();
    EXPECT_NE(said.find(noSpace), std::string::npos) << said;

    freeDisk();
    log.Clear();
    net.Reload();
    // Once more when it is over, and the failure not again.
    EXPECT_EQ(Count(log.text(), "news folder"), 1) << log.text();
    EXPECT_EQ(Count(log.text(), "news folder \"Main\": the local cache is updated again"), 1)
        << log.text();
    EXPECT_EQ(net.Shown(), std::multiset<std::string>{"alpha, edited at length"});
    EXPECT_EQ(ReadFolderStatus(CachedIn(net, "Main")), "ONLINE");
}

TEST(FullDisk, OldCopyStaysTaggedOffline)
{
    TickerNetwork net;
    const fs::path main = net.AddFolder("Main");
    WriteItem(main, ItemFile(kStem).Text("alpha"));
    net.Stamp(main, 0);
    net.Reload();
    ASSERT_EQ(net.Shown(), std::multiset<std::string>{"alpha"});

    std::optional<FullDiskWriter> full;
    ExpectFullDiskKeepsTheOldCopy(
        net, main, [&] { full.emplace(); }, [&] { full.reset(); });
}

TEST(FullDisk, OldCopyStaysTaggedOfflineOnARealFullFileSystem)
{
    SmallTmpfs disk(256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no small tmpfs: " << disk.reason();
    TickerNetwork net;
    net.dm.config.cacheFolder = disk.path().string() + "/";
    const fs::path main = net.AddFolder("Main");
    WriteItem(main, ItemFile(kStem).Text("alpha"));
    net.Stamp(main, 0);
    net.Reload();
    ASSERT_EQ(net.Shown(), std::multiset<std::string>{"alpha"});

    ExpectFullDiskKeepsTheOldCopy(
        net, main, [&] { disk.Fill(); }, [&] { fs::remove(disk.path() / "filler"); });
}

// A folder whose server answers again while the disk is too full to take its news in: its items
// stay tagged offline until the cache has them, then lose the tag.
TEST(FullDisk, AFolderBackOnlineIsCurrentOnceTheCacheHasItsNews)
{
    TickerNetwork net;
    const fs::path main = net.AddFolder("Main");
    WriteItem(main, ItemFile(kStem).Text("alpha"));
    net.Stamp(main, 0);
    net.Reload();
    fs::rename(main / "lastupdate.txt", net.root / "aside.txt");
    net.Reload();
    ASSERT_EQ(net.Shown(), std::multiset<std::string>{"(offline) alpha"});

    fs::rename(net.root / "aside.txt", main / "lastupdate.txt");
    net.Stamp(main, 20);
    std::optional<FullDiskWriter> full(std::in_place);
    testing::internal::CaptureStderr();
    net.Reload();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFolderStatus(net.Cached("Main")), "OFFLINE");
    EXPECT_EQ(net.Shown(), std::multiset<std::string>{"(offline) alpha"});

    full.reset();
    testing::internal::CaptureStderr();
    net.Reload();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFolderStatus(net.Cached("Main")), "ONLINE");
    EXPECT_EQ(net.Shown(), std::multiset<std::string>{"alpha"});
}

// The cache changing under a running ticker: removed whole by a clean-up script or a profile
// reset, it is made again at the next collection; made read-only, its news shows tagged offline
// until it takes the server's news in again.
TEST(ChangedCache, ARemovedCacheIsMadeAgainAndAReadOnlyOneTagsItsNewsOffline)
{
    TickerNetwork net;
    const fs::path main = net.AddFolder("Main");
    WriteItem(main, ItemFile(kStem).Text("alpha"));
    net.Stamp(main, 0);
    fs::remove_all(net.AddFolder("Gone"));
    net.Reload();
    ASSERT_EQ(net.Shown(), std::multiset<std::string>{"alpha"});
    EXPECT_EQ(net.foldersToRetry, 0) << "a missing folder waits for its administrator";

    const fs::path cacheRoot = net.Cached("Main").parent_path();
    fs::remove_all(cacheRoot);
    net.Reload();
    EXPECT_TRUE(fs::is_directory(net.Cached("Main")));
    EXPECT_EQ(net.Shown(), std::multiset<std::string>{"alpha"});

    WriteItem(main, ItemFile(kStem).Text("alpha, edited"));
    net.Stamp(main, 10);
    {
        const veltrune::test::LockedFolder readOnly(net.Cached("Main"));
        veltrune::test::CollectionLog log;
        net.Reload();
        if (net.Shown() == std::multiset<std::string>{"alpha, edited"})
            GTEST_SKIP() << "the cache folder could not be made read-only here";
        EXPECT_EQ(net.Shown(), std::multiset<std::string>{"(offline) alpha"});
        EXPECT_EQ(net.foldersToRetry, 0) << "asking the server again mends no cache";
        EXPECT_EQ(log.Count("news folder \"Main\""), 1) << log.text();
        EXPECT_NE(log.text().find(net.Cached("Main").string()), std::string::npos) << log.text();
    }
    net.Reload();
    EXPECT_EQ(net.Shown(), std::multiset<std::string>{"alpha, edited"});
}

// A change marker written in capitals, as by hand on the file server, counts as the folder's.
TEST(ChangedCache, AChangeMarkerInCapitalsIsTheFoldersMarker)
{
    TickerNetwork net;
    const fs::path main = net.AddFolder("Main");
    WriteItem(main, ItemFile(kStem).Text("alpha"));
    net.Stamp(main, 0);
    fs::rename(main / "lastupdate.txt", main / "LASTUPDATE.TXT");
    net.Reload();
    EXPECT_EQ(net.Shown(), std::multiset<std::string>{"alpha"});
    EXPECT_EQ(ReadFolderStatus(net.Cached("Main")), "ONLINE");
    EXPECT_EQ(Names(net.Cached("Main")), (std::set<std::string>{std::string(ticker::kTrustRecordName), kStem + ".txt", "lastupdate.txt"}));
    net.Reload();
    EXPECT_EQ(net.Shown(), std::multiset<std::string>{"alpha"});
}

TEST(DisplayNames, NamesThatAreNoFolderNameShowTheirItemsInFoldersOfTheirOwn)
{
    TickerNetwork net;
    // One name holds a path separator, two are relative path steps, and one is longer than the 255
    // bytes common file systems allow. "IT%2FOps" is what percent-escaping "IT/Ops" would give, so
    // a simple escape would put both in one folder.
    const std::vector<std::string> names = {"IT/Ops", "..", std::string(300, 'L'), "IT%2FOps", "."};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const fs::path server = net.root / "server" / std::to_string(i);
        fs::create_directories(server);
        // Sixteen digits plus the index make a full stem, as in 20260310080000103 for index 3;
        // this works for up to ten names.
        WriteItem(
            server,
            ItemFile("2026031008000010" + std::to_string(i)).Text("news " + std::to_string(i)));
        net.Stamp(server, 0);
        // Configured by hand, since AddFolder would also use the odd name as the path on the
        // server. Here only the display name is odd and the share is a plain numbered folder.
        net.dm.config.dirNames.push_back(names[i]);
        net.dm.config.dirPaths.push_back(server.string());
        ++net.dm.config.dirCount;
    }

    net.Reload();
    net.Reload();
    EXPECT_EQ(net.Shown(),
              (std::multiset<std::string>{"news 0", "news 1", "news 2", "news 3", "news 4"}));
    // A cache folder built from ".." unchanged would be this root, so stray items or a marker
    // would appear here beside the two expected names.
    EXPECT_EQ(Names(net.root.path()), (std::set<std::string>{"cache", "server"}));
    std::set<std::string> folders;
    for (const std::string& name : names) {
        folders.insert(ticker::CacheFolderName(name));
        EXPECT_EQ(ReadFolderStatus(net.root / "cache" / ticker::CacheFolderName(name)), "ONLINE");
    }
    EXPECT_EQ(Names(net.root / "cache"), folders);
}

// 26 million short lines in one 100 MB item file: skipped unread by the ticker, whether it sits
// on the share or already in the cache, and by the manager. The time is printed, not judged.
TEST(OversizedItem, IsSkippedUnreadByTickerAndManager)
{
    TickerNetwork net;
    const fs::path main = net.AddFolder("Main");
    WriteItem(main, ItemFile(kStem).Text("alpha"));
    const std::string huge = "20260311080000100.txt";
    veltrune::test::WriteShortLines(main / huge, 100 * 1024 * 1024);
    net.Stamp(main, 0);
    // A folder out of reach whose cache holds the same file, as an older ticker copied it.
    const fs::path desk = net.AddFolder("Desk");
    WriteItem(desk, ItemFile("20260312080000100").Text("desk news"));
    net.Stamp(desk, 0);
    net.Reload();
    // Done after the reload that filled Desk's cache: losing the marker takes the folder offline,
    // so the next reload has to work from the cached files, the huge one among them.
    fs::remove(desk / "lastupdate.txt");
    // A hard link puts the file into the cache without writing another 100 MB, and unlike a
    // symbolic link it is an ordinary file to the ticker. It needs share and cache on one file
    // system, which the common root provides.
    fs::create_hard_link(main / huge, net.Cached("Desk") / huge);

    const MemoryGrowth tickerMemory;
    auto start = std::chrono::steady_clock::now();
    net.Reload();
    const double tickerSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::size_t tickerGrowth = tickerMemory.bytes();
    EXPECT_EQ(net.Shown(), (std::multiset<std::string>{"alpha", "(offline) desk news"}));
    EXPECT_FALSE(fs::exists(net.Cached("Main") / huge));
    // The limit equals the file's size, so holding the whole file in memory, even without
    // splitting it into lines, would fail.
    EXPECT_LT(tickerGrowth, 100u * 1024 * 1024);

    // A fresh measurement, so that memory the ticker took is not counted against the manager.
    const MemoryGrowth managerMemory;
    start = std::chrono::steady_clock::now();
    manager::NewsList list;
    list.FileSearch(main);
    const double managerSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::size_t managerGrowth = managerMemory.bytes();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.entry(0).fileName, kStem + ".txt");
    EXPECT_LT(managerGrowth, 100u * 1024 * 1024);

    std::printf("100 MB item file of 4-byte lines: ticker reload %.3f s, memory +%.1f MB; "
                "manager listing %.3f s, memory +%.1f MB\n",
                tickerSeconds, tickerGrowth / 1048576.0, managerSeconds, managerGrowth / 1048576.0);
}

} // namespace
