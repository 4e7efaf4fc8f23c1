// Reading a news folder into the manager's lists.
#include "manager/newsList.h"

#include "common/newsItem.h"

#include <algorithm>
#include <string_view>

namespace veltrune::manager {

namespace {

// Items are "*.txt", matched without regard to ASCII case. Anything else in the folder is left
// out, above all the temporary file of a save in progress (".<name>.txt.XXXXXX"), which holds
// a whole or half-written copy of an item until it is renamed over the item.
bool IsItemFileName(const std::string& name)
{
    constexpr std::string_view kExtension = ".txt";
    if (name.size() < kExtension.size())
        return false;
    const auto sameLetter = [](char wanted, char c) {
        return wanted == (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    };
    return std::equal(kExtension.begin(), kExtension.end(), name.end() - kExtension.size(),
                      sameLetter);
}

} // namespace

void NewsList::FileSearch(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code typeError;
        if (IsItemFileName(it->path().filename().string()) && it->is_regular_file(typeError))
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
