// One item of the ticker strip.
#include "ticker/news/newsRow.h"

#include "common/uEncrypt.h"

#include <cstdint>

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
    if (row.popup) {
        const std::uint16_t key = ItemKey(stored.newsDate, stored.submitterName).value_or(0);
        row.popupMessage = DecryptMessage(stored.text, key);
    }
    return row;
}

} // namespace veltrune::ticker
