// The ticker's collection step: keeps the local news cache in step with the news folders and
// picks, orders and announces the current items.
#pragma once

#include "common/serverConfig.h"
#include "ticker/collection/folderSync.h"
#include "ticker/news/newsRow.h"
#include "ticker/settings/dataModule.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

namespace veltrune {
class Beeper;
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
    std::string backcolorFile;
    std::string linksFile;
    std::chrono::milliseconds folderTimeout{10000};

    static CollectionSources From(const tConfigSet& config);
};

// Everything one collection found, handed from the thread that collected to the UI thread.
struct CollectedNews
{
    std::vector<NewsRow> rows;               // current items, in strip order
    std::vector<tCriticalNews> criticalNews; // pop-up items not announced before
    std::optional<int> colourMode;           // none when the configuration folder did not answer
    std::optional<std::vector<LinkEntry>> links; // likewise
    bool priorityOneAnnounced = false;
    CacheSyncStatistics statistics;
};

// Drives no window. The bar form owns one: at every reload it runs Collect on a thread of its
// own (nothing in it waits on the UI thread, and the servers are asked apart, each for at most
// the folder time limit) and then Publish on the UI thread, and hands the rows to the strip.
// One thread at a time collects; what Collect changes is read only once it returned. The
// breaking news window is reached through `breakingNewsHandler` (the bar wires it to the
// window's ShowBreakingNews); without a handler only breakingNewsWanted() tells.
class NewsCollection
{
public:
    // `clock` and `beeper` default to CurrentClock() and CurrentBeeper(), looked up at each
    // use; tests pass their own. Both must outlive the collection.
    explicit NewsCollection(Tdm& dm, const Clock* clock = nullptr, Beeper* beeper = nullptr);

    // One collection from `sources`: reads the colour mode and the link list, synchronises
    // every news folder into the cache, marks each cached copy ONLINE or OFFLINE, collects and
    // orders the current items, announces a changed set of priority-1 items with three beeps,
    // and picks the pop-up items not announced before. Reads and writes no record of the data
    // module. A requested `stop` ends the waits for servers at once, and the collection then
    // returns nothing and leaves the cache's marks as they were.
    CollectedNews Collect(const CollectionSources& sources, std::stop_token stop = {});
    // On the UI thread: takes the result into the data module (colour mode, breaking news)
    // and into rows(), and tells breakingNewsHandler.
    void Publish(CollectedNews&& collected);
    // Collect from the data module's settings, then Publish, on the calling thread.
    void FetchNews();

    // Deletes every file matching the pattern in one cache subfolder (links themselves, never
    // what they point at); failures are ignored. A subfolder that is a link is left alone.
    void DeleteCachedItems(const std::filesystem::path& folder, std::string_view pattern);
    // Brings the cache subfolder of one news folder to the state that deleting its matching
    // files and copying every matching server file would leave (CacheMirror::CopyFrom): only
    // files whose size or last-write time differ are copied, each complete before it replaces
    // the old copy, and nothing is written through a link. True when the copy is complete,
    // lastupdate.txt included, without a failure.
    bool CopyFolderToCache(const std::string& displayName, const std::filesystem::path& serverPath,
                           std::string_view pattern);

    // The cache subfolder of a display name, named by CacheFolderName so that any name stays
    // inside the cache; empty when the name is empty or a link stands in the subfolder's place
    // (such a news folder has no cache subfolder).
    std::filesystem::path CacheSubfolder(const std::string& displayName) const;

    // One row per current item, in strip order, holding every value read from its file, so
    // that the strip composes exactly what was collected without reading the file again.
    const std::vector<NewsRow>& rows() const { return rows_; }
    // Hands the rows over, leaving none.
    std::vector<NewsRow> TakeRows() { return std::exchange(rows_, {}); }
    // The colour mode of backcolor.ini as the latest collection that could read it found it; 0
    // before any has.
    int colourMode() const { return colourMode_; }

    // Sum of the numeric file stems of the current priority-1 items, now and at the last change.
    double priorityOneSum = 0;
    double lastPriorityOneSum = 0;
    // The most current items any collection has produced.
    int maxNewsCount = 0;

    // True when the latest published collection announced a changed priority-1 set with the
    // three beeps; the bar then sets passCount to 0 so that those items blink again.
    bool priorityOneAnnounced() const { return priorityOneAnnounced_; }
    // True when the latest published collection brought new pop-up items (the window is to be
    // shown).
    bool breakingNewsWanted() const { return dm_.criticalNewsCount() >= 1; }
    // Called at the end of Publish with breakingNewsWanted().
    std::function<void(bool show)> breakingNewsHandler;

    const CacheSyncStatistics& syncStatistics() const { return syncStatistics_; }

    // Whole-number ordering key: 120 / priority, then the 17 digits of newsDate. Empty when
    // the priority is not a whole number from 1 up or newsDate does not hold 17 digits.
    static std::optional<std::uint64_t> OrderingKey(std::string_view priority,
                                                    std::string_view newsDate);

private:
    struct SharedSettings
    {
        bool answered = false;
        int colourMode = 0;
        std::vector<LinkEntry> links;
        std::error_code linksFailure;
    };
    // One collection's state while it runs.
    struct Run;

    const Clock& clock() const;
    Beeper& beeper() const;
    FolderJobs<FolderSyncResult>::Ticket StartFolder(const CollectionSources& sources,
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
    bool AnnouncePriorityOne();

    Tdm& dm_;
    const Clock* clock_;
    Beeper* beeper_;
    bool priorityOneAnnounced_ = false;
    CacheSyncStatistics syncStatistics_;
    std::vector<NewsRow> rows_;
    int colourMode_ = 0;
    // Kept by the collecting thread from one collection to the next: what has been reported,
    // the dates of every pop-up item announced since start-up, and what this run has seen of
    // each news folder.
    CollectionReports reports_;
    std::unordered_set<std::string> announcedDates_;
    FolderMemories memories_;
    FolderJobs<FolderSyncResult> jobs_;
    FolderJobs<SharedSettings> settingsJob_;

public:
    // True while a news folder's server, or the configuration folder's, has not answered the
    // work of an earlier collection.
    bool folderWorkPending() const { return jobs_.AnyRunning() || settingsJob_.AnyRunning(); }
};

} // namespace veltrune::ticker
