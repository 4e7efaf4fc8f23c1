// The change journal of a news folder.
#include "common/changeJournal.h"

#include "common/fileAccess.h"
#include "common/recordLines.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace veltrune {

namespace fs = std::filesystem;

namespace {

// Keeps a text file of folder states, one line for each changed file, and uses a lock file to let
// one writer at a time add to it. JournalledChange takes the lock and the state before in its
// constructor, Commit reads the journal, appends to it and replaces it whole, and the destructor
// drops the lock. ParseChangeJournal reads what ChangeJournalText wrote, so a change to the line
// layout has to be made in both.
constexpr std::string_view kHeader = "veltrune-journal 1 ";
constexpr const char* kJournalFile = "journal";
constexpr const char* kLockFile = "lock";
// A hundred entries of long names stay far below this.
constexpr std::size_t kMaxJournalSize = 256 * 1024;

bool Recordable(std::string_view name)
{
    // Asked both by Commit before it notes a name and by ParseChangeJournal, so that a name
    // accepted for writing is also accepted when read back.
    return !name.empty() && record::FitsInAField(name);
}


void AppendState(std::string& out, const ServerFolderState& state)
{
    // The order of the times is the order in which ParseState reads them.
    for (const timespec& t :
         {state.folderTime, state.folderChanged, state.stampTime, state.stampChanged})
        record::AppendTime(out, t);
    record::AppendNumber(out, state.stampSize);
}



// Nine fields from `at`: four times of two numbers each, and the size.
bool ParseState(const std::vector<std::string_view>& fields, std::size_t at,
                ServerFolderState& state)
{
    // The caller must have made sure that nine fields follow `at`; nothing here checks the length.
    timespec* times[] = {&state.folderTime, &state.folderChanged, &state.stampTime,
                         &state.stampChanged};
    for (timespec* t : times) {
        if (!record::ParseTime(fields, at, *t))
            return false;
        at += 2;
    }
    // By now `at` has moved on by eight: from 2 it stands at 10, from 11 at 19, the last of an
    // entry's 20 fields.
    return record::ParseNumber(fields[at], state.stampSize);
}

// The share's time of now, as the times of a file made there show it; none when none can be
// made.
std::optional<time_t> ShareTime(const fs::path& folder)
{
    // The random number keeps two machines apart that share the folder and happen to have the same
    // process id; O_EXCL would fail on a name already taken.
    const fs::path probe = folder / ("probe-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(std::random_device{}()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::nullopt;
    struct stat status
    {
    };
    // Kept in a variable because the probe must be closed and removed whether or not its time
    // could be read.
    const bool read = ::fstat(fd, &status) == 0;
    ::close(fd);
    ::unlink(probe.c_str());
    return read ? std::optional<time_t>(status.st_mtime) : std::nullopt;
}

std::string NewGeneration()
{
    std::random_device random;
    // Two 32-bit draws make the upper and the lower half of the number.
    const std::uint64_t value = (static_cast<std::uint64_t>(random()) << 32) ^ random();
    // Sixteen hexadecimal digits, padded with zeros, and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

std::optional<ChangeJournal> ParseChangeJournal(std::string_view text)
{
    // The newline demanded at the end rejects a text cut off within a line, and guarantees that
    // every search for a newline below finds one.
    if (!text.starts_with(kHeader) || !text.ends_with('\n'))
        return std::nullopt;
    ChangeJournal journal;
    std::size_t start = text.find('\n');
    journal.generation = std::string(text.substr(kHeader.size(), start - kHeader.size()));
    if (!Recordable(journal.generation))
        return std::nullopt;
    // Steps past the header's newline. A header with nothing after it skips the loop and gives a
    // valid journal without entries.
    for (++start; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::vector<std::string_view> fields = record::Fields(text.substr(start, end - start));
        start = end + 1;
        JournalEntry entry;
        // Sequence, name, nine fields of the state before (2 to 10) and nine of the state after
        // (11 to 19) make 20. The count is tested first because the other tests index into the
        // fields.
        if (fields.size() != 20 || !record::ParseNumber(fields[0], entry.sequence) ||
            !Recordable(fields[1]) || !ParseState(fields, 2, entry.before) ||
            !ParseState(fields, 11, entry.after))
            return std::nullopt;
        // The first entry may have any number, since older ones are dropped from the front. After
        // that 7 must be followed by 8; a gap or a repeat rejects the whole journal.
        if (!journal.entries.empty() && entry.sequence != journal.entries.back().sequence + 1)
            return std::nullopt;
        entry.name = std::string(fields[1]);
        journal.entries.push_back(std::move(entry));
    }
    return journal;
}

std::string ChangeJournalText(const ChangeJournal& journal)
{
    std::string out(kHeader);
    out += journal.generation + '\n';
    for (const JournalEntry& entry : journal.entries) {
        out += std::to_string(entry.sequence) + '\t' + entry.name;
        AppendState(out, entry.before);
        AppendState(out, entry.after);
        out += '\n';
    }
    return out;
}

std::optional<ChangeJournal> ReadChangeJournal(const fs::path& newsFolder, std::error_code& error)
{
    error.clear();
    const std::optional<std::string> text = ReadFileBounded(
        newsFolder / std::string(kJournalFolderName) / kJournalFile, kMaxJournalSize, error);
    if (!text) {
        if (error == std::errc::no_such_file_or_directory)
            error.clear();
        return std::nullopt;
    }
    std::optional<ChangeJournal> journal = ParseChangeJournal(*text);
    if (!journal)
        error = std::make_error_code(std::errc::bad_message);
    return journal;
}

JournalledChange::JournalledChange(fs::path newsFolder, std::chrono::milliseconds lockWait)
    : folder_(std::move(newsFolder))
{
    const fs::path journalFolder = folder_ / std::string(kJournalFolderName);
    // Made once, before the first state is read: its making moves the news folder's times.
    // Whoever may write the news folder may write the journal too, whatever the umask of the
    // writer who made it.
    if (::mkdir(journalFolder.c_str(), 0777) == 0) {
        struct stat news
        {
        };
        if (::stat(folder_.c_str(), &news) == 0)
            ::chmod(journalFolder.c_str(), news.st_mode & 07777);
    } else if (errno != EEXIST) {
        return;
    }
    const fs::path lock = journalFolder / kLockFile;
    // Measured on the steady clock, so that setting the system time neither shortens nor stretches
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + lockWait;
    // Filled at most once with a value, on meeting another's lock, to spare the share a probe file
    // every few milliseconds.
    std::optional<time_t> shareNow;
    for (;;) {
        // O_EXCL makes the creation itself the test: of several writers one succeeds and the
        // others get EEXIST. The lock is the file's existence, not the open descriptor, which can
        // therefore be closed at once.
        const int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            locked_ = true;
            break;
        }
        if (errno != EEXIST)
            return;
        // A writer that died holding the lock: gone once it is old by the share's own clock,
        // which need not agree with this machine's.
        struct stat status
        {
        };
        if (::lstat(lock.c_str(), &status) == 0) {
            if (!shareNow)
                shareNow = ShareTime(journalFolder);
            if (shareNow && *shareNow - status.st_mtime >= kAbandonedJournalLock.count()) {
                ::unlink(lock.c_str());
                // Tries the creation again without sleeping; another waiting writer may still win
                // it.
                continue;
            }
        }
        // Looked at only after an attempt, so that even a wait of zero tries for the lock once.
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Read only with the lock held, so that no other writer who keeps to the lock can change the
    // folder between this state and Commit.
    before_ = ReadServerFolderState(folder_);
}

JournalledChange::~JournalledChange()
{
    // Only the holder removes the lock. A writer that gave up waiting would otherwise delete the
    // lock of the one still at work.
    if (locked_)
        ::unlink((folder_ / std::string(kJournalFolderName) / kLockFile).c_str());
}

bool JournalledChange::Commit(const std::vector<std::string>& names)
{
    if (!locked_ || !before_.known)
        return false;
    const ServerFolderState after = ReadServerFolderState(folder_);
    if (!after.known)
        return false;
    std::error_code error;
    std::optional<ChangeJournal> journal = ReadChangeJournal(folder_, error);
    // A journal that cannot be read starts again: the tickers see a new generation and list
    // the folder once.
    if (!journal)
        journal = ChangeJournal{NewGeneration(), {}};
    // Numbering goes on from the last entry; in a new journal the first entry gets 1.
    std::uint64_t sequence = journal->entries.empty() ? 0 : journal->entries.back().sequence;
    ServerFolderState before = before_;
    bool noted = false;
    for (const std::string& name : names) {
        if (!Recordable(name))
            continue;
        journal->entries.push_back({++sequence, name, before, after});
        // Keeps the chain unbroken when one change touched several files: for names a and b, a
        // runs from before to after, and b from after to after. Were b to start from the old state
        // too, it would not join on to a.
        before = after;
        noted = true;
    }
    if (!noted)
        return false;
    // Drops the oldest entries and leaves the numbers of the rest alone: of 103 entries numbered
    // from 1, the first three go and the journal starts at 4, which ParseChangeJournal accepts.
    if (journal->entries.size() > kJournalEntries)
        journal->entries.erase(journal->entries.begin(),
                               journal->entries.end() - static_cast<long>(kJournalEntries));
    return ReplaceFileAtomically(folder_ / std::string(kJournalFolderName) / kJournalFile,
                                 ChangeJournalText(*journal));
}

} // namespace veltrune
