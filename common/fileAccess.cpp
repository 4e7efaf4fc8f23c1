// Files in folders that others can write.
#include "common/fileAccess.h"

#include "common/replaceable.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace veltrune {

namespace {

// Long enough that a name is not guessed; a clash is retried with a new one.
constexpr int kTemporaryNameAttempts = 100;
constexpr std::size_t kCopyChunk = 64 * 1024;
// Kept from a file that is replaced: read, write and execute, never the bits that make a
// program run as its owner or group.
constexpr mode_t kKeptModeBits = 0777;

std::error_code LastError()
{
    return {errno, std::generic_category()};
}

std::error_code Error(std::errc code)
{
    return std::make_error_code(code);
}

class PosixFileWriter final : public FileWriter
{
public:
    ssize_t write(int fd, const char* data, std::size_t size) override
    {
        return ::write(fd, data, size);
    }
};

// One entry name: never a path, never the folder itself or its parent.
bool IsEntryName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

std::error_code WriteAll(int fd, std::string_view data)
{
    FileWriter& writer = CurrentFileWriter();
    while (!data.empty()) {
        const ssize_t written = writer.write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return LastError();
        if (written == 0)
            return Error(std::errc::io_error);
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Reads an open file whole, when it is a regular file of at most `maxBytes`. Opened without
// blocking, so that a pipe in its place cannot hang the reader; for a regular file that flag
// changes nothing.
std::optional<std::string> ReadOpenFile(int fd, std::size_t maxBytes, std::error_code& error)
{
    struct stat status
    {
    };
    if (fstat(fd, &status) != 0) {
        error = LastError();
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        error = Error(std::errc::invalid_argument);
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        error = Error(std::errc::file_too_large);
        return std::nullopt;
    }
    // One byte more than the file holds, so that a file that grew since fstat shows.
    std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == text.size()) {
            if (used > maxBytes) {
                error = Error(std::errc::file_too_large);
                return std::nullopt;
            }
            text.resize(used + std::min(maxBytes - used, std::max(used, kCopyChunk)) + 1);
        }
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
    std::optional<std::string> text = ReadOpenFile(fd, maxBytes, error);
    ::close(fd);
    return text;
}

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

FileWriter& CurrentFileWriter()
{
    static PosixFileWriter posix;
    return Replaceable<FileWriter>::Get(posix);
}

Folder::~Folder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Folder::Folder(Folder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), synced_(other.synced_),
      ordinaryModes_(other.ordinaryModes_)
{
}

Folder& Folder::operator=(Folder&& other) noexcept
{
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
    if (create && mkdirat(fd_, name.c_str(), 0777) != 0 && errno != EEXIST) {
        error = LastError();
        return {};
    }
    const int fd = openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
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
        error = isOpen() ? LastError() : Error(std::errc::bad_file_descriptor);
        if (fd >= 0)
            ::close(fd);
        return entries;
    }
    rewinddir(dir);
    error.clear();
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry) {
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
    Entry entry{name};
    struct stat status
    {
    };
    if (!isOpen() || !IsEntryName(name) ||
        fstatat(fd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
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
        const bool shortRead = static_cast<std::size_t>(got) < maxBytes - used;
        used += static_cast<std::size_t>(got);
        if (shortRead)
            break;
    }
    ::close(fd);
    if (error)
        return std::nullopt;
    text.resize(used);
    return text;
}

std::error_code Folder::Replace(const std::string& name, std::string_view contents,
                                const timespec* modified) const
{
    return ReplaceWith(
        name, [contents](int fd) { return WriteAll(fd, contents); }, !ordinaryModes_, modified);
}

std::error_code Folder::CopyFileTo(const std::string& name, const Folder& target,
                                   std::size_t maxBytes) const
{
    if (!isOpen() || !IsEntryName(name))
        return Error(std::errc::invalid_argument);
    const int source = openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (source < 0)
        return LastError();
    struct stat status
    {
    };
    std::error_code error;
    if (fstat(source, &status) != 0)
        error = LastError();
    else if (!S_ISREG(status.st_mode))
        error = Error(std::errc::invalid_argument);
    else if (static_cast<std::uintmax_t>(status.st_size) > maxBytes)
        error = Error(std::errc::file_too_large);
    if (!error) {
        const auto copy = [source, maxBytes, &status](int fd) -> std::error_code {
            std::string chunk(std::min(static_cast<std::size_t>(status.st_size) + 1, kCopyChunk),
                              '\0');
            std::size_t total = 0;
            for (;;) {
                const ssize_t got = ::read(source, chunk.data(), chunk.size());
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    return LastError();
                if (got == 0)
                    return {};
                total += static_cast<std::size_t>(got);
                // Grown since it was looked at: no longer the file that was checked.
                if (total > maxBytes)
                    return Error(std::errc::file_too_large);
                const std::string_view part(chunk.data(), static_cast<std::size_t>(got));
                if (const std::error_code written = WriteAll(fd, part))
                    return written;
            }
        };
        error = target.ReplaceWith(name, copy, false, &status.st_mtim);
    }
    ::close(source);
    return error;
}

std::error_code Folder::ReplaceWith(const std::string& name, const Fill& fill, bool keepMode,
                                    const timespec* modified) const
{
    if (!isOpen() || !IsEntryName(name))
        return Error(std::errc::invalid_argument);
    struct stat existing
    {
    };
    std::optional<mode_t> mode;
    if (fstatat(fd_, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(existing.st_mode))
            return Error(std::errc::is_a_directory);
        if (keepMode && S_ISREG(existing.st_mode))
            mode = existing.st_mode & kKeptModeBits;
    }

    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < kTemporaryNameAttempts; ++attempt) {
        temp = TemporaryName(name);
        // A new file (0666 less the umask) or nothing: never one that someone put there.
        fd = openat(fd_, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return LastError();
    }
    if (fd < 0)
        return Error(std::errc::file_exists);

    std::error_code error;
    if (mode && fchmod(fd, *mode) != 0)
        error = LastError();
    if (!error)
        error = fill(fd);
    if (!error && modified) {
        const timespec times[2] = {{0, UTIME_OMIT}, *modified};
        if (futimens(fd, times) != 0)
            error = LastError();
    }
    if (!error && synced_ && fsync(fd) != 0)
        error = LastError();
    if (::close(fd) != 0 && !error)
        error = LastError();
    if (!error && renameat(fd_, temp.c_str(), fd_, name.c_str()) != 0)
        error = LastError();
    if (error) {
        unlinkat(fd_, temp.c_str(), 0);
        return error;
    }
    // Makes the rename itself last; some network file systems cannot, which costs nothing here.
    if (synced_)
        fsync(fd_);
    return {};
}

std::error_code Folder::Overwrite(const std::string& name, std::string_view contents) const
{
    if (!isOpen() || !IsEntryName(name))
        return Error(std::errc::invalid_argument);
    const int fd = openat(fd_, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    std::error_code error;
    struct stat status
    {
    };
    if (fstat(fd, &status) != 0)
        error = LastError();
    else if (!S_ISREG(status.st_mode))
        error = Error(std::errc::invalid_argument);
    else if (contents.size() > static_cast<std::uintmax_t>(status.st_size))
        error = Error(std::errc::no_space_on_device);
    if (!error)
        error = WriteAll(fd, contents);
    if (!error && ftruncate(fd, static_cast<off_t>(contents.size())) != 0)
        error = LastError();
    if (!error && synced_ && fsync(fd) != 0)
        error = LastError();
    if (::close(fd) != 0 && !error)
        error = LastError();
    return error;
}

std::optional<std::string> ReadFileBounded(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::error_code& error)
{
    return ReadAndClose(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), maxBytes, error);
}

bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view contents,
                           LinkPolicy links, std::error_code* failure)
{
    std::error_code error;
    std::filesystem::path target = file;
    std::error_code missing;
    if (links == LinkPolicy::Follow &&
        std::filesystem::is_symlink(std::filesystem::symlink_status(file, missing))) {
        target = std::filesystem::weakly_canonical(file, error);
    }
    Folder folder;
    if (!error)
        folder = Folder::Open(target.has_parent_path() ? target.parent_path() : ".", error);
    if (!error)
        error = folder.Replace(target.filename().string(), contents);
    if (failure)
        *failure = error;
    return !error;
}

} // namespace veltrune
