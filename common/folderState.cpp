// What a news folder on a file server looks like from outside.
#include "common/folderState.h"

#include "common/asciiCase.h"
#include "common/newsItem.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrune {

namespace fs = std::filesystem;

namespace {

// The name of the folder's change marker when it is spelled otherwise than lastupdate.txt.
std::optional<std::string> StampNameIn(int folder)
{
    // `folder` is opened only as a path: the listing needs a descriptor that reads.
    const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return std::nullopt;
    }
    std::optional<std::string> found;
    while (const dirent* entry = readdir(dir)) {
        if (SameNameIgnoringCase(entry->d_name, kLastUpdateFileName)) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

// The parent of a configured folder answers when it can be looked at, or says that it is not
// there either.
bool ParentAnswers(const fs::path& folder)
{
    const fs::path named = folder.has_filename() ? folder : folder.parent_path();
    const fs::path parent = named.has_parent_path() ? named.parent_path() : fs::path(".");
    struct stat status
    {
    };
    return stat(parent.c_str(), &status) == 0 || errno == ENOENT || errno == ENOTDIR;
}

} // namespace

bool ServerFolderState::SameNewsAs(const ServerFolderState& other) const
{
    return SameTime(folderTime, other.folderTime) && SameTime(folderChanged, other.folderChanged) &&
           SameTime(stampTime, other.stampTime) && SameTime(stampChanged, other.stampChanged) &&
           stampSize == other.stampSize;
}

bool ServerFolderState::SameAs(const ServerFolderState& other) const
{
    return SameNewsAs(other) && SameTime(journalTime, other.journalTime) &&
           SameTime(journalChanged, other.journalChanged);
}

ServerFolderState ReadServerFolderState(const fs::path& serverPath)
{
    ServerFolderState state;
    const int folder = ::open(serverPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        state.error = errno;
        state.missing =
            (state.error == ENOENT || state.error == ENOTDIR) && ParentAnswers(serverPath);
        return state;
    }
    // The lookup that opened the folder brought its attributes fresh, so asking again would
    // cost a request per reload; but no lookup reaches the root of a mount, whose cached
    // attributes would hide every change made on the server for good. lastupdate.txt, which
    // every save in the manager rewrites, is asked for in full.
    constexpr unsigned kTimes = STATX_MTIME | STATX_CTIME;
    struct statx folderStatus = {};
    bool folderRead =
        statx(folder, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, kTimes, &folderStatus) == 0;
    if (folderRead && (folderStatus.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0)
        folderRead =
            statx(folder, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, kTimes, &folderStatus) == 0;
    struct statx stamp = {};
    const auto readStamp = [&](const std::string& name) {
        const bool found =
            statx(folder, name.c_str(), 0, STATX_TYPE | kTimes | STATX_SIZE, &stamp) == 0;
        // A folder opened by path needs no rights of its own: one the user may not read opens,
        // and only the lookup inside it is refused.
        state.stampError = found ? 0 : errno;
        return found && S_ISREG(stamp.stx_mode);
    };
    state.online = readStamp(std::string(kLastUpdateFileName));
    // Written by hand or by another system as LASTUPDATE.TXT: found as item names are, at the
    // cost of a listing only while the usual spelling is not there.
    if (!state.online && state.stampError == ENOENT) {
        if (const std::optional<std::string> other = StampNameIn(folder))
            state.online = readStamp(*other);
    }
    // One lookup more: a journal rewritten since the last look shows in its folder's times,
    // which the lookup brings fresh.
    struct statx journal = {};
    const bool journalRead =
        statx(folder, std::string(kJournalFolderName).c_str(),
              AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, kTimes, &journal) == 0 ||
        errno == ENOENT;
    ::close(folder);
    state.known = folderRead && state.online && journalRead;
    state.journalTime = TimeOf(journal.stx_mtime);
    state.journalChanged = TimeOf(journal.stx_ctime);
    state.folderTime = TimeOf(folderStatus.stx_mtime);
    state.folderChanged = TimeOf(folderStatus.stx_ctime);
    state.stampTime = TimeOf(stamp.stx_mtime);
    state.stampChanged = TimeOf(stamp.stx_ctime);
    state.stampSize = static_cast<std::int64_t>(stamp.stx_size);
    return state;
}

} // namespace veltrune
