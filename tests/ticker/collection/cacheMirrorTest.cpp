// One cache subfolder against what earlier tickers left in it: temporaries of killed writes, and
// copies that kept the share's modes.
#include "ticker/collection/cacheMirror.h"
#include "common/fileAccess.h"
#include "tests/support/newsFixture.h"
#include "tests/support/testSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <thread>

using namespace veltrune;
using namespace veltrune::ticker;
using veltrune::test::FileNames;
using veltrune::test::ItemFile;
using veltrune::test::TempDir;
using veltrune::test::WriteItem;
namespace fs = std::filesystem;

namespace {

mode_t ModeOf(const fs::path& file)
{
    struct stat status
    {
    };
    EXPECT_EQ(lstat(file.c_str(), &status), 0) << file;
    return status.st_mode & 07777;
}

struct Mirror
{
    Mirror()
    {
        WriteItem(server, ItemFile("item").Text("news"));
        EXPECT_TRUE(WriteLastUpdate(server, "20260314120000000"));
        fs::create_directories(cache);
    }

    TempDir root;
    fs::path server = root / "server";
    fs::path cache = root / "cache" / "Main";
};

// Temporaries of writes that a killed ticker left go once they are older than any copy takes;
// fresh ones (a write under way) and everything that is not one of ours stay.
TEST(CacheMirror, RemovesOnlyItsOwnAbandonedTemporaries)
{
    Mirror net;
    const std::set<std::string> others = {"notes.dat",
                                          ".hidden",
                                          ".item.txt.tmp",
                                          "item.txt.Ab12Cd",
                                          ".lastupdate.txt.A-12Cd",
                                          ".photo.jpg.Ab12Cd",
                                          ".item.txt.Ab12Cd.bak"};
    for (const std::string& name : others)
        net.root.write("cache/Main/" + name, "someone else's");
    fs::create_directory(net.cache / ".folder.txt.Ab12Cd");
    fs::create_symlink(net.server / "item.txt", net.cache / ".link.txt.Ab12Cd");
    net.root.write("cache/Main/.20260314120000000.txt.Xy9Zq1", "half a copy");
    net.root.write("cache/Main/.lastupdate.txt.k3LmN0", "half a stamp");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    net.root.write("cache/Main/.item.txt.Fresh1", "a copy under way");

    CacheMirror cache(net.root / "cache", "Main");
    cache.SetAbandonedTemporaryAge(std::chrono::seconds(1));
    cache.CopyFrom(net.server, kNewsFilePattern);
    EXPECT_EQ(cache.temporariesRemoved(), 2);
    std::set<std::string> expected = others;
    expected.insert({".folder.txt.Ab12Cd", ".link.txt.Ab12Cd", ".item.txt.Fresh1", "item.txt",
                     "lastupdate.txt"});
    EXPECT_EQ(FileNames(net.cache), expected);
}

TEST(CacheMirror, TemporaryNamesAreToldApartFromOtherDotFiles)
{
    struct Case
    {
        std::string name;
        std::optional<std::string> stem;
    };
    const Case cases[] = {
        {".item.txt.Ab12Cd", "item.txt"},
        {".a.b.Zz9Zz9", "a.b"},
        {"." + std::string(200, 'x') + ".abcdef", std::string(200, 'x')},
        {"." + std::string(201, 'x') + ".abcdef", std::nullopt},
        {"..abcdef", std::nullopt},
        {".item.txt.Ab12C", std::nullopt},
        {".item.txt.Ab12C-", std::nullopt},
        {"item.txt.Ab12Cd", std::nullopt},
        {".item.txtAb12Cde", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<std::string_view> stem = TemporaryFileStem(c.name);
        EXPECT_EQ(stem ? std::optional<std::string>(*stem) : std::nullopt, c.stem) << c.name;
    }
}

// An earlier ticker gave its copies the share's modes: the next look at the folder takes away
// what a copy of ours never has, also from copies that are up to date.
TEST(CacheMirror, CopiesWithTheSharesModesGetTheOrdinaryMode)
{
    Mirror net;
    CacheMirror first(net.root / "cache", "Main");
    first.CopyFrom(net.server, kNewsFilePattern);
    ASSERT_EQ(first.itemFilesCopied(), 1);
    for (const mode_t legacy : {04755, 02775, 0777}) {
        SCOPED_TRACE(legacy);
        ASSERT_EQ(chmod((net.cache / "item.txt").c_str(), legacy), 0);
        CacheMirror cache(net.root / "cache", "Main");
        cache.CopyFrom(net.server, kNewsFilePattern);
        EXPECT_EQ(cache.itemFilesCopied(), 0);
        EXPECT_EQ(ModeOf(net.cache / "item.txt") & ~OrdinaryFileMode(), 0u);
        EXPECT_EQ(ModeOf(net.cache / "item.txt") & 0600, 0600u);
    }
}

} // namespace
