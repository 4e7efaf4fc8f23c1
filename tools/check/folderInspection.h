// What one news folder or the configuration folder looks like from this desk, read on a thread
// that the caller may give up on: nothing here has a time limit of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace veltrune::check {

struct FolderInspection
{
    enum class Presence
    {
        Present,
        Missing,     // no such path
        NotAFolder,  // a file, or a file on the way to it
        Unreachable, // the path cannot be looked up: no rights, a dead mount, an I/O error
    };
    Presence presence = Presence::Unreachable;
    std::string problem;          // why it is unreachable or cannot be listed
    std::string existingAncestor; // for a missing folder: the nearest folder above it that exists
    bool readable = false;        // listed in full
    bool writable = false;        // this user may create files in it
    bool writeTested = false;     // `writable` comes from a file made and removed, not the rights
    std::string writeProblem;     // the system's reason when it is not writable
    // Seconds since the epoch of the newest last-write time among the folder and its entries.
    std::optional<double> newestModified;
    // How far a file made just now is dated from this desk's clock, in seconds.
    std::optional<double> freshFileOffset;

    // News folders: what tickers and the manager find in it.
    bool tickersSeeOnline = false; // lastupdate.txt is a regular file, by the ticker's own test
    int items = 0;                 // item files that tickers and the manager read
    int currentItems = 0;          // of these, the ones tickers show now
    std::string newestFile;        // the item with the latest newsDate
    std::string newestNewsDate;
    std::vector<std::string> damagedItems; // "*.txt" files that neither program can use, why
    std::vector<std::string> otherEntries; // entries that are no item files at all

    // The configuration folder.
    bool hasLinksFile = false;
    bool hasBackColorFile = false;
    int linkCount = 0;
    std::optional<int> colourMode; // none when backcolor.ini holds no whole number
};

// Looks at a news folder: whether it is there and can be listed and written, lastupdate.txt,
// and every entry, reading each item file (bounded as the ticker reads them). `nowCompact` is
// the moment whose current items are counted. With `writeTest`, a file is made and removed to
// learn whether the folder takes writes and the server's time.
FolderInspection InspectNewsFolder(const std::filesystem::path& folder,
                                   const std::string& nowCompact, bool writeTest);

// Looks at the configuration folder: whether it is there and can be listed and written, and
// links.ini and backcolor.ini.
FolderInspection InspectConfigurationFolder(const std::filesystem::path& folder, bool writeTest);

// How far the server's clock seems to be from this desk's, in seconds (ahead when positive):
// from a fresh file's time when there is one, else from the newest last-write time, which can
// only show a clock that runs ahead. Empty when it is within `toleranceSeconds` or unknown.
std::optional<double> ServerClockOffset(std::optional<double> freshFileOffset,
                                        std::optional<double> newestModified, double now,
                                        double toleranceSeconds);

} // namespace veltrune::check
