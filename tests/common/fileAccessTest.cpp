// Writing into folders that others can write: links at a file's name, full disks, and reads
// with a bound.
#include "common/fileAccess.h"
#include "common/iniFile.h"
#include "tests/support/hostileFiles.h"
#include "tests/support/testSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sys/stat.h>

using namespace veltrune;
using veltrune::test::FileNames;
using veltrune::test::FullDiskWriter;
using veltrune::test::ReadFile;
using veltrune::test::SmallTmpfs;
using veltrune::test::TempDir;
namespace fs = std::filesystem;

namespace {

// A share holding a link planted by another editor: to a file of the writer's own, to a file
// that does not exist yet, and to a folder.
TEST(LinkAtTheName, IsReplacedAndWhatItPointsAtStaysUntouched)
{
    struct Case
    {
        const char* what;
        bool targetExists;
        // Tested before targetExists in both chains of conditions below, so the folder row, which
        // sets both flags, never has alias text written or compared.
        bool targetIsFolder;
    };
    for (const Case& c :
         {Case{"a file of the writer's", true, false}, Case{"a file not there yet", false, false},
          Case{"a folder", true, true}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path home = dir / "home";
        fs::create_directories(home);
        const fs::path target = home / "bashrc";
        if (c.targetIsFolder)
            fs::create_directory(target);
        else if (c.targetExists)
            dir.write("home/bashrc", "alias ll='ls -l'\n");
        fs::create_directories(dir / "share");
        const fs::path file = dir / "share" / "lastupdate.txt";
        // A link can name a path that does not exist, so in the second case it dangles; a write
        // that followed it would create bashrc in the home folder.
        fs::create_symlink(target, file);

        // The arguments run file, section, value, key: the value stands before the key.
        ASSERT_TRUE(WriteIniValue(file, "info", "20260314120000000", "date"));
        EXPECT_FALSE(fs::is_symlink(file));
        // The new file holds the one key: nothing of what the link pointed at was read into it.
        EXPECT_EQ(ReadFile(file), "[info]\r\ndate=20260314120000000\r\n");
        if (c.targetIsFolder)
            EXPECT_TRUE(FileNames(target).empty());
        else if (c.targetExists)
            EXPECT_EQ(ReadFile(target), "alias ll='ls -l'\n");
        else
            EXPECT_FALSE(fs::exists(target));
        EXPECT_EQ(FileNames(dir / "share"), std::set<std::string>{"lastupdate.txt"});
    }
}

TEST(LinkAtTheName, IsFollowedOnlyWhenTheWriterSaysSo)
{
    TempDir dir;
    const auto target = dir.write("etc/configTicker.ini", "[settings]\r\nspeed=slow\r\n");
    fs::create_directory(dir / "program");
    const fs::path link = dir / "program" / "configTicker.ini";
    fs::create_symlink(target, link);

    ASSERT_TRUE(WriteIniValue(link, "settings", "fast", "speed", LinkPolicy::Follow));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "[settings]\r\nspeed=fast\r\n");

    // The same link with no policy argument: a plain file takes its name. The target still says
    // fast from the step before, so ultra went only to the new file.
    ASSERT_TRUE(WriteIniValue(link, "settings", "ultra", "speed"));
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(link), "[settings]\r\nspeed=ultra\r\n");
    EXPECT_EQ(ReadFile(target), "[settings]\r\nspeed=fast\r\n");
}

// Gives the permission bits plus the setuid, setgid and sticky bits. lstat does not follow links,
// so a link at the name would show its own mode and not its target's.
mode_t ModeOf(const fs::path& file)
{
    // The word struct is needed because a function is named stat too. The empty braces zero the
    // fields, so a failed lstat gives mode 0 and not a random one.
    struct stat status
    {
    };
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with a
    // result cannot do.
    EXPECT_EQ(lstat(file.c_str(), &status), 0) << file;
    return status.st_mode & 07777;
}

// Shared files keep what editors set on them, but never the bits that make a program run as
// its owner or its group.
TEST(Replace, KeepsThePermissionsOfTheFileItReplaces)
{
    for (const mode_t mode : {0640, 0664, 04755, 02775}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        const auto file = dir.write("links.ini", "[links]\r\n");
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        ASSERT_TRUE(ReplaceFileAtomically(file, "[links]\r\nlinkName1=x\r\n"));
        // The mask drops the special bits: 04755 becomes 0755 and 02775 becomes 0775, while 0640
        // stays 0640.
        EXPECT_EQ(ModeOf(file), mode & 0777);
    }
}

// A new file takes a free name or none: whatever holds the name (a file, a link, even a
// dangling one, a folder) stays as it was, and no temporary is left behind.
TEST(Create, TakesOnlyAFreeNameAndLeavesNoTemporary)
{
    TempDir dir;
    std::error_code error;
    const Folder folder = Folder::Open(dir.path(), error);
    ASSERT_FALSE(error);
    // Create returns an error code, so false means success here.
    EXPECT_FALSE(folder.Create("new.txt", "mine"));
    EXPECT_EQ(ReadFile(dir / "new.txt"), "mine");

    dir.write("other.txt", "another desk's");
    // A check for existence that follows links would call this name free, as its target is
    // missing.
    fs::create_symlink(dir / "nowhere", dir / "dangling.txt");
    fs::create_directory(dir / "folder.txt");
    // The first name was made by Create itself above: a second call does not overwrite even the
    // caller's own file.
    for (const std::string name : {"new.txt", "other.txt", "dangling.txt", "folder.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(folder.Create(name, "mine again"), std::errc::file_exists);
    }
    EXPECT_EQ(ReadFile(dir / "new.txt"), "mine");
    EXPECT_EQ(ReadFile(dir / "other.txt"), "another desk's");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_EQ(FileNames(dir.path()),
              (std::set<std::string>{"dangling.txt", "folder.txt", "new.txt", "other.txt"}));
}

// A copy is the copier's own file: the ordinary mode of its files, whatever mode the source or
// an older copy had.
TEST(CopyFileTo, GivesTheCopyTheOrdinaryMode)
{
    // The mode expected below is checked first: no special and no execute bits here, and on the
    // next line read and write for the owner.
    ASSERT_EQ(OrdinaryFileMode() & 07111, 0u);
    ASSERT_EQ(OrdinaryFileMode() & 0600, 0600u);
    for (const mode_t shared : {04755, 02775, 0666, 0777}) {
        // Each shared mode runs twice, with no copy in the cache and then over an older copy
        // carrying that same mode, so bits could leak in from either file.
        for (const std::optional<mode_t> older :
             {std::optional<mode_t>(), std::optional<mode_t>(shared)}) {
            SCOPED_TRACE(testing::Message() << std::oct << shared << (older ? " over a copy" : ""));
            TempDir dir;
            const auto source = dir.write("share/item.txt", "[info]\r\npriority=1\r\n");
            ASSERT_EQ(chmod(source.c_str(), shared), 0);
            if (older) {
                const auto copy = dir.write("cache/item.txt", "[info]\r\n");
                ASSERT_EQ(chmod(copy.c_str(), *older), 0);
            }
            fs::create_directories(dir / "cache");
            std::error_code error;
            const Folder share = Folder::Open(dir / "share", error);
            const Folder cache = Folder::Open(dir / "cache", error);
            ASSERT_FALSE(error);
            ASSERT_EQ(share.CopyFileTo("item.txt", cache, 1024), std::error_code());
            EXPECT_EQ(ReadFile(dir / "cache/item.txt"), "[info]\r\npriority=1\r\n");
            EXPECT_EQ(ModeOf(dir / "cache/item.txt"), OrdinaryFileMode());
        }
    }
}

TEST(Replace, WritesTheOrdinaryModeInAFolderOfTheUsersOwnCopies)
{
    TempDir dir;
    const auto file = dir.write("lastupdate.txt", "[info]\r\n");
    ASSERT_EQ(chmod(file.c_str(), 04777), 0);
    std::error_code error;
    Folder folder = Folder::Open(dir.path(), error);
    // Set before the Replace it is meant for. The old file's 04777 then has no say, whereas
    // ReplaceFileAtomically in the test further up keeps the lower nine bits.
    folder.UseOrdinaryModes();
    ASSERT_EQ(folder.Replace("lastupdate.txt", "[info]\r\nstatus=ONLINE\r\n"), std::error_code());
    EXPECT_EQ(ModeOf(file), OrdinaryFileMode());
}

// The disk fills up while a file is replaced: the old file stays whole and no temporary is
// left behind, whether the disk is simulated or a real small file system.
void ExpectFailedWriteKeepsTheOldFile(const fs::path& folder)
{
    // The caller must have written item.txt with newsDate=old before the space ran out; this
    // function only tries to replace it.
    const fs::path file = folder / "item.txt";
    std::error_code failure;
    EXPECT_FALSE(ReplaceFileAtomically(file, "[info]\r\nnewsDate=new and longer\r\n",
                                       LinkPolicy::Replace, &failure));
    EXPECT_EQ(failure, std::errc::no_space_on_device);
    EXPECT_EQ(ReadFile(file), "[info]\r\nnewsDate=old\r\n");
    std::set<std::string> names = FileNames(folder);
    // Erasing a name that is not in the set does nothing, so the same check serves a folder with a
    // filler file and one without.
    names.erase("filler");
    EXPECT_EQ(names, std::set<std::string>{"item.txt"});
}

TEST(FullDisk, FailedWriteKeepsTheOldFile)
{
    TempDir dir;
    // Written before FullDiskWriter exists, while there is still room for it.
    ASSERT_TRUE(ReplaceFileAtomically(dir / "item.txt", "[info]\r\nnewsDate=old\r\n"));
    FullDiskWriter full;
    ExpectFailedWriteKeepsTheOldFile(dir.path());
    // Shows that the simulated disk did refuse a write, so the test cannot pass without the
    // simulation taking part.
    EXPECT_GT(full.refused, 0);
}

TEST(FullDisk, FailedWriteKeepsTheOldFileOnARealFullFileSystem)
{
    SmallTmpfs disk(64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no small tmpfs: " << disk.reason();
    ASSERT_TRUE(ReplaceFileAtomically(disk.path() / "item.txt", "[info]\r\nnewsDate=old\r\n"));
    // Filled only once the old item is in place, or there would be nothing to keep.
    disk.Fill();
    ExpectFailedWriteKeepsTheOldFile(disk.path());
}

TEST(FullDisk, OverwriteInPlaceTakesNoNewSpaceAndRefusesLongerText)
{
    TempDir dir;
    std::error_code error;
    const Folder folder = Folder::Open(dir.path(), error);
    ASSERT_FALSE(error);
    ASSERT_FALSE(folder.Replace("lastupdate.txt", "status=OFFLINE\r\n"));
    FullDiskWriter full;
    // The file holds 16 bytes and the new text 15, so it fits into the space the file already has,
    // full disk or not.
    EXPECT_EQ(folder.Overwrite("lastupdate.txt", "status=ONLINE\r\n"), std::error_code());
    EXPECT_EQ(ReadFile(dir / "lastupdate.txt"), "status=ONLINE\r\n");
    // The 16 bytes that were there at first no longer fit: what counts is the file's present
    // length, 15.
    EXPECT_EQ(folder.Overwrite("lastupdate.txt", "status=OFFLINE\r\n"),
              std::errc::no_space_on_device);
    EXPECT_EQ(ReadFile(dir / "lastupdate.txt"), "status=ONLINE\r\n");

    fs::create_symlink(dir / "lastupdate.txt", dir / "link.txt");
    // ELOOP, the error of an open that refuses to follow a link at the last name.
    EXPECT_EQ(folder.Overwrite("link.txt", "x"), std::errc::too_many_symbolic_link_levels);
}

TEST(Folder, SubfolderThatIsALinkOrAFileIsNotOpened)
{
    TempDir dir;
    fs::create_directories(dir / "cache");
    fs::create_directories(dir / "Documents");
    fs::create_directory_symlink(dir / "Documents", dir / "cache" / "Linked");
    dir.write("cache/File", "x");
    std::error_code error;
    const Folder cache = Folder::Open(dir / "cache", error);
    ASSERT_FALSE(error);

    // The true argument asks for a missing subfolder to be made, as New shows below; it does not
    // make a link acceptable, even one to a real folder.
    EXPECT_FALSE(cache.Subfolder("Linked", true, error).isOpen());
    EXPECT_EQ(error, std::errc::too_many_symbolic_link_levels);
    EXPECT_FALSE(cache.Subfolder("File", true, error).isOpen());
    EXPECT_EQ(error, std::errc::not_a_directory);
    // None of these is one plain name: the parent, the folder itself, a path of two steps, and
    // nothing. The invalid_argument code shows that the name is refused as such; looking up a/b
    // would have found no such file.
    for (const char* name : {"..", ".", "a/b", ""}) {
        EXPECT_FALSE(cache.Subfolder(name, true, error).isOpen()) << name;
        EXPECT_EQ(error, std::errc::invalid_argument);
    }
    EXPECT_TRUE(cache.Subfolder("New", true, error).isOpen());
    EXPECT_TRUE(fs::is_directory(dir / "cache" / "New"));
    EXPECT_TRUE(FileNames(dir / "Documents").empty());
}

TEST(BoundedRead, RefusesLargerFilesUnreadAndNeverBlocksOnAPipe)
{
    TempDir dir;
    const auto exact = dir.write("exact.txt", std::string(100, 'x'));
    const auto larger = dir.write("larger.txt", std::string(101, 'x'));
    std::error_code error;
    EXPECT_EQ(ReadFileBounded(exact, 100, error), std::string(100, 'x'));
    EXPECT_FALSE(ReadFileBounded(larger, 100, error));
    EXPECT_EQ(error, std::errc::file_too_large);
    EXPECT_FALSE(IniDocument::Load(larger, 100));
    EXPECT_TRUE(IniDocument::Load(larger));

    // Opening a pipe for reading normally waits for a writer. None comes here, so a blocking open
    // would hang the test.
    ASSERT_EQ(mkfifo((dir / "pipe.txt").c_str(), 0644), 0);
    EXPECT_FALSE(ReadFileBounded(dir / "pipe.txt", 100, error));
    EXPECT_EQ(error, std::errc::invalid_argument);

    // Reading what a listing promised: no more than asked, never through a link, never blocked.
    const Folder folder = Folder::Open(dir.path(), error);
    EXPECT_EQ(folder.ReadAtMost("exact.txt", 101, error), std::string(100, 'x'));
    // Unlike in ReadFileBounded, a larger file is no error here: it is cut, to 50 bytes out of
    // 101.
    EXPECT_EQ(folder.ReadAtMost("larger.txt", 50, error), std::string(50, 'x'));
    // A pipe with no writer reads as empty text, where ReadFileBounded reports invalid_argument.
    EXPECT_EQ(folder.ReadAtMost("pipe.txt", 100, error), std::string());
    fs::create_symlink(exact, dir / "link.txt");
    // The target has 100 bytes and would fit, so the link alone is the reason for the refusal.
    EXPECT_FALSE(folder.ReadAtMost("link.txt", 101, error));
    EXPECT_EQ(error, std::errc::too_many_symbolic_link_levels);
}

} // namespace
