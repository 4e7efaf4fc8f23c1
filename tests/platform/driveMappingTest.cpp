// Drive V: as a symbolic link.
#include "platform/driveMapping.h"
#include "tests/support/testSupport.h"

#include <gtest/gtest.h>

using namespace veltrune;
using veltrune::test::ReadFile;
using veltrune::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Exercises DriveMapping on real links in temporary folders: Map makes the link V lead to a
// program's folder, Unmap takes it away, and both report through a Result with ok and an error
// text. Either one succeeds without further effect when the wanted state already holds. They act
// on a link that leads to the given target; a folder, a file or a link to somewhere else at V is
// reported and left alone. Existence is checked on the link itself, since a check that follows
// links would overlook a dangling one.
TEST(DriveMapping, MapsAndUnmapsAndBothAreSafeToRepeat)
{
    TempDir dir;
    const fs::path target = dir / "prog" / "Applications";
    fs::create_directories(target);
    const DriveMapping mapping(dir / "V");

    EXPECT_TRUE(mapping.Map(target).ok);
    EXPECT_EQ(fs::read_symlink(dir / "V"), target);
    EXPECT_TRUE(mapping.Map(target).ok);
    EXPECT_TRUE(mapping.IsMappedTo(target));

    EXPECT_TRUE(mapping.Unmap(target).ok);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "V")));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(mapping.Unmap(target).ok);
}

TEST(DriveMapping, PathWithShellCharactersIsOnlyData)
{
    TempDir dir;
    // If this path ever reached a shell, its quotes, substitutions and separators would run touch
    // and leave a file named ran, ran2 or ran3.
    const fs::path program = dir / "my \"apps\" $(touch ran) ;touch ran2 & 'x'`touch ran3`";
    const fs::path target = program / "Applications";
    fs::create_directories(target);
    const fs::path previous = fs::current_path();
    // Those commands use relative names, so the temporary folder has to be the current one for
    // their files to appear where the loop below looks.
    fs::current_path(dir.path());
    const DriveMapping mapping(dir / "V");
    // The results are kept and checked later, so the current folder is restored before any check.
    const bool mapped = mapping.Map(target).ok;
    const bool unmapped = mapping.Map(target).ok && mapping.Unmap(target).ok;
    fs::current_path(previous);

    EXPECT_TRUE(mapped);
    EXPECT_TRUE(unmapped);
    for (const char* name : {"ran", "ran2", "ran3"})
        EXPECT_FALSE(fs::exists(dir / name)) << name;
}

TEST(DriveMapping, RelativeLinkToTheSameFolderCountsAsMapped)
{
    TempDir dir;
    fs::create_directories(dir / "Applications");
    // The link's text is just "Applications", resolved from the folder the link is in. Comparing
    // it with the full target path as text would fail, so the mapping has to compare where the two
    // lead.
    fs::create_directory_symlink("Applications", dir / "V");
    const DriveMapping mapping(dir / "V");
    EXPECT_TRUE(mapping.Map(dir / "Applications").ok);
    EXPECT_TRUE(mapping.Unmap(dir / "Applications").ok);
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(dir / "V")));
}

// Whatever already stands at V that is not our link survives both directions.
struct Obstacle
{
    const char* what;
    // A plain function pointer, so the lambdas that fill it cannot capture anything; the folder
    // comes in as the argument.
    void (*make)(const TempDir&);
};

class DriveMappingObstacle : public testing::TestWithParam<Obstacle>
{
};

TEST_P(DriveMappingObstacle, IsReportedAndLeftAsItWas)
{
    TempDir dir;
    const fs::path target = dir / "Applications";
    fs::create_directories(target);
    GetParam().make(dir);
    // Read without following links, so a link is recorded as a link whether or not its target
    // exists.
    const fs::file_status before = fs::symlink_status(dir / "V");
    const DriveMapping mapping(dir / "V");

    const DriveMapping::Result map = mapping.Map(target);
    EXPECT_FALSE(map.ok);
    // The message has to contain V's path, which tells the user what is in the way.
    EXPECT_NE(map.error.find(mapping.linkPath().string()), std::string::npos) << map.error;
    const DriveMapping::Result unmap = mapping.Unmap(target);
    EXPECT_FALSE(unmap.ok);
    EXPECT_FALSE(unmap.error.empty());

    EXPECT_EQ(fs::symlink_status(dir / "V").type(), before.type());
    // A link to a folder does not enter this branch, because its status was read from the link;
    // both link cases end up in the last one.
    if (fs::is_directory(before)) {
        EXPECT_EQ(ReadFile(dir / "V" / "keep.txt"), "keep");
    } else if (fs::is_regular_file(before)) {
        EXPECT_EQ(ReadFile(dir / "V"), "file");
    } else {
        EXPECT_EQ(fs::read_symlink(dir / "V"), dir / "elsewhere");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DriveMappingObstacle,
    testing::Values(Obstacle{"folder", [](const TempDir& d) { d.write("V/keep.txt", "keep"); }},
                    Obstacle{"file", [](const TempDir& d) { d.write("V", "file"); }},
                    Obstacle{"linkElsewhere",
                             [](const TempDir& d) {
                                 // Here the other folder exists, whereas the next case plants the
                                 // same link without it. A check that follows links would take
                                 // that second one for a free name.
                                 fs::create_directory(d / "elsewhere");
                                 fs::create_directory_symlink(d / "elsewhere", d / "V");
                             }},
                    Obstacle{"danglingLink",
                             [](const TempDir& d) {
                                 fs::create_directory_symlink(d / "elsewhere", d / "V");
                             }}),
    [](const testing::TestParamInfo<Obstacle>& info) { return std::string(info.param.what); });

TEST(DriveMapping, MissingTargetFolderCreatesNoLink)
{
    TempDir dir;
    const DriveMapping mapping(dir / "V");
    // The target was not created. Map has to refuse and name it instead of leaving a link that
    // leads nowhere.
    const DriveMapping::Result result = mapping.Map(dir / "Applications");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("Applications"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "V")));
}

TEST(DriveMapping, DriveVLivesInTheHomeFolder)
{
    TempDir home;
    // HOME belongs to the whole process, so its value is kept and put back before the check; later
    // tests then see the real one.
    const QByteArray previous = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(home.path().string()));
    const fs::path link = DriveMapping::ForDriveV().linkPath();
    qputenv("HOME", previous);
    EXPECT_EQ(link, home / "V");
}

} // namespace
