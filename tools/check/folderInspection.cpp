// Looking at one folder from this desk.
#include "tools/check/folderInspection.h"

#include "common/asciiCase.h"
#include "common/fileAccess.h"
#include "common/iniFile.h"
#include "common/newsItem.h"
#include "common/serverConfig.h"
#include "ticker/collection/cacheMirror.h"
#include "ticker/collection/folderSync.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrune::check {

namespace {

namespace fs = std::filesystem;
using Presence = FolderInspection::Presence;

double Seconds(const timespec& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Seconds(now);
}

void NoteModified(FolderInspection& inspection, const timespec& modified)
{
    const double seconds = Seconds(modified);
    if (!inspection.newestModified || seconds > *inspection.newestModified)
        inspection.newestModified = seconds;
}

// Whether the path is there as a folder, and its own last-write time. A missing folder names
// the nearest folder above it that exists, which tells a mistyped name from a missing share.
void LookUp(FolderInspection& inspection, const fs::path& folder)
{
    struct stat status = {};
    if (::stat(folder.c_str(), &status) == 0) {
        inspection.presence = S_ISDIR(status.st_mode) ? Presence::Present : Presence::NotAFolder;
        NoteModified(inspection, status.st_mtim);
        return;
    }
    const int error = errno;
    if (error != ENOENT && error != ENOTDIR) {
        inspection.presence = Presence::Unreachable;
        inspection.problem = std::strerror(error);
        return;
    }
    inspection.presence = error == ENOENT ? Presence::Missing : Presence::NotAFolder;
    for (fs::path above = folder.lexically_normal().parent_path(); !above.empty();
         above = above.parent_path()) {
        if (::stat(above.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            inspection.existingAncestor = above.string();
            break;
        }
        if (above == above.root_path())
            break;
    }
}

// Makes a file that no program reads (it does not match "*.txt") and removes it again: the only
// sure test of a share's rights, and its time says what the server's clock reads.
void TestWrite(FolderInspection& inspection, const fs::path& folder)
{
    inspection.writeTested = true;
    const std::string name = ".veltrune-check-" + std::to_string(::getpid());
    const int directory = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        inspection.writable = false;
        inspection.writeProblem = std::strerror(errno);
        return;
    }
    const auto make = [&] {
        return ::openat(directory, name.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    };
    double before = Now();
    int file = make();
    // Left by an earlier check of the same process number that did not get to remove it.
    if (file < 0 && errno == EEXIST && ::unlinkat(directory, name.c_str(), 0) == 0) {
        before = Now();
        file = make();
    }
    const int refused = file < 0 ? errno : 0;
    const double after = Now();
    inspection.writeProblem = refused ? std::strerror(refused) : "";
    if (file >= 0) {
        struct stat status = {};
        if (::fstat(file, &status) == 0)
            inspection.freshFileOffset = Seconds(status.st_mtim) - (before + after) / 2;
        ::close(file);
        ::unlinkat(directory, name.c_str(), 0);
    }
    inspection.writable = file >= 0;
    ::close(directory);
}

// Whether the folder is there, can be listed and can be written; its entries, when it can.
std::vector<Folder::Entry> Open(FolderInspection& inspection, const fs::path& folder,
                                bool writeTest, Folder& opened)
{
    LookUp(inspection, folder);
    if (inspection.presence != Presence::Present)
        return {};
    std::error_code error;
    opened = Folder::Open(folder, error);
    std::vector<Folder::Entry> entries;
    if (!error)
        entries = opened.List(error);
    if (error) {
        inspection.problem = error.message();
        return {};
    }
    inspection.readable = true;
    inspection.writable = ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0;
    if (!inspection.writable)
        inspection.writeProblem = std::strerror(errno);
    if (writeTest)
        TestWrite(inspection, folder);
    for (const Folder::Entry& entry : entries)
        NoteModified(inspection, entry.modified);
    return entries;
}

std::string Label(const Folder::Entry& entry)
{
    switch (entry.kind) {
    case Folder::Kind::Folder:
        return entry.name + "/";
    case Folder::Kind::Link:
        return entry.name + " (a link)";
    default:
        return entry.name;
    }
}

// Why an item file is of no use to either program; empty when it is a news item.
std::string Unusable(const Folder& folder, const Folder::Entry& entry, NewsItem& item)
{
    std::error_code error;
    const std::optional<std::string> text = folder.Read(entry.name, kMaxNewsItemFileSize, error);
    if (!text)
        return error == std::errc::file_too_large ? "larger than an item can be" : error.message();
    item = ReadNewsItem(IniDocument(*text));
    if (!IsAcceptedByManager(item))
        return "no newsDate the manager reads";
    if (!ReadPlainMessage(item))
        return "enciphered under a newsDate that gives no key";
    return {};
}

} // namespace

FolderInspection InspectNewsFolder(const fs::path& folder, const std::string& nowCompact,
                                   bool writeTest)
{
    FolderInspection inspection;
    Folder opened;
    const std::vector<Folder::Entry> entries = Open(inspection, folder, writeTest, opened);
    if (!inspection.readable)
        return inspection;
    inspection.tickersSeeOnline = ReadServerFolderState(folder).online;
    for (const Folder::Entry& entry : entries) {
        if (SameNameIgnoringCase(entry.name, kLastUpdateFileName) &&
            entry.kind == Folder::Kind::File)
            continue;
        // The writers' change journal belongs to the folder as lastupdate.txt does.
        if (entry.name == kJournalFolderName && entry.kind == Folder::Kind::Folder)
            continue;
        // Tickers copy only the files "*.txt" of a news folder, and neither links nor folders.
        if (!ticker::MatchesPattern("*.txt", entry.name) || entry.kind != Folder::Kind::File) {
            inspection.otherEntries.push_back(Label(entry));
            continue;
        }
        NewsItem item;
        if (const std::string why = Unusable(opened, entry, item); !why.empty()) {
            inspection.damagedItems.push_back(entry.name + " (" + why + ")");
            continue;
        }
        ++inspection.items;
        if (TickerTimeWindow(item, nowCompact) == TimeWindow::Current)
            ++inspection.currentItems;
        // Long timestamps of equal length sort as the moments they name.
        if (item.newsDate > inspection.newestNewsDate) {
            inspection.newestNewsDate = item.newsDate;
            inspection.newestFile = entry.name;
        }
    }
    std::sort(inspection.otherEntries.begin(), inspection.otherEntries.end());
    std::sort(inspection.damagedItems.begin(), inspection.damagedItems.end());
    return inspection;
}

FolderInspection InspectConfigurationFolder(const fs::path& folder, bool writeTest)
{
    FolderInspection inspection;
    Folder opened;
    const std::vector<Folder::Entry> entries = Open(inspection, folder, writeTest, opened);
    if (!inspection.readable)
        return inspection;
    const auto present = [&entries](const fs::path& file) {
        const std::string name = file.filename().string();
        return std::any_of(entries.begin(), entries.end(), [&name](const Folder::Entry& entry) {
            return entry.name == name && entry.kind == Folder::Kind::File;
        });
    };
    const fs::path links = LinksFile(folder.string());
    const fs::path backColor = BackColorFile(folder.string());
    inspection.hasLinksFile = present(links);
    inspection.hasBackColorFile = present(backColor);
    if (inspection.hasLinksFile)
        inspection.linkCount = static_cast<int>(ReadLinkList(links).size());
    inspection.colourMode = ReadBackColorMode(backColor);
    return inspection;
}

std::optional<double> ServerClockOffset(std::optional<double> freshFileOffset,
                                        std::optional<double> newestModified, double now,
                                        double toleranceSeconds)
{
    std::optional<double> offset = freshFileOffset;
    // Old times say nothing about a clock that runs behind; only one in the future tells.
    if (!offset && newestModified && *newestModified > now)
        offset = *newestModified - now;
    if (!offset || std::abs(*offset) <= toleranceSeconds)
        return std::nullopt;
    return offset;
}

} // namespace veltrune::check
