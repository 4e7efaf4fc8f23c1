// The ticker's collection step.
#include "ticker/newsCollection.h"

#include "common/iniFile.h"
#include "common/numbers.h"
#include "common/timestamp.h"
#include "common/uEncrypt.h"
#include "platform/beeper.h"
#include "ticker/colourRules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <numeric>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace veltrune::ticker {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kItemPattern = "*.txt";
constexpr std::uint64_t kSeventeenDigits = 100'000'000'000'000'000ULL;

// File name patterns with "*" and "?", matched without regard to ASCII case as the news
// folders' file names are.
bool MatchesPattern(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool IsRegularFile(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_regular_file(error);
}

// File ages have a resolution of two seconds; stamps within one such step count as equal.
std::optional<std::int64_t> FileAge(const fs::path& file)
{
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(file, error);
    if (error)
        return std::nullopt;
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time.time_since_epoch());
    const std::int64_t count = seconds.count();
    return count >= 0 ? count / 2 : (count - 1) / 2;
}

// A file stem read as a number; a stem that is not one adds nothing to the priority-1 sum.
double StemValue(const std::string& fileName)
{
    if (fileName.size() < 4)
        return 0;
    const std::string_view stem(fileName.data(), fileName.size() - 4);
    double value = 0;
    const auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), value);
    if (stem.empty() || error != std::errc() || end != stem.data() + stem.size() ||
        !std::isfinite(value)) {
        return 0;
    }
    return value;
}

struct ServerFile
{
    std::uintmax_t size = 0;
    fs::file_time_type time;
};

} // namespace

NewsCollection::NewsCollection(Tdm& dm, const Clock* clock, Beeper* beeper)
    : dm_(dm), clock_(clock), beeper_(beeper)
{
}

const Clock& NewsCollection::clock() const
{
    return clock_ ? *clock_ : CurrentClock();
}

Beeper& NewsCollection::beeper() const
{
    return beeper_ ? *beeper_ : CurrentBeeper();
}

fs::path NewsCollection::CacheSubfolder(const std::string& displayName) const
{
    if (dm_.config.cacheFolder.empty() || displayName.empty() || displayName == "." ||
        displayName == ".." ||
        displayName.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
        return {};
    }
    return fs::path(dm_.config.cacheFolder) / displayName;
}

std::optional<std::uint64_t> NewsCollection::OrderingKey(std::string_view priority,
                                                         std::string_view newsDate)
{
    const std::optional<std::int32_t> p = ParseWholeNumber(priority);
    if (!p || *p < 1)
        return std::nullopt;
    const std::string compact = CompactFromLong(newsDate);
    const std::optional<std::uint64_t> digits = CompactTimestampNumber(compact);
    if (compact.size() != 17 || !digits)
        return std::nullopt;
    // At most 120 followed by 17 digits, which an unsigned 64-bit integer holds.
    return static_cast<std::uint64_t>(120 / *p) * kSeventeenDigits + *digits;
}

void NewsCollection::FetchNews()
{
    rows_.clear();
    folderOnline_.clear();
    syncStatistics_ = {};
    priorityOneAnnounced_ = false;

    tConfigSet& c = dm_.config;
    c.backcolorMode = ReadColourMode(c.backcolorFile);
    const std::size_t folderCount =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(c.dirCount, 0)),
                              std::min(c.dirNames.size(), c.dirPaths.size()));

    for (std::size_t j = 0; j < folderCount; ++j)
        SynchroniseFolder(c.dirNames[j], c.dirPaths[j]);

    for (std::size_t j = 0; j < folderCount; ++j) {
        const fs::path folder = CacheSubfolder(c.dirNames[j]);
        if (!folder.empty())
            CollectCurrentItems(folder, kItemPattern, c.dirNames[j]);
    }

    priorityOneSum = 0;
    dm_.criticalNews.clear();
    for (const NewsRow& row : rows_) {
        if (row.newsPriority == "1")
            priorityOneSum += StemValue(fs::path(row.newsFile).filename().string());

        if (!row.popup)
            continue;
        const bool announced =
            std::any_of(dm_.shownCriticalNews.begin(), dm_.shownCriticalNews.end(),
                        [&](const tCriticalNews& shown) { return shown.newsDate == row.newsDate; });
        if (announced)
            continue;
        tCriticalNews record{row.newsDate, row.popupMessage, row.newsSource, row.newsSubmitter};
        dm_.criticalNews.push_back(record);
        dm_.shownCriticalNews.push_back(std::move(record));
    }

    AnnouncePriorityOne();
    OrderItems();

    maxNewsCount = std::max(maxNewsCount, static_cast<int>(rows_.size()));

    if (breakingNewsHandler)
        breakingNewsHandler(breakingNewsWanted());
}

void NewsCollection::SynchroniseFolder(const std::string& displayName,
                                       const std::string& serverPath)
{
    const fs::path folder = CacheSubfolder(displayName);
    if (folder.empty())
        return;
    const fs::path serverStamp = fs::path(serverPath) / kLastUpdateFileName;
    const fs::path cacheStamp = folder / kLastUpdateFileName;
    std::error_code error;

    if (!fs::is_regular_file(serverStamp, error)) {
        if (fs::is_regular_file(cacheStamp, error))
            MarkFolder(folder, false);
        return;
    }

    const std::optional<std::int64_t> cacheAge = FileAge(cacheStamp);
    if (!cacheAge || cacheAge != FileAge(serverStamp))
        CopyFolderToCache(displayName, serverPath, kItemPattern);
    if (fs::is_regular_file(cacheStamp, error))
        MarkFolder(folder, true);
}

void NewsCollection::MarkFolder(const fs::path& folder, bool online)
{
    // A mark that could not be written leaves whatever the stamp held, and that is what a
    // reader of the cache sees.
    if (!WriteFolderStatus(folder, online))
        online = ReadFolderStatus(folder) != "OFFLINE";
    folderOnline_[folder] = online;
}

void NewsCollection::CollectCurrentItems(const fs::path& cachedFolder, std::string_view pattern,
                                         const std::string& displayName)
{
    const auto mark = folderOnline_.find(cachedFolder);
    const bool online = mark != folderOnline_.end() && mark->second;
    std::error_code error;
    fs::directory_iterator it(cachedFolder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const std::string fileName = entry.path().filename().string();
        if (!MatchesPattern(pattern, fileName) || !IsRegularFile(entry))
            continue;
        const std::string now = CompactTimestamp(clock().now());
        const std::optional<IniDocument> document = IniDocument::Load(entry.path());
        if (!document)
            continue;
        NewsItem item = ReadNewsItem(*document);
        // Damaged dates, keys or priorities skip this one item instead of ending the scan.
        if (TickerTimeWindow(item, now) != TimeWindow::Current ||
            !ItemKey(item.newsDate, item.submitterName) ||
            !OrderingKey(item.priority, item.newsDate)) {
            continue;
        }
        rows_.push_back(NewsRowFromItem(item, (cachedFolder / fileName).string(), displayName));
        rows_.back().online = online;
    }
}

void NewsCollection::DeleteCachedItems(const fs::path& folder, std::string_view pattern)
{
    std::error_code error;
    fs::directory_iterator it(folder, error);
    std::vector<fs::path> doomed;
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code kindError;
        if (MatchesPattern(pattern, it->path().filename().string()) &&
            !it->is_directory(kindError)) {
            doomed.push_back(it->path());
        }
    }
    for (const fs::path& file : doomed) {
        std::error_code removeError;
        if (fs::remove(file, removeError))
            ++syncStatistics_.filesDeleted;
    }
}

void NewsCollection::CopyFolderToCache(const std::string& displayName, const fs::path& serverPath,
                                       std::string_view pattern)
{
    const fs::path folder = CacheSubfolder(displayName);
    if (folder.empty())
        return;

    // The listing comes first: a folder that cannot be listed leaves the cache as it is.
    std::unordered_map<std::string, ServerFile> serverFiles;
    std::vector<std::string> serverOrder;
    std::error_code error;
    fs::directory_iterator it(serverPath, error);
    if (error)
        return;
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string fileName = it->path().filename().string();
        if (!MatchesPattern(pattern, fileName) || !IsRegularFile(*it))
            continue;
        std::error_code statError;
        ServerFile file{it->file_size(statError), it->last_write_time(statError)};
        if (statError)
            continue;
        serverFiles.emplace(fileName, file);
        serverOrder.push_back(fileName);
    }
    if (error)
        return;

    fs::create_directory(folder, error);

    std::vector<fs::path> gone;
    fs::directory_iterator cached(folder, error);
    for (; !error && cached != fs::directory_iterator(); cached.increment(error)) {
        const std::string fileName = cached->path().filename().string();
        std::error_code kindError;
        if (MatchesPattern(pattern, fileName) && !cached->is_directory(kindError) &&
            !serverFiles.contains(fileName)) {
            gone.push_back(cached->path());
        }
    }
    for (const fs::path& file : gone) {
        std::error_code removeError;
        if (fs::remove(file, removeError))
            ++syncStatistics_.filesDeleted;
    }

    for (const std::string& fileName : serverOrder) {
        const ServerFile& source = serverFiles.at(fileName);
        const fs::path target = folder / fileName;
        const bool stamp = fileName == kLastUpdateFileName;
        std::error_code statError;
        if (!stamp && fs::is_regular_file(target, statError) &&
            fs::file_size(target, statError) == source.size && !statError &&
            fs::last_write_time(target, statError) == source.time && !statError) {
            continue;
        }
        std::error_code copyError;
        fs::copy_file(fs::path(serverPath) / fileName, target, fs::copy_options::overwrite_existing,
                      copyError);
        if (copyError)
            continue;
        fs::last_write_time(target, source.time, copyError);
        ++(stamp ? syncStatistics_.stampFilesCopied : syncStatistics_.itemFilesCopied);
    }
}

void NewsCollection::AnnouncePriorityOne()
{
    if (priorityOneSum == lastPriorityOneSum)
        return;
    if (priorityOneSum != 0) {
        for (int i = 0; i < 3; ++i) {
            beeper().beep(2000, 200);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        priorityOneAnnounced_ = true;
    }
    lastPriorityOneSum = priorityOneSum;
}

void NewsCollection::OrderItems()
{
    const std::size_t count = rows_.size();
    if (count < 2)
        return;
    std::vector<std::uint64_t> keys(count);
    for (std::size_t k = 0; k < count; ++k)
        keys[k] = OrderingKey(rows_[k].newsPriority, rows_[k].newsDate).value_or(0);
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] > keys[b]; });

    std::vector<NewsRow> sorted;
    sorted.reserve(count);
    for (std::size_t k : order)
        sorted.push_back(std::move(rows_[k]));
    rows_.swap(sorted);
}

} // namespace veltrune::ticker
