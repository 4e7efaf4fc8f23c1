// Loading the ticker's configuration: defaults, folder slots, damaged numbers, missing files, the
// layers of the settings files and where the cache goes.
#include "ticker/settings/dataModule.h"
#include "tests/support/capturedLog.h"
#include "tests/support/scriptedPrompt.h"
#include "tests/support/testSupport.h"
#include "common/iniFile.h"
#include "ticker/settings/settingsSchema.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

using namespace veltrune;
using namespace veltrune::ticker;
using veltrune::test::CapturedLog;
using veltrune::test::EnvironmentOverride;
using veltrune::test::ReadFile;
using veltrune::test::TempDir;

namespace {

// Points the local application data folder, the user's cache and configuration folders and the
// administrator's folder into temporary folders for one test.
class DataModuleTest : public ::testing::Test
{
protected:
    // Runs after the overrides below have been set. Only the share folder is made; config and
    // cache are merely named, so a test begins without any settings of the user's.
    DataModuleTest() { std::filesystem::create_directories(data / "share"); }

    // Has no trailing slash, while the loaded folder names end in one; the expectations add it
    // where needed.
    std::string programFolder() const { return program.path().string(); }

    // The folder the ticker is started from, which holds the lowest layer of the settings files.
    TempDir program;
    // Parent of the user's share, config and cache folders, so one temporary folder stands for the
    // whole home.
    TempDir data;
    TempDir admin; // the administrator's folder, /etc/veltrune in the package
    // Collects message boxes, so that a test can check that loading shows none.
    ScriptedPrompt prompt;
    // Gathers lines over the whole test, so a count covers every load made up to that point.
    CapturedLog log;

private:
    static QByteArray Path(const std::filesystem::path& path)
    {
        return QByteArray::fromStdString(path.string());
    }

    // The overrides stand after the temporary folders because their initialisers read those paths,
    // and members are initialised in the order of declaration. They are also undone first, while
    // the folders still exist.
    EnvironmentOverride dataHome_{"XDG_DATA_HOME", Path(data / "share")};
    EnvironmentOverride configHome_{"XDG_CONFIG_HOME", Path(data / "config")};
    EnvironmentOverride cacheHome_{"XDG_CACHE_HOME", Path(data / "cache")};
    EnvironmentOverride adminFolder_{"VELTRUNE_SYSCONFDIR", Path(admin.path())};
};

TEST_F(DataModuleTest, AMissingSettingsFileIsReportedWithWhereItWasLookedForAfterPreparingTheCache)
{
    // Either file missing is enough to end the start. The first round lacks configServer.ini, the
    // second configTicker.ini.
    for (const auto& [present, missing] : {std::pair{"configTicker.ini", "configServer.ini"},
                                           {"configServer.ini", "configTicker.ini"}}) {
        SCOPED_TRACE(present);
        // A new folder for each round: in a shared one, the file of the first round would fill the
        // gap of the second.
        TempDir folder;
        folder.write(present, "[settings]\r\n");
        Tdm dm(folder.path().string());
        const SettingsReport report = dm.LoadConfiguration();
        EXPECT_FALSE(report);
        // The heading names both files whichever is missing; the list of places holds the missing
        // one alone, first beside the program and then in the administrator's folder.
        EXPECT_EQ(report.error.toStdString(),
                  std::string("ERROR - Cannot find \"configTicker.ini and configServer.ini\" , "
                              "application exit\n\nLooked for:\n") +
                      (folder / missing).string() + "\n" + (admin / missing).string());
        // The cache folder is set and made although loading fails, so it has to be prepared before
        // the files are looked for.
        EXPECT_EQ(dm.config.cacheFolder, (data / "share").string() + "/Veltrune Ticker/News/");
        EXPECT_TRUE(std::filesystem::is_directory(dm.config.cacheFolder));
        EXPECT_EQ(dm.config.dirCount, 0);
    }
    EXPECT_TRUE(prompt.messages.isEmpty()) << "the program's start-up shows the box";
    const QStringList lines = log.containing("settings not found");
    // One line from each of the two rounds, in their order, which is why the first names
    // configServer.ini.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("settings: "));
    EXPECT_TRUE(lines[0].contains(QString::fromStdString((admin / "configServer.ini").string())));
}

TEST_F(DataModuleTest, BothFilesMissingNameAllFourPlaces)
{
    // Nothing has been written to either folder, so each of the two files is missing from both its
    // places.
    Tdm dm(programFolder());
    const SettingsReport report = dm.LoadConfiguration();
    for (const auto& place : {program / "configTicker.ini", admin / "configTicker.ini",
                              program / "configServer.ini", admin / "configServer.ini"})
        EXPECT_TRUE(report.error.contains(QString::fromStdString(place.string()))) << place;
}

TEST_F(DataModuleTest, DefaultsApplyToAbsentAndEmptyValues)
{
    // Slots 2 and 5 have a path but no name, and the slots between them are absent. Slot 11 has
    // both and still must not appear, as it lies beyond the slots that are read.
    program.write("configServer.ini", "[directories]\r\ndir2Path=/news/two\r\n"
                                      "dir5Path=/news/five\r\ndir11Path=/news/eleven\r\n"
                                      "dir11Name=Eleven\r\n");
    // These keys are present with nothing after the equals sign, which has to give the same result
    // as leaving them out.
    program.write("configTicker.ini", "[settings]\r\ncase=\r\nshowOfflineNewsText=\r\n"
                                      "update_interval=\r\n[ticker_label]\r\nsize=\r\n");
    Tdm dm(programFolder());
    const SettingsReport report = dm.LoadConfiguration();
    ASSERT_TRUE(report);
    // An empty number counts as absent, not as damaged, so there is nothing to warn about or to
    // log.
    EXPECT_TRUE(report.warnings.isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());

    const tConfigSet& c = dm.config;
    EXPECT_EQ(c.programFolder, programFolder() + "/");
    EXPECT_EQ(c.tickerIniFile, programFolder() + "/configTicker.ini");
    EXPECT_EQ(c.serverIniFile, programFolder() + "/configServer.ini");
    EXPECT_EQ(c.connectionName, "Unnamed Server");
    // Gaps are closed up in the lists, but a default name keeps the number of its slot: slot 5
    // comes second and is still called "Dir No.5".
    EXPECT_EQ(c.dirCount, 2);
    EXPECT_EQ(c.dirNames, (std::vector<std::string>{"Dir No.2", "Dir No.5"}));
    EXPECT_EQ(c.dirPaths, (std::vector<std::string>{"/news/two", "/news/five"}));
    EXPECT_EQ(c.configFolder, "");
    EXPECT_EQ(c.linksFile, "/links.ini");
    EXPECT_EQ(c.backcolorFile, "/backcolor.ini");
    EXPECT_EQ(c.updateInterval, 60);
    // Speed and location have no default at this stage: an absent value loads as an empty string
    // and is no error.
    EXPECT_EQ(c.speed, "");
    EXPECT_EQ(c.location, "");
    EXPECT_EQ(c.letterCase, "byposter");
    EXPECT_EQ(c.pauseOnOver, 1);
    EXPECT_EQ(c.showNewsDate, 1);
    EXPECT_EQ(c.showOfflineNews, 1);
    EXPECT_EQ(c.showOfflineNewsText, "{ Offline News }");
    EXPECT_EQ(c.lbc_global, 12632256);
    EXPECT_EQ((std::vector<int>{c.lbc_p1, c.lbc_p2, c.lbc_p3, c.lbc_p4, c.lbc_p5}),
              (std::vector<int>{255, 33023, 65535, 16711680, 65280}));
    // Parentheses make six zeros here; braces would make a list of the two numbers 6 and 0.
    EXPECT_EQ((std::vector<int>{c.lfc_global, c.lfc_p1, c.lfc_p2, c.lfc_p3, c.lfc_p4, c.lfc_p5}),
              (std::vector<int>(6, 0)));
    EXPECT_EQ(c.scrollingModel, ScrollingModel::Horizontal);
    EXPECT_EQ(c.fontName, "Verdana");
    EXPECT_EQ(c.fontSize, 14);
    EXPECT_FALSE(dm.aboutOpen);
}

TEST_F(DataModuleTest, StoredValuesAreLoaded)
{
    TempDir shared;
    shared.write("backcolor.ini", "[settings]\r\nbackcolor=3\r\n");
    program.write("configServer.ini",
                  "[directories]\r\nconnection_name=Head office\r\nconfiguration=" +
                      shared.path().string() + "\r\ndir1Path=/news/one\r\ndir1Name=One\r\n");
    // The values differ from the defaults checked in the test above, so a key that was not read
    // would show up as its default.
    program.write("configTicker.ini",
                  "[settings]\r\nupdate_interval=30\r\nspeed=fast\r\nlocation=top\r\n"
                  "case=uppercase\r\npauseOnOver=0\r\nshowNewsDate=0\r\nshowOfflineNews=0\r\n"
                  "showOfflineNewsText=gone\r\nscrollingModel=vertical\r\n"
                  "[color]\r\nlbc_global=1\r\nlbc_p3=7\r\nlfc_p5=9\r\n"
                  "[ticker_label]\r\nfont=DejaVu Sans\r\nsize=20\r\n");
    Tdm dm(programFolder());
    ASSERT_TRUE(dm.LoadConfiguration());
    const tConfigSet& c = dm.config;
    EXPECT_EQ(c.connectionName, "Head office");
    EXPECT_EQ(c.linksFile, shared.path().string() + "/links.ini");
    EXPECT_EQ(c.backcolorFile, shared.path().string() + "/backcolor.ini")
        << "read by the collections, not at start";
    EXPECT_EQ(c.dirNames, std::vector<std::string>{"One"});
    EXPECT_EQ(c.updateInterval, 30);
    EXPECT_EQ(c.speed, "fast");
    EXPECT_EQ(c.location, "top");
    EXPECT_EQ(c.letterCase, "uppercase");
    // Each of the three flags defaults to 1, so one that was not read makes the sum differ from 0.
    EXPECT_EQ(c.pauseOnOver + c.showNewsDate + c.showOfflineNews, 0);
    EXPECT_EQ(c.showOfflineNewsText, "gone");
    EXPECT_EQ(c.scrollingModel, ScrollingModel::Vertical);
    EXPECT_EQ(c.lbc_global, 1);
    EXPECT_EQ(c.PriorityBackColor(3), 7);
    EXPECT_EQ(c.PriorityTextColor(5), 9);
    // There is no priority 6, so the global colour is given, which is 1 here.
    EXPECT_EQ(c.PriorityBackColor(6), 1);
    EXPECT_EQ(c.fontName, "DejaVu Sans");
    EXPECT_EQ(c.fontSize, 20);
}

// A damaged number used to stop loading there and leave a font size of 0, hiding the bar.
TEST_F(DataModuleTest, DamagedNumbersAreReportedOnceAndKeepTheirDefaults)
{
    TempDir shared;
    // Damaged as well, but loading notes just the path of this file, so "purple" must not turn up
    // in the report.
    shared.write("backcolor.ini", "[settings]\r\nbackcolor=purple\r\n");
    program.write("configServer.ini", "[directories]\r\nconfiguration=" + shared.path().string() +
                                          "\r\ndir1Path=/news/one\r\n");
    // The three damaged numbers stand among sound values, which shows that reading goes on after
    // each of them.
    program.write("configTicker.ini", "[settings]\r\nupdate_interval=abc\r\nspeed=slow\r\n"
                                      "location=top\r\n[color]\r\nlbc_p2=12.5\r\n"
                                      "[ticker_label]\r\nfont=Mono\r\nsize=big\r\n");
    Tdm dm(programFolder());
    const SettingsReport loaded = dm.LoadConfiguration();
    // Damaged numbers are a warning; the ticker still starts.
    ASSERT_TRUE(loaded);

    // One warning covers the three keys, with the text found for each in quotes, so the user gets
    // a single message.
    ASSERT_EQ(loaded.warnings.size(), 1);
    const QString report = loaded.warnings.front();
    for (const char* part : {"update_interval", "\"abc\"", "lbc_p2", "\"12.5\"", "size", "\"big\""})
        EXPECT_TRUE(report.contains(QString::fromUtf8(part))) << part;
    EXPECT_FALSE(report.contains(QStringLiteral("purple")));
    EXPECT_EQ(log.containing("not whole numbers").size(), 1) << "and on standard error";

    const tConfigSet& c = dm.config;
    EXPECT_EQ(c.dirCount, 1);
    EXPECT_EQ(c.updateInterval, 60);
    // The default, not 12: a number with a fraction is refused whole instead of being cut.
    EXPECT_EQ(c.lbc_p2, 33023);
    EXPECT_EQ(c.fontSize, 14);
    EXPECT_EQ(c.speed, "slow");
    EXPECT_EQ(c.location, "top");
    EXPECT_EQ(c.fontName, "Mono");
}

TEST_F(DataModuleTest, TheCodePageOfConfigServerIsUsedOrAnUnusableOneReported)
{
    // Loading sets the text settings of the whole process; this keeps the code page chosen here
    // from reaching the tests that follow.
    test::TextSettingsOverride restore;
    program.write("configTicker.ini", "[settings]\r\nspeed=slow\r\n");
    // The usable code page goes first on purpose. The second round then expects 1252, which shows
    // that an unusable one falls back to the default and not to the 1251 left by the round before.
    const struct
    {
        const char* codePage;
        int used;
        bool reported;
    } cases[] = {{"1251", 1251, false}, {"932", 1252, true}};
    for (const auto& c : cases) {
        program.write("configServer.ini", std::string("[directories]\r\ndir1Path=/news/one\r\n"
                                                      "[text]\r\ncodepage=") +
                                              c.codePage + "\r\n");
        Tdm dm(programFolder());
        const SettingsReport report = dm.LoadConfiguration();
        // An unusable code page does not stop the start either; it adds one warning.
        ASSERT_TRUE(report);
        EXPECT_EQ(CurrentTextSettings().codePage.number(), c.used) << c.codePage;
        EXPECT_EQ(report.warnings.size(), c.reported ? 1 : 0) << c.codePage;
    }
}

// A size no real bar uses made a bar of half the screen and gigabytes of item images.
TEST_F(DataModuleTest, FontSizeIsHeldToTheRangeTheSettingsDialogAccepts)
{
    program.write("configServer.ini", "[directories]\r\n");
    // Values on both sides of the range and inside it: 73 is brought down and 0 is raised, while
    // 72 and 6 are kept as stored.
    for (const auto& [stored, loaded] :
         std::vector<std::pair<std::string, int>>{{"1000", kMaxFontSize},
                                                  {"73", kMaxFontSize},
                                                  {"72", 72},
                                                  {"6", 6},
                                                  {"0", kMinFontSize},
                                                  {"-3", kMinFontSize}}) {
        program.write("configTicker.ini", "[ticker_label]\r\nsize=" + stored + "\r\n");
        Tdm dm(programFolder());
        const SettingsReport report = dm.LoadConfiguration();
        ASSERT_TRUE(report);
        EXPECT_EQ(dm.config.fontSize, loaded) << stored;
        // A whole number out of range is corrected without a word; warnings are for text that is
        // no whole number.
        EXPECT_TRUE(report.warnings.isEmpty()) << stored;
    }
}

TEST(BarHeight, IsAtMostAQuarterOfTheMonitor)
{
    // A quarter of 1080 is 270, so 540 is cut to 270, while 270 itself and 23 pass unchanged. A
    // quarter of 401 is 100.25, which is rounded down to 100.
    EXPECT_EQ(BoundedBarHeight(540, 1080), 270);
    EXPECT_EQ(BoundedBarHeight(270, 1080), 270);
    EXPECT_EQ(BoundedBarHeight(23, 1080), 23);
    EXPECT_EQ(BoundedBarHeight(120, 401), 100);
    EXPECT_EQ(BoundedBarHeight(540, 0), 540) << "no monitor known: nothing to hold it to";
}

TEST_F(DataModuleTest, TheUsersOwnFileOverridesTheAdministratorsKeyByKey)
{
    program.write("configServer.ini", "[directories]\r\ndir1Path=/news/one\r\n");
    // This name hides the fixture's folder of the same name. It is the path of the file beside the
    // program, which plays the administrator's part in this test.
    const auto admin = program.write(
        "configTicker.ini", "[settings]\r\nupdate_interval=30\r\nspeed=fast\r\nlocation=top\r\n"
                            "[ticker_label]\r\nfont=DejaVu Sans\r\nsize=20\r\n");
    // Reads the files as they stand at the time of the call, in a new data module. It checks with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    const auto load = [this] {
        auto dm = std::make_unique<Tdm>(programFolder());
        EXPECT_TRUE(dm->LoadConfiguration());
        return dm;
    };
    EXPECT_EQ(load()->config.speed, "fast") << "no file of the user's own yet";

    // An empty value counts as absent here too: the administrator's value shows through.
    data.write("config/veltrune/configTicker.ini",
               "[settings]\r\nspeed=slow\r\nupdate_interval=\r\n[ticker_label]\r\nsize=11\r\n");
    auto dm = load();
    const tConfigSet& c = dm->config;
    EXPECT_EQ(c.userSettingsFolder, (data / "config" / "veltrune").string() + "/");
    EXPECT_EQ(c.userTickerIniFile, (data / "config" / "veltrune" / "configTicker.ini").string());
    EXPECT_EQ(c.speed, "slow");
    EXPECT_EQ(c.fontSize, 11);
    // The user's file has this key with an empty value, so the 30 beside the program counts.
    EXPECT_EQ(c.updateInterval, 30);
    EXPECT_EQ(c.location, "top");
    EXPECT_EQ(c.fontName, "DejaVu Sans");

    // A default the administrator changes later reaches the user who never chose that key.
    program.write("configTicker.ini", "[settings]\r\nspeed=ultra\r\nlocation=bottom\r\n");
    // Replaces the data module that `c` refers to, so from here on the settings are read through
    // `dm`.
    dm = load();
    EXPECT_EQ(dm->config.location, "bottom");
    // The file beside the program now says ultra, but the user has chosen this key.
    EXPECT_EQ(dm->config.speed, "slow");
    EXPECT_EQ(ReadFile(admin), "[settings]\r\nspeed=ultra\r\nlocation=bottom\r\n")
        << "loading writes nothing";
}

// Shipped defaults beside the program, the administrator's files over them, the user's over
// those, and the administrator's mandatory keys over everything; Unix and Windows line ends alike.
TEST_F(DataModuleTest, EachLayerOverridesTheOnesBelowKeyByKey)
{
    // The empty dir2Path is there for the administrator's file to fill, and dir1Path is set in
    // this file alone, so the folder list below has to come from both.
    program.write("configServer.ini",
                  "[directories]\nconnection_name=Shipped\ndir1Path=/news/one\ndir2Path=\n");
    admin.write("configServer.ini",
                "[directories]\r\nconnection_name=Office\r\ndir2Path=/news/two\r\n");
    // update_interval is set in every layer of configTicker.ini: 30 here, 45 by the administrator,
    // 90 by the user and 120 as mandatory. The last one wins.
    program.write("configTicker.ini", "[settings]\nspeed=slow\nlocation=top\ncase=lowercase\n"
                                      "update_interval=30\n[ticker_label]\nsize=10\n");
    admin.write("configTicker.ini",
                "[settings]\r\nspeed=fast\r\nlocation=\r\nupdate_interval=45\r\n"
                "[ticker_label]\r\nfont=Office Sans\r\n");
    data.write("config/veltrune/configTicker.ini",
               "[settings]\nspeed=ultra\ncase=uppercase\nupdate_interval=90\n"
               "scrollingModel=vertical\n[color]\nlbc_p1=7\n");
    // The empty case value is there to show that a key without a value in the mandatory file is
    // not fixed: the user's uppercase stays.
    admin.write("mandatory/configTicker.ini",
                "[settings]\nupdate_interval=120\n"
                "scrollingModel=horizontal\ncase=\n[color]\nlbc_p1=1\n");
    Tdm dm(programFolder());
    ASSERT_TRUE(dm.LoadConfiguration());
    const tConfigSet& c = dm.config;
    EXPECT_EQ(c.adminSettingsFolder, admin.path().string() + "/");
    EXPECT_EQ(c.connectionName, "Office");
    EXPECT_EQ(c.dirPaths, (std::vector<std::string>{"/news/one", "/news/two"}));

    // The values are compared as text, so that numbers and strings fit in one table; a row names
    // its key and the layer it should come from.
    const struct
    {
        const char* key;
        const char* loaded;
        const char* why;
    } rows[] = {
        {"speed", "ultra", "the user's over the administrator's over the shipped"},
        {"location", "top", "an empty administrator's value lets the shipped one through"},
        {"case", "uppercase", "an empty mandatory value fixes nothing"},
        {"font", "Office Sans", "the administrator's over the built-in default"},
        {"size", "10", "the shipped value alone"},
        {"update_interval", "120", "the mandatory value over the user's"},
        {"lbc_p1", "1", "the mandatory value over the user's"},
        {"lbc_p2", "33023", "the built-in default"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FieldText(c, Setting(row.key)), row.loaded) << row.key << ": " << row.why;
    // The user asked for vertical, so horizontal can come only from the mandatory file or from
    // ignoring the user's; the fixed keys below settle which.
    EXPECT_EQ(c.scrollingModel, ScrollingModel::Horizontal) << "the mandatory direction";
    // Holds the keys to which the mandatory file gives a value. Its empty case key is left out,
    // and so are keys that other layers set.
    EXPECT_EQ(c.fixedKeys,
              (std::set<std::string, std::less<>>{"lbc_p1", "scrollingModel", "update_interval"}));
    EXPECT_TRUE(c.IsFixed("update_interval"));
    EXPECT_FALSE(c.IsFixed("speed"));
}

TEST_F(DataModuleTest, TheAdministratorsFilesAloneAreEnough)
{
    // The program's folder stays empty: neither file has to exist there if the administrator's
    // folder has it.
    admin.write("configServer.ini", "[directories]\ndir1Path=/news/one\n");
    admin.write("configTicker.ini", "[settings]\nspeed=fast\n");
    Tdm dm(programFolder());
    ASSERT_TRUE(dm.LoadConfiguration());
    EXPECT_EQ(dm.config.dirCount, 1);
    EXPECT_EQ(dm.config.speed, "fast");
}

TEST_F(DataModuleTest, AnUnreadableLayerIsLoggedAndTheOthersStillCount)
{
    program.write("configServer.ini", "[directories]\ndir1Path=/news/one\n");
    program.write("configTicker.ini", "[settings]\nspeed=slow\n");
    // A folder where the file belongs cannot be read, whoever runs the ticker.
    std::filesystem::create_directories(admin / "configTicker.ini");
    Tdm dm(programFolder());
    ASSERT_TRUE(dm.LoadConfiguration());
    EXPECT_EQ(dm.config.speed, "slow");
    const QStringList lines = log.containing("cannot read");
    // Counted before the second load below, which goes through the same unreadable folder while
    // the log keeps gathering.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(
        QString::fromStdString("settings: cannot read " + (admin / "configTicker.ini").string())));

    // With nothing else to read, it is named among the places of the start-up error.
    std::filesystem::remove(program / "configTicker.ini");
    // The report is held by value, so it can be read after the temporary data module is gone.
    const SettingsReport report = Tdm(programFolder()).LoadConfiguration();
    EXPECT_FALSE(report);
    // The opening bracket begins the reason, which is put after a place that exists but cannot be
    // read; a place that is simply empty has none.
    EXPECT_TRUE(report.error.contains(
        QString::fromStdString((admin / "configTicker.ini").string() + " (")));
}

// Which keys an unreadable mandatory file fixes is unknown: none of the user's own values apply,
// the administrator's defaults hold for every key, and nothing the user does is written.
TEST_F(DataModuleTest, AnUnreadableMandatoryFileFailsClosed)
{
    program.write("configServer.ini", "[directories]\ndir1Path=/news/one\n");
    program.write("configTicker.ini", "[settings]\nspeed=slow\nlocation=bottom\n");
    // Sets speed and size but not location, so the results below come from two layers: medium and
    // 12 from this file, bottom from the shipped one. The user's ultra, top and 30 must not show.
    admin.write("configTicker.ini", "[settings]\nspeed=medium\n[ticker_label]\nsize=12\n");
    data.write("config/veltrune/configTicker.ini",
               "[settings]\nspeed=ultra\nlocation=top\n[ticker_label]\nsize=30\n");
    // A folder where the file belongs cannot be read, whoever runs the ticker (root included).
    std::filesystem::create_directories(admin / "mandatory" / "configTicker.ini");

    Tdm dm(programFolder());
    ASSERT_TRUE(dm.LoadConfiguration());
    const tConfigSet& c = dm.config;
    EXPECT_EQ(c.speed, "medium");
    EXPECT_EQ(c.location, "bottom");
    EXPECT_EQ(c.fontSize, 12);
    EXPECT_TRUE(c.mandatoryUnreadable);
    // Covers keys that appear in none of the files too, since any of them might be fixed by the
    // file that cannot be read.
    for (const TickerSetting& setting : TickerSettings())
        EXPECT_TRUE(c.IsFixed(setting.key)) << setting.key;
    // Reports success although it writes nothing, so the result alone does not tell a caller that
    // a choice was stored.
    EXPECT_TRUE(WriteSetting(c, "speed", "fast"));
    // Read straight from the user's file, where the earlier value has to be untouched.
    EXPECT_EQ(ReadIniValue(c.userTickerIniFile, "settings", "speed", ""), "ultra")
        << "a choice made now would not hold at the next start, so it is not written";

    // Stops the test here if the list is not as expected, because back() on an empty list is
    // undefined. The mandatory layer comes last.
    ASSERT_EQ(dm.SettingsFiles().size(), 6u);
    const SettingsFile& mandatory = dm.SettingsFiles().back();
    EXPECT_EQ(mandatory.layer, SettingsLayer::Mandatory);
    EXPECT_EQ(mandatory.looked.state, LayerFile::State::Unreadable);
    const QStringList lines = log.containing("cannot read");
    ASSERT_EQ(lines.size(), 1);
    // The reason is taken from the recorded error rather than spelled out, since its wording
    // depends on the system.
    EXPECT_EQ(lines[0].toStdString(),
              "settings: cannot read " + (admin / "mandatory" / "configTicker.ini").string() +
                  ": " + mandatory.looked.error.message() +
                  "; the keys it fixes are unknown, so the administrator's defaults hold for "
                  "every key and none of the user's own settings apply");
}

// The administrator's configServer.ini may name other folders than the shipped one: the ticker
// does not start on a guess, and says which file it could not read and why.
TEST_F(DataModuleTest, AnUnreadableConfigServerEndsTheStartWithTheReason)
{
    program.write("configServer.ini", "[directories]\ndir1Path=/news/shipped\n");
    // Sound, so that configServer.ini is the one reason for the failure. An unreadable
    // configTicker.ini of the administrator's is skipped instead, because the other layers can
    // stand in for it.
    program.write("configTicker.ini", "[settings]\nspeed=slow\n");
    std::filesystem::create_directories(admin / "configServer.ini");
    Tdm dm(programFolder());
    const SettingsReport report = dm.LoadConfiguration();
    EXPECT_FALSE(report);
    // Has to hold before entry 1, the administrator's configServer.ini, is indexed below.
    ASSERT_EQ(dm.SettingsFiles().size(), 6u);
    EXPECT_EQ(dm.SettingsFiles()[1].layer, SettingsLayer::Administrator);
    const std::string reason = dm.SettingsFiles()[1].looked.error.message();
    // With an empty reason the comparison below would accept a message that explains nothing.
    ASSERT_FALSE(reason.empty());
    // Both places are listed, but the reason follows just the one that failed; the shipped file
    // was readable.
    EXPECT_EQ(report.error.toStdString(),
              "ERROR - Cannot read \"configServer.ini\" , application exit\n\n" +
                  (program / "configServer.ini").string() + "\n" +
                  (admin / "configServer.ini").string() + " (" + reason + ")");
    // The shipped file names one folder, so a count of 1 would mean that the ticker had gone on
    // with the guess.
    EXPECT_EQ(dm.config.dirCount, 0);
    EXPECT_EQ(log.containing("cannot read " +
                             QString::fromStdString((admin / "configServer.ini").string() + ": " +
                                                    reason + "; the news folders are unknown"))
                  .size(),
              1);
}

// The cache never goes beside the program: an installed program's folder belongs to the package.
TEST_F(DataModuleTest, ADataFolderThatCannotBeMadeSendsTheCacheToTheUsersCacheFolderAndSaysSo)
{
    program.write("configServer.ini", "[directories]\n");
    program.write("configTicker.ini", "[settings]\n");
    // A file where the data folder belongs: no one can make it, root included.
    data.write("blocked", "in the way");
    // Replaces the value set by the fixture, and before the load, which looks the folder up. The
    // path leads through a regular file, so making the folder fails.
    setenv("XDG_DATA_HOME", (data / "blocked" / "share").c_str(), 1);

    Tdm dm(programFolder());
    ASSERT_TRUE(dm.LoadConfiguration());
    // The same subfolders as under the data folder, now below the user's cache folder, which the
    // load has to make itself.
    const std::string cache = (data / "cache").string() + "/Veltrune Ticker/News/";
    EXPECT_EQ(dm.config.cacheFolder, cache);
    EXPECT_TRUE(std::filesystem::is_directory(cache));
    EXPECT_FALSE(std::filesystem::exists(program / "News"));
    const QStringList lines = log.containing("cannot make");
    ASSERT_EQ(lines.size(), 1) << "said once";
    // The one line names both the folder that could not be made and the one used instead, so the
    // user can find the cache.
    EXPECT_TRUE(lines[0].contains(QString::fromStdString((data / "blocked" / "share").string())));
    EXPECT_TRUE(lines[0].contains(QString::fromStdString(cache)));

    // Neither folder can be made: no cache at all, and still nothing beside the program.
    setenv("XDG_CACHE_HOME", (data / "blocked" / "cache").c_str(), 1);
    Tdm nowhere(programFolder());
    // The ticker starts even without a cache; the empty folder name checked next is what marks
    // that state.
    ASSERT_TRUE(nowhere.LoadConfiguration());
    EXPECT_EQ(nowhere.config.cacheFolder, "");
    EXPECT_FALSE(std::filesystem::exists(program / "News"));
    // This case has a message of its own, logged once by the second load.
    EXPECT_EQ(log.containing("no news can be kept").size(), 1);
}

} // namespace
