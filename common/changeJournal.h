// The change journal of a news folder. This system's writers (the manager, veltrune-post) note
// in it which files each change touched, with the folder's state just before and just after,
// so that a ticker which finds an unbroken chain of states from its last look to now brings
// only those files into its cache instead of listing the folder. A writer without the journal
// (the original manager, a hand edit) breaks the chain, and tickers list the folder as before:
// the journal saves requests, it never decides what the news is.
//
// The journal lives in kJournalFolderName/journal, replaced whole under the lock file beside it,
// so that no rewrite moves the news folder's own times; it keeps the latest kJournalEntries.
#pragma once

#include "common/folderState.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace veltrune {

inline constexpr std::size_t kJournalEntries = 100;
// How long a writer waits for another's change to end before it changes the folder without a
// note (the tickers then list the folder), and the age from which a lock counts as left by a
// writer that died.
inline constexpr std::chrono::milliseconds kJournalLockWait{2000};
inline constexpr std::chrono::seconds kAbandonedJournalLock{30};

struct JournalEntry
{
    std::uint64_t sequence = 0; // one more than the entry before
    std::string name;           // the file that changed, or went
    ServerFolderState before, after; // the news folder's state (SameNewsAs) around the change
};

struct ChangeJournal
{
    std::string generation; // made anew whenever the journal starts again
    std::vector<JournalEntry> entries;
};

// None when the text is not a journal of this version, or holds a line that is not an entry
// in sequence.
std::optional<ChangeJournal> ParseChangeJournal(std::string_view text);
std::string ChangeJournalText(const ChangeJournal& journal);

// The news folder's journal. None with no error when it has none; none with the error when
// it cannot be read, or is damaged (std::errc::bad_message).
std::optional<ChangeJournal> ReadChangeJournal(const std::filesystem::path& newsFolder,
                                               std::error_code& error);

// One change of a news folder, noted in its journal: made before the change (it waits for the
// lock and reads the state before), committed after it (items and lastupdate.txt written).
// Without the lock the change goes ahead unnoted.
class JournalledChange
{
public:
    explicit JournalledChange(std::filesystem::path newsFolder,
                              std::chrono::milliseconds lockWait = kJournalLockWait);
    ~JournalledChange();
    JournalledChange(const JournalledChange&) = delete;
    JournalledChange& operator=(const JournalledChange&) = delete;

    bool locked() const { return locked_; }
    // Notes `names` (the files the change wrote or removed). False when nothing was noted.
    bool Commit(const std::vector<std::string>& names);

private:
    std::filesystem::path folder_;
    bool locked_ = false;
    ServerFolderState before_;
};

} // namespace veltrune
