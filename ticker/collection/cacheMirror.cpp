// One subfolder of the local news cache.
#include "ticker/collection/cacheMirror.h"

#include "common/newsItem.h"

#include <cctype>
#include <cerrno>
#include <unordered_map>
#include <utility>
#include <vector>

namespace veltrune::ticker {

namespace fs = std::filesystem;

namespace {

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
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
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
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
    const Folder root = Folder::Open(root_, error);
    if (!error)
        folder_ = root.Subfolder(name_, create, error);
    folder_.SkipSyncs();
    if (error && (create || error != std::errc::no_such_file_or_directory))
        Fail(path(), error);
    return !error;
}

bool CacheMirror::HasStamp() const
{
    return folder_.Status(std::string(kLastUpdateFileName)).kind == Folder::Kind::File;
}

void CacheMirror::CopyFrom(const fs::path& serverPath, std::string_view pattern)
{
    // The listing comes first: a news folder that cannot be listed leaves the cache as it is.
    std::error_code error;
    const Folder server = Folder::Open(serverPath, error);
    std::vector<Folder::Entry> listing;
    if (!error)
        listing = server.List(error);
    if (error)
        return;
    std::unordered_map<std::string, Folder::Entry> serverFiles;
    std::vector<std::string> order;
    for (Folder::Entry& entry : listing) {
        if (entry.kind != Folder::Kind::File || entry.size > kMaxNewsItemFileSize ||
            !MatchesPattern(pattern, entry.name)) {
            continue;
        }
        order.push_back(entry.name);
        serverFiles.emplace(entry.name, std::move(entry));
    }

    if (!folder_.isOpen() && !Open(true))
        return;
    const std::vector<Folder::Entry> cachedEntries = folder_.List(error);
    if (error) {
        Fail(path(), error);
        return;
    }
    std::unordered_map<std::string, Folder::Entry> cached;
    for (const Folder::Entry& entry : cachedEntries) {
        if (entry.kind == Folder::Kind::Folder || !MatchesPattern(pattern, entry.name))
            continue;
        if (entry.kind == Folder::Kind::File && serverFiles.contains(entry.name))
            cached.emplace(entry.name, entry);
        else
            RemoveEntry(entry.name);
    }

    const std::string stamp(kLastUpdateFileName);
    bool complete = true;
    for (const std::string& name : order) {
        const Folder::Entry& source = serverFiles.at(name);
        const auto copy = cached.find(name);
        if (name == stamp || (copy != cached.end() && copy->second.size == source.size &&
                              SameTime(copy->second.modified, source.modified))) {
            continue;
        }
        const std::error_code failed = server.CopyFileTo(name, folder_, kMaxNewsItemFileSize);
        if (failed) {
            complete = false;
            // Gone from the share since the listing: nothing of ours went wrong.
            if (failed != std::errc::no_such_file_or_directory)
                Fail(path() / name, failed);
            continue;
        }
        ++itemFilesCopied_;
    }

    const auto serverStamp = serverFiles.find(stamp);
    if (!complete || serverStamp == serverFiles.end())
        return;
    const std::optional<std::string> text = server.Read(stamp, kMaxNewsItemFileSize, error);
    if (!text)
        return;
    error = folder_.Replace(stamp, WithFolderStatus(*text, true), &serverStamp->second.modified);
    if (error)
        Fail(path() / stamp, error);
    else
        ++stampFilesCopied_;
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
