// Saving news items from the editor: a new item, or a changed item under its old file name.
#pragma once

#include "common/newsItem.h"
#include "common/timestamp.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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
    };

    explicit NewsWriter(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Writes a new item named by the compact timestamp of `now`; when a file of that name
    // exists already, the next free millisecond names it (and dates it) instead.
    Saved SaveNew(const NewsDraft& draft, LocalDateTime now) const;
    // Rewrites the item `fileName` as a new submission made at `now`, keeping its name and
    // everything in the file besides the item's own keys.
    Saved Update(const std::string& fileName, const NewsDraft& draft, LocalDateTime now) const;

    // Marks the folder changed, so that tickers collect it again.
    bool TouchLastUpdate(const Saved& saved) const;
    // Reads `newsDate` back from the saved file: true when it holds what was written.
    bool Confirm(const Saved& saved) const;

    const std::filesystem::path& folder() const { return folder_; }

private:
    // `stored` is the item as the file holds it before an update; empty for a new item.
    Saved Write(const std::string& fileName, const NewsDraft& draft, LocalDateTime now,
                int expiryMillisecond, const std::optional<NewsItem>& stored) const;

    std::filesystem::path folder_;
};

// The moment one millisecond later.
LocalDateTime NextMillisecond(const LocalDateTime& t);

} // namespace veltrune::manager
