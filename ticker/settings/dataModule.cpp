// The ticker's data module: loading configServer.ini, configTicker.ini and the cache folder.
#include "ticker/settings/dataModule.h"

#include "common/iniFile.h"
#include "common/numbers.h"
#include "common/serverConfig.h"
#include "platform/prompt.h"
#include "platform/systemPaths.h"
#include "platform/textCodec.h"
#include "ticker/settings/tickerSettingsFiles.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace veltrune::ticker {

namespace {

constexpr std::string_view kSettings = "settings";
constexpr std::string_view kTickerLabel = "ticker_label";

// Creates one folder level; an existing folder or a failure is fine, as the caller checks
// nothing and the collection copes with a missing cache.
void CreateFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directory(folder, error);
}

std::string WithTrailingSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    return folder;
}

bool FileExists(const std::string& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

// Reads both layers of configTicker.ini once and converts their whole numbers; a value that is
// not one keeps the key's default and is remembered for a single report after loading.
class TickerSettingsReader
{
public:
    explicit TickerSettingsReader(const TickerSettingsFiles& files) : document_(files.Load()) {}

    std::string Text(std::string_view section, std::string_view key, std::string_view fallback)
    {
        return document_.Value(section, key, fallback);
    }

    int Number(std::string_view section, std::string_view key, int fallback)
    {
        const std::string text = document_.Value(section, key, std::to_string(fallback));
        if (const std::optional<std::int32_t> value = ParseWholeNumber(text))
            return *value;
        rejected_ << QStringLiteral("[%1] %2=\"%3\" (the default %4 is used)")
                         .arg(QString::fromStdString(std::string(section)),
                              QString::fromStdString(std::string(key)),
                              QString::fromStdString(text))
                         .arg(fallback);
        return fallback;
    }

    void ReportRejected() const
    {
        if (rejected_.isEmpty())
            return;
        CurrentPrompt().warning(
            QStringLiteral("configTicker.ini holds values that are not whole numbers:\n") +
            rejected_.join(QLatin1Char('\n')));
    }

private:
    TickerSettingsLayers document_;
    QStringList rejected_;
};

} // namespace

int BoundedFontSize(int points)
{
    return std::clamp(points, kMinFontSize, kMaxFontSize);
}

int BoundedBarHeight(int barHeight, int monitorHeight)
{
    return monitorHeight > 0 ? std::min(barHeight, monitorHeight / 4) : barHeight;
}

namespace {

std::size_t ColourIndex(int priority)
{
    return priority >= 1 && priority <= 5 ? static_cast<std::size_t>(priority) : 0;
}

} // namespace

int tConfigSet::PriorityBackColor(int priority) const
{
    return this->*kBackColourSettings[ColourIndex(priority)].field;
}

int tConfigSet::PriorityTextColor(int priority) const
{
    return this->*kFontColourSettings[ColourIndex(priority)].field;
}

Tdm::Tdm(std::string programFolder, std::string userSettingsFolder)
    : programFolder_(std::move(programFolder)), userSettingsFolder_(std::move(userSettingsFolder))
{
}

bool Tdm::LoadConfiguration()
{
    aboutOpen = false;

    tConfigSet& c = config;
    c.programFolder = WithTrailingSlash(programFolder_);
    c.tickerIniFile = c.programFolder + std::string(kTickerIniName);
    c.serverIniFile = c.programFolder + std::string(kServerIniName);
    c.userSettingsFolder = WithTrailingSlash(userSettingsFolder_);
    c.userTickerIniFile = c.userSettingsFolder + std::string(kTickerIniName);

    const std::string dataFolder = GetSpecialFolder();
    if (!dataFolder.empty()) {
        const std::string tickerFolder = dataFolder + "/Veltrune Ticker";
        CreateFolder(tickerFolder);
        CreateFolder(tickerFolder + "/News");
        c.cacheFolder = tickerFolder + "/News/";
    } else {
        CreateFolder(c.programFolder + "News");
        c.cacheFolder = c.programFolder + "News/";
    }

    if (!FileExists(c.tickerIniFile) || !FileExists(c.serverIniFile)) {
        CurrentPrompt().error(QStringLiteral(
            "ERROR - Cannot find \"configTicker.ini and configServer.ini\" , application exit"));
        return false;
    }

    const TextSettingsRead text = ReadTextSettings(c.serverIniFile);
    SetTextSettings(text.settings);
    if (!text.problem.isEmpty())
        CurrentPrompt().warning(text.problem);

    c.connectionName = ReadConnectionName(c.serverIniFile);
    c.configFolder = ReadConfigurationFolder(c.serverIniFile);
    c.linksFile = LinksFile(c.configFolder).string();
    c.backcolorFile = BackColorFile(c.configFolder).string();
    // A damaged colour mode falls back to mode 0 instead of ending the load here.
    c.backcolorMode = ReadBackColorMode(c.backcolorFile).value_or(0);

    c.dirNames.clear();
    c.dirPaths.clear();
    for (NewsFolder& folder : TickerFolderList(c.serverIniFile)) {
        c.dirNames.push_back(std::move(folder.name));
        c.dirPaths.push_back(std::move(folder.path));
    }
    c.dirCount = static_cast<int>(c.dirNames.size());

    TickerSettingsReader r{TickerSettingsFiles(c)};
    c.updateInterval = r.Number(kSettings, "update_interval", 60);
    c.folderTimeout = std::max(1, r.Number(kSettings, "folder_timeout", 10));
    c.speed = r.Text(kSettings, "speed", "");
    c.location = r.Text(kSettings, "location", "");
    c.letterCase = r.Text(kSettings, "case", "byposter");
    c.pauseOnOver = r.Number(kSettings, "pauseOnOver", 1);
    c.showNewsDate = r.Number(kSettings, "showNewsDate", 1);
    c.showOfflineNews = r.Number(kSettings, "showOfflineNews", 1);
    c.showOfflineNewsText = r.Text(kSettings, "showOfflineNewsText", "{ Offline News }");
    for (const auto* table : {&kBackColourSettings, &kFontColourSettings}) {
        for (const ColourSetting& setting : *table)
            c.*setting.field = r.Number(kColourSection, setting.key, setting.startDefault);
    }
    // Only the exact word selects horizontal scrolling; the scroll engine compares it so too.
    c.scrollingModel = r.Text(kSettings, "scrollingModel", "horizontal") == "horizontal"
                           ? ScrollingModel::Horizontal
                           : ScrollingModel::Vertical;
    c.fontName = r.Text(kTickerLabel, "font", "Verdana");
    c.fontSize = BoundedFontSize(r.Number(kTickerLabel, "size", 14));
    r.ReportRejected();
    return true;
}

} // namespace veltrune::ticker
