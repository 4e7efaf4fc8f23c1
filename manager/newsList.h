// The manager's news list: one entry per grid row, entry 0 the title row and entries 1 .. n the
// news items of the working directory.
#pragma once

#include "common/newsItem.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace veltrune::manager {

// One news item file as the manager lists it (or, in entry 0, the titles of the fields). The
// values travel together from the folder to the grid, the details pane, the editor and the
// delete commands, so that nothing indexed alike can drift apart.
struct NewsEntry
{
    std::string fileName;    // name only, no folder
    std::string submitDate;  // `newsDate` as stored
    std::string priority;    // as stored
    std::string submitter;   // `submitterName` as stored
    std::string showDate;    // compact timestamp, as stored
    std::string expiredDate; // long timestamp, as stored
    std::string popup;       // "yes" or "no"
    std::string message;     // deciphered
    std::string link;        // deciphered

    friend bool operator==(const NewsEntry&, const NewsEntry&) = default;
};

// The entry the manager lists for a stored item; none for a file it leaves out: one whose
// `newsDate` is not a long timestamp, or an enciphered one whose key cannot be formed.
std::optional<NewsEntry> ListedEntry(const NewsItem& stored, std::string fileName);
// The same for the file `fileName` of `folder` as it is now; none when it is gone, unreadable
// or left out.
std::optional<NewsEntry> ListedEntry(const std::filesystem::path& folder,
                                     const std::string& fileName);

class NewsList
{
public:
    // Appends one entry per listed news item file ("*.txt") of `folder`, in ascending file
    // name (the order of first save).
    void FileSearch(const std::filesystem::path& folder);
    // Appends an empty entry.
    void putEmptyTittleGrid();
    void clearAllNewsList();
    // Writes the titles into entry 0, adding an empty entry first when the list is empty.
    void putTitles();

    // Entries including the title row.
    int count() const { return static_cast<int>(entries_.size()); }
    int itemCount() const { return count() > 0 ? count() - 1 : 0; }
    const NewsEntry& entry(int row) const { return entries_.at(static_cast<std::size_t>(row)); }
    const std::vector<NewsEntry>& entries() const { return entries_; }
    // The entry of the item file `fileName`; 0 when it is not listed.
    int rowOf(const std::string& fileName) const;

private:
    std::vector<NewsEntry> entries_;
};

} // namespace veltrune::manager
