// Reading a news folder into the manager's lists.
#include "newsList.h"

#include "newsItem.h"

#include <algorithm>

namespace veltrune::manager {

void NewsList::FileSearch(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            files.push_back(it->path());
    }
    // Directory listings come in no defined order on Linux file systems.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename() < b.filename(); });

    for (const std::filesystem::path& file : files) {
        const std::optional<NewsItem> item = LoadNewsItem(file);
        if (!item || !IsAcceptedByManager(*item))
            continue;
        const std::optional<PlainMessage> message = ReadPlainMessage(*item);
        if (!message)
            continue;
        fileNames.push_back(file.filename().string());
        submitDates.push_back(item->newsDate);
        priorities.push_back(item->priority);
        submitters.push_back(item->submitterName);
        showDates.push_back(item->showDate);
        expiredDates.push_back(item->expiredDate);
        popups.push_back(IsPopupForManager(*item) ? "yes" : "no");
        messages.push_back(message->text);
        links.push_back(message->link);
    }
}

void NewsList::putEmptyTittleGrid()
{
    for (auto* list : {&fileNames, &submitDates, &priorities, &submitters, &showDates,
                       &expiredDates, &popups, &messages, &links}) {
        list->emplace_back();
    }
}

void NewsList::clearAllNewsList()
{
    for (auto* list : {&fileNames, &submitDates, &priorities, &submitters, &showDates,
                       &expiredDates, &popups, &messages, &links}) {
        list->clear();
    }
}

void NewsList::putTitles()
{
    if (fileNames.empty())
        putEmptyTittleGrid();
    fileNames[0] = "File Name";
    submitDates[0] = "Submit Date (YYYY-MM-DD)";
    priorities[0] = "Priority";
    submitters[0] = "Submitter";
    showDates[0] = "Show Date (YYYY-MM-DD)";
    expiredDates[0] = "ExpiredDate";
    popups[0] = "Popup";
    messages[0] = "News Messages";
    links[0] = "News Links";
}

} // namespace veltrune::manager
