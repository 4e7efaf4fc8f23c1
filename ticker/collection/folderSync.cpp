// Server folder states and the memo of complete synchronisations.
#include "ticker/collection/folderSync.h"

#include "common/newsItem.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrune::ticker {

namespace fs = std::filesystem;

namespace {

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::int64_t Nanoseconds(const timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Settled: old enough that a change in the same tick would have moved it since. A time ahead
// of ours (a server clock running fast) never is.
bool Settled(const timespec& time, const timespec& readAt)
{
    return Nanoseconds(readAt) - Nanoseconds(time) >= FolderSyncMemo::kGranularityNs;
}

} // namespace

ServerFolderState ReadServerFolderState(const fs::path& serverPath)
{
    ServerFolderState state;
    clock_gettime(CLOCK_REALTIME, &state.readAt);
    const int folder = ::open(serverPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return state;
    // The folder's attributes came with the lookup that opened it: asking again would cost a
    // request per reload. lastupdate.txt, which every save in the manager rewrites, is asked
    // for in full.
    struct statx folderStatus = {};
    const bool folderRead =
        statx(folder, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_MTIME, &folderStatus) == 0;
    struct statx stamp = {};
    state.online = statx(folder, std::string(kLastUpdateFileName).c_str(), 0,
                         STATX_TYPE | STATX_MTIME | STATX_SIZE, &stamp) == 0 &&
                   S_ISREG(stamp.stx_mode);
    ::close(folder);
    state.known = folderRead && state.online;
    state.folderTime = {static_cast<time_t>(folderStatus.stx_mtime.tv_sec),
                        static_cast<long>(folderStatus.stx_mtime.tv_nsec)};
    state.stampTime = {static_cast<time_t>(stamp.stx_mtime.tv_sec),
                       static_cast<long>(stamp.stx_mtime.tv_nsec)};
    state.stampSize = static_cast<std::int64_t>(stamp.stx_size);
    return state;
}

bool FolderSyncMemo::Unchanged(const std::string& cacheName, const std::string& serverPath,
                               const ServerFolderState& now) const
{
    const auto seen = seen_.find(cacheName);
    if (!now.known || seen == seen_.end() || seen->second.serverPath != serverPath)
        return false;
    const ServerFolderState& then = seen->second.state;
    return SameTime(then.folderTime, now.folderTime) && SameTime(then.stampTime, now.stampTime) &&
           then.stampSize == now.stampSize;
}

void FolderSyncMemo::Remember(const std::string& cacheName, const std::string& serverPath,
                              const ServerFolderState& state)
{
    if (!state.known || !Settled(state.folderTime, state.readAt) ||
        !Settled(state.stampTime, state.readAt)) {
        seen_.erase(cacheName);
        return;
    }
    seen_[cacheName] = {serverPath, state};
}

} // namespace veltrune::ticker
