// The manager's data module: configServer.ini beside the program under the administrator's, and
// what it reports when the file is nowhere.
#include "manager/dataModule.h"
#include "common/serverConfig.h"
#include "tests/support/capturedLog.h"
#include "tests/support/scriptedPrompt.h"
#include "tests/support/testSupport.h"

#include <gtest/gtest.h>

using namespace veltrune;
using namespace veltrune::manager;
using veltrune::test::CapturedLog;
using veltrune::test::TempDir;

namespace {

TEST(ManagerDataModule, AMissingServerConfigurationIsReportedOnceWithEveryPlaceLookedAt)
{
    TempDir program;
    TempDir admin;
    ScriptedPrompt prompt;
    CapturedLog log;
    // Both folders exist but are empty. The program's folder is passed first and the
    // administrator's second, the order in which the report lists them.
    Tdm dm(program.path().string(), admin.path().string());
    const SettingsReport report = dm.Load();
    EXPECT_FALSE(report);
    EXPECT_EQ(report.error.toStdString(),
              "ERROR - Cannot find \"configServer.ini\"\n\nLooked for:\n" +
                  (program / "configServer.ini").string() + "\n" +
                  (admin / "configServer.ini").string());
    // Load() only returns the error text. If it also opened a box, the user would see the same
    // message twice.
    EXPECT_TRUE(prompt.messages.isEmpty()) << "the program's start-up shows the box";
    // Must be an ASSERT, since the checks below take the first log line and there would be none if
    // nothing had been logged.
    ASSERT_EQ(log.containing("settings not found").size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith("settings: "));
    EXPECT_TRUE(log.lines().first().contains(
        QString::fromStdString((admin / "configServer.ini").string())));
}

TEST(ManagerDataModule, TheAdministratorsFileOverridesTheShippedOneKeyByKey)
{
    TempDir program;
    TempDir admin;
    const auto one = program / "one";
    const auto two = program / "two";
    std::filesystem::create_directories(one);
    std::filesystem::create_directories(two);
    // Unix line ends in one file, Windows ones in the other: both read alike.
    program.write("configServer.ini", "[directories]\nconfiguration=/shipped\ndir1Name=One\n"
                                      "dir1Path=" +
                                          one.string() + "\ndir2Name=\ndir2Path=\n");
    // The administrator's folder named here was never created, so the shipped file is read alone
    // and gives the baseline for the merge below.
    Tdm shippedOnly(program.path().string(), (admin / "none").string());
    ASSERT_TRUE(shippedOnly.Load());
    EXPECT_EQ(shippedOnly.configFolder(), "/shipped");

    // Each key here tests a different case: configuration replaces the shipped value, dir1Name is
    // present but empty, dir1Path is left out, and the second slot fills values the shipped file
    // left blank.
    admin.write("configServer.ini", "[directories]\r\nconfiguration=/office\r\ndir1Name=\r\n"
                                    "dir2Name=Two\r\ndir2Path=" +
                                        two.string() + "\r\n");
    Tdm dm(program.path().string(), admin.path().string());
    ASSERT_TRUE(dm.Load());
    EXPECT_EQ(dm.configFolder(), "/office");
    // Slot 1 is put together from the shipped name and path, slot 2 from the administrator's. With
    // only the shipped file, the second slot would have had neither name nor path.
    const std::vector<SlotEntry> entries = ManagerFolderList(dm.serverConfig());
    // Stops the test before the entries are indexed if a slot was lost in the merge.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "1. One") << "an empty value lets the shipped one show through";
    EXPECT_EQ(entries[1].text, "2. Two");
    EXPECT_EQ(entries[1].path, two.string());
}

// Loading fails only when neither file is found. With nothing in the program's folder, the
// administrator's file supplies the settings and the missing shipped one is not reported as an
// error.
TEST(ManagerDataModule, TheAdministratorsFileAloneIsEnough)
{
    TempDir program;
    TempDir admin;
    admin.write("configServer.ini", "[directories]\nconfiguration=/office\n");
    Tdm dm(program.path().string(), admin.path().string());
    EXPECT_TRUE(dm.Load());
    EXPECT_EQ(dm.configFolder(), "/office");
}

} // namespace
