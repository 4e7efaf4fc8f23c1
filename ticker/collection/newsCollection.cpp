// The ticker's collection step.
#include "ticker/collection/newsCollection.h"

#include "common/fileAccess.h"
#include "common/iniFile.h"
#include "common/numbers.h"
#include "common/timestamp.h"
#include "common/uEncrypt.h"
#include "ticker/collection/cacheFolderName.h"
#include "ticker/collection/cacheMirror.h"
#include "ticker/settings/colourRules.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <numeric>
#include <system_error>
#include <unordered_set>

namespace veltrune::ticker {

namespace fs = std::filesystem;

namespace {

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

void AddOutcome(CacheSyncStatistics& statistics, const CacheMirror& cache)
{
    statistics.itemFilesCopied += cache.itemFilesCopied();
    statistics.stampFilesCopied += cache.stampFilesCopied();
    statistics.filesDeleted += cache.filesDeleted();
}

// The cache subfolder of that name; empty when there is none (see CacheSubfolder).
fs::path CacheSubfolderIn(const std::string& cacheFolder, const std::string& name)
{
    if (cacheFolder.empty() || name.empty())
        return {};
    const fs::path folder = fs::path(cacheFolder) / name;
    // A link in its place would lead the collection into whatever it points at.
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(folder, error)))
        return {};
    return folder;
}

// A folder whose server answered with a fault of its own rather than a missing or refused
// folder, which only an administrator mends.
bool ServerFailed(const ServerFolderState& state)
{
    for (const int error : {state.error, state.stampError}) {
        if (error != 0 && error != ENOENT && error != ENOTDIR && error != EACCES && error != EPERM)
            return true;
    }
    return false;
}

// Highest priority first, then the newest; items of equal key keep their collection order.
void OrderRows(std::vector<NewsRow>& rows)
{
    const std::size_t count = rows.size();
    if (count < 2)
        return;
    std::vector<std::uint64_t> keys(count);
    for (std::size_t k = 0; k < count; ++k)
        keys[k] = NewsCollection::OrderingKey(rows[k].newsPriority, rows[k].newsDate).value_or(0);
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] > keys[b]; });

    std::vector<NewsRow> sorted;
    sorted.reserve(count);
    for (std::size_t k : order)
        sorted.push_back(std::move(rows[k]));
    rows.swap(sorted);
}

} // namespace

fs::path CacheSubfolder(const std::string& cacheFolder, const std::string& displayName)
{
    return CacheSubfolderIn(cacheFolder, CacheFolderName(displayName));
}

NewsCollection::NewsCollection(const Clock* clock) : clock_(clock) {}

const Clock& NewsCollection::clock() const
{
    return clock_ ? *clock_ : CurrentClock();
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

CollectionSources CollectionSources::From(const tConfigSet& config)
{
    CollectionSources sources;
    const std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(config.dirCount, 0)),
                              std::min(config.dirNames.size(), config.dirPaths.size()));
    for (std::size_t j = 0; j < count; ++j)
        sources.folders.push_back({config.dirNames[j], config.dirPaths[j]});
    sources.cacheFolder = config.cacheFolder;
    sources.configFolder = config.configFolder;
    sources.backcolorFile = config.backcolorFile;
    sources.linksFile = config.linksFile;
    sources.folderTimeout = std::chrono::seconds(std::max(1, config.folderTimeout));
    return sources;
}

struct NewsCollection::Run
{
    CollectedNews out;
    // The status each cache subfolder's stamp holds after this collection's marks.
    std::map<fs::path, bool> folderOnline;
    // The moment whose current items are collected, read once for every item.
    std::string now;
    // Sum of the numeric file stems of the current priority-1 items.
    double priorityOneSum = 0;
};

CollectedNews NewsCollection::FetchNews(const CollectionSources& sources, std::stop_token stop)
{
    Run run;
    // Every server is asked at once and given the same time: a folder that does not answer
    // holds the others up by one time limit at most, not one each.
    const auto deadline = std::chrono::steady_clock::now() + sources.folderTimeout;
    LoadSettingsRecord(sources);
    // A result that came after its collection gave up on it is still the latest.
    std::optional<SharedSettings> late = settingsJob_.TakeLate("");
    if (late)
        settings_ = *late;
    ShareJobs<SharedSettings>::Ticket settings = settingsJob_.Pending("");
    if (!settings) {
        settings = settingsJob_.Start(
            "", [backcolorFile = sources.backcolorFile, linksFile = sources.linksFile,
                 previous = settings_] {
                return ReadSharedSettings(backcolorFile, linksFile, previous);
            });
    }
    std::vector<NewsFolder> folders;
    for (const CollectionSources::Folder& folder : sources.folders)
        folders.push_back({folder.displayName, folder.serverPath});
    const std::vector<std::string> cacheNames = CacheFolderNames(folders);
    reports_.SameNames(folders, cacheNames);
    std::vector<ShareJobs<FolderSyncResult>::Ticket> tickets;
    for (std::size_t j = 0; j < sources.folders.size(); ++j)
        tickets.push_back(StartFolder(sources, sources.folders[j], cacheNames[j]));

    std::vector<std::optional<FolderSyncResult>> works;
    for (const ShareJobs<FolderSyncResult>::Ticket& ticket : tickets)
        works.push_back(ShareJobs<FolderSyncResult>::Wait(ticket, deadline, stop));
    // Stopped (the program ends): nothing is shown any more, and the folders that did not
    // answer in time are not marked offline in the cache for it.
    if (stop.stop_requested())
        return {};
    for (std::size_t j = 0; j < sources.folders.size(); ++j)
        FinishFolder(run, sources, sources.folders[j], cacheNames[j], std::move(works[j]));
    std::optional<SharedSettings> read = ShareJobs<SharedSettings>::Wait(settings, deadline, stop);
    if (!sources.configFolder.empty() && !stop.stop_requested())
        reports_.ConfigurationFolder(sources.configFolder, read.has_value(), sources.folderTimeout);
    if (!read)
        read = settingsJob_.TakeLate("");
    if (!read)
        read = std::move(late);
    if (read && read->answered) {
        settings_ = *read;
        SaveSettingsRecord(sources);
        run.out.colourMode = read->colourMode;
        run.out.links = std::move(read->links);
        reports_.Links(sources.linksFile, read->linksFailure);
    }

    run.now = CompactTimestamp(clock().now());
    for (std::size_t j = 0; j < sources.folders.size(); ++j) {
        const fs::path cached = CacheSubfolderIn(sources.cacheFolder, cacheNames[j]);
        if (!cached.empty())
            CollectCurrentItems(run, cached, sources.folders[j].displayName);
    }
    PickPopups(run);
    run.out.priorityOneAnnounced = AnnouncePriorityOne(run.priorityOneSum);
    OrderRows(run.out.rows);
    return std::move(run.out);
}

void NewsCollection::LoadSettingsRecord(const CollectionSources& sources)
{
    if (settingsRecordLooked_ || sources.cacheFolder.empty())
        return;
    settingsRecordLooked_ = true;
    std::error_code error;
    const std::optional<std::string> text = ReadFileBounded(
        fs::path(sources.cacheFolder) / std::string(kSettingsRecordName), kMaxLinksFileSize, error);
    if (!text)
        return;
    if (std::optional<SharedSettings> kept =
            SharedSettingsFromRecord(*text, sources.backcolorFile, sources.linksFile,
                                     std::chrono::steady_clock::now())) {
        settings_ = std::move(*kept);
        settingsRecord_ = *text;
    }
}

void NewsCollection::SaveSettingsRecord(const CollectionSources& sources)
{
    if (sources.cacheFolder.empty())
        return;
    std::string record = SharedSettingsRecord(settings_);
    if (record.empty() || record == settingsRecord_)
        return;
    // Like the folders' records, not a failure of the cache: without it a restart reads the
    // two files again.
    ReplaceFileAtomically(fs::path(sources.cacheFolder) / std::string(kSettingsRecordName), record);
    settingsRecord_ = std::move(record);
}

ShareJobs<FolderSyncResult>::Ticket
NewsCollection::StartFolder(const CollectionSources& sources,
                            const CollectionSources::Folder& folder, const std::string& cacheName)
{
    if (sources.cacheFolder.empty() || cacheName.empty())
        return {};
    // What an earlier work found once its collection had given up on it.
    if (std::optional<FolderSyncResult> late = jobs_.TakeLate(cacheName))
        memories_.Keep(cacheName, std::move(late->memory));
    // Work an earlier collection gave up on is waited for again rather than started twice:
    // a share that answers again while this collection waits brings its news now.
    if (ShareJobs<FolderSyncResult>::Ticket running = jobs_.Pending(cacheName))
        return running;
    // Everything that asks the server runs apart, owning copies of what it needs: its thread
    // may outlive this collection when the share hangs.
    return jobs_.Start(cacheName, [cacheRoot = sources.cacheFolder, cacheName,
                                   serverPath = folder.serverPath,
                                   memory = memories_.For(cacheName, folder.serverPath),
                                   timeLimit = sources.folderTimeout]() mutable {
        return SynchroniseFolder(cacheRoot, cacheName, serverPath, std::move(memory), timeLimit);
    });
}

void NewsCollection::FinishFolder(Run& run, const CollectionSources& sources,
                                  const CollectionSources::Folder& folder,
                                  const std::string& cacheName,
                                  std::optional<FolderSyncResult>&& work)
{
    if (sources.cacheFolder.empty() || cacheName.empty())
        return;
    const NewsFolder named{folder.displayName, folder.serverPath};
    reports_.FolderState(named, work ? &work->server : nullptr, sources.folderTimeout);
    std::error_code failure;
    fs::path failedFile;
    // A server that did not answer in time counts as unreachable for this collection.
    const bool online = work && work->server.online;
    // A cache this desk cannot write is not mended by asking the server again soon.
    if (!work || (online && !work->complete && !work->failure) || ServerFailed(work->server))
        ++run.out.foldersToRetry;
    if (work) {
        run.out.statistics.itemFilesCopied += work->itemFilesCopied;
        run.out.statistics.stampFilesCopied += work->stampFilesCopied;
        run.out.statistics.filesDeleted += work->filesDeleted;
        failure = work->failure;
        failedFile = work->failedFile;
        reports_.Journal(named, work->journalFailure);
        memories_.Keep(cacheName, std::move(work->memory));
    }
    CacheMirror cache(sources.cacheFolder, cacheName);
    // News the cache could not take in (a read-only or full home, a cache folder removed) is
    // not the server's news of now: it shows tagged offline, as a folder out of reach does.
    const bool refreshed = online && !failure;
    if (cache.Open(false) && cache.HasStamp()) {
        cache.WriteStatus(refreshed);
        // The strip tags the folder's items by this, also when the local disk was too full to
        // write it down.
        run.folderOnline[cache.path()] = refreshed && !cache.failure();
    }
    AddOutcome(run.out.statistics, cache);
    if (cache.failure() && !failure) {
        failure = cache.failure();
        failedFile = cache.failedFile();
    }
    reports_.CacheWrite(named, failure, failedFile);
}

void NewsCollection::CollectCurrentItems(Run& run, const fs::path& cachedFolder,
                                         const std::string& displayName) const
{
    const auto mark = run.folderOnline.find(cachedFolder);
    const bool online = mark != run.folderOnline.end() && mark->second;
    std::error_code error;
    fs::directory_iterator it(cachedFolder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const std::string fileName = entry.path().filename().string();
        if (!MatchesPattern(kNewsFilePattern, fileName) || !IsRegularFile(entry))
            continue;
        std::optional<NewsItem> loaded = LoadNewsItem(entry.path());
        if (!loaded)
            continue;
        NewsItem item = std::move(*loaded);
        // Damaged dates, keys or priorities skip this one item instead of ending the scan.
        if (TickerTimeWindow(item, run.now) != TimeWindow::Current ||
            !ItemKey(item.newsDate, item.submitterName) ||
            !OrderingKey(item.priority, item.newsDate)) {
            continue;
        }
        run.out.rows.push_back(
            NewsRowFromItem(item, (cachedFolder / fileName).string(), displayName));
        run.out.rows.back().online = online;
    }
}

void NewsCollection::PickPopups(Run& run)
{
    for (const NewsRow& row : run.out.rows) {
        if (row.newsPriority == "1")
            run.priorityOneSum += StemValue(fs::path(row.newsFile).filename().string());
        // Looked up once per pop-up item: a scan of every announced item each time grew with
        // the square of the items.
        if (!row.popup || !announcedDates_.insert(row.newsDate).second)
            continue;
        run.out.criticalNews.push_back(
            {row.newsDate, row.popupMessage, row.newsSource, row.newsSubmitter});
    }
}

bool NewsCollection::AnnouncePriorityOne(double priorityOneSum)
{
    if (priorityOneSum == lastPriorityOneSum_)
        return false;
    lastPriorityOneSum_ = priorityOneSum;
    return priorityOneSum != 0;
}

} // namespace veltrune::ticker
