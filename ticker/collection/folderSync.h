// What this run has seen of each news folder on the file server, so that a reload of an
// unchanged folder costs a constant few requests instead of one per item, and the work that
// brings one folder's cache subfolder up to date.
#pragma once

#include "common/changeJournal.h"
#include "common/folderState.h"
#include "common/serverConfig.h"
#include "common/shareJobs.h"
#include "platform/logging.h"
#include "ticker/collection/cacheMirror.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace veltrune::ticker {

// What this run has seen of one news folder, for the subfolder it is cached in. A state is
// trusted once it has been seen unchanged at two looks at least a tick of the coarsest server
// clock apart, with every item compared with its copy by then: from that moment any change
// moves a time, whatever the server's clock says (a clock far ahead included).
struct FolderMemory
{
    std::string serverPath;
    ServerFolderState state;
    LookTime stateSeen{}; // when `state` was first read
    bool trusted = false; // a complete look at least a tick after stateSeen verified every item
    ItemSightings items;
    // The items are those of the folder at `state`: the last look was complete. The change
    // journal then tells what changed since, up to its entry `journalSequence`.
    bool explained = false;
    std::string journalGeneration;
    std::uint64_t journalSequence = 0;
    LookTime listedAt{}; // the last complete listing of the folder
    // The record of this memory in the cache subfolder as last read or written there, and
    // whether it has been looked for since the start.
    std::string record;
    bool recordLooked = false;

    // True when `now` is the trusted state: the folder needs no look at its items.
    bool Trusts(const ServerFolderState& now) const;
};

// What a restart may keep of a memory: the server folder's state and whether it was trusted,
// and the verified items. Only what was verified counts after a restart, since what was seen
// but not yet compared is compared again anyway.
std::string FolderMemoryRecord(const FolderMemory& memory);
// The memory a record gives for `serverPath`, as if seen at `now`; none when the record is
// damaged, from another version or of another folder.
std::optional<FolderMemory> FolderMemoryFromRecord(std::string_view record,
                                                   const std::string& serverPath, LookTime now);

// However well the journal explains a folder, it is listed in full this often: a foreign change
// made in the instant a writer of this system changed the folder is seen by then.
inline constexpr std::chrono::hours kFullLookEvery{1};

// The files the journal says changed since the memory's look, when its chain of states runs
// unbroken from the memory's state to `now`; none when the folder must be listed.
std::optional<std::vector<std::string>> JournalledChanges(const FolderMemory& memory,
                                                          const ChangeJournal& journal,
                                                          const ServerFolderState& now);

// What one folder's work found and did.
struct FolderSyncResult
{
    ServerFolderState server;
    bool complete = false; // copied in full, or unchanged since the last trusted look
    bool fromJournal = false; // only the files the change journal named were looked at
    std::error_code journalFailure; // the journal could not be read or is damaged
    int itemFilesCopied = 0, stampFilesCopied = 0, filesDeleted = 0, itemFilesCompared = 0;
    std::error_code failure;
    std::filesystem::path failedFile;
    FolderMemory memory; // `memory` as the work leaves it
};

// The work of one folder: reads its state and, unless the memory trusts it, brings the cache
// subfolder up to date, comparing contents until half the time limit has passed. Asks the
// server only; owns everything it touches, so that it may outlive the collection.
FolderSyncResult SynchroniseFolder(const std::string& cacheRoot, const std::string& cacheName,
                                   const std::string& serverPath, FolderMemory memory,
                                   std::chrono::milliseconds timeLimit);

// The memory of every cache subfolder, kept by the collecting thread between collections.
class FolderMemories
{
public:
    // What is known of the subfolder when it is filled from `serverPath`; nothing when it was
    // filled from another path.
    FolderMemory For(const std::string& cacheName, const std::string& serverPath) const;
    void Keep(const std::string& cacheName, FolderMemory memory);

private:
    std::map<std::string, FolderMemory> memories_;
};

// What the collection tells an administrator on lcCollection: each fault once when it appears
// and once when it is gone, never at every reload. Used by the collecting thread only.
class CollectionReports
{
public:
    // Folders whose display name repeats an earlier folder's (`cacheNames` as CacheFolderNames
    // gives them).
    void SameNames(const std::vector<NewsFolder>& folders,
                   const std::vector<std::string>& cacheNames);
    // What the folder's server answered; `state` is null when it did not answer within
    // `timeLimit`.
    void FolderState(const NewsFolder& folder, const ServerFolderState* state,
                     std::chrono::milliseconds timeLimit);
    void CacheWrite(const NewsFolder& folder, std::error_code failure,
                    const std::filesystem::path& failedFile);
    void Journal(const NewsFolder& folder, std::error_code failure);
    // Whether the configuration folder (links.ini, backcolor.ini) answered within `timeLimit`.
    void ConfigurationFolder(const std::string& folder, bool answered,
                             std::chrono::milliseconds timeLimit);
    void Links(const std::filesystem::path& linksFile, std::error_code failure);

private:
    // Says `problem` when it differs from what was said last under `key`, and `recovery` when
    // the problem is gone (an empty problem).
    void Note(const std::string& key, const QString& problem, const QString& recovery);

    std::map<std::string, QString> said_;
};

// What a collection says of a folder whose work threw, or got no thread.
void ReportFailedWork(const std::string& folder, const std::string& what);

} // namespace veltrune::ticker
