// Files in folders that others can write: replaced without following a symbolic link at their
// name, and read with a bound on their size.
#pragma once

#include "common/temporaryFiles.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>
#include <vector>

namespace veltrune {

// What a write does with a symbolic link that stands at the name of the file it writes.
enum class LinkPolicy
{
    // The link is replaced by the new file and what it points at is never touched. Files on a
    // share and in the cache are written so: anyone who can write there can plant a link to
    // the files of whoever writes next.
    Replace,
    // The file the link points at is replaced: only for the program folder's own settings,
    // which an administrator may keep elsewhere and link.
    Follow,
};

// How the bytes of a file being written reach it, as write(2) does. Tests replace it
// (ScopedReplacement<FileWriter>) to run out of space on any file system.
class FileWriter
{
public:
    virtual ~FileWriter() = default;
    // Bytes written, or -1 with errno set.
    virtual ssize_t write(int fd, const char* data, std::size_t size) = 0;
};
FileWriter& CurrentFileWriter();

// An open folder. Every name given to it is one entry of that folder: it is looked at, read,
// replaced and removed without following a symbolic link at that name, so no operation
// reaches outside the folder. Folders are opened once, so a link swapped in for the folder
// afterwards changes nothing.
class Folder
{
public:
    Folder() = default;
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Opens a folder named by configuration; links on the way to it are followed.
    static Folder Open(const std::filesystem::path& path, std::error_code& error);
    // One entry of this folder, opened as a folder; created first when `create` is set and it
    // is missing. A link there fails (ELOOP), as does a file (ENOTDIR).
    Folder Subfolder(const std::string& name, bool create, std::error_code& error) const;

    bool isOpen() const { return fd_ >= 0; }

    // For a cache that is refilled from its source: replacements skip the syncs that make them
    // last through a power failure. A copy cut short then shows by its size and is copied
    // again, while a sync per file would make a first copy of many items take minutes.
    void SkipSyncs() { synced_ = false; }
    // For the user's own copies of what others wrote: every file written here gets the user's
    // ordinary mode (OrdinaryFileMode()), whatever the file it replaces had.
    void UseOrdinaryModes() { ordinaryModes_ = true; }

    enum class Kind
    {
        Missing,
        File,
        Link,
        Folder,
        Other
    };
    struct Entry
    {
        std::string name;
        Kind kind = Kind::Missing;
        std::uintmax_t size = 0;
        timespec modified{};
        timespec changed{};     // the inode's change time, which no caller can set back
        mode_t permissions = 0; // the mode bits below the file type
        uid_t owner = 0;
    };
    // Every entry but "." and "..", with what it is itself (a link is a link).
    std::vector<Entry> List(std::error_code& error) const;
    Entry Status(const std::string& name) const;
    // The same, telling a lookup that failed for another reason than a missing entry.
    Entry Status(const std::string& name, std::error_code& error) const;

    // Removes one entry that is not a folder; a link goes, never what it points at.
    std::error_code Remove(const std::string& name) const;
    // Sets the mode of one entry that is not a link (a link is refused).
    std::error_code ChangeMode(const std::string& name, mode_t mode) const;
    // The contents of a regular file; a link fails (ELOOP), a file larger than `maxBytes`
    // fails (EFBIG) without being read.
    std::optional<std::string> Read(const std::string& name, std::size_t maxBytes,
                                    std::error_code& error) const;
    // Up to `maxBytes` of the entry `name` (a link is refused), without asking for its
    // attributes first: the fewest requests to a share, for a file whose size a listing gave.
    // A short read ends it, as it does only at the end of a regular file.
    std::optional<std::string> ReadAtMost(const std::string& name, std::size_t maxBytes,
                                          std::error_code& error) const;

    // Writes the file under a temporary name beside it (TemporaryFileStem tells such names) and
    // renames that over `name` once it is complete and synced: readers see the old file or the
    // new one, a failed write leaves the old one, and a link at `name` is replaced, never
    // written through. A new file gets the ordinary mode; a regular file that is replaced keeps
    // its read, write and execute bits (never set-user-ID, set-group-ID or sticky), unless
    // UseOrdinaryModes() was called. `modified`, when given, becomes the last-write time.
    std::error_code Replace(const std::string& name, std::string_view contents,
                            const timespec* modified = nullptr) const;
    // Writes a new file `name` as Replace does, but only while no entry has that name: the
    // complete file is put in place without replacing anything, so that of two writers who
    // choose one name at the same moment (on two desks, say) one gets EEXIST and neither loses
    // the other's file.
    std::error_code Create(const std::string& name, std::string_view contents) const;
    // Copies the regular file `name` of this folder (a link is refused, as is a file larger than
    // `maxBytes`) into `target` with Replace, keeping its last-write time. The copy is the
    // caller's own file: it gets the ordinary mode, never the source's mode nor the old copy's.
    std::error_code CopyFileTo(const std::string& name, const Folder& target,
                               std::size_t maxBytes) const;
    // Rewrites an existing regular file where it stands, for a disk too full for a temporary
    // copy: only contents that are not longer than the file, so no new space is needed.
    std::error_code Overwrite(const std::string& name, std::string_view contents) const;

private:
    explicit Folder(int fd) : fd_(fd) {}
    using Fill = std::function<std::error_code(int fd)>;
    enum class Existing
    {
        Replace,
        Keep, // fail with EEXIST
    };
    std::error_code ReplaceWith(const std::string& name, const Fill& fill, bool keepMode,
                                const timespec* modified, Existing existing = Existing::Replace) const;
    // Gives the complete temporary file `temp` the name `name` unless that name is taken.
    std::error_code LinkInWithoutReplacing(const std::string& temp, const std::string& name) const;

    int fd_ = -1;
    bool synced_ = true;
    bool ordinaryModes_ = false;
};

// Reads a whole regular file (links followed: reading through one harms nobody); a larger
// file than `maxBytes` fails with EFBIG without being read.
std::optional<std::string> ReadFileBounded(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::error_code& error);

// Replaces `file` with `contents` through Folder::Replace in the file's folder; with
// LinkPolicy::Follow, a link at the name is resolved first and its target is replaced.
// False when any step fails; `failure`, when given, then tells why.
bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view contents,
                           LinkPolicy links = LinkPolicy::Replace,
                           std::error_code* failure = nullptr);

} // namespace veltrune
