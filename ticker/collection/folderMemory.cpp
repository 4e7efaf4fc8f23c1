// What this desk has seen of each news folder, and its record in the cache.
#include "ticker/collection/folderMemory.h"

#include "common/recordLines.h"

#include <algorithm>
#include <cerrno>

namespace veltrune::ticker {

// Decides how little of a news folder has to be looked at again. FolderMemories hands out a copy
// of what is known of a cache subfolder and takes the updated one back; FolderMemoryRecord and
// FolderMemoryFromRecord carry it over a restart as lines of tab-separated fields, and must change
// together. Trusts spares the look altogether when a trusted state is unchanged, and needs both
// states known. Failing that, JournalledChanges tries to name just the changed files, and an empty
// optional from it means a full listing.
bool FolderMemory::Trusts(const ServerFolderState& now) const
{
    return trusted && state.known && now.known && state.SameAs(now);
}

namespace {

constexpr std::string_view kRecordHeader = "veltrune-seen 1";

} // namespace

// A path that does not fit in a field gives an empty record, which reads back as no memory.
std::string FolderMemoryRecord(const FolderMemory& memory)
{
    if (!record::FitsInAField(memory.serverPath))
        return {};
    std::string out(kRecordHeader);
    out += "\npath\t" + memory.serverPath + '\n';
    if (memory.state.known) {
        const ServerFolderState& state = memory.state;
        // Makes 15 fields, the count the reader insists on: the word, six times of two fields
        // each, the stamp's size and the trusted flag.
        out += "state";
        for (const timespec& t : {state.folderTime, state.folderChanged, state.stampTime,
                                  state.stampChanged, state.journalTime, state.journalChanged})
            record::AppendTime(out, t);
        out += '\t' + std::to_string(state.stampSize) + '\t' + (memory.trusted ? "1" : "0") + '\n';
    }
    if (memory.explained && record::FitsInAField(memory.journalGeneration))
        out += "explained\t" + std::to_string(memory.journalSequence) + '\t' +
               memory.journalGeneration + '\n';
    for (const auto& [name, seen] : memory.items) {
        // An item that is unverified, or whose name does not fit in a field, is left out without
        // giving up the rest.
        if (!seen.verified || !record::FitsInAField(name))
            continue;
        out += "item\t" + name + '\t' + std::to_string(seen.size);
        record::AppendTime(out, seen.modified);
        record::AppendTime(out, seen.changed);
        out += '\n';
    }
    return out;
}

// Reading is strict: a wrong header, an unknown line, a wrong field count or a bad number discards
// the whole record rather than keeping part of it.
std::optional<FolderMemory> FolderMemoryFromRecord(std::string_view record,
                                                   const std::string& serverPath, LookTime now)
{
    FolderMemory memory;
    memory.serverPath = serverPath;
    // Times of looks are not recorded, so the wait for a clock tick begins anew for a state that
    // was not yet trusted. A recorded trusted flag holds at once.
    memory.stateSeen = now;
    bool headed = false, pathed = false;
    for (std::size_t start = 0; start < record.size();) {
        // Without a final line break the last line ends at the record's end. For "ab\ncd" the
        // lines are 0 to 2 and 3 to 5, then start is 6 and the loop stops.
        const std::size_t end = std::min(record.find('\n', start), record.size());
        const std::string_view line = record.substr(start, end - start);
        start = end + 1;
        if (!headed) {
            if (line != kRecordHeader)
                return std::nullopt;
            headed = true;
            continue;
        }
        const std::vector<std::string_view> fields = record::Fields(line);
        if (fields[0] == "path" && fields.size() == 2) {
            if (fields[1] != serverPath)
                return std::nullopt;
            pathed = true;
        } else if (fields[0] == "state" && fields.size() == 15) {
            ServerFolderState& state = memory.state;
            if (!record::ParseTime(fields, 1, state.folderTime) ||
                !record::ParseTime(fields, 3, state.folderChanged) ||
                !record::ParseTime(fields, 5, state.stampTime) ||
                !record::ParseTime(fields, 7, state.stampChanged) ||
                !record::ParseTime(fields, 9, state.journalTime) ||
                !record::ParseTime(fields, 11, state.journalChanged) ||
                !record::ParseNumber(fields[13], state.stampSize) ||
                (fields[14] != "0" && fields[14] != "1"))
                return std::nullopt;
            // Neither flag is in the record: a state line is written for a known state only, and
            // SynchroniseFolder clears the state of a folder that is not online.
            state.online = state.known = true;
            memory.trusted = fields[14] == "1";
        } else if (fields[0] == "explained" && fields.size() == 3) {
            // The generation is empty while the folder has no journal.
            if (!record::ParseNumber(fields[1], memory.journalSequence))
                return std::nullopt;
            memory.journalGeneration = std::string(fields[2]);
            memory.explained = true;
        } else if (fields[0] == "item" && fields.size() == 7) {
            ItemSighting seen;
            if (fields[1].empty() || !record::ParseNumber(fields[2], seen.size) ||
                !record::ParseTime(fields, 3, seen.modified) || !record::ParseTime(fields, 5, seen.changed))
                return std::nullopt;
            seen.seen = now;
            seen.verified = true;
            memory.items.emplace(std::string(fields[1]), seen);
        } else {
            return std::nullopt;
        }
    }
    // Also catches an empty record, for which the loop does not run.
    if (!pathed)
        return std::nullopt;
    // The items of an explained memory are those of its state.
    memory.explained = memory.explained && memory.state.known;
    // The hour until the next full listing counts from the restart, so the journal may be used
    // straight away.
    memory.listedAt = now;
    // Kept as read, so that KeepRecord writes the file only when the text differs.
    memory.record = std::string(record);
    memory.recordLooked = true;
    return memory;
}

std::optional<std::vector<std::string>> JournalledChanges(const FolderMemory& memory,
                                                          const ChangeJournal& journal,
                                                          const ServerFolderState& now)
{
    if (!memory.explained || !memory.state.known)
        return std::nullopt;
    // A journal begun since the memory's look (there was none, or none that could be read) is
    // followed from its first entry.
    const bool begunSince = memory.journalGeneration.empty() && !journal.entries.empty() &&
                            journal.entries.front().sequence == 1;
    // Sequence numbers can be compared only within one generation of the journal.
    if (journal.generation != memory.journalGeneration && !begunSince)
        return std::nullopt;
    std::vector<std::string> names;
    ServerFolderState at = memory.state;
    for (const JournalEntry& entry : journal.entries) {
        // With the memory at entry 7 and a journal of 5 to 9, entries 5 to 7 are skipped, 8 must
        // start from the memory's state and 9 from where 8 ended. A journal that begins at 9 gives
        // none, as 8 is lost.
        if (!begunSince && entry.sequence <= memory.journalSequence)
            continue;
        // Every change since the memory's look, each starting where the last one ended: a
        // change by a writer without the journal, or an entry dropped from it, breaks the chain.
        if ((names.empty() && !begunSince && entry.sequence != memory.journalSequence + 1) ||
            !entry.before.SameNewsAs(at))
            return std::nullopt;
        // A file changed twice is listed twice.
        names.push_back(entry.name);
        at = entry.after;
    }
    // The chain must also end at the state just read, or something changed that the journal does
    // not tell. With no new entries and the same news the result is an empty list, which differs
    // from none: no listing is needed.
    if (!at.SameNewsAs(now))
        return std::nullopt;
    return names;
}

FolderMemory FolderMemories::For(const std::string& cacheName, const std::string& serverPath) const
{
    const auto known = memories_.find(cacheName);
    if (known != memories_.end() && known->second.serverPath == serverPath)
        return known->second;
    // A fresh memory has recordLooked unset, so the next synchronisation still tries the record in
    // the subfolder, whose path line then decides whether it applies.
    FolderMemory fresh;
    fresh.serverPath = serverPath;
    return fresh;
}

void FolderMemories::Keep(const std::string& cacheName, FolderMemory memory)
{
    // Replaces the former memory as a whole, including one filled from another path.
    memories_[cacheName] = std::move(memory);
}

} // namespace veltrune::ticker
