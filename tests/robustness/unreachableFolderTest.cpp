// A news folder that becomes unreachable while the ticker runs, and comes back; what the ticker
// says about it, once per change.
#include "common/iniFile.h"
#include "tests/robustness/newsNetwork.h"
#include "tests/support/blockingShare.h"
#include "tests/ticker/collection/collectionLog.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <system_error>
#include <thread>
#include <unistd.h>

using namespace veltrune;
using namespace veltrune::robust;
namespace fs = std::filesystem;

namespace {

struct Fault
{
    std::string name;
    bool bitesRoot; // false where root's rights make the fault a no-op
    std::function<void(const fs::path& server)> apply;
    std::function<void(const fs::path& server)> undo;
    std::string said; // what the ticker says of the folder's path
    // A system error the ticker names after `said`, in the system's own words: "(<message>)".
    std::optional<std::errc> error = std::nullopt;
};

fs::path Aside(const fs::path& server)
{
    return server.parent_path() / (server.filename().string() + ".aside");
}

fs::path StampAside(const fs::path& server)
{
    return server / "lastupdate.saved";
}

void PutStampAside(const fs::path& s)
{
    fs::rename(s / "lastupdate.txt", StampAside(s));
}

void RestoreStamp(const fs::path& s)
{
    fs::remove(s / "lastupdate.txt");
    fs::rename(StampAside(s), s / "lastupdate.txt");
}

const Fault kFaults[] = {
    {"RenamedAway", true, [](const fs::path& s) { fs::rename(s, Aside(s)); },
     [](const fs::path& s) { fs::rename(Aside(s), s); }, "does not exist"},
    {"PathTakenByAFile", true,
     [](const fs::path& s) {
         fs::rename(s, Aside(s));
         std::ofstream(s) << "not a folder";
     },
     [](const fs::path& s) {
         fs::remove(s);
         fs::rename(Aside(s), s);
     },
     "does not exist"},
    {"NoAccessRights", false, [](const fs::path& s) { fs::permissions(s, fs::perms::none); },
     [](const fs::path& s) { fs::permissions(s, fs::perms::owner_all); },
     "cannot be read", std::errc::permission_denied},
    {"ChangeMarkerIsAFolder", true,
     [](const fs::path& s) {
         PutStampAside(s);
         fs::create_directory(s / "lastupdate.txt");
     },
     RestoreStamp, "has no lastupdate.txt"},
    {"ChangeMarkerIsADanglingLink", true,
     [](const fs::path& s) {
         PutStampAside(s);
         fs::create_symlink(s / "no such file", s / "lastupdate.txt");
     },
     RestoreStamp, "has no lastupdate.txt"},
};

class UnreachableFolder : public testing::TestWithParam<Fault>
{
};

TEST_P(UnreachableFolder, KeepsTheCacheTaggedOfflineAndRecoversWhenTheFolderReturns)
{
    const Fault& fault = GetParam();
    if (!fault.bitesRoot && geteuid() == 0)
        GTEST_SKIP() << "access rights do not stop root";

    TickerNetwork net;
    const fs::path main = net.AddFolder("Main");
    const fs::path other = net.AddFolder("Other");
    WriteItem(main, ItemFile("20260310080000100").Text("alpha"));
    WriteItem(main, ItemFile("20260311080000100").Text("beta"));
    WriteItem(other, ItemFile("20260312080000100").Text("other news"));
    net.Stamp(main, 0);
    net.Stamp(other, 0);

    net.Reload();
    EXPECT_EQ(ReadFolderStatus(net.Cached("Main")), "ONLINE");
    EXPECT_EQ(net.Shown(), (std::multiset<std::string>{"alpha", "beta", "other news"}));

    // The server changes, and then the ticker loses sight of it before it collects again.
    fs::remove(main / "20260310080000100.txt");
    WriteItem(main, ItemFile("20260313080000100").Text("gamma"));
    net.Stamp(main, 10);
    fault.apply(main);

    veltrune::test::CollectionLog log;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        net.Reload();
        EXPECT_EQ(ReadFolderStatus(net.Cached("Main")), "OFFLINE");
        EXPECT_EQ(ReadFolderStatus(net.Cached("Other")), "ONLINE");
        EXPECT_EQ(net.CollectedFrom("Main"),
                  (std::set<std::string>{"20260310080000100.txt", "20260311080000100.txt"}));
        EXPECT_EQ(net.Shown(),
                  (std::multiset<std::string>{"(offline) alpha", "(offline) beta", "other news"}));
    }

    // Said once, with the path, however many reloads see it.
    const std::string folder = "news folder \"Main\": " + main.string() + " ";
    const std::string said =
        fault.said + (fault.error ? " (" + std::make_error_code(*fault.error).message() + ")" : "");
    EXPECT_EQ(log.Count(folder + said + "; its cached news is shown offline"), 1)
        << log.text();
    EXPECT_EQ(log.Count("news folder"), 1) << log.text();

    fault.undo(main);
    net.Reload();
    EXPECT_EQ(log.Count(folder + "answers again"), 1) << log.text();
    EXPECT_EQ(log.Count("news folder"), 2) << log.text();
    EXPECT_EQ(ReadFolderStatus(net.Cached("Main")), "ONLINE");
    EXPECT_EQ(net.CollectedFrom("Main"),
              (std::set<std::string>{"20260311080000100.txt", "20260313080000100.txt"}));
    EXPECT_EQ(net.Shown(), (std::multiset<std::string>{"beta", "gamma", "other news"}));
    // The status belongs to the cached copy only; the server's marker never gets it.
    EXPECT_EQ(ReadIniValue(main / "lastupdate.txt", "info", "status", ""), "");
}

INSTANTIATE_TEST_SUITE_P(Faults, UnreachableFolder, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) { return info.param.name; });

// A mistyped path and a server that does not answer both show the cached news offline, but the
// ticker tells them apart, and says nothing of a healthy folder. A configuration folder on the
// hung share is said too, with its path.
TEST(UnreachableFolder, AMistypedPathIsToldFromAServerThatDoesNotAnswer)
{
    veltrune::test::BlockingShare share;
    if (!share.available())
        GTEST_SKIP() << share.skipReason();
    TickerNetwork net;
    net.dm.config.folderTimeout = 1;
    const fs::path healthy = net.AddFolder("Healthy");
    WriteItem(healthy, ItemFile("20260312080000100").Text("healthy news"));
    net.Stamp(healthy, 0);
    const fs::path typo = net.root / "server" / "Helathy";
    net.dm.config.dirNames.push_back("Typo");
    net.dm.config.dirPaths.push_back(typo.string());
    const fs::path hung = share.mountPoint() / "news";
    WriteItem(share.backing() / "news", ItemFile("20260313080000100").Text("remote news"));
    net.Stamp(share.backing() / "news", 0);
    net.dm.config.dirNames.push_back("Hung");
    net.dm.config.dirPaths.push_back(hung.string());
    net.dm.config.dirCount = 3;
    const fs::path config = share.mountPoint() / "config";
    fs::create_directories(share.backing() / "config");
    net.dm.config.configFolder = config.string();
    net.dm.config.linksFile = LinksFile(config.string()).string();
    net.dm.config.backcolorFile = BackColorFile(config.string()).string();
    veltrune::test::CollectionLog log;
    net.Reload();

    share.block();
    net.Reload();
    net.Reload();
    EXPECT_EQ(net.Shown(), (std::multiset<std::string>{"healthy news", "(offline) remote news"}));
    EXPECT_EQ(log.Count("news folder \"Typo\": " + typo.string() + " does not exist"), 1)
        << log.text();
    EXPECT_EQ(log.Count("news folder \"Hung\": the server of " + hung.string() +
                        " did not answer within 1 s"),
              1)
        << log.text();
    EXPECT_EQ(log.Count("Healthy"), 0) << log.text();
    EXPECT_EQ(log.Count("configuration folder " + config.string() +
                        ": its server did not answer within 1 s"),
              1)
        << log.text();

    share.unblock();
    for (int k = 0; k < 500 && net.news.folderWorkPending(); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    net.Reload();
    EXPECT_EQ(net.Shown(), (std::multiset<std::string>{"healthy news", "remote news"}));
    EXPECT_EQ(log.Count("news folder \"Hung\": " + hung.string() + " answers again"), 1)
        << log.text();
    EXPECT_EQ(log.Count("news folder"), 3) << log.text();
    EXPECT_EQ(log.Count("configuration folder " + config.string() + " answers again"), 1)
        << log.text();
    EXPECT_EQ(log.Count("configuration folder"), 2) << log.text();
}

// A folder that is out of reach from the first collection on has no cached copy to show; once
// it appears, its items join the strip.
TEST(UnreachableFolder, FolderNeverReachedLeavesNoCacheAndShowsNothing)
{
    TickerNetwork net;
    const fs::path main = net.AddFolder("Main");
    WriteItem(main, ItemFile("20260310080000100").Text("alpha"));
    net.Stamp(main, 0);
    fs::rename(main, Aside(main));
    const fs::path other = net.AddFolder("Other");
    WriteItem(other, ItemFile("20260312080000100").Text("other news"));
    net.Stamp(other, 0);

    net.Reload();
    EXPECT_EQ(net.Shown(), std::multiset<std::string>{"other news"});

    fs::rename(Aside(main), main);
    net.Reload();
    EXPECT_EQ(net.Shown(), (std::multiset<std::string>{"alpha", "other news"}));
}

// The local side can be damaged too: a cache subfolder whose name is taken by a file loses that
// folder's items until the name is free again, and the other folders go on.
TEST(UnreachableFolder, CacheSubfolderTakenByAFileHidesOnlyThatFolder)
{
    TickerNetwork net;
    const fs::path main = net.AddFolder("Main");
    const fs::path other = net.AddFolder("Other");
    WriteItem(main, ItemFile("20260310080000100").Text("alpha"));
    WriteItem(other, ItemFile("20260312080000100").Text("other news"));
    net.Stamp(main, 0);
    net.Stamp(other, 0);
    std::ofstream(net.Cached("Main")) << "in the way";

    net.Reload();
    EXPECT_EQ(net.Shown(), std::multiset<std::string>{"other news"});
    EXPECT_EQ(ReadFolderStatus(net.Cached("Other")), "ONLINE");

    fs::remove(net.Cached("Main"));
    net.Reload();
    EXPECT_EQ(net.Shown(), (std::multiset<std::string>{"alpha", "other news"}));
    EXPECT_EQ(ReadFolderStatus(net.Cached("Main")), "ONLINE");
}

} // namespace
