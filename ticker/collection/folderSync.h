// What this run has seen of each news folder on the file server, so that a reload of an
// unchanged folder costs a constant few requests instead of one per item, and the work that
// brings one folder's cache subfolder up to date.
#pragma once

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

// The server side of one news folder, read with a few metadata requests: the folder's own
// times, which every create, delete and rename in it moves, and the times and size of its
// lastupdate.txt.
struct ServerFolderState
{
    bool online = false;  // lastupdate.txt is there and is a regular file
    bool known = false;   // both answered, so the state can be compared with a later one
    int error = 0;        // why the folder could not be opened; 0 when it was
    int stampError = 0;   // why lastupdate.txt could not be looked up in it; 0 when it was
    bool missing = false; // the folder does not exist (or is no folder) and its parent answered
    timespec folderTime{};
    timespec folderChanged{};
    timespec stampTime{};
    timespec stampChanged{};
    std::int64_t stampSize = 0;

    bool SameAs(const ServerFolderState& other) const;
};

ServerFolderState ReadServerFolderState(const std::filesystem::path& serverPath);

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

// What one folder's work found and did.
struct FolderSyncResult
{
    ServerFolderState server;
    bool complete = false; // copied in full, or unchanged since the last trusted look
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
