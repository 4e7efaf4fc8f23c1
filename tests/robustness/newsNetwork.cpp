// The ticker test network.
#include "tests/robustness/newsNetwork.h"

#include <chrono>

namespace veltrune::robust {

namespace fs = std::filesystem;

// Members are initialized in declaration order, so root must stay declared before dm, whose
// initializer uses its path.
TickerNetwork::TickerNetwork()
    : dm(root.path().string()), base(fs::file_time_type::clock::now() - std::chrono::hours(48))
{
    ticker::tConfigSet& c = dm.config;
    c.programFolder = root.path().string() + "/";
    // Must name the same folder as Cached(), or the tests would look for cached copies in the
    // wrong place.
    c.cacheFolder = (root / "cache").string() + "/";
    c.backcolorFile = (root / "config" / "backcolor.ini").string();
    c.fontName = "DejaVu Sans";
    c.fontSize = 10;
    c.letterCase = "byposter";
    c.showNewsDate = 0;
    c.showOfflineNews = 1;
    c.showOfflineNewsText = "(offline) ";
    fs::create_directories(root / "cache");
}

fs::path TickerNetwork::AddFolder(const std::string& name)
{
    const fs::path path = root / "server" / name;
    fs::create_directories(path);
    // Names and paths are parallel lists: index k of both describes one folder, and dirCount has
    // to grow with them.
    dm.config.dirNames.push_back(name);
    dm.config.dirPaths.push_back(path.string());
    ++dm.config.dirCount;
    return path;
}

fs::path TickerNetwork::Cached(const std::string& name) const
{
    return root / "cache" / name;
}

void TickerNetwork::Stamp(const fs::path& serverFolder, int minute)
{
    WriteLastUpdate(serverFolder, "20260314120000000");
    // Set after the write, which would otherwise leave the current time on the file. The text is
    // the same on each call, so only this time tells stamps apart: minutes 0 and 10 lie ten
    // minutes apart.
    fs::last_write_time(serverFolder / kLastUpdateFileName, base + std::chrono::minutes(minute));
}

void TickerNetwork::Reload()
{
    ticker::CollectedNews collected = news.FetchNews(ticker::CollectionSources::From(dm.config));
    // A collection without a colour mode keeps the one from the reload before.
    colourMode = collected.colourMode.value_or(colourMode);
    foldersToRetry = collected.foldersToRetry;
    strip.PrepareFont(dm.config);
    strip.LoadSeparator(dm.config);
    strip.Compose(std::move(collected.rows), dm.config, colourMode, 800);
}

std::multiset<std::string> TickerNetwork::Shown() const
{
    // A multiset, so that an item drawn twice fails a comparison that expects it once.
    std::multiset<std::string> shown;
    for (const ticker::NewsRow& row : strip.rows())
        shown.insert(row.displayText.toStdString());
    return shown;
}

std::set<std::string> TickerNetwork::CollectedFrom(const std::string& name) const
{
    std::set<std::string> files;
    for (const ticker::NewsRow& row : strip.rows()) {
        // Matches the configured folder name, not its path.
        if (row.newsSource == name)
            files.insert(fs::path(row.newsFile).filename().string());
    }
    return files;
}

} // namespace veltrune::robust
