// What a news folder on a file server looks like from outside: a handful of metadata requests
// that tell a reader whether anything in it may have changed.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>

namespace veltrune {

// Beside the items of a news folder, the folder of the change journal that this system's
// writers keep (common/changeJournal.h). A folder: no program lists folders as items.
inline constexpr std::string_view kJournalFolderName = ".veltrune";

// File times compared to the nanosecond, and as statx gives them.
inline bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
inline timespec TimeOf(const statx_timestamp& t)
{
    return {static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)};
}

// The server side of one news folder, read with a few metadata requests: the folder's own
// times, which every create, delete and rename in it moves, the times and size of its
// lastupdate.txt, and the times of the folder that holds its change journal.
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
    // The journal's folder (kJournalFolderName), which every rewrite of the journal moves;
    // zero times when there is none.
    timespec journalTime{};
    timespec journalChanged{};

    // The same times and size in every part.
    bool SameAs(const ServerFolderState& other) const;
    // The same in what the writers of news change: the folder and lastupdate.txt.
    bool SameNewsAs(const ServerFolderState& other) const;
};

ServerFolderState ReadServerFolderState(const std::filesystem::path& serverPath);


} // namespace veltrune
