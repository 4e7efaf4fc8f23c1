// The ticker's data module: the configuration record and its loading.
#pragma once

#include "platform/settingsReport.h"
#include "platform/systemPaths.h"
#include "ticker/settings/tickerSettingsFiles.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace veltrune::ticker {

// Font sizes in points that the Settings dialog accepts and configTicker.ini is held to: from
// the smallest size still legible on a bar to the largest that font pickers offer.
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
    std::string tickerIniFile; // the shipped defaults, beside the program
    std::string serverIniFile;
    std::string programFolder; // with a trailing slash
    std::string cacheFolder;   // with a trailing slash; empty when no folder could be made
    // The administrator's configTicker.ini and configServer.ini, and mandatory/configTicker.ini.
    std::string adminSettingsFolder; // with a trailing slash
    // The user's own settings and separator picture: every write goes there.
    std::string userSettingsFolder; // with a trailing slash
    std::string userTickerIniFile;
    // The configTicker.ini keys the administrator's mandatory file sets: no user changes them.
    std::set<std::string, std::less<>> fixedKeys;
    // The mandatory file cannot be read: every key is fixed at the administrator's defaults.
    bool mandatoryUnreadable = false;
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

    // True when the administrator has fixed the configTicker.ini key for every user.
    bool IsFixed(std::string_view key) const { return fixedKeys.contains(key); }
};

// Loads every key of configTicker.ini that has a field into the record, and which keys are
// fixed. A whole number outside the key's bounds is held to them; a value that is not one keeps
// the key's default and is named in the returned list.
QStringList LoadTickerSettings(tConfigSet& config, const TickerSettingsLayers& layers);

class Tdm
{
public:
    // `programFolder` is where the shipped configTicker.ini and configServer.ini lie (the
    // ticker's own folder in the program; a temporary folder in tests); `adminSettingsFolder`
    // holds the administrator's files, which override the shipped ones key by key, and
    // mandatory/configTicker.ini; `userSettingsFolder` holds the user's own configTicker.ini.
    explicit Tdm(std::string programFolder,
                 std::string userSettingsFolder = UserSettingsFolder().string(),
                 std::string adminSettingsFolder = GetAdminSettingsFolder());

    // The ticker makes its cache folder; an inspection that must write nothing leaves it (and
    // the data folder above it) alone, and `cacheFolder` names where it would be.
    enum class CacheFolder
    {
        Prepare,
        LeaveAlone,
    };

    // Loads the settings files and prepares the local news cache. Reads nothing from a share:
    // the first collection brings the colour mode of backcolor.ini. The report's error, when
    // there is one, says which settings files were not found, or which configServer.ini could
    // not be read, and where they were looked for; the program then ends. The report's warnings
    // name values that could not be used.
    SettingsReport LoadConfiguration(CacheFolder cache = CacheFolder::Prepare);

    // Every settings file the latest LoadConfiguration looked at, in layer order:
    // configServer.ini, then configTicker.ini.
    const std::vector<SettingsFile>& SettingsFiles() const { return settingsFiles_; }

    bool aboutOpen = false;
    tConfigSet config;

private:
    std::vector<SettingsFile> settingsFiles_;
    std::string programFolder_;
    std::string userSettingsFolder_;
    std::string adminSettingsFolder_;
};

} // namespace veltrune::ticker
