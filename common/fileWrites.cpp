// Writing files in folders that others can write: every new content goes to a temporary beside
// the file and is renamed over it.
#include "common/fileAccess.h"

#include "common/folderCalls.h"
#include "common/replaceable.h"
#include "common/temporaryFiles.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrune {

using namespace detail;

namespace {

// Long enough that a name is not guessed; a clash is retried with a new one.
constexpr int kTemporaryNameAttempts = 100;
// Kept from a file that is replaced: read, write and execute, never the bits that make a
// program run as its owner or group.
constexpr mode_t kKeptModeBits = 0777;

class PosixFileWriter final : public FileWriter
{
public:
    ssize_t write(int fd, const char* data, std::size_t size) override
    {
        return ::write(fd, data, size);
    }
};

// write may take fewer bytes than offered, so the view is shortened by what was taken until
// nothing is left. Empty data succeeds without a call to the writer.
std::error_code WriteAll(int fd, std::string_view data)
{
    FileWriter& writer = CurrentFileWriter();
    while (!data.empty()) {
        const ssize_t written = writer.write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return LastError();
        // Nothing written and no errno: trying again could loop forever, so it counts as an I/O
        // error.
        if (written == 0)
            return Error(std::errc::io_error);
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

} // namespace

FileWriter& CurrentFileWriter()
{
    static PosixFileWriter posix;
    return Replaceable<FileWriter>::Get(posix);
}

std::error_code Folder::Replace(const std::string& name, std::string_view contents,
                                const timespec* modified) const
{
    // The lambda holds only a view of `contents`. That is enough because ReplaceWith runs it
    // before returning and does not store it.
    return ReplaceWith(
        name, [contents](int fd) { return WriteAll(fd, contents); }, !ordinaryModes_, modified);
}

std::error_code Folder::Create(const std::string& name, std::string_view contents) const
{
    return ReplaceWith(
        name, [contents](int fd) { return WriteAll(fd, contents); }, false, nullptr,
        Existing::Keep);
}

std::error_code Folder::LinkInWithoutReplacing(const std::string& temp,
                                               const std::string& name) const
{
    // renameat2 (Linux 3.15) moves the file in only when the name is free, in one step.
    if (renameat2(fd_, temp.c_str(), fd_, name.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return LastError();
    // File systems without it (CIFS, NFS before 4.2 servers' support) mostly make hard links,
    // which fail when the name is taken: the temporary goes once the item has its name.
    if (linkat(fd_, temp.c_str(), fd_, name.c_str(), 0) == 0) {
        unlinkat(fd_, temp.c_str(), 0);
        return {};
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK)
        return LastError();
    // Neither: the name is checked just before the rename, which leaves a window of one
    // request's length in which another desk's file of the same name can be replaced.
    struct stat taken
    {
    };
    if (fstatat(fd_, name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
        return Error(std::errc::file_exists);
    return renameat(fd_, temp.c_str(), fd_, name.c_str()) == 0 ? std::error_code() : LastError();
}

std::error_code Folder::CopyFileTo(const std::string& name, const Folder& target,
                                   std::size_t maxBytes) const
{
    if (!isOpen() || !IsEntryName(name))
        return Error(std::errc::invalid_argument);
    // O_NONBLOCK keeps the open from waiting when a pipe stands at the name; the type is then
    // checked on the open descriptor, so it is the same file that gets copied.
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
            // One byte more than the size lets a small file arrive in one read: 10 bytes get a
            // buffer of 11, and the second read returns 0. Larger files go in steps of 64 KiB.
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
        // An error from `copy` makes ReplaceWith delete its temporary, so a copy that fails
        // halfway leaves the old file in `target`. The time is the one seen before copying, and
        // `false` keeps the old copy's mode from being carried over.
        error = target.ReplaceWith(name, copy, false, &status.st_mtim);
    }
    ::close(source);
    return error;
}

std::error_code Folder::ReplaceWith(const std::string& name, const Fill& fill, bool keepMode,
                                    const timespec* modified, Existing existing) const
{
    if (!isOpen() || !IsEntryName(name))
        return Error(std::errc::invalid_argument);
    struct stat current
    {
    };
    std::optional<mode_t> mode;
    if (fstatat(fd_, name.c_str(), &current, AT_SYMLINK_NOFOLLOW) == 0) {
        if (existing == Existing::Keep)
            return Error(std::errc::file_exists);
        if (S_ISDIR(current.st_mode))
            return Error(std::errc::is_a_directory);
        if (keepMode && S_ISREG(current.st_mode))
            mode = current.st_mode & kKeptModeBits;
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
    if (!error) {
        if (existing == Existing::Keep)
            error = LinkInWithoutReplacing(temp, name);
        else if (renameat(fd_, temp.c_str(), fd_, name.c_str()) != 0)
            error = LastError();
    }
    if (error) {
        unlinkat(fd_, temp.c_str(), 0);
        return error;
    }
    // Makes the rename itself last; some network file systems cannot, which costs nothing here.
    if (synced_)
        fsync(fd_);
    return {};
}

// Unlike Replace this is not atomic: readers can see a mix of old and new bytes, and a failure
// halfway leaves one.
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
    // The tail is cut after writing, not before, so that the file's space is not given up first.
    // With 60 bytes over a file of 100, the first 60 are rewritten and the last 40 then cut off.
    if (!error && ftruncate(fd, static_cast<off_t>(contents.size())) != 0)
        error = LastError();
    if (!error && synced_ && fsync(fd) != 0)
        error = LastError();
    if (::close(fd) != 0 && !error)
        error = LastError();
    return error;
}

bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view contents,
                           LinkPolicy links, std::error_code* failure)
{
    std::error_code error;
    std::filesystem::path target = file;
    std::error_code missing;
    // `missing` is not looked at: a file that does not exist is simply no link and is created
    // under its own name.
    if (links == LinkPolicy::Follow &&
        std::filesystem::is_symlink(std::filesystem::symlink_status(file, missing))) {
        target = std::filesystem::weakly_canonical(file, error);
    }
    Folder folder;
    // The folder is opened with default settings, so this path syncs and keeps the mode of a file
    // it replaces. A bare file name has no parent path and is taken in the current directory.
    if (!error)
        folder = Folder::Open(target.has_parent_path() ? target.parent_path() : ".", error);
    if (!error)
        error = folder.Replace(target.filename().string(), contents);
    if (failure)
        *failure = error;
    return !error;
}

} // namespace veltrune
