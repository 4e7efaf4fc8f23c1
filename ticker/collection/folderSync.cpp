// The work of one folder's cache subfolder.
#include "ticker/collection/folderSync.h"

#include <algorithm>

namespace veltrune::ticker {

namespace {

// What the last run verified, once per run: a restart with nothing changed then costs what a
// reload does.
void RestoreOnce(FolderMemory& memory, const CacheMirror& cache, bool cached,
                 const std::string& serverPath, LookTime read)
{
    if (memory.recordLooked)
        return;
    memory.recordLooked = true;
    if (const std::optional<std::string> record = cached ? cache.ReadRecord() : std::nullopt) {
        if (std::optional<FolderMemory> kept = FolderMemoryFromRecord(*record, serverPath, read))
            memory = std::move(*kept);
    }
}

// One look at a folder whose state this desk does not trust: only the files the change journal
// names where its chain of states holds, else a listing.
void Look(CacheMirror& cache, const std::string& serverPath, FolderMemory& memory,
          FolderSyncResult& done, LookTime start, LookTime read,
          std::chrono::milliseconds timeLimit)
{
    // Read before the folder is looked at, so that an entry added meanwhile is applied
    // (again) at the next look.
    std::optional<ChangeJournal> journal;
    if (done.server.journalTime.tv_sec != 0 || done.server.journalTime.tv_nsec != 0)
        journal = ReadChangeJournal(serverPath, done.journalFailure);
    // The chain runs from the state of the memory's last look.
    std::optional<std::vector<std::string>> changed =
        journal && start - memory.listedAt < kFullLookEvery
            ? JournalledChanges(memory, *journal, done.server)
            : std::nullopt;
    const ServerFolderState last = memory.state;
    if (!memory.state.known || !memory.state.SameAs(done.server)) {
        memory.state = done.server;
        memory.stateSeen = read;
    }
    const LookTime compareUntil = start + timeLimit / 2;
    if (changed) {
        // What changed, and what is still to be compared.
        for (const auto& [name, seen] : memory.items) {
            if (!seen.verified)
                changed->push_back(name);
        }
        cache.CopyNames(serverPath, *changed, memory.items, compareUntil,
                        !last.SameNewsAs(done.server));
        done.complete = cache.allAnswered();
        done.fromJournal = true;
    } else {
        cache.CopyFrom(serverPath, kNewsFilePattern, &memory.items, compareUntil);
        // lastupdate.txt is copied last and only when every item was.
        done.complete = cache.stampFilesCopied() > 0 && !cache.failure();
        if (done.complete)
            memory.listedAt = start;
    }
    const bool verified = std::all_of(memory.items.begin(), memory.items.end(),
                                      [](const auto& seen) { return seen.second.verified; }) &&
                          !cache.failure();
    memory.explained = done.complete;
    memory.journalGeneration = journal ? journal->generation : std::string();
    memory.journalSequence =
        journal && !journal->entries.empty() ? journal->entries.back().sequence : 0;
    // A change made after this look's listing moves a time: the tick of the state, which
    // began before it was first read, has passed.
    memory.trusted = done.complete && verified && done.server.known &&
                     start - memory.stateSeen >= kServerClockTick;
}

void KeepRecord(CacheMirror& cache, FolderMemory& memory)
{
    std::string record = FolderMemoryRecord(memory);
    if (record != memory.record) {
        cache.WriteRecord(record);
        memory.record = std::move(record);
    }
}

} // namespace

FolderSyncResult SynchroniseFolder(const std::string& cacheRoot, const std::string& cacheName,
                                   const std::string& serverPath, FolderMemory memory,
                                   std::chrono::milliseconds timeLimit)
{
    FolderSyncResult done;
    const LookTime start = std::chrono::steady_clock::now();
    // Read before the listing, so that a change made while the folder is copied shows at the
    // next reload.
    done.server = ReadServerFolderState(serverPath);
    const LookTime read = std::chrono::steady_clock::now();
    memory.serverPath = serverPath;
    CacheMirror cache(cacheRoot, cacheName);
    const bool cached = cache.Open(false);
    RestoreOnce(memory, cache, cached, serverPath, read);
    // The cache is trusted only while its stamp is there: anything else copies again.
    const bool trusted =
        done.server.online && cached && cache.HasStamp() && memory.Trusts(done.server);
    if (trusted) {
        done.complete = true;
    } else if (done.server.online) {
        Look(cache, serverPath, memory, done, start, read, timeLimit);
    } else {
        // Looked at in full when it is back; its items' sightings stay true of the copies.
        memory.state = {};
        memory.trusted = false;
    }
    // A trusted folder was not looked at: its record stands.
    if (!trusted)
        KeepRecord(cache, memory);
    done.itemFilesCopied = cache.itemFilesCopied();
    done.stampFilesCopied = cache.stampFilesCopied();
    done.filesDeleted = cache.filesDeleted();
    done.itemFilesCompared = cache.itemFilesCompared();
    done.failure = cache.failure();
    done.failedFile = cache.failedFile();
    done.memory = std::move(memory);
    return done;
}

} // namespace veltrune::ticker
