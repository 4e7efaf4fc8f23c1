// The ticker's collection step: keeps the local news cache in step with the news folders and
// picks, orders and announces the current items.
#pragma once

#include "common/serverConfig.h"
#include "common/shareJobs.h"
#include "ticker/collection/collectionReports.h"
#include "ticker/collection/folderSync.h"
#include "ticker/collection/sharedSettings.h"
#include "ticker/news/newsRow.h"
#include "ticker/settings/dataModule.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

namespace veltrune {
class Clock;
} // namespace veltrune

namespace veltrune::ticker {

class CacheMirror;

// What the synchronisation of the latest collection did to the cache.
struct CacheSyncStatistics
{
    int itemFilesCopied = 0;  // files other than lastupdate.txt read from a news folder
    int stampFilesCopied = 0; // copies of lastupdate.txt
    int filesDeleted = 0;     // cached files gone from their news folder
};

// What a collection reads from the settings, copied on the UI thread when it starts, so that
// the Settings dialog may change the record while a collection runs.
struct CollectionSources
{
    struct Folder
    {
        std::string displayName;
        std::string serverPath;
    };
    std::vector<Folder> folders; // the configured slots, in order
    std::string cacheFolder;
    std::string configFolder; // empty when none is configured
    std::string backcolorFile;
    std::string linksFile;
    std::chrono::milliseconds folderTimeout{10000};

    static CollectionSources From(const tConfigSet& config);
};

// Everything one collection found, handed once from the thread that collected to the UI thread,
// which passes each part to its consumer.
struct CollectedNews
{
    std::vector<NewsRow> rows;               // current items, in strip order: the strip
    std::vector<tCriticalNews> criticalNews; // pop-up items not announced before: the window
    std::optional<int> colourMode; // the strip's colours; none when the configuration folder
                                   // did not answer
    std::optional<std::vector<LinkEntry>> links; // the Links menu; likewise
    // The set of priority-1 items changed: it blinks again, and three beeps sound when the
    // strip shows it.
    bool priorityOneAnnounced = false;
    CacheSyncStatistics statistics;
    // News folders whose server did not answer in time or failed on the way (not those that
    // are missing or refused: only an administrator mends those): worth collecting again soon.
    int foldersToRetry = 0;
};

// Drives no window and reads no record of the data module: each collection works from a copy of
// its sources and returns everything it found as one value. The bar's collection worker runs it
// on a thread of its own, one collection after the other (nothing in it waits on the UI thread,
// and the servers are asked apart, each for at most the folder time limit); only that thread
// touches the object while a collection runs. What it keeps from one collection to the next is
// the memory of a run: what has been reported, the pop-up items announced, the last set of
// priority-1 items, and what each news folder's last synchronisation saw.
class NewsCollection
{
public:
    // `clock` defaults to CurrentClock(), looked up at each use; tests pass their own, which
    // must outlive the collection.
    explicit NewsCollection(const Clock* clock = nullptr);

    // One collection from `sources`: reads the colour mode and the link list, synchronises
    // every news folder into the cache, marks each cached copy ONLINE or OFFLINE, collects and
    // orders the current items, tells whether the set of priority-1 items changed,
    // and picks the pop-up items not announced before. A requested `stop` ends the waits for
    // servers at once, and the collection then returns nothing and leaves the cache's marks as
    // they were.
    CollectedNews FetchNews(const CollectionSources& sources, std::stop_token stop = {});

    // True while a news folder's server, or the configuration folder's, has not answered the
    // work of an earlier collection. Only between collections.
    bool folderWorkPending() const { return jobs_.AnyRunning() || settingsJob_.AnyRunning(); }

    // Whole-number ordering key: 120 / priority, then the 17 digits of newsDate. Empty when
    // the priority is not a whole number from 1 up or newsDate does not hold 17 digits.
    static std::optional<std::uint64_t> OrderingKey(std::string_view priority,
                                                    std::string_view newsDate);

private:
    // One collection's state while it runs.
    struct Run;

    const Clock& clock() const;
    // What the last run knew of the configuration folder's files, at the first collection.
    void LoadSettingsRecord(const CollectionSources& sources);
    void SaveSettingsRecord(const CollectionSources& sources);
    ShareJobs<FolderSyncResult>::Ticket StartFolder(const CollectionSources& sources,
                                                     const CollectionSources::Folder& folder,
                                                     const std::string& cacheName);
    void FinishFolder(Run& run, const CollectionSources& sources,
                      const CollectionSources::Folder& folder, const std::string& cacheName,
                      std::optional<FolderSyncResult>&& work);
    // Appends a row for each current item of one cached folder, with the status this
    // collection marked the folder with (offline when it marked none). A file that cannot be
    // read, keyed or ordered is skipped; the rest of the folder goes on.
    void CollectCurrentItems(Run& run, const std::filesystem::path& cachedFolder,
                             const std::string& displayName) const;
    void PickPopups(Run& run);
    // True when the set of priority-1 items changed to one that is not empty.
    bool AnnouncePriorityOne(double priorityOneSum);

    const Clock* clock_;
    // Sum of the numeric file stems of the priority-1 items at the last change of their set.
    double lastPriorityOneSum_ = 0;
    // Kept by the collecting thread from one collection to the next: what has been reported,
    // the dates of every pop-up item announced since start-up, and what this run has seen of
    // each news folder.
    CollectionReports reports_;
    std::unordered_set<std::string> announcedDates_;
    FolderMemories memories_;
    SharedSettings settings_; // the configuration folder's settings at its latest answer
    // The record of settings_ in the cache folder as last read or written there, and whether
    // it has been looked for since the start.
    std::string settingsRecord_;
    bool settingsRecordLooked_ = false;
    ShareJobs<FolderSyncResult> jobs_{ReportFailedWork};
    ShareJobs<SharedSettings> settingsJob_{ReportFailedWork};
};

// The cache subfolder of a display name in `cacheFolder`, named by CacheFolderName so that any
// name stays inside the cache; empty when the name is empty or a link stands in the subfolder's
// place (such a news folder has no cache subfolder).
std::filesystem::path CacheSubfolder(const std::string& cacheFolder,
                                     const std::string& displayName);

} // namespace veltrune::ticker
