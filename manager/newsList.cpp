// Reading a news folder into the manager's list.
#include "manager/newsList.h"

#include "common/asciiCase.h"

#include <algorithm>
#include <string_view>

namespace veltrune::manager {

namespace {

// Items are "*.txt", matched without regard to ASCII case. Anything else in the folder is left
// out, above all the temporary file of a save in progress (".<name>.txt.XXXXXX"), which holds
// a whole or half-written copy of an item until it is renamed over the item.
bool IsItemFileName(const std::string& name)
{
    return EndsWithIgnoringCase(name, ".txt");
}

} // namespace

std::optional<NewsEntry> ListedEntry(const NewsItem& stored, std::string fileName)
{
    if (!IsAcceptedByManager(stored))
        return std::nullopt;
    std::optional<PlainMessage> message = ReadPlainMessage(stored);
    if (!message)
        return std::nullopt;
    return NewsEntry{std::move(fileName),
                     stored.newsDate,
                     stored.priority,
                     stored.submitterName,
                     stored.showDate,
                     stored.expiredDate,
                     IsPopupForManager(stored) ? "yes" : "no",
                     std::move(message->text),
                     std::move(message->link)};
}

std::optional<NewsEntry> ListedEntry(const std::filesystem::path& folder,
                                     const std::string& fileName)
{
    const std::optional<NewsItem> stored = LoadNewsItem(folder / fileName);
    if (!stored)
        return std::nullopt;
    return ListedEntry(*stored, fileName);
}

void NewsList::FileSearch(const std::filesystem::path& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code typeError;
        std::string name = it->path().filename().string();
        if (IsItemFileName(name) && it->is_regular_file(typeError))
            files.push_back(std::move(name));
    }
    // Directory listings come in no defined order on Linux file systems.
    std::sort(files.begin(), files.end());

    for (const std::string& file : files) {
        if (std::optional<NewsEntry> entry = ListedEntry(folder, file))
            entries_.push_back(std::move(*entry));
    }
}

void NewsList::putEmptyTittleGrid()
{
    entries_.emplace_back();
}

void NewsList::clearAllNewsList()
{
    entries_.clear();
}

void NewsList::putTitles()
{
    if (entries_.empty())
        putEmptyTittleGrid();
    entries_.front() = NewsEntry{"File Name",
                                 "Submit Date (YYYY-MM-DD)",
                                 "Priority",
                                 "Submitter",
                                 "Show Date (YYYY-MM-DD)",
                                 "ExpiredDate",
                                 "Popup",
                                 "News Messages",
                                 "News Links"};
}

int NewsList::rowOf(const std::string& fileName) const
{
    for (int row = 1; row < count(); ++row) {
        if (entry(row).fileName == fileName)
            return row;
    }
    return 0;
}

} // namespace veltrune::manager
