// Removing news item files from the working directory: the selected rows, or every expired item.
#pragma once

#include "manager/newsList.h"

#include <filesystem>
#include <string>
#include <vector>

namespace veltrune::manager {

class NewsRemover
{
public:
    struct PurgeResult
    {
        int deleted = 0;
        std::vector<std::string> failed; // file names of expired items that could not be deleted
    };

    NewsRemover(std::filesystem::path folder, const NewsList& list)
        : folder_(std::move(folder)), list_(list)
    {
    }

    // Deletes the files of list entries first .. last (the title row is never a file).
    void DeleteRows(int first, int last) const;

    // Deletes every item whose expiry, to the second, lies before `nowCompact` (its first 14
    // digits count). An item whose expiry cannot be read is left alone.
    PurgeResult PurgeExpired(const std::string& nowCompact) const;

private:
    std::filesystem::path folder_;
    const NewsList& list_;
};

} // namespace veltrune::manager
