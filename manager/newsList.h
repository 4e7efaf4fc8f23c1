// The manager's news list: nine parallel lists, entry 0 the title row and entries 1 .. n the
// news items of the working directory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace veltrune::manager {

class NewsList
{
public:
    // Appends one entry per news item file ("*.txt") of `folder`, in ascending file name (the
    // order of first save). Files the manager does not list are skipped: those whose
    // `newsDate` is not a long timestamp, and enciphered ones whose key cannot be formed.
    void FileSearch(const std::filesystem::path& folder);
    // Appends an empty entry to each list.
    void putEmptyTittleGrid();
    void clearAllNewsList();
    // Writes the titles into entry 0, adding an empty entry first when the lists are empty.
    void putTitles();

    // Entries including the title row.
    int count() const { return static_cast<int>(fileNames.size()); }
    int itemCount() const { return count() > 0 ? count() - 1 : 0; }

    std::vector<std::string> fileNames;
    std::vector<std::string> submitDates;
    std::vector<std::string> priorities;
    std::vector<std::string> submitters;
    std::vector<std::string> showDates;
    std::vector<std::string> expiredDates;
    std::vector<std::string> popups;   // "yes" or "no"
    std::vector<std::string> messages; // deciphered
    std::vector<std::string> links;    // deciphered
};

} // namespace veltrune::manager
