// Reading and looking at files in folders that others can write.
#include "common/fileAccess.h"

#include "common/folderCalls.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace veltrune {

using namespace detail;

namespace {

// Reads an open file whole, when it is a regular file of at most `maxBytes`. Opened without
// blocking, so that a pipe in its place cannot hang the reader; for a regular file that flag
// changes nothing.
std::optional<std::string> ReadOpenFile(int fd, std::size_t maxBytes, std::error_code& error)
{
    struct stat status
    {
    };
    // Asks the descriptor, not the path, so that the file examined is the one read even if its
    // name is given to another meanwhile.
    if (fstat(fd, &status) != 0) {
        error = LastError();
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        error = Error(std::errc::invalid_argument);
        return std::nullopt;
    }
    // Tested before the buffer is made, whose length comes from this size.
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        error = Error(std::errc::file_too_large);
        return std::nullopt;
    }
    // One byte more than the file holds, so that a file that grew since fstat shows.
    std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        // A full buffer means the file holds more than expected, as one byte was spare. Only then
        // is the limit tested again.
        if (used == text.size()) {
            if (used > maxBytes) {
                error = Error(std::errc::file_too_large);
                return std::nullopt;
            }
            // Grows by at least as much as is already read, but never beyond maxBytes + 1. With a
            // limit of 100 and 11 bytes read, the new length is at most 11 + 89 + 1 = 101, and
            // filling that last byte proves the file too large.
            text.resize(used + std::min(maxBytes - used, std::max(used, kCopyChunk)) + 1);
        }
        // A short read does not end the loop; only a read of 0 bytes does.
        const ssize_t got = ::read(fd, text.data() + used, text.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = LastError();
            return std::nullopt;
        }
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    text.resize(used);
    error.clear();
    return text;
}

// ReadOpenFile on a descriptor just opened (or -1 when opening failed), which it then closes.
std::optional<std::string> ReadAndClose(int fd, std::size_t maxBytes, std::error_code& error)
{
    if (fd < 0) {
        error = LastError();
        return std::nullopt;
    }
    // Any failure is stored in `error` before the descriptor is closed, so close cannot overwrite
    // the errno it came from.
    std::optional<std::string> text = ReadOpenFile(fd, maxBytes, error);
    ::close(fd);
    return text;
}

// Link can come out only for a mode taken without following links, as Status takes it. Pipes,
// sockets and devices count as Other.
Folder::Kind KindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return Folder::Kind::File;
    if (S_ISLNK(mode))
        return Folder::Kind::Link;
    if (S_ISDIR(mode))
        return Folder::Kind::Folder;
    return Folder::Kind::Other;
}

} // namespace

Folder::~Folder()
{
    // -1 stands for a folder that was never opened, failed to open or was moved from.
    if (fd_ >= 0)
        ::close(fd_);
}

// The source is left with -1, or both destructors would close the same descriptor.
Folder::Folder(Folder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), synced_(other.synced_),
      ordinaryModes_(other.ordinaryModes_)
{
}

Folder& Folder::operator=(Folder&& other) noexcept
{
    // Without this test, assigning a folder to itself would close the descriptor it goes on using.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        synced_ = other.synced_;
        ordinaryModes_ = other.ordinaryModes_;
    }
    return *this;
}

Folder Folder::Open(const std::filesystem::path& path, std::error_code& error)
{
    // An empty path means the current folder, as when it is the parent_path of a bare file name;
    // open would fail on an empty string.
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    error = fd < 0 ? LastError() : std::error_code();
    return Folder(fd);
}

Folder Folder::Subfolder(const std::string& name, bool create, std::error_code& error) const
{
    if (!isOpen() || !IsEntryName(name)) {
        error = Error(std::errc::invalid_argument);
        return {};
    }
    // EEXIST is no failure, since another program may have made the folder first. Whether the
    // entry is a folder at all is settled by the openat below.
    if (create && mkdirat(fd_, name.c_str(), 0777) != 0 && errno != EEXIST) {
        error = LastError();
        return {};
    }
    const int fd = openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Taken before Status is called, whose own system call may change errno.
    error = fd < 0 ? LastError() : std::error_code();
    // O_DIRECTORY answers a link with ENOTDIR; told apart from a file, it reads as what it is.
    if (error == std::errc::not_a_directory && Status(name).kind == Kind::Link)
        error = Error(std::errc::too_many_symbolic_link_levels);
    return Folder(fd);
}

std::vector<Folder::Entry> Folder::List(std::error_code& error) const
{
    std::vector<Entry> entries;
    // fdopendir takes the descriptor it is given; this folder keeps its own.
    const int fd = isOpen() ? fcntl(fd_, F_DUPFD_CLOEXEC, 0) : -1;
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        // LastError comes before the close, which may change errno.
        error = isOpen() ? LastError() : Error(std::errc::bad_file_descriptor);
        if (fd >= 0)
            ::close(fd);
        return entries;
    }
    // The duplicate shares its read position with fd_, so without this a second List would start
    // where the first one ended and find nothing.
    rewinddir(dir);
    error.clear();
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart. It
        // is cleared in every round because the Status call of the round before may have set it.
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry) {
            // The entries read before a failure are still returned, so a caller must look at
            // `error` before taking the list as complete.
            if (errno != 0)
                error = LastError();
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        Entry status = Status(name);
        // Gone between the listing and the look: it is not there any more.
        if (status.kind != Kind::Missing)
            entries.push_back(std::move(status));
    }
    closedir(dir);
    return entries;
}

Folder::Entry Folder::Status(const std::string& name) const
{
    std::error_code ignored;
    return Status(name, ignored);
}

Folder::Entry Folder::Status(const std::string& name, std::error_code& error) const
{
    error.clear();
    // Kind starts as Missing, which is what every early return below reports.
    Entry entry{name};
    struct stat status
    {
    };
    if (!isOpen() || !IsEntryName(name)) {
        error = Error(std::errc::invalid_argument);
        return entry;
    }
    if (fstatat(fd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            error = LastError();
        return entry;
    }
    entry.kind = KindOf(status.st_mode);
    entry.size = static_cast<std::uintmax_t>(status.st_size);
    entry.modified = status.st_mtim;
    entry.changed = status.st_ctim;
    entry.permissions = status.st_mode & 07777;
    entry.owner = status.st_uid;
    return entry;
}

std::error_code Folder::Remove(const std::string& name) const
{
    if (!isOpen() || !IsEntryName(name))
        return Error(std::errc::invalid_argument);
    // With flags of 0 unlinkat does not remove folders.
    return unlinkat(fd_, name.c_str(), 0) == 0 ? std::error_code() : LastError();
}

std::error_code Folder::ChangeMode(const std::string& name, mode_t mode) const
{
    if (!isOpen() || !IsEntryName(name))
        return Error(std::errc::invalid_argument);
    return fchmodat(fd_, name.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0 ? std::error_code()
                                                                       : LastError();
}

std::optional<std::string> Folder::Read(const std::string& name, std::size_t maxBytes,
                                        std::error_code& error) const
{
    if (!isOpen() || !IsEntryName(name)) {
        error = Error(std::errc::invalid_argument);
        return std::nullopt;
    }
    return ReadAndClose(openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC),
                        maxBytes, error);
}

std::optional<std::string> Folder::ReadAtMost(const std::string& name, std::size_t maxBytes,
                                              std::error_code& error) const
{
    if (!isOpen() || !IsEntryName(name)) {
        error = Error(std::errc::invalid_argument);
        return std::nullopt;
    }
    const int fd = openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = LastError();
        return std::nullopt;
    }
    // The whole of maxBytes is allocated up front, so this should be the expected size and not a
    // generous limit. Unlike Read, a longer file is cut at maxBytes without an error.
    std::string text(maxBytes, '\0');
    std::size_t used = 0;
    error.clear();
    while (used < maxBytes) {
        const ssize_t got = ::read(fd, text.data() + used, maxBytes - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error = LastError();
        if (got <= 0)
            break;
        // Worked out before `used` moves. With maxBytes 4096, a file of 1000 bytes ends after one
        // read, which spares the request that would only return 0; a file of 4096 bytes ends by
        // the loop's condition.
        const bool shortRead = static_cast<std::size_t>(got) < maxBytes - used;
        used += static_cast<std::size_t>(got);
        if (shortRead)
            break;
    }
    ::close(fd);
    // What was read before a failure is dropped, so a part is never passed off as the contents.
    if (error)
        return std::nullopt;
    text.resize(used);
    return text;
}

std::optional<std::string> ReadFileBounded(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::error_code& error)
{
    // There is no O_NOFOLLOW here, unlike in Folder::Read; ReadOpenFile still refuses a link's
    // target that is not a regular file.
    return ReadAndClose(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), maxBytes, error);
}

} // namespace veltrune
