// A news folder that becomes unreachable while the ticker runs, and comes back.
#include "common/iniFile.h"
#include "tests/robustness/newsNetwork.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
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
     [](const fs::path& s) { fs::rename(Aside(s), s); }},
    {"PathTakenByAFile", true,
     [](const fs::path& s) {
         fs::rename(s, Aside(s));
         std::ofstream(s) << "not a folder";
     },
     [](const fs::path& s) {
         fs::remove(s);
         fs::rename(Aside(s), s);
     }},
    {"NoAccessRights", false, [](const fs::path& s) { fs::permissions(s, fs::perms::none); },
     [](const fs::path& s) { fs::permissions(s, fs::perms::owner_all); }},
    {"ChangeMarkerIsAFolder", true,
     [](const fs::path& s) {
         PutStampAside(s);
         fs::create_directory(s / "lastupdate.txt");
     },
     RestoreStamp},
    {"ChangeMarkerIsADanglingLink", true,
     [](const fs::path& s) {
         PutStampAside(s);
         fs::create_symlink(s / "no such file", s / "lastupdate.txt");
     },
     RestoreStamp},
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

    fault.undo(main);
    net.Reload();
    EXPECT_EQ(ReadFolderStatus(net.Cached("Main")), "ONLINE");
    EXPECT_EQ(net.CollectedFrom("Main"),
              (std::set<std::string>{"20260311080000100.txt", "20260313080000100.txt"}));
    EXPECT_EQ(net.Shown(), (std::multiset<std::string>{"beta", "gamma", "other news"}));
    // The status belongs to the cached copy only; the server's marker never gets it.
    EXPECT_EQ(ReadIniValue(main / "lastupdate.txt", "info", "status", ""), "");
}

INSTANTIATE_TEST_SUITE_P(Faults, UnreachableFolder, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) { return info.param.name; });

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
