// The ticker's data module: loading configServer.ini, configTicker.ini and the cache folder.
#include "ticker/settings/dataModule.h"

#include "common/numbers.h"
#include "common/serverConfig.h"
#include "platform/logging.h"
#include "platform/settingsReport.h"
#include "platform/systemPaths.h"
#include "platform/textCodec.h"
#include "ticker/settings/settingsSchema.h"
#include "ticker/settings/tickerSettingsFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace veltrune::ticker {

namespace {

// Builds the ticker's configuration record from layered settings files and supplies the bounds and
// colour lookups that go with it. LoadConfiguration fills in the folder paths first, then reads
// the server and ticker layers, and gives up with an error in the report when a needed file is
// unreadable or not found. Only after those checks does it fill the news folders and hand the
// ticker layers to LoadTickerSettings, which walks the settings table and stores each value
// through a member pointer. Problems that do not stop the load become warnings, both in the
// returned report and in the log.
std::string WithTrailingSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    return folder;
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// "Veltrune Ticker/News" below `root`, made when missing; empty when `root` is unknown or the
// folder cannot be made.
std::string MakeCacheFolder(const std::string& root)
{
    // An empty root must stop here: joined to the rest it would give a relative path, and the
    // folder would be made in the current directory.
    if (root.empty())
        return {};
    const std::filesystem::path folder = std::filesystem::path(root) / "Veltrune Ticker" / "News";
    std::error_code error;
    // create_directories also returns false when the folder already exists, so its result is not
    // used; is_directory decides instead. The error_code overloads report failures without
    // throwing.
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error) ? folder.string() + "/" : std::string();
}

// The local news cache: in the user's data folder, else in the user's cache folder. Never
// beside the program: an installed program's folder belongs to the package.
std::string PrepareCacheFolder()
{
    if (std::string folder = MakeCacheFolder(GetSpecialFolder()); !folder.empty())
        return folder;
    // MakeCacheFolder returns only an empty string on failure, so the path for the message is put
    // together separately here.
    const QString wanted = Text(DataFolderLocation() + "/Veltrune Ticker/News");
    std::string folder = MakeCacheFolder(GetUserCacheFolder());
    if (!folder.empty()) {
        qCWarning(lcSettings).noquote()
            << QStringLiteral("cannot make %1; the news cache is %2 instead")
                   .arg(wanted, Text(folder));
    } else {
        qCWarning(lcSettings).noquote()
            << QStringLiteral("cannot make %1 nor %2: no news can be kept")
                   .arg(wanted, Text(CacheFolderLocation() + "/Veltrune Ticker/News"));
    }
    return folder;
}

} // namespace

// The key's startDefault is passed along as the fallback value, and is parsed again when the text
// found is not a whole number. The returned list holds one line per rejected value, ready to be
// shown.
QStringList LoadTickerSettings(tConfigSet& c, const TickerSettingsLayers& layers)
{
    QStringList rejected;
    // The record may have been loaded before; without this, a key fixed in an earlier load would
    // stay fixed.
    c.fixedKeys.clear();
    c.mandatoryUnreadable = layers.MandatoryUnreadable();
    for (const TickerSetting& s : TickerSettings()) {
        if (layers.IsFixed(s.section, s.key))
            c.fixedKeys.emplace(s.key);
        const std::string value = layers.Value(s.section, s.key, s.startDefault);
        // The field holds a pointer to a member of tConfigSet, and its type tells whether the
        // value is stored as text or parsed as a number. get_if returns null for the other type,
        // so a setting with neither kind of field is passed over.
        if (auto* text = std::get_if<std::string tConfigSet::*>(&s.field)) {
            c.** text = value;
        } else if (auto* number = std::get_if<int tConfigSet::*>(&s.field)) {
            std::optional<std::int32_t> parsed = ParseWholeNumber(value);
            if (!parsed) {
                rejected << QStringLiteral("[%1] %2=\"%3\" (the default %4 is used)")
                                .arg(Text(std::string(s.section)), Text(std::string(s.key)),
                                     Text(value), Text(std::string(s.startDefault)));
                parsed = ParseWholeNumber(s.startDefault);
            }
            // Number and default both pass the clamp; a default that does not parse counts as 0
            // and is then raised or lowered into the key's range.
            c.** number = std::clamp(parsed.value_or(0), s.min, s.max);
        }
    }
    // Only the exact word selects horizontal scrolling; the scroll engine compares it so too.
    c.scrollingModel = layers.Value("settings", "scrollingModel", "horizontal") == "horizontal"
                           ? ScrollingModel::Horizontal
                           : ScrollingModel::Vertical;
    return rejected;
}

namespace {

// The server configuration's files, shipped first, as ReadServerConfig adds them.
std::vector<SettingsFile> ServerSettingsFiles(const IniLayers& server)
{
    std::vector<SettingsFile> files;
    for (const LayerFile& looked : server.Files()) {
        // The layer comes from position alone: the first entry is marked Shipped, each later one
        // Administrator, so the order of server.Files() matters.
        files.push_back({kServerIniName,
                         files.empty() ? SettingsLayer::Shipped : SettingsLayer::Administrator,
                         looked});
    }
    return files;
}

bool Unreadable(const SettingsFile& file)
{
    return file.looked.state == LayerFile::State::Unreadable;
}

// Says on standard error which files could not be read, and what the ticker does without them.
void ReportUnreadableFiles(const std::vector<SettingsFile>& files)
{
    for (const SettingsFile& file : files) {
        if (!Unreadable(file))
            continue;
        QString consequence;
        // The name is tested before the layer, because server files carry layers too. An
        // unreadable shipped or administrator configTicker.ini matches no branch and is logged
        // without a consequence.
        if (file.name == kServerIniName)
            consequence = QStringLiteral("; the news folders are unknown, so the ticker does not "
                                         "start");
        else if (file.layer == SettingsLayer::Mandatory)
            consequence = QStringLiteral("; the keys it fixes are unknown, so the administrator's "
                                         "defaults hold for every key and none of the user's own "
                                         "settings apply");
        else if (file.layer == SettingsLayer::User)
            consequence = QStringLiteral("; the defaults hold instead of the user's own settings");
        qCWarning(lcSettings).noquote()
            << QStringLiteral("cannot read %1: %2%3")
                   .arg(Text(file.looked.file.string()), Text(file.looked.error.message()),
                        consequence);
    }
}

} // namespace

int BoundedFontSize(int points)
{
    return std::clamp(points, kMinFontSize, kMaxFontSize);
}

int BoundedBarHeight(int barHeight, int monitorHeight)
{
    // Integer division: on a monitor 1080 high the limit is 270, so a bar of 300 becomes 270 and
    // one of 200 stays.
    return monitorHeight > 0 ? std::min(barHeight, monitorHeight / 4) : barHeight;
}

namespace {

std::size_t ColourIndex(int priority)
{
    // Slot 0 is the global colour and slots 1 to 5 the priorities, so both colour tables must keep
    // that order. Priority 3 gives 3; 0, 6 and -1 all give 0.
    return priority >= 1 && priority <= 5 ? static_cast<std::size_t>(priority) : 0;
}

int ColourOf(const tConfigSet& config, const TickerSetting& setting)
{
    // std::get throws std::bad_variant_access unless the setting's field is an int member, so the
    // colour tables may list only such settings.
    return config.*std::get<int tConfigSet::*>(setting.field);
}

} // namespace

int tConfigSet::PriorityBackColor(int priority) const
{
    return ColourOf(*this, BackColourSettings()[ColourIndex(priority)]);
}

int tConfigSet::PriorityTextColor(int priority) const
{
    return ColourOf(*this, FontColourSettings()[ColourIndex(priority)]);
}

Tdm::Tdm(std::string programFolder, std::string userSettingsFolder, std::string adminSettingsFolder)
    : programFolder_(std::move(programFolder)), userSettingsFolder_(std::move(userSettingsFolder)),
      adminSettingsFolder_(std::move(adminSettingsFolder))
{
}

// An error return leaves the record with new paths but with the news folders and ticker values it
// had before the call.
SettingsReport Tdm::LoadConfiguration(CacheFolder cache)
{
    aboutOpen = false;

    tConfigSet& c = config;
    // These paths come before the reads below, which are given the folders from this record.
    c.programFolder = WithTrailingSlash(programFolder_);
    c.adminSettingsFolder = WithTrailingSlash(adminSettingsFolder_);
    c.tickerIniFile = c.programFolder + std::string(kTickerIniName);
    c.serverIniFile = c.programFolder + std::string(kServerIniName);
    c.userSettingsFolder = WithTrailingSlash(userSettingsFolder_);
    c.userTickerIniFile = c.userSettingsFolder + std::string(kTickerIniName);
    c.cacheFolder = cache == CacheFolder::Prepare
                        ? PrepareCacheFolder()
                        : DataFolderLocation() + "/Veltrune Ticker/News/";

    const IniLayers server = ReadServerConfig(c.programFolder, c.adminSettingsFolder);
    const TickerSettingsLayers ticker = TickerSettingsFiles(c).Load();
    // Stored before the checks that can return early, so SettingsFiles() describes a failed load
    // as well.
    settingsFiles_ = ServerSettingsFiles(server);
    settingsFiles_.insert(settingsFiles_.end(), ticker.Files().begin(), ticker.Files().end());
    ReportUnreadableFiles(settingsFiles_);

    SettingsReport report;
    // A configServer.ini that cannot be read may name other folders than the files that can:
    // the ticker does not guess.
    if (std::any_of(settingsFiles_.begin(), settingsFiles_.end(), [](const SettingsFile& f) {
            // Tested ahead of AnyRead(), which one readable configServer.ini could satisfy while
            // another is unreadable.
            return f.name == kServerIniName && Unreadable(f);
        })) {
        report.error =
            QStringLiteral("ERROR - Cannot read \"configServer.ini\" , application exit\n\n") +
            PlacesLookedAt(server.Files());
        return report;
    }
    if (!ticker.DefaultsFound() || !server.AnyRead()) {
        // The places of whichever file was not found; the user's own file is not needed.
        QString places;
        if (!ticker.DefaultsFound())
            places += PlacesLookedAt(ticker.DefaultFiles()) + QLatin1Char('\n');
        if (!server.AnyRead())
            places += PlacesLookedAt(server.Files());
        // The headline names both files whichever is missing; the list of places shows which one
        // it was.
        report.error = NotFoundError(
            QStringLiteral(
                "ERROR - Cannot find \"configTicker.ini and configServer.ini\" , application exit"),
            places);
        return report;
    }

    const TextSettingsRead text = ReadTextSettings(server);
    SetTextSettings(text.settings);
    if (!text.problem.isEmpty())
        report.warnings << text.problem;

    c.connectionName = ReadConnectionName(server);
    c.configFolder = ReadConfigurationFolder(server);
    c.linksFile = LinksFile(c.configFolder).string();
    c.backcolorFile = BackColorFile(c.configFolder).string();

    // dirNames and dirPaths are parallel: entry j of each belongs to the same folder. Both are
    // emptied and refilled together, and dirCount is taken afterwards; three folders give dirCount
    // 3 and indexes 0 to 2.
    c.dirNames.clear();
    c.dirPaths.clear();
    for (NewsFolder& folder : TickerFolderList(server)) {
        c.dirNames.push_back(std::move(folder.name));
        c.dirPaths.push_back(std::move(folder.path));
    }
    c.dirCount = static_cast<int>(c.dirNames.size());

    const QStringList rejected = LoadTickerSettings(c, ticker);
    if (!rejected.isEmpty()) {
        report.warnings << QStringLiteral("configTicker.ini holds values that are not whole "
                                          "numbers:\n") +
                               rejected.join(QLatin1Char('\n'));
    }
    for (const QString& warning : report.warnings)
        qCWarning(lcSettings).noquote() << warning;
    return report;
}

} // namespace veltrune::ticker
