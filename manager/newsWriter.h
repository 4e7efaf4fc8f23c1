// Saving news items from the editor: a new item, or a changed item under its old file name.
#pragma once

#include "common/newsItem.h"
#include "common/timestamp.h"
#include "manager/newsList.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace veltrune::manager {

// What the editor's fields hold.
struct NewsDraft
{
    std::string submitter;
    int priorityIndex = -1; // 0 .. 4 for priority 1 .. 5; -1 when none is chosen
    LocalDateTime show;     // show date and time, with milliseconds
    LocalDateTime expiry;   // expiry date and time, with milliseconds
    std::string message;
    std::string link;
    bool popup = false;
};

// The message for the first check the draft fails, in the editor's order; empty when it passes.
std::string ValidationMessage(const NewsDraft& draft);

// True when the item saved at `now` would be stored with an expiry not after `now`, so that no
// ticker ever shows it. A new item takes its expiry's milliseconds from `now`.
bool ExpiredOnSave(const NewsDraft& draft, const LocalDateTime& now, bool newItem);

// The text with every line break removed, the lines joined with nothing between them.
std::string JoinLines(std::string_view text);

// The value as profile readers will read it back after it is written: trimmed, and stripped of
// a pair of matching surrounding quotes, as often as that changes it. The item key must come
// from this form, since readers derive it from what they read.
std::string ValueAsReadBack(std::string_view value);

class NewsWriter
{
public:
    struct Saved
    {
        bool written = false;
        std::string fileName; // name inside the folder
        std::string newsDate; // long timestamp stored as `newsDate`
        std::string stamp;    // compact timestamp of the save, for lastupdate.txt
        // Nothing was written: the item is no longer what the editor opened.
        bool changedByOthers = false;
        std::error_code failure; // why a new item could not be written, when the system said
    };

    // What the file holds after a save.
    enum class Check
    {
        Saved,           // this save
        ChangedByOthers, // another save, made over this one in the meantime
        NotSaved,        // no item, or not one this save could have left
    };

    explicit NewsWriter(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Both saves below also remove the temporaries that interrupted saves left in the folder
    // once they are clearly abandoned (RemoveAbandonedTemporaries).

    // Writes a new item named by the compact timestamp of `now`; when a file of that name
    // exists already, the next free millisecond names it (and dates it) instead. The name is
    // taken only while it is free, so a save never replaces an item it did not open, not even
    // one that another desk saves in the same millisecond.
    Saved SaveNew(const NewsDraft& draft, LocalDateTime now) const;
    // Rewrites the item `fileName` as a new submission made at `now`, keeping its name and
    // everything in the file besides the item's own keys. With `opened`, the entry the editor
    // started from, nothing is written when the item has been changed or deleted since: there
    // is no locking between editors, and a later save must not silently undo an earlier one.
    Saved Update(const std::string& fileName, const NewsDraft& draft, LocalDateTime now,
                 const NewsEntry* opened = nullptr) const;

    // Marks the folder changed, so that tickers collect it again.
    bool TouchLastUpdate(const Saved& saved) const;
    // Reads `newsDate` back from the saved file.
    Check ReadBack(const Saved& saved) const;
    // True when the file holds what was written.
    bool Confirm(const Saved& saved) const { return ReadBack(saved) == Check::Saved; }

    const std::filesystem::path& folder() const { return folder_; }

private:
    // Whether the item is no longer the entry the editor opened. A folder that cannot be
    // reached tells nothing about the item: the write that follows fails on its own.
    bool ChangedSince(const NewsEntry& opened, const std::string& fileName) const;
    // Removes what interrupted saves left in the folder, timed by the server's clock as the
    // file just saved shows it.
    void RemoveLeftovers(const std::string& savedFile) const;
    // `stored` is the item as the file holds it before an update. With `nameTaken` the item is
    // new and written only while `fileName` is free; `nameTaken` then tells whether it was not.
    Saved Write(const std::string& fileName, const NewsDraft& draft, LocalDateTime now,
                int expiryMillisecond, const std::optional<NewsItem>& stored,
                bool* nameTaken = nullptr) const;

    std::filesystem::path folder_;
};

// The moment one millisecond later.
LocalDateTime NextMillisecond(const LocalDateTime& t);

} // namespace veltrune::manager
