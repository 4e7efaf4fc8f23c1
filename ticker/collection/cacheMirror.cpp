// One subfolder of the local news cache.
#include "ticker/collection/cacheMirror.h"

#include "common/asciiCase.h"
#include "common/folderState.h"
#include "common/newsItem.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace veltrune::ticker {

namespace fs = std::filesystem;

namespace {

bool SameState(const ItemSighting& seen, const Folder::Entry& entry)
{
    return seen.size == entry.size && SameTime(seen.modified, entry.modified) &&
           SameTime(seen.changed, entry.changed);
}

// Notes the server file's state as seen now.
void Sight(ItemSightings* sightings, const Folder::Entry& source, bool verified)
{
    if (sightings) {
        (*sightings)[source.name] = {source.size, source.modified, source.changed,
                                     std::chrono::steady_clock::now(), verified};
    }
}

bool IsDiskFull(const std::error_code& error)
{
    return error == std::errc::no_space_on_device ||
           error == std::error_code(EDQUOT, std::generic_category());
}

} // namespace

bool MatchesPattern(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    const auto same = [](char a, char b) { return AsciiLower(a) == AsciiLower(b); };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

CacheMirror::CacheMirror(fs::path cacheRoot, std::string name)
    : root_(std::move(cacheRoot)), name_(std::move(name))
{
}

bool CacheMirror::Open(bool create)
{
    std::error_code error;
    // The folder above every news folder's cache goes too when a clean-up script or a profile
    // reset removes it: it is made again, as at start.
    if (create)
        fs::create_directories(root_, error);
    error.clear();
    const Folder root = Folder::Open(root_, error);
    if (!error)
        folder_ = root.Subfolder(name_, create, error);
    folder_.SkipSyncs();
    folder_.UseOrdinaryModes();
    if (error && (create || error != std::errc::no_such_file_or_directory))
        Fail(path(), error);
    return !error;
}

bool CacheMirror::HasStamp() const
{
    return folder_.Status(std::string(kLastUpdateFileName)).kind == Folder::Kind::File;
}

CacheMirror::ServerListing CacheMirror::ListServer(const Folder& server, std::string_view pattern,
                                                  std::error_code& error)
{
    ServerListing listing;
    const std::string stamp(kLastUpdateFileName);
    for (Folder::Entry& entry : server.List(error)) {
        if (entry.kind != Folder::Kind::File || entry.size > kMaxNewsItemFileSize ||
            !MatchesPattern(pattern, entry.name)) {
            continue;
        }
        // The server's change marker under whatever spelling it has, as item names are
        // matched; the cache keeps it as lastupdate.txt.
        if (SameNameIgnoringCase(entry.name, stamp) &&
            (listing.stampName.empty() || entry.name == stamp))
            listing.stampName = entry.name;
        listing.order.push_back(entry.name);
        listing.files.emplace(entry.name, std::move(entry));
    }
    return listing;
}

std::optional<std::unordered_map<std::string, Folder::Entry>>
CacheMirror::TidyCopies(const ServerListing& listing, std::string_view pattern)
{
    std::error_code error;
    const std::vector<Folder::Entry> entries = folder_.List(error);
    if (error) {
        Fail(path(), error);
        return std::nullopt;
    }
    const std::string stamp(kLastUpdateFileName);
    std::unordered_map<std::string, Folder::Entry> copies;
    for (const Folder::Entry& entry : entries) {
        if (entry.kind == Folder::Kind::Folder)
            continue;
        if (!MatchesPattern(pattern, entry.name)) {
            if (IsAbandonedTemporary(entry, pattern) && !folder_.Remove(entry.name))
                ++temporariesRemoved_;
            continue;
        }
        // Copies made by a ticker that still gave them the share's modes lose what a file of
        // ours never has: set-user-ID, set-group-ID, execute, and write for others.
        if (entry.kind == Folder::Kind::File && (entry.permissions & ~OrdinaryFileMode()) != 0)
            folder_.ChangeMode(entry.name, entry.permissions & OrdinaryFileMode());
        if (entry.kind == Folder::Kind::File && listing.files.contains(entry.name))
            copies.emplace(entry.name, entry);
        else if (entry.name == stamp && !listing.stampName.empty())
            continue; // replaced by the server's, whatever its spelling
        else
            RemoveEntry(entry.name);
    }
    return copies;
}

void CacheMirror::CopyFrom(const fs::path& serverPath, std::string_view pattern,
                           ItemSightings* sightings, LookTime compareUntil)
{
    // The listing comes first: a news folder that cannot be listed leaves the cache as it is.
    std::error_code error;
    const Folder server = Folder::Open(serverPath, error);
    const ServerListing listing = error ? ServerListing{} : ListServer(server, pattern, error);
    if (error)
        return;
    const LookTime now = std::chrono::steady_clock::now();
    if (!folder_.isOpen() && !Open(true))
        return;
    const std::optional<std::unordered_map<std::string, Folder::Entry>> copies =
        TidyCopies(listing, pattern);
    if (!copies)
        return;
    if (sightings)
        std::erase_if(*sightings,
                      [&](const auto& seen) { return !listing.files.contains(seen.first); });

    bool complete = true;
    bool verified = true;
    for (const std::string& name : listing.order) {
        if (SameNameIgnoringCase(name, kLastUpdateFileName))
            continue;
        const auto copy = copies->find(name);
        const Outcome outcome = Bring(server, listing.files.at(name),
                                      copy == copies->end() ? nullptr : &copy->second, sightings,
                                      now, compareUntil);
        complete = complete && outcome != Outcome::Unanswered && outcome != Outcome::Failed;
        verified = verified && outcome == Outcome::Verified;
    }

    // lastupdate.txt comes last, and only when every item was brought.
    const auto serverStamp = listing.files.find(listing.stampName);
    if (!complete || serverStamp == listing.files.end())
        return;
    if (CopyStamp(server, listing.stampName, serverStamp->second.modified))
        allVerified_ = verified && !failure_;
}

void CacheMirror::CopyNames(const fs::path& serverPath, const std::vector<std::string>& names,
                            ItemSightings& sightings, LookTime compareUntil, bool copyStamp)
{
    allAnswered_ = false;
    std::error_code error;
    const Folder server = Folder::Open(serverPath, error);
    if (error || (!folder_.isOpen() && !Open(true)))
        return;
    const std::string stamp(kLastUpdateFileName);
    const LookTime now = std::chrono::steady_clock::now();
    bool answered = true;
    for (const std::string& name : names) {
        if (!MatchesPattern(kNewsFilePattern, name) || SameNameIgnoringCase(name, stamp))
            continue;
        const Folder::Entry source = server.Status(name, error);
        if (error) {
            answered = false;
            continue;
        }
        const Folder::Entry copy = folder_.Status(name);
        // Gone from the share, or no longer an item the cache holds.
        if (source.kind != Folder::Kind::File || source.size > kMaxNewsItemFileSize) {
            sightings.erase(name);
            if (copy.kind != Folder::Kind::Missing && copy.kind != Folder::Kind::Folder)
                RemoveEntry(name);
            continue;
        }
        const Outcome outcome =
            Bring(server, source, copy.kind == Folder::Kind::File ? &copy : nullptr, &sightings,
                  now, compareUntil);
        answered = answered && outcome != Outcome::Unanswered && outcome != Outcome::Failed;
    }
    if (!answered || failure_)
        return;
    if (copyStamp || !HasStamp()) {
        const Folder::Entry serverStamp = server.Status(stamp, error);
        if (error || serverStamp.kind != Folder::Kind::File ||
            !CopyStamp(server, stamp, serverStamp.modified))
            return;
    }
    allAnswered_ = true;
}

CacheMirror::Outcome CacheMirror::Bring(const Folder& server, const Folder::Entry& source,
                                        const Folder::Entry* copy, ItemSightings* sightings,
                                        LookTime now, LookTime compareUntil)
{
    Check check = Examine(source, copy, sightings, now, compareUntil);
    if (check == Check::Compare)
        check = CompareContent(server, source, *sightings);
    if (check == Check::Unanswered)
        return Outcome::Unanswered;
    if (check != Check::Copy)
        return check == Check::Trusted ? Outcome::Verified : Outcome::Unverified;
    const std::error_code failed = server.CopyFileTo(source.name, folder_, kMaxNewsItemFileSize);
    if (failed) {
        if (sightings)
            sightings->erase(source.name);
        // Gone from the share since the listing: nothing of ours went wrong.
        if (failed != std::errc::no_such_file_or_directory)
            Fail(path() / source.name, failed);
        return Outcome::Failed;
    }
    ++itemFilesCopied_;
    Sight(sightings, source, false);
    return Outcome::Unverified;
}

bool CacheMirror::CopyStamp(const Folder& server, const std::string& serverStampName,
                            const timespec& modified)
{
    std::error_code error;
    const std::optional<std::string> text =
        server.Read(serverStampName, kMaxNewsItemFileSize, error);
    if (!text)
        return false;
    error = folder_.Replace(std::string(kLastUpdateFileName), WithFolderStatus(*text, true),
                            &modified);
    if (error) {
        Fail(path() / std::string(kLastUpdateFileName), error);
        return false;
    }
    ++stampFilesCopied_;
    return true;
}

CacheMirror::Check CacheMirror::Examine(const Folder::Entry& source, const Folder::Entry* copy,
                                        ItemSightings* sightings, LookTime now,
                                        LookTime compareUntil) const
{
    if (!copy || copy->size != source.size || !SameTime(copy->modified, source.modified))
        return Check::Copy;
    if (!sightings)
        return Check::Trusted;
    const auto seen = sightings->find(source.name);
    if (seen == sightings->end()) {
        // First seen by this run: compared once a tick has passed.
        Sight(sightings, source, false);
        return Check::Unverified;
    }
    // Other times than at the last sighting with the same size and last-write time: a time
    // put back, after an edit that the copy may not hold.
    if (!SameState(seen->second, source))
        return Check::Compare;
    if (seen->second.verified)
        return Check::Trusted;
    if (now - seen->second.seen < kServerClockTick ||
        std::chrono::steady_clock::now() >= compareUntil) {
        return Check::Unverified;
    }
    return Check::Compare;
}

CacheMirror::Check CacheMirror::CompareContent(const Folder& server, const Folder::Entry& source,
                                               ItemSightings& sightings)
{
    // One byte more than the listing said, so that a file that grew since shows.
    std::error_code error;
    const std::optional<std::string> original =
        server.ReadAtMost(source.name, static_cast<std::size_t>(source.size) + 1, error);
    if (!original)
        return Check::Unanswered;
    ++itemFilesCompared_;
    // A copy that cannot be read is replaced.
    const std::optional<std::string> copy = folder_.Read(source.name, kMaxNewsItemFileSize, error);
    if (!copy || *copy != *original)
        return Check::Copy;
    // Compared at least a tick after the state was first seen: from now on only a change of
    // size or times can make the copy differ. A state seen for the first time (after a time
    // was put back) is only renewed, since its tick may not be over yet.
    const auto seen = sightings.find(source.name);
    if (seen != sightings.end() && SameState(seen->second, source)) {
        seen->second.verified = true;
        return Check::Trusted;
    }
    Sight(&sightings, source, false);
    return Check::Unverified;
}

bool CacheMirror::IsAbandonedTemporary(const Folder::Entry& entry, std::string_view pattern) const
{
    const std::optional<std::string_view> stem = TemporaryFileStem(entry.name);
    if (entry.kind != Folder::Kind::File || entry.owner != geteuid() || !stem ||
        !MatchesPattern(pattern, *stem)) {
        return false;
    }
    // The change time, which a write moves and which the copy's last-write time does not set.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - entry.changed.tv_sec >= abandonedAge_.count();
}

std::optional<std::string> CacheMirror::ReadRecord() const
{
    std::error_code error;
    // A record lists one line per item; a news folder of 100,000 items stays far below this.
    constexpr std::size_t kMaxRecordSize = 64u * 1024 * 1024;
    return folder_.isOpen() ? folder_.Read(std::string(kTrustRecordName), kMaxRecordSize, error)
                            : std::nullopt;
}

void CacheMirror::WriteRecord(std::string_view text)
{
    if (folder_.isOpen())
        folder_.Replace(std::string(kTrustRecordName), text);
}

void CacheMirror::WriteStatus(bool online)
{
    const std::string stamp(kLastUpdateFileName);
    std::error_code error;
    const std::optional<std::string> text = folder_.Read(stamp, kMaxNewsItemFileSize, error);
    if (!text) {
        Fail(path() / stamp, error);
        return;
    }
    const std::string updated = WithFolderStatus(*text, online);
    error = folder_.Replace(stamp, updated);
    if (IsDiskFull(error) && !folder_.Overwrite(stamp, updated))
        return;
    if (error)
        Fail(path() / stamp, error);
}

void CacheMirror::RemoveEntry(const std::string& name)
{
    const std::error_code error = folder_.Remove(name);
    if (!error)
        ++filesDeleted_;
    else if (error != std::errc::no_such_file_or_directory)
        Fail(path() / name, error);
}

void CacheMirror::Fail(const fs::path& file, std::error_code error)
{
    if (failure_)
        return;
    failure_ = error;
    failedFile_ = file;
}

} // namespace veltrune::ticker
