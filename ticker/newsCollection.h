// The ticker's collection step: keeps the local news cache in step with the news folders and
// picks, orders and announces the current items.
#pragma once

#include "ticker/dataModule.h"
#include "ticker/folderSync.h"
#include "ticker/newsRow.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace veltrune {
class Beeper;
class Clock;
} // namespace veltrune

namespace veltrune::ticker {

class CacheMirror;

// What the synchronisation of the latest FetchNews did to the cache.
struct CacheSyncStatistics
{
    int itemFilesCopied = 0;  // files other than lastupdate.txt read from a news folder
    int stampFilesCopied = 0; // copies of lastupdate.txt
    int filesDeleted = 0;     // cached files gone from their news folder
};

// Drives no window: the bar form owns one, runs FetchNews at every reload and hands the rows
// to the strip. The breaking news window is reached through `breakingNewsHandler` (the bar
// wires it to the window's ShowBreakingNews); without a handler only breakingNewsWanted()
// tells.
class NewsCollection
{
public:
    // `clock` and `beeper` default to CurrentClock() and CurrentBeeper(), looked up at each
    // use; tests pass their own. Both must outlive the collection.
    explicit NewsCollection(Tdm& dm, const Clock* clock = nullptr, Beeper* beeper = nullptr);

    // One collection: reads the colour mode into dm.config.backcolorMode, synchronises every
    // news folder into the cache, marks each cached copy ONLINE or OFFLINE, collects and orders
    // the current items, announces a changed set of priority-1 items, and gathers the new
    // pop-up items into dm.criticalNews.
    void FetchNews();

    // Appends a row for each current item of one cached folder, with the status this
    // collection marked the folder with (offline when it marked none). A file that cannot be
    // read, keyed or ordered is skipped; the rest of the folder goes on.
    void CollectCurrentItems(const std::filesystem::path& cachedFolder, std::string_view pattern,
                             const std::string& displayName);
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

    // Sum of the numeric file stems of the current priority-1 items, now and at the last change.
    double priorityOneSum = 0;
    double lastPriorityOneSum = 0;
    // The most current items any collection has produced.
    int maxNewsCount = 0;

    // True when the latest FetchNews announced a changed priority-1 set with the three beeps;
    // the bar then sets passCount to 0 so that those items blink again.
    bool priorityOneAnnounced() const { return priorityOneAnnounced_; }
    // True when the latest FetchNews brought new pop-up items (the window is to be shown).
    bool breakingNewsWanted() const { return dm_.criticalNewsCount() >= 1; }
    // Called at the end of FetchNews with breakingNewsWanted().
    std::function<void(bool show)> breakingNewsHandler;

    const CacheSyncStatistics& syncStatistics() const { return syncStatistics_; }

    // Whole-number ordering key: 120 / priority, then the 17 digits of newsDate. Empty when
    // the priority is not a whole number from 1 up or newsDate does not hold 17 digits.
    static std::optional<std::uint64_t> OrderingKey(std::string_view priority,
                                                    std::string_view newsDate);

private:
    const Clock& clock() const;
    Beeper& beeper() const;
    void SynchroniseFolder(const std::string& displayName, const std::string& serverPath);
    // Adds one cache subfolder's counts to the statistics and keeps the folder's first failure.
    void TakeOutcome(const CacheMirror& cache);
    // Says on standard error which folder could not be updated and why, once until it can be.
    void ReportCacheFailure(const std::string& displayName);
    void AnnouncePriorityOne();
    void OrderItems();

    Tdm& dm_;
    const Clock* clock_;
    Beeper* beeper_;
    bool priorityOneAnnounced_ = false;
    CacheSyncStatistics syncStatistics_;
    // The first failure while the current folder is synchronised.
    std::error_code folderFailure_;
    std::filesystem::path folderFailedFile_;
    // Display names whose cache could not be updated at their latest synchronisation.
    std::set<std::string> failingFolders_;
    std::vector<NewsRow> rows_;
    // The status each cache subfolder's stamp holds after this collection's marks.
    std::map<std::filesystem::path, bool> folderOnline_;
    // What each cache subfolder's last complete synchronisation saw on the server.
    FolderSyncMemo synced_;
    struct FolderWork
    {
        ServerFolderState server;
        bool complete = false; // copied in full, or unchanged since the last complete copy
        int itemFilesCopied = 0, stampFilesCopied = 0, filesDeleted = 0;
        std::error_code failure;
        std::filesystem::path failedFile;
    };
    FolderJobs<FolderWork> jobs_;

public:
    // True while a news folder's server has not answered the work of an earlier collection.
    bool folderWorkPending() const { return jobs_.AnyRunning(); }
};

} // namespace veltrune::ticker
