// Server folder states, the memory of what this run has seen of them, and the reports of the
// collection.
#include "ticker/collection/folderSync.h"

#include "common/newsItem.h"
#include "ticker/collection/cacheFolderName.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string>

namespace veltrune::ticker {

namespace fs = std::filesystem;

namespace {

QString Text(const std::string& bytes)
{
    return QString::fromStdString(bytes);
}

} // namespace

bool FolderMemory::Trusts(const ServerFolderState& now) const
{
    return trusted && state.known && now.known && state.SameAs(now);
}

namespace {

constexpr std::string_view kRecordHeader = "veltrune-seen 1";

bool Recordable(std::string_view text)
{
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
}

void AppendTime(std::string& out, const timespec& t)
{
    out += '\t';
    out += std::to_string(t.tv_sec);
    out += '\t';
    out += std::to_string(t.tv_nsec);
}

std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

template <typename Number> bool ParseField(std::string_view field, Number& value)
{
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size() && !field.empty();
}

bool ParseTime(const std::vector<std::string_view>& fields, std::size_t at, timespec& t)
{
    long long seconds = 0;
    long nanoseconds = 0;
    if (!ParseField(fields[at], seconds) || !ParseField(fields[at + 1], nanoseconds) ||
        nanoseconds < 0 || nanoseconds > 999'999'999)
        return false;
    t = {static_cast<time_t>(seconds), nanoseconds};
    return true;
}

} // namespace

std::string FolderMemoryRecord(const FolderMemory& memory)
{
    if (!Recordable(memory.serverPath))
        return {};
    std::string out(kRecordHeader);
    out += "\npath\t" + memory.serverPath + '\n';
    if (memory.state.known) {
        const ServerFolderState& state = memory.state;
        out += "state";
        for (const timespec& t : {state.folderTime, state.folderChanged, state.stampTime,
                                  state.stampChanged, state.journalTime, state.journalChanged})
            AppendTime(out, t);
        out += '\t' + std::to_string(state.stampSize) + '\t' + (memory.trusted ? "1" : "0") + '\n';
    }
    if (memory.explained && Recordable(memory.journalGeneration))
        out += "explained\t" + std::to_string(memory.journalSequence) + '\t' +
               memory.journalGeneration + '\n';
    for (const auto& [name, seen] : memory.items) {
        if (!seen.verified || !Recordable(name))
            continue;
        out += "item\t" + name + '\t' + std::to_string(seen.size);
        AppendTime(out, seen.modified);
        AppendTime(out, seen.changed);
        out += '\n';
    }
    return out;
}

std::optional<FolderMemory> FolderMemoryFromRecord(std::string_view record,
                                                   const std::string& serverPath, LookTime now)
{
    FolderMemory memory;
    memory.serverPath = serverPath;
    memory.stateSeen = now;
    bool headed = false, pathed = false;
    for (std::size_t start = 0; start < record.size();) {
        const std::size_t end = std::min(record.find('\n', start), record.size());
        const std::string_view line = record.substr(start, end - start);
        start = end + 1;
        if (!headed) {
            if (line != kRecordHeader)
                return std::nullopt;
            headed = true;
            continue;
        }
        const std::vector<std::string_view> fields = Fields(line);
        if (fields[0] == "path" && fields.size() == 2) {
            if (fields[1] != serverPath)
                return std::nullopt;
            pathed = true;
        } else if (fields[0] == "state" && fields.size() == 15) {
            ServerFolderState& state = memory.state;
            if (!ParseTime(fields, 1, state.folderTime) ||
                !ParseTime(fields, 3, state.folderChanged) ||
                !ParseTime(fields, 5, state.stampTime) ||
                !ParseTime(fields, 7, state.stampChanged) ||
                !ParseTime(fields, 9, state.journalTime) ||
                !ParseTime(fields, 11, state.journalChanged) ||
                !ParseField(fields[13], state.stampSize) ||
                (fields[14] != "0" && fields[14] != "1"))
                return std::nullopt;
            state.online = state.known = true;
            memory.trusted = fields[14] == "1";
        } else if (fields[0] == "explained" && fields.size() == 3) {
            // The generation is empty while the folder has no journal.
            if (!ParseField(fields[1], memory.journalSequence))
                return std::nullopt;
            memory.journalGeneration = std::string(fields[2]);
            memory.explained = true;
        } else if (fields[0] == "item" && fields.size() == 7) {
            ItemSighting seen;
            if (fields[1].empty() || !ParseField(fields[2], seen.size) ||
                !ParseTime(fields, 3, seen.modified) || !ParseTime(fields, 5, seen.changed))
                return std::nullopt;
            seen.seen = now;
            seen.verified = true;
            memory.items.emplace(std::string(fields[1]), seen);
        } else {
            return std::nullopt;
        }
    }
    if (!pathed)
        return std::nullopt;
    // The items of an explained memory are those of its state.
    memory.explained = memory.explained && memory.state.known;
    memory.listedAt = now;
    memory.record = std::string(record);
    memory.recordLooked = true;
    return memory;
}

FolderSyncResult SynchroniseFolder(const std::string& cacheRoot, const std::string& cacheName,
                                   const std::string& serverPath, FolderMemory memory,
                                   std::chrono::milliseconds timeLimit)
{
    FolderSyncResult done;
    const LookTime start = std::chrono::steady_clock::now();
    // Read before the listing, so that a change made while the folder is copied shows at the
    // next reload.
    done.server = ReadServerFolderState(serverPath);
    const LookTime read = std::chrono::steady_clock::now();
    memory.serverPath = serverPath;
    CacheMirror cache(cacheRoot, cacheName);
    const bool cached = cache.Open(false);
    // What the last run verified, once per run: a restart with nothing changed then costs
    // what a reload does.
    if (!memory.recordLooked) {
        memory.recordLooked = true;
        if (const std::optional<std::string> record = cached ? cache.ReadRecord() : std::nullopt) {
            if (std::optional<FolderMemory> kept = FolderMemoryFromRecord(*record, serverPath, read))
                memory = std::move(*kept);
        }
    }
    // The cache is trusted only while its stamp is there: anything else copies again.
    const bool trusted =
        done.server.online && cached && cache.HasStamp() && memory.Trusts(done.server);
    if (trusted) {
        done.complete = true;
    } else if (done.server.online) {
        const ServerFolderState last = memory.state;
        if (!memory.state.known || !memory.state.SameAs(done.server)) {
            memory.state = done.server;
            memory.stateSeen = read;
        }
        // Read before the folder is looked at, so that an entry added meanwhile is applied
        // (again) at the next look.
        std::optional<ChangeJournal> journal;
        if (done.server.journalTime.tv_sec != 0 || done.server.journalTime.tv_nsec != 0)
            journal = ReadChangeJournal(serverPath, done.journalFailure);
        FolderMemory before = memory;
        before.state = last;
        std::optional<std::vector<std::string>> changed =
            journal && start - memory.listedAt < kFullLookEvery
                ? JournalledChanges(before, *journal, done.server)
                : std::nullopt;
        if (changed) {
            // What changed, and what is still to be compared.
            for (const auto& [name, seen] : memory.items) {
                if (!seen.verified)
                    changed->push_back(name);
            }
            cache.CopyNames(serverPath, *changed, memory.items, start + timeLimit / 2,
                            !last.SameNewsAs(done.server));
            done.complete = cache.allAnswered();
            done.fromJournal = true;
        } else {
            cache.CopyFrom(serverPath, kNewsFilePattern, &memory.items, start + timeLimit / 2);
            // lastupdate.txt is copied last and only when every item was.
            done.complete = cache.stampFilesCopied() > 0 && !cache.failure();
            if (done.complete)
                memory.listedAt = start;
        }
        const bool verified =
            std::all_of(memory.items.begin(), memory.items.end(),
                        [](const auto& seen) { return seen.second.verified; }) &&
            !cache.failure();
        memory.explained = done.complete;
        memory.journalGeneration = journal ? journal->generation : std::string();
        memory.journalSequence =
            journal && !journal->entries.empty() ? journal->entries.back().sequence : 0;
        // A change made after this look's listing moves a time: the tick of the state, which
        // began before it was first read, has passed.
        memory.trusted = done.complete && verified && done.server.known &&
                         start - memory.stateSeen >= kServerClockTick;
    }
    if (!done.server.online) {
        // Looked at in full when it is back; its items' sightings stay true of the copies.
        memory.state = {};
        memory.trusted = false;
    }
    // A trusted folder was not looked at: its record stands.
    if (!trusted) {
        std::string record = FolderMemoryRecord(memory);
        if (record != memory.record) {
            cache.WriteRecord(record);
            memory.record = std::move(record);
        }
    }
    done.itemFilesCopied = cache.itemFilesCopied();
    done.stampFilesCopied = cache.stampFilesCopied();
    done.filesDeleted = cache.filesDeleted();
    done.itemFilesCompared = cache.itemFilesCompared();
    done.failure = cache.failure();
    done.failedFile = cache.failedFile();
    done.memory = std::move(memory);
    return done;
}

std::optional<std::vector<std::string>> JournalledChanges(const FolderMemory& memory,
                                                          const ChangeJournal& journal,
                                                          const ServerFolderState& now)
{
    if (!memory.explained || !memory.state.known)
        return std::nullopt;
    // A journal begun since the memory's look (there was none, or none that could be read) is
    // followed from its first entry.
    const bool begunSince = memory.journalGeneration.empty() && !journal.entries.empty() &&
                            journal.entries.front().sequence == 1;
    if (journal.generation != memory.journalGeneration && !begunSince)
        return std::nullopt;
    std::vector<std::string> names;
    ServerFolderState at = memory.state;
    for (const JournalEntry& entry : journal.entries) {
        if (!begunSince && entry.sequence <= memory.journalSequence)
            continue;
        // Every change since the memory's look, each starting where the last one ended: a
        // change by a writer without the journal, or an entry dropped from it, breaks the chain.
        if ((names.empty() && !begunSince && entry.sequence != memory.journalSequence + 1) ||
            !entry.before.SameNewsAs(at))
            return std::nullopt;
        names.push_back(entry.name);
        at = entry.after;
    }
    if (!at.SameNewsAs(now))
        return std::nullopt;
    return names;
}

FolderMemory FolderMemories::For(const std::string& cacheName, const std::string& serverPath) const
{
    const auto known = memories_.find(cacheName);
    if (known != memories_.end() && known->second.serverPath == serverPath)
        return known->second;
    FolderMemory fresh;
    fresh.serverPath = serverPath;
    return fresh;
}

void FolderMemories::Keep(const std::string& cacheName, FolderMemory memory)
{
    memories_[cacheName] = std::move(memory);
}

void CollectionReports::Note(const std::string& key, const QString& problem,
                             const QString& recovery)
{
    QString& said = said_[key];
    if (said == problem)
        return;
    if (!problem.isEmpty())
        qCWarning(lcCollection).noquote() << problem;
    else if (!recovery.isEmpty())
        qCInfo(lcCollection).noquote() << recovery;
    said = problem;
}

void CollectionReports::SameNames(const std::vector<NewsFolder>& folders,
                                  const std::vector<std::string>& cacheNames)
{
    for (std::size_t j = 0; j < folders.size() && j < cacheNames.size(); ++j) {
        const NewsFolder& folder = folders[j];
        if (cacheNames[j] == CacheFolderName(folder.name))
            continue;
        std::size_t first = 0;
        while (first < j && folders[first].name != folder.name)
            ++first;
        const QString problem =
            cacheNames[j].empty()
                ? QStringLiteral("news folder \"%1\" at %2 is configured twice: its items are "
                                 "shown once")
                      .arg(Text(folder.name), Text(folder.path))
                : QStringLiteral("two news folders are named \"%1\" (%2 and %3): the items of "
                                 "both are shown under that name, the second's cached in \"%4\"")
                      .arg(Text(folder.name), Text(folders[first].path), Text(folder.path),
                           Text(cacheNames[j]));
        Note("names:" + std::to_string(j), problem, {});
    }
}

void CollectionReports::FolderState(const NewsFolder& folder, const ServerFolderState* state,
                                    std::chrono::milliseconds timeLimit)
{
    const QString name = Text(folder.name);
    const QString path = Text(folder.path);
    const QString offline = QStringLiteral("; its cached news is shown offline");
    QString problem;
    if (!state) {
        problem = QStringLiteral("news folder \"%1\": the server of %2 did not answer within %3 s")
                      .arg(name, path, QString::number(timeLimit.count() / 1000.0));
    } else if (state->missing) {
        problem = QStringLiteral("news folder \"%1\": %2 does not exist").arg(name, path);
    } else if (const int error = state->error != 0 ? state->error : state->stampError;
               error != 0 && error != ENOENT) {
        problem = QStringLiteral("news folder \"%1\": %2 cannot be read (%3)")
                      .arg(name, path, Text(std::generic_category().message(error)));
    } else if (!state->online) {
        problem = QStringLiteral("news folder \"%1\": %2 has no %3")
                      .arg(name, path, Text(std::string(kLastUpdateFileName)));
    }
    Note("folder:" + folder.name + '\n' + folder.path,
         problem.isEmpty() ? problem : problem + offline,
         QStringLiteral("news folder \"%1\": %2 answers again").arg(name, path));
}

void CollectionReports::CacheWrite(const NewsFolder& folder, std::error_code failure,
                                   const fs::path& failedFile)
{
    const QString name = Text(folder.name);
    Note("cache:" + folder.name + '\n' + folder.path,
         failure
             ? QStringLiteral("news folder \"%1\": the local cache could not be updated: %2: %3")
                   .arg(name, Text(failedFile.string()), Text(failure.message()))
             : QString(),
         QStringLiteral("news folder \"%1\": the local cache is updated again").arg(name));
}

void CollectionReports::Journal(const NewsFolder& folder, std::error_code failure)
{
    const QString name = Text(folder.name);
    const QString journal = Text((fs::path(folder.path) / std::string(kJournalFolderName) /
                                  "journal").string());
    Note("journal:" + folder.name + '\n' + folder.path,
         failure ? QStringLiteral("news folder \"%1\": the change journal %2 cannot be used (%3); "
                                  "the folder is listed in full at each change")
                       .arg(name, journal, Text(failure.message()))
                 : QString(),
         QStringLiteral("news folder \"%1\": the change journal is used again").arg(name));
}

void CollectionReports::ConfigurationFolder(const std::string& folder, bool answered,
                                            std::chrono::milliseconds timeLimit)
{
    const QString path = Text(folder);
    Note("configuration",
         answered ? QString()
                  : QStringLiteral("configuration folder %1: its server did not answer within %2 "
                                   "s; the links and the colour mode stay as they were")
                        .arg(path, QString::number(timeLimit.count() / 1000.0)),
         QStringLiteral("configuration folder %1 answers again").arg(path));
}

void CollectionReports::Links(const fs::path& linksFile, std::error_code failure)
{
    const QString file = Text(linksFile.string());
    QString problem;
    // A configuration folder without links.ini simply offers no links.
    if (failure == std::errc::file_too_large) {
        problem = QStringLiteral("%1 is larger than %2 KB and is not read; the Links menu is empty")
                      .arg(file)
                      .arg(kMaxLinksFileSize / 1024);
    } else if (failure && failure != std::errc::no_such_file_or_directory) {
        problem = QStringLiteral("%1 cannot be read (%2); the Links menu is empty")
                      .arg(file, Text(failure.message()));
    }
    Note("links", problem, QStringLiteral("%1 is read again").arg(file));
}

void ReportFailedWork(const std::string& folder, const std::string& what)
{
    const QString described =
        folder.empty()
            ? QStringLiteral("the configuration folder")
            : QStringLiteral("news folder cache \"%1\"").arg(QString::fromStdString(folder));
    qCWarning(lcCollection).noquote()
        << "the work on" << described << "failed:" << QString::fromStdString(what);
}

} // namespace veltrune::ticker
