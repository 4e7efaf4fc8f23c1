// Loading the ticker's configuration: defaults, folder slots, damaged numbers, missing files.
#include "ticker/settings/dataModule.h"
#include "tests/support/scriptedPrompt.h"
#include "tests/support/testSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace veltrune;
using namespace veltrune::ticker;
using veltrune::test::ReadFile;
using veltrune::test::TempDir;

namespace {

// Points the local application data folder and the user's configuration folder into a
// temporary folder for one test.
class DataModuleTest : public ::testing::Test
{
protected:
    DataModuleTest()
    {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            if (const char* old = std::getenv(name))
                oldHomes_[name] = old;
        }
        setenv("XDG_DATA_HOME", (data / "share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (data / "config").c_str(), 1);
        std::filesystem::create_directories(data / "share");
    }
    ~DataModuleTest() override
    {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            if (oldHomes_.count(name))
                setenv(name, oldHomes_[name].c_str(), 1);
            else
                unsetenv(name);
        }
    }

    std::string programFolder() const { return program.path().string(); }

    TempDir program;
    TempDir data;
    ScriptedPrompt prompt;

private:
    std::map<std::string, std::string> oldHomes_;
};

TEST_F(DataModuleTest, MissingSettingsFileShowsTheErrorAfterPreparingTheCache)
{
    for (const char* present : {"configTicker.ini", "configServer.ini"}) {
        SCOPED_TRACE(present);
        TempDir folder;
        folder.write(present, "[settings]\r\n");
        prompt.clear();
        Tdm dm(folder.path().string());
        EXPECT_FALSE(dm.LoadConfiguration());
        EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Error),
                  QStringList{"ERROR - Cannot find \"configTicker.ini and configServer.ini\" , "
                              "application exit"});
        EXPECT_EQ(dm.config.cacheFolder, (data / "share").string() + "/Veltrune Ticker/News/");
        EXPECT_TRUE(std::filesystem::is_directory(dm.config.cacheFolder));
        EXPECT_EQ(dm.config.dirCount, 0);
    }
}

TEST_F(DataModuleTest, DefaultsApplyToAbsentAndEmptyValues)
{
    program.write("configServer.ini", "[directories]\r\ndir2Path=/news/two\r\n"
                                      "dir5Path=/news/five\r\ndir11Path=/news/eleven\r\n"
                                      "dir11Name=Eleven\r\n");
    program.write("configTicker.ini", "[settings]\r\ncase=\r\nshowOfflineNewsText=\r\n"
                                      "update_interval=\r\n[ticker_label]\r\nsize=\r\n");
    Tdm dm(programFolder());
    ASSERT_TRUE(dm.LoadConfiguration());
    EXPECT_TRUE(prompt.messages.isEmpty());

    const tConfigSet& c = dm.config;
    EXPECT_EQ(c.programFolder, programFolder() + "/");
    EXPECT_EQ(c.tickerIniFile, programFolder() + "/configTicker.ini");
    EXPECT_EQ(c.serverIniFile, programFolder() + "/configServer.ini");
    EXPECT_EQ(c.connectionName, "Unnamed Server");
    EXPECT_EQ(c.dirCount, 2);
    EXPECT_EQ(c.dirNames, (std::vector<std::string>{"Dir No.2", "Dir No.5"}));
    EXPECT_EQ(c.dirPaths, (std::vector<std::string>{"/news/two", "/news/five"}));
    EXPECT_EQ(c.configFolder, "");
    EXPECT_EQ(c.linksFile, "/links.ini");
    EXPECT_EQ(c.backcolorFile, "/backcolor.ini");
    EXPECT_EQ(c.backcolorMode, 0);
    EXPECT_EQ(c.updateInterval, 60);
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
    EXPECT_EQ(c.backcolorMode, 3);
    EXPECT_EQ(c.dirNames, std::vector<std::string>{"One"});
    EXPECT_EQ(c.updateInterval, 30);
    EXPECT_EQ(c.speed, "fast");
    EXPECT_EQ(c.location, "top");
    EXPECT_EQ(c.letterCase, "uppercase");
    EXPECT_EQ(c.pauseOnOver + c.showNewsDate + c.showOfflineNews, 0);
    EXPECT_EQ(c.showOfflineNewsText, "gone");
    EXPECT_EQ(c.scrollingModel, ScrollingModel::Vertical);
    EXPECT_EQ(c.lbc_global, 1);
    EXPECT_EQ(c.PriorityBackColor(3), 7);
    EXPECT_EQ(c.PriorityTextColor(5), 9);
    EXPECT_EQ(c.PriorityBackColor(6), 1);
    EXPECT_EQ(c.fontName, "DejaVu Sans");
    EXPECT_EQ(c.fontSize, 20);
}

// A damaged number used to stop loading there and leave a font size of 0, hiding the bar.
TEST_F(DataModuleTest, DamagedNumbersAreReportedOnceAndKeepTheirDefaults)
{
    TempDir shared;
    shared.write("backcolor.ini", "[settings]\r\nbackcolor=purple\r\n");
    program.write("configServer.ini", "[directories]\r\nconfiguration=" + shared.path().string() +
                                          "\r\ndir1Path=/news/one\r\n");
    program.write("configTicker.ini", "[settings]\r\nupdate_interval=abc\r\nspeed=slow\r\n"
                                      "location=top\r\n[color]\r\nlbc_p2=12.5\r\n"
                                      "[ticker_label]\r\nfont=Mono\r\nsize=big\r\n");
    Tdm dm(programFolder());
    ASSERT_TRUE(dm.LoadConfiguration());

    ASSERT_EQ(prompt.messages.size(), 1);
    const QString report = prompt.messages.front().text;
    for (const char* part : {"update_interval", "\"abc\"", "lbc_p2", "\"12.5\"", "size", "\"big\""})
        EXPECT_TRUE(report.contains(QString::fromUtf8(part))) << part;
    EXPECT_FALSE(report.contains(QStringLiteral("purple")));

    const tConfigSet& c = dm.config;
    EXPECT_EQ(c.backcolorMode, 0);
    EXPECT_EQ(c.dirCount, 1);
    EXPECT_EQ(c.updateInterval, 60);
    EXPECT_EQ(c.lbc_p2, 33023);
    EXPECT_EQ(c.fontSize, 14);
    EXPECT_EQ(c.speed, "slow");
    EXPECT_EQ(c.location, "top");
    EXPECT_EQ(c.fontName, "Mono");
}

TEST_F(DataModuleTest, TheCodePageOfConfigServerIsUsedOrAnUnusableOneReported)
{
    test::TextSettingsOverride restore;
    program.write("configTicker.ini", "[settings]\r\nspeed=slow\r\n");
    const struct
    {
        const char* codePage;
        int used;
        bool reported;
    } cases[] = {{"1251", 1251, false}, {"932", 1252, true}};
    for (const auto& c : cases) {
        prompt.clear();
        program.write("configServer.ini", std::string("[directories]\r\ndir1Path=/news/one\r\n"
                                                      "[text]\r\ncodepage=") +
                                              c.codePage + "\r\n");
        Tdm dm(programFolder());
        ASSERT_TRUE(dm.LoadConfiguration());
        EXPECT_EQ(CurrentTextSettings().codePage.number(), c.used) << c.codePage;
        EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Warning).size(), c.reported ? 1 : 0)
            << c.codePage;
    }
}

// A size no real bar uses made a bar of half the screen and gigabytes of item images.
TEST_F(DataModuleTest, FontSizeIsHeldToTheRangeTheSettingsDialogAccepts)
{
    program.write("configServer.ini", "[directories]\r\n");
    for (const auto& [stored, loaded] :
         std::vector<std::pair<std::string, int>>{{"1000", kMaxFontSize},
                                                  {"73", kMaxFontSize},
                                                  {"72", 72},
                                                  {"6", 6},
                                                  {"0", kMinFontSize},
                                                  {"-3", kMinFontSize}}) {
        program.write("configTicker.ini", "[ticker_label]\r\nsize=" + stored + "\r\n");
        Tdm dm(programFolder());
        ASSERT_TRUE(dm.LoadConfiguration());
        EXPECT_EQ(dm.config.fontSize, loaded) << stored;
    }
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST(BarHeight, IsAtMostAQuarterOfTheMonitor)
{
    EXPECT_EQ(BoundedBarHeight(540, 1080), 270);
    EXPECT_EQ(BoundedBarHeight(270, 1080), 270);
    EXPECT_EQ(BoundedBarHeight(23, 1080), 23);
    EXPECT_EQ(BoundedBarHeight(120, 401), 100);
    EXPECT_EQ(BoundedBarHeight(540, 0), 540) << "no monitor known: nothing to hold it to";
}

TEST_F(DataModuleTest, TheUsersOwnFileOverridesTheAdministratorsKeyByKey)
{
    program.write("configServer.ini", "[directories]\r\ndir1Path=/news/one\r\n");
    const auto admin = program.write(
        "configTicker.ini", "[settings]\r\nupdate_interval=30\r\nspeed=fast\r\nlocation=top\r\n"
                            "[ticker_label]\r\nfont=DejaVu Sans\r\nsize=20\r\n");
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
    EXPECT_EQ(c.updateInterval, 30);
    EXPECT_EQ(c.location, "top");
    EXPECT_EQ(c.fontName, "DejaVu Sans");

    // A default the administrator changes later reaches the user who never chose that key.
    program.write("configTicker.ini", "[settings]\r\nspeed=ultra\r\nlocation=bottom\r\n");
    dm = load();
    EXPECT_EQ(dm->config.location, "bottom");
    EXPECT_EQ(dm->config.speed, "slow");
    EXPECT_EQ(ReadFile(admin), "[settings]\r\nspeed=ultra\r\nlocation=bottom\r\n")
        << "loading writes nothing";
}

} // namespace
