// Deleting and purging news item files.
#include "manager/newsRemover.h"

#include "common/changeJournal.h"
#include "common/timestamp.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace veltrune::manager {

namespace {

// The purge compares to the second: yyyyMMddhhmmss.
constexpr std::size_t kSecondsDigits = 14;

// Turns the first 14 digits into one number and ignores what follows. The fields run from year to
// second at fixed width, so the larger number is the later time. Fewer than 14 characters, or a
// non-digit among them, gives no value.
std::optional<std::uint64_t> SecondsNumber(std::string_view compact)
{
    if (compact.size() < kSecondsDigits)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : compact.substr(0, kSecondsDigits)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

} // namespace

void NewsRemover::DeleteRows(int first, int last) const
{
    first = std::max(first, 1);
    // With an empty list `last` becomes -1 and the loop does not run.
    last = std::min(last, list_.count() - 1);
    JournalledChange change(folder_);
    std::vector<std::string> removed;
    for (int row = first; row <= last; ++row) {
        std::error_code error;
        // remove() gives false for a file that is already gone or cannot be deleted, so only names
        // really removed here are committed.
        if (std::filesystem::remove(folder_ / list_.entry(row).fileName, error))
            removed.push_back(list_.entry(row).fileName);
    }
    change.Commit(removed);
}

NewsRemover::PurgeResult NewsRemover::PurgeExpired(const std::string& nowCompact) const
{
    PurgeResult result;
    const std::optional<std::uint64_t> now = SecondsNumber(nowCompact);
    if (!now)
        return result;
    JournalledChange change(folder_);
    std::vector<std::string> removedNames;
    for (int row = 1; row < list_.count(); ++row) {
        const NewsEntry& entry = list_.entry(row);
        const std::optional<std::uint64_t> expiry =
            SecondsNumber(CompactFromLong(entry.expiredDate));
        // An item stays through its expiry second: 10:00:05.900 against an expiry of 10:00:05.100
        // compares as equal, and the purge takes it from 10:00:06 on.
        if (!expiry || *now <= *expiry)
            continue;
        std::error_code error;
        const bool removed = std::filesystem::remove(folder_ / entry.fileName, error);
        // A file already gone gives false without an error and counts neither as deleted nor as
        // failed.
        if (error)
            result.failed.push_back(entry.fileName);
        else if (removed) {
            ++result.deleted;
            removedNames.push_back(entry.fileName);
        }
    }
    change.Commit(removedNames);
    return result;
}

} // namespace veltrune::manager
