// The ticker's collection step.
#include "ticker/newsCollection.h"

#include "common/iniFile.h"
#include "common/numbers.h"
#include "common/timestamp.h"
#include "common/uEncrypt.h"
#include "platform/beeper.h"
#include "ticker/cacheFolderName.h"
#include "ticker/cacheMirror.h"
#include "ticker/colourRules.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <system_error>
#include <thread>
#include <unordered_set>

namespace veltrune::ticker {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kItemPattern = "*.txt";
constexpr std::uint64_t kSeventeenDigits = 100'000'000'000'000'000ULL;

bool IsRegularFile(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_regular_file(error);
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
    const std::string name = CacheFolderName(displayName);
    if (dm_.config.cacheFolder.empty() || name.empty())
        return {};
    const fs::path folder = fs::path(dm_.config.cacheFolder) / name;
    // A link in its place would lead the collection into whatever it points at.
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(folder, error)))
        return {};
    return folder;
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
    // Looked up once per pop-up item: a scan of every announced item each time grew with the
    // square of the items.
    std::unordered_set<std::string> announcedDates;
    for (const tCriticalNews& shown : dm_.shownCriticalNews)
        announcedDates.insert(shown.newsDate);
    for (const NewsRow& row : rows_) {
        if (row.newsPriority == "1")
            priorityOneSum += StemValue(fs::path(row.newsFile).filename().string());

        if (!row.popup)
            continue;
        if (!announcedDates.insert(row.newsDate).second)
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
    const std::string name = CacheFolderName(displayName);
    if (dm_.config.cacheFolder.empty() || name.empty())
        return;
    folderFailure_.clear();
    folderFailedFile_.clear();
    // Everything that asks the server runs apart, owning copies of what it needs: its thread
    // may outlive this collection when the share hangs.
    const std::string cacheRoot = dm_.config.cacheFolder;
    const FolderSyncMemo synced = synced_;
    const std::optional<FolderWork> work =
        jobs_.Run(name, std::chrono::seconds(std::max(1, dm_.config.folderTimeout)),
                  [cacheRoot, name, serverPath, synced] {
                      FolderWork done;
                      // Read before the listing, so that a change made while the folder is copied
                      // shows at the next reload.
                      done.server = ReadServerFolderState(serverPath);
                      if (!done.server.online)
                          return done;
                      CacheMirror cache(cacheRoot, name);
                      // The cache is trusted only while its stamp is there: anything else copies
                      // again.
                      const bool cached = cache.Open(false) && cache.HasStamp();
                      if (cached && synced.Unchanged(name, serverPath, done.server)) {
                          done.complete = true;
                      } else {
                          cache.CopyFrom(serverPath, kItemPattern);
                          // lastupdate.txt is copied last and only when every item was.
                          done.complete = cache.stampFilesCopied() > 0 && !cache.failure();
                      }
                      done.itemFilesCopied = cache.itemFilesCopied();
                      done.stampFilesCopied = cache.stampFilesCopied();
                      done.filesDeleted = cache.filesDeleted();
                      done.failure = cache.failure();
                      done.failedFile = cache.failedFile();
                      return done;
                  });
    // A server that did not answer in time counts as unreachable for this collection.
    const bool online = work && work->server.online;
    if (work) {
        syncStatistics_.itemFilesCopied += work->itemFilesCopied;
        syncStatistics_.stampFilesCopied += work->stampFilesCopied;
        syncStatistics_.filesDeleted += work->filesDeleted;
        if (work->failure && !folderFailure_) {
            folderFailure_ = work->failure;
            folderFailedFile_ = work->failedFile;
        }
    }
    if (online && work->complete)
        synced_.Remember(name, serverPath, work->server);
    else
        synced_.Forget(name);
    CacheMirror cache(dm_.config.cacheFolder, name);
    if (cache.Open(false) && cache.HasStamp()) {
        cache.WriteStatus(online);
        // The strip tags the folder's items by what its server said, also when the local disk
        // was too full to write that down.
        folderOnline_[cache.path()] = online;
    }
    TakeOutcome(cache);
    ReportCacheFailure(displayName);
}

void NewsCollection::TakeOutcome(const CacheMirror& cache)
{
    syncStatistics_.itemFilesCopied += cache.itemFilesCopied();
    syncStatistics_.stampFilesCopied += cache.stampFilesCopied();
    syncStatistics_.filesDeleted += cache.filesDeleted();
    if (cache.failure() && !folderFailure_) {
        folderFailure_ = cache.failure();
        folderFailedFile_ = cache.failedFile();
    }
}

void NewsCollection::ReportCacheFailure(const std::string& displayName)
{
    if (!folderFailure_) {
        failingFolders_.erase(displayName);
        return;
    }
    // Once until the folder is updated again: the reload repeats every minute or so.
    if (!failingFolders_.insert(displayName).second)
        return;
    std::fprintf(stderr,
                 "Veltrune: news folder \"%s\" could not be updated in the local cache (%s): %s\n",
                 displayName.c_str(), folderFailedFile_.c_str(), folderFailure_.message().c_str());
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
        std::optional<NewsItem> loaded = LoadNewsItem(entry.path());
        if (!loaded)
            continue;
        NewsItem item = std::move(*loaded);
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
    CacheMirror cache(folder.parent_path(), folder.filename().string());
    if (cache.Open(false))
        cache.DeleteMatching(pattern);
    TakeOutcome(cache);
}

bool NewsCollection::CopyFolderToCache(const std::string& displayName, const fs::path& serverPath,
                                       std::string_view pattern)
{
    const std::string name = CacheFolderName(displayName);
    if (dm_.config.cacheFolder.empty() || name.empty())
        return false;
    CacheMirror cache(dm_.config.cacheFolder, name);
    cache.CopyFrom(serverPath, pattern);
    TakeOutcome(cache);
    // lastupdate.txt is copied last and only when every item was.
    return cache.stampFilesCopied() > 0 && !cache.failure();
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
