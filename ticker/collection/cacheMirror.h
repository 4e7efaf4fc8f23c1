// One subfolder of the ticker's local news cache, written without following symbolic links:
// the copies of a news folder's files, the removal of what it no longer holds, and the status
// the ticker keeps in its copy of lastupdate.txt.
#pragma once

#include "common/fileAccess.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace veltrune::ticker {

// The files of a news folder that the cache holds.
inline constexpr std::string_view kNewsFilePattern = "*.txt";
// Beside the copies in each cache subfolder: what this desk has verified of them.
inline constexpr std::string_view kTrustRecordName = ".veltrune-seen";

using LookTime = std::chrono::steady_clock::time_point;
// The coarsest tick of a file server's clock: a change made within the tick of a file's
// last-write time leaves that time as it was.
inline constexpr std::chrono::seconds kServerClockTick{2};
// Our temporaries in the cache are left only by a ticker that was killed while it wrote; none
// of our copies is written for anywhere near this long.
inline constexpr std::chrono::seconds kAbandonedTemporaryAge{3600};

// What this run has seen of one server file: its size and times when it was last copied or
// compared, when that was, and whether its content has been compared since the server's clock
// has left the tick of those times. Only then do equal size and times prove an equal copy
// (short of a time put back, which moves the change time): before, a same-size edit within the
// tick leaves both as they were.
struct ItemSighting
{
    std::uintmax_t size = 0;
    timespec modified{};
    timespec changed{};
    LookTime seen{};
    bool verified = false;
};
using ItemSightings = std::map<std::string, ItemSighting>;

// File name patterns with "*" and "?", matched without regard to ASCII case as the news
// folders' file names are.
bool MatchesPattern(std::string_view pattern, std::string_view name);

class CacheMirror
{
public:
    // `cacheRoot` comes from configuration; `name` is one entry of it.
    CacheMirror(std::filesystem::path cacheRoot, std::string name);

    // Opens the subfolder, creating it first when `create` is set. False when it is missing, a
    // link or a file: the news folder then has no cache subfolder. Anything but a missing
    // subfolder that was not to be created counts as a failure.
    bool Open(bool create);

    std::filesystem::path path() const { return root_ / name_; }
    // The cached lastupdate.txt is a regular file; a link in its place counts as missing.
    bool HasStamp() const;

    // Brings the subfolder to what deleting its matching files and copying every matching file
    // of the news folder would leave, copying only the files whose size or last-write time
    // differ (or whose copy has a mode that is not the user's ordinary one). Matching entries
    // that are links are removed, never followed. Every copy is complete before it replaces
    // the old one; a copy that fails leaves the old one, and lastupdate.txt is copied only
    // when every item was, so that the next collection tries again. Its copy carries status
    // ONLINE from the start. Files larger than a news item file can be are left out, and so
    // are links on the share. Opens the subfolder (creating it) once the news folder has been
    // listed. Our own temporaries older than kAbandonedTemporaryAge go; nothing else that does
    // not match is touched.
    //
    // With `sightings`, equal size and times are not taken on trust: a file seen with other
    // times than at its last sighting (a time put back) is compared with its copy at once, and
    // one whose sighting is at least kServerClockTick old is compared (until `compareUntil`)
    // and then verified. allVerified() tells whether every file ends verified.
    void CopyFrom(const std::filesystem::path& serverPath, std::string_view pattern,
                  ItemSightings* sightings = nullptr, LookTime compareUntil = {});
    // The record that a restart keeps of what this desk trusts (FolderMemoryRecord): none when
    // there is none or it cannot be read. Written whole, replacing the last one; errors are
    // not failures of the cache (a record that is not there costs one full look).
    std::optional<std::string> ReadRecord() const;
    void WriteRecord(std::string_view text);
    // Brings the copies of `names` alone up to date, as CopyFrom does for every file: a name
    // gone from the share loses its copy. With `copyStamp`, or when the cache has no
    // lastupdate.txt, copies the server's once every name was brought. allAnswered() tells
    // whether all of it was done.
    void CopyNames(const std::filesystem::path& serverPath, const std::vector<std::string>& names,
                   ItemSightings& sightings, LookTime compareUntil, bool copyStamp);
    bool allAnswered() const { return allAnswered_; }
    // Sets [info] status in the cached lastupdate.txt. On a disk too full for a replacement,
    // the file is rewritten where it stands when the new text is not longer (ONLINE is shorter
    // than OFFLINE), so that a folder whose server answered is never left marked offline.
    void WriteStatus(bool online);

    int itemFilesCopied() const { return itemFilesCopied_; }
    int stampFilesCopied() const { return stampFilesCopied_; }
    int filesDeleted() const { return filesDeleted_; }
    int itemFilesCompared() const { return itemFilesCompared_; }
    int temporariesRemoved() const { return temporariesRemoved_; }
    bool allVerified() const { return allVerified_; }
    // For tests: the age from which our temporaries count as abandoned.
    void SetAbandonedTemporaryAge(std::chrono::seconds age) { abandonedAge_ = age; }
    // The first write or removal that failed, and why; no error when none did.
    const std::error_code& failure() const { return failure_; }
    const std::filesystem::path& failedFile() const { return failedFile_; }

private:
    // What a server file needs.
    enum class Check
    {
        Trusted,    // the copy is the file
        Unverified, // the copy is taken for the file until it is compared
        Compare,    // the copy is to be compared with the file
        Copy,       // the copy is out of date, or there is none
        Unanswered  // the file could not be read to compare
    };
    // What the file needs. A file this run has not seen before is noted as seen now.
    Check Examine(const Folder::Entry& source, const Folder::Entry* copy, ItemSightings* sightings,
                  LookTime now, LookTime compareUntil) const;
    // The files of a news folder that the cache holds, in listing order, and the name its
    // change marker has there (none when it has none).
    struct ServerListing
    {
        std::unordered_map<std::string, Folder::Entry> files;
        std::vector<std::string> order;
        std::string stampName;
    };
    static ServerListing ListServer(const Folder& server, std::string_view pattern,
                                    std::error_code& error);
    // Removes the cached entries the listing no longer has (and abandoned temporaries), mends
    // modes, and returns the copies that stay; none when the subfolder cannot be listed.
    std::optional<std::unordered_map<std::string, Folder::Entry>>
    TidyCopies(const ServerListing& listing, std::string_view pattern);
    // What a server file's copy ends as once brought up to date.
    enum class Outcome
    {
        Verified,   // the copy is the file
        Unverified, // the copy is taken for the file until it is compared
        Failed,     // the copy could not be made
        Unanswered  // the file could not be read to compare
    };
    Outcome Bring(const Folder& server, const Folder::Entry& source, const Folder::Entry* copy,
                  ItemSightings* sightings, LookTime now, LookTime compareUntil);
    // Copies the server's change marker as the cache's lastupdate.txt, marked ONLINE.
    bool CopyStamp(const Folder& server, const std::string& serverStampName,
                   const timespec& modified);
    // Compares the file with its copy: Trusted, Unverified, Copy or Unanswered.
    Check CompareContent(const Folder& server, const Folder::Entry& source,
                         ItemSightings& sightings);
    bool IsAbandonedTemporary(const Folder::Entry& entry, std::string_view pattern) const;
    void Fail(const std::filesystem::path& file, std::error_code error);
    void RemoveEntry(const std::string& name);

    std::filesystem::path root_;
    std::string name_;
    Folder folder_;
    int itemFilesCopied_ = 0;
    int stampFilesCopied_ = 0;
    int filesDeleted_ = 0;
    int itemFilesCompared_ = 0;
    int temporariesRemoved_ = 0;
    bool allVerified_ = false;
    bool allAnswered_ = false;
    std::chrono::seconds abandonedAge_ = kAbandonedTemporaryAge;
    std::error_code failure_;
    std::filesystem::path failedFile_;
};

} // namespace veltrune::ticker
