// The ticker's settings, loaded by the ticker's own code.
#include "tools/check/settingsProbe.h"

#include "ticker/settings/dataModule.h"

namespace veltrune::check {

// Runs the ticker's own configuration load on a local Tdm and copies the outcome into a
// TickerSettings that stands without it. The load's report becomes the `loaded` flag and the
// messages, with an error ahead of the warnings.
TickerSettings LoadTickerSettings(const std::filesystem::path& programFolder)
{
    ticker::Tdm dm(programFolder.string());
    TickerSettings settings;
    const SettingsReport report = dm.LoadConfiguration(ticker::Tdm::CacheFolder::LeaveAlone);
    settings.loaded = static_cast<bool>(report);
    if (!report)
        settings.messages.push_back({true, report.error});
    for (const QString& warning : report.warnings)
        settings.messages.push_back({false, warning});
    const ticker::tConfigSet& c = dm.config;
    settings.serverIniFile = c.serverIniFile;
    settings.tickerIniFile = c.tickerIniFile;
    settings.userTickerIniFile = c.userTickerIniFile;
    settings.configFolder = c.configFolder;
    for (int j = 0; j < c.dirCount; ++j)
        settings.folders.push_back(
            {c.dirNames[static_cast<std::size_t>(j)], c.dirPaths[static_cast<std::size_t>(j)]});
    settings.folderTimeout = c.folderTimeout;
    // Filled after a failed load too: the check names the places it looked in from this list.
    settings.files = dm.SettingsFiles();
    return settings;
}

} // namespace veltrune::check
