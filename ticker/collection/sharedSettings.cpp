// The configuration folder's settings, read again only when changed.
#include "ticker/collection/sharedSettings.h"

#include "ticker/settings/colourRules.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>

namespace veltrune::ticker {

namespace {

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

timespec TimeOf(const statx_timestamp& t)
{
    return {static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)};
}

} // namespace

bool SettingsFileState::SameAs(const SettingsFileState& other) const
{
    return error == other.error && size == other.size && SameTime(modified, other.modified) &&
           SameTime(changed, other.changed);
}

SettingsFileState ReadSettingsFileState(const std::string& file)
{
    SettingsFileState state;
    struct statx status = {};
    if (file.empty() || statx(AT_FDCWD, file.c_str(), 0,
                              STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_CTIME, &status) != 0) {
        state.error = file.empty() ? ENOENT : errno;
        return state;
    }
    state.size = status.stx_size;
    state.modified = TimeOf(status.stx_mtime);
    state.changed = TimeOf(status.stx_ctime);
    return state;
}

bool SettingsFileLook::Renew(const std::string& path, const SettingsFileState& now, LookTime at)
{
    // A file that could not be looked up for another reason than its absence is read, so
    // that the reader says why.
    const bool answered = now.error == 0 || now.error == ENOENT;
    if (!known || file != path || !state.SameAs(now) || !answered) {
        file = path;
        state = now;
        seen = at;
        known = answered;
        verified = false;
        return true;
    }
    if (verified)
        return false;
    verified = at - seen >= kServerClockTick;
    return true;
}

SharedSettings ReadSharedSettings(const std::string& backcolorFile, const std::string& linksFile,
                                  SharedSettings previous, LookTime at)
{
    SharedSettings read = std::move(previous);
    read.filesRead = 0;
    if (read.colourLook.Renew(backcolorFile, ReadSettingsFileState(backcolorFile), at)) {
        read.colourMode = ReadColourMode(backcolorFile);
        ++read.filesRead;
    }
    if (read.linksLook.Renew(linksFile, ReadSettingsFileState(linksFile), at)) {
        read.linksFailure.clear();
        read.links = ReadLinkList(linksFile, &read.linksFailure);
        ++read.filesRead;
        // A read that failed on the way (the share's own fault) is tried again at the next look.
        const std::error_code& failure = read.linksFailure;
        if (failure && failure != std::errc::no_such_file_or_directory &&
            failure != std::errc::file_too_large)
            read.linksLook.verified = false;
    }
    read.answered = true;
    return read;
}

} // namespace veltrune::ticker
