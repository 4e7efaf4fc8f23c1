// One item of the ticker strip.
#include "ticker/news/newsRow.h"

namespace veltrune::ticker {

NewsRow NewsRowFromItem(const NewsItem& stored, std::string newsFile, std::string newsSource)
{
    NewsRow row;
    row.newsFile = std::move(newsFile);
    row.newsSource = std::move(newsSource);
    row.newsDate = stored.newsDate;
    row.newsPriority = stored.priority;
    row.newsSubmitter = stored.submitterName;
    row.newsShowDate = stored.showDate;
    row.newsExpiredDate = stored.expiredDate;
    // Enciphered under a date that gives no key: the stored bytes would only show noise.
    PlainMessage message = ReadPlainMessage(stored).value_or(PlainMessage{});
    row.newsText = std::move(message.text);
    row.newsLink = std::move(message.link);
    row.popup = IsPopupForTicker(stored);
    // The breaking news window shows the text as the strip does: a hand-written item stored
    // without encryption "1" holds its text as it is, and deciphering it would show noise.
    if (row.popup)
        row.popupMessage = row.newsText;
    return row;
}

} // namespace veltrune::ticker
