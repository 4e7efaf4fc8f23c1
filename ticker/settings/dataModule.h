// The ticker's data module: the configuration record and its loading.
#pragma once

#include "ticker/settings/tickerSettingsFiles.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltrune::ticker {

// Font sizes in points that the Settings dialog accepts and configTicker.ini is held to: from
// the smallest size still legible on a bar to the largest that font pickers offer. The bar and
// every item image are as tall as the font; a size of 1000 made a bar of half the screen and
// gigabytes of images.
inline constexpr int kMinFontSize = 6;
inline constexpr int kMaxFontSize = 72;
int BoundedFontSize(int points);

// The bar may take at most a quarter of its monitor's height, so that a font that draws tall
// still leaves the desktop usable. No bound while the monitor is unknown (height 0).
int BoundedBarHeight(int barHeight, int monitorHeight);

// One pop-up item, as the breaking news window lists it.
struct tCriticalNews
{
    std::string newsDate;   // long timestamp text
    std::string message;    // deciphered text
    std::string folderName; // display name of the news folder
    std::string submitterName;

    friend bool operator==(const tCriticalNews&, const tCriticalNews&) = default;
};

enum class ScrollingModel
{
    Horizontal,
    Vertical
};

// Colours are Windows colour integers, 0x00BBGGRR.
struct tConfigSet
{
    std::string connectionName;
    std::vector<std::string> dirNames; // compacted: entry j describes the j-th configured slot
    std::vector<std::string> dirPaths;
    std::string configFolder;
    std::string linksFile;
    std::string backcolorFile;
    int backcolorMode = 0;     // the colour mode read at start-up; each collection reads its own
    std::string tickerIniFile; // the administrator's defaults, beside the program
    std::string serverIniFile;
    std::string programFolder; // with a trailing slash
    std::string cacheFolder;   // with a trailing slash
    // The user's own settings and separator picture: every write goes there.
    std::string userSettingsFolder; // with a trailing slash
    std::string userTickerIniFile;
    int dirCount = 0;
    std::string speed;    // "slow", "medium", "fast", "ultra" or empty
    std::string location; // "top" docks at the top, anything else at the bottom
    int updateInterval = 0;
    int folderTimeout = 10; // seconds a news folder's server may take in one collection
    std::string letterCase; // "lowercase", "uppercase" or "byposter"
    int lbc_global = 0;
    int lbc_p1 = 0, lbc_p2 = 0, lbc_p3 = 0, lbc_p4 = 0, lbc_p5 = 0;
    int lfc_global = 0;
    int lfc_p1 = 0, lfc_p2 = 0, lfc_p3 = 0, lfc_p4 = 0, lfc_p5 = 0;
    // The stored scroll direction, which the scroll engine starts with.
    ScrollingModel scrollingModel = ScrollingModel::Horizontal;
    std::string fontName;
    int fontSize = 0;
    int pauseOnOver = 0;
    int showNewsDate = 0;
    int showOfflineNews = 0;
    std::string showOfflineNewsText;

    // Background and text colour of priority 1 .. 5; of the global pair for any other number.
    int PriorityBackColor(int priority) const;
    int PriorityTextColor(int priority) const;
};

// The colour keys of configTicker.ini, the fields they load and their start-up defaults. Entry
// 0 of each table is the global pair, entries 1 .. 5 the priorities.
struct ColourSetting
{
    const char* key;
    int tConfigSet::*field;
    int startDefault;
};
inline constexpr std::string_view kColourSection = "color";
inline constexpr std::array<ColourSetting, 6> kBackColourSettings = {{
    {"lbc_global", &tConfigSet::lbc_global, 12632256},
    {"lbc_p1", &tConfigSet::lbc_p1, 255},
    {"lbc_p2", &tConfigSet::lbc_p2, 33023},
    {"lbc_p3", &tConfigSet::lbc_p3, 65535},
    {"lbc_p4", &tConfigSet::lbc_p4, 16711680},
    {"lbc_p5", &tConfigSet::lbc_p5, 65280},
}};
inline constexpr std::array<ColourSetting, 6> kFontColourSettings = {{
    {"lfc_global", &tConfigSet::lfc_global, 0},
    {"lfc_p1", &tConfigSet::lfc_p1, 0},
    {"lfc_p2", &tConfigSet::lfc_p2, 0},
    {"lfc_p3", &tConfigSet::lfc_p3, 0},
    {"lfc_p4", &tConfigSet::lfc_p4, 0},
    {"lfc_p5", &tConfigSet::lfc_p5, 0},
}};

class Tdm
{
public:
    // `programFolder` is where configTicker.ini and configServer.ini lie (the ticker's own
    // folder in the program; a temporary folder in tests); `userSettingsFolder` holds the
    // user's own configTicker.ini, which overrides the first key by key.
    explicit Tdm(std::string programFolder,
                 std::string userSettingsFolder = UserSettingsFolder().string());

    // Loads both settings files and prepares the local news cache. False, after the start-up
    // error was shown, when either settings file is missing: the program then ends.
    bool LoadConfiguration();

    bool aboutOpen = false;
    tConfigSet config;

private:
    std::string programFolder_;
    std::string userSettingsFolder_;
};

} // namespace veltrune::ticker
