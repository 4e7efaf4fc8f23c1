// The configuration folder's settings, read again only when changed.
#include "ticker/collection/sharedSettings.h"

#include "common/folderState.h"
#include "common/recordLines.h"
#include "ticker/settings/colourRules.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>

namespace veltrune::ticker {

namespace {

// Keeps the colour mode and the link list without reading their two files at each look.
// ReadSharedSettings asks for a file's state first, lets Renew compare it with the remembered
// look, and reads the content only when Renew says so. SharedSettingsRecord writes looks and
// values as tab-separated lines, but only once both looks are verified; SharedSettingsFromRecord
// can therefore hand them back as already trusted.
constexpr std::string_view kRecordHeader = "veltrune-settings-seen 1";

// The line holds nine fields: the kind, the error, the size, seconds and nanoseconds of both
// times, the value, then the file. ParseLook relies on this order.
std::string LookLine(const char* kind, const SettingsFileLook& look, long long value)
{
    const SettingsFileState& state = look.state;
    std::string line = kind;
    for (const long long field :
         {static_cast<long long>(state.error), static_cast<long long>(state.size),
          static_cast<long long>(state.modified.tv_sec), static_cast<long long>(state.modified.tv_nsec),
          static_cast<long long>(state.changed.tv_sec), static_cast<long long>(state.changed.tv_nsec),
          value})
        line += '\t' + std::to_string(field);
    return line + '\t' + look.file + '\n';
}



// A look line: seven numbers, then the file.
bool ParseLook(const std::vector<std::string_view>& fields, const std::string& file,
               SettingsFileLook& look, long long& value, LookTime now)
{
    long long numbers[7] = {};
    // A record made for another path is refused, so pointing the settings at a different file
    // leads to a fresh read.
    if (fields.size() != 9 || fields[8] != file)
        return false;
    for (int k = 0; k < 7; ++k) {
        if (!record::ParseNumber(fields[k + 1], numbers[k]))
            return false;
    }
    if (numbers[3] < 0 || numbers[3] > 999'999'999 || numbers[5] < 0 || numbers[5] > 999'999'999)
        return false;
    look.file = file;
    look.state.error = static_cast<int>(numbers[0]);
    look.state.size = static_cast<std::uintmax_t>(numbers[1]);
    look.state.modified = {static_cast<time_t>(numbers[2]), static_cast<long>(numbers[3])};
    look.state.changed = {static_cast<time_t>(numbers[4]), static_cast<long>(numbers[5])};
    // The moment of first sight isn't in the record, as a steady clock's readings mean nothing
    // after a restart. With verified set, Renew doesn't consult it while the state stays equal.
    look.seen = now;
    look.known = look.verified = true;
    value = numbers[6];
    return true;
}

} // namespace

std::string SharedSettingsRecord(const SharedSettings& settings)
{
    const SettingsFileLook& colour = settings.colourLook;
    const SettingsFileLook& links = settings.linksLook;
    if (!settings.answered || !colour.verified || !links.verified || !record::FitsInAField(colour.file) ||
        !record::FitsInAField(links.file))
        return {};
    std::string out(kRecordHeader);
    out += '\n';
    out += LookLine("colour", colour, settings.colourMode);
    out += LookLine("links", links, settings.linksFailure.value());
    for (const LinkEntry& link : settings.links) {
        // One link that doesn't fit drops the whole record, since a partial one would restore a
        // shortened menu.
        if (!record::FitsInAField(link.name) || !record::FitsInAField(link.url))
            return {};
        out += "link\t" + link.name + '\t' + link.url + '\n';
    }
    return out;
}

std::optional<SharedSettings> SharedSettingsFromRecord(std::string_view record,
                                                       const std::string& backcolorFile,
                                                       const std::string& linksFile, LookTime now)
{
    // The closing newline guarantees that the search for a line's end below succeeds.
    if (!record.starts_with(kRecordHeader) || !record.ends_with('\n'))
        return std::nullopt;
    SharedSettings settings;
    settings.answered = true;
    bool colour = false, links = false;
    for (std::size_t start = record.find('\n') + 1; start < record.size();) {
        const std::size_t end = record.find('\n', start);
        const std::vector<std::string_view> fields = record::Fields(record.substr(start, end - start));
        start = end + 1;
        long long value = 0;
        // A second colour or links line falls through to the refusal at the end, as does a link
        // line ahead of the links line.
        if (fields[0] == "colour" && !colour) {
            if (!ParseLook(fields, backcolorFile, settings.colourLook, value, now))
                return std::nullopt;
            settings.colourMode = static_cast<int>(value);
            colour = true;
        } else if (fields[0] == "links" && !links) {
            if (!ParseLook(fields, linksFile, settings.linksLook, value, now))
                return std::nullopt;
            if (value != 0)
                settings.linksFailure = std::error_code(static_cast<int>(value), std::generic_category());
            links = true;
        } else if (fields[0] == "link" && fields.size() == 3 && links) {
            settings.links.push_back({std::string(fields[1]), std::string(fields[2])});
        } else {
            return std::nullopt;
        }
    }
    if (!colour || !links)
        return std::nullopt;
    return settings;
}

bool SettingsFileState::SameAs(const SettingsFileState& other) const
{
    // The change time also reveals an edit that kept the size and set the modification time back.
    return error == other.error && size == other.size && SameTime(modified, other.modified) &&
           SameTime(changed, other.changed);
}

SettingsFileState ReadSettingsFileState(const std::string& file)
{
    SettingsFileState state;
    struct statx status = {};
    if (file.empty() || statx(AT_FDCWD, file.c_str(), 0,
                              STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_CTIME, &status) != 0) {
        // An empty path counts as an absent file without a request. Size and times stay zero on
        // failure, so two absences in a row compare equal.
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
    // An unanswered state leaves known false, so the next look reads again even if the same error
    // returns.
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
    // The wait counts from the first sight of this state, as seen isn't moved here. With a tick
    // of, say, 2 s and a state first seen at 10 s, a look at 11 s reads and stays unverified, one
    // at 12 s reads and verifies, and one at 13 s skips the file.
    verified = at - seen >= kServerClockTick;
    return true;
}

SharedSettings ReadSharedSettings(const std::string& backcolorFile, const std::string& linksFile,
                                  SharedSettings previous, LookTime at)
{
    SharedSettings read = std::move(previous);
    read.filesRead = 0;
    // The state is taken before the content is read: an edit falling in between shows as a
    // different state at the next look.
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
        // A missing or oversized file is a lasting answer and keeps its trust. Other failures
        // withdraw it, which also keeps SharedSettingsRecord from storing them.
        if (failure && failure != std::errc::no_such_file_or_directory &&
            failure != std::errc::file_too_large)
            read.linksLook.verified = false;
    }
    // Set even when both files are absent: it says that the requests came back, not that anything
    // was found.
    read.answered = true;
    return read;
}

} // namespace veltrune::ticker
