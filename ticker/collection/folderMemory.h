// What this desk has seen of each news folder on the file server and trusts of its cache
// subfolder: kept from one collection to the next, and in the cache for the next run.
#pragma once

#include "common/changeJournal.h"
#include "common/folderState.h"
#include "ticker/collection/cacheMirror.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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

} // namespace veltrune::ticker
