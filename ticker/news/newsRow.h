// One item of the ticker strip: what the collection read from its file and what the strip laid
// out for it.
#pragma once

#include "common/newsItem.h"

#include <QString>
#include <string>

namespace veltrune::ticker {

// The values of one item travel together, from the collection through the strip to the news
// properties window, so that nothing indexed alike can drift apart. The collection fills the
// first part; the strip fills the rest when it composes the rows it is given. Each field is
// this item's entry of the bar's item list it is named after: newsFile of newsFileList,
// newsSource of newsSourceList, and so on to newsWidth of newsWidthList, and itemStartX and
// itemEndX of the tables of those names. The images of itemImages and itemBlinkImages are not
// here: TickerStrip keeps them per piece.
struct NewsRow
{
    std::string newsFile;        // path of the cached item file
    std::string newsSource;      // display name of the item's news folder
    std::string newsDate;        // long timestamp of the last save
    std::string newsPriority;    // as stored
    std::string newsSubmitter;   // submitterName
    std::string newsShowDate;    // compact timestamp, as stored
    std::string newsExpiredDate; // long timestamp, as stored
    std::string newsText;        // deciphered; no date part, tag or letter case
    std::string newsLink;        // deciphered, possibly empty
    bool online = false;         // its news folder answered at this collection
    bool popup = false;          // any `popup` value but "no": a breaking news item
    // What the breaking news window shows: the text as newsText holds it. Only for pop-up
    // items.
    std::string popupMessage;

    QString displayText; // the text drawn: date part, offline tag and letter case applied
    int newsWidth = 0;   // pixels
    int itemStartX = 0;  // strip x where the item begins
    int itemEndX = 0;    // strip x where it ends (exclusive)
};

// The row of one stored item: text and link deciphered when its encryption flag is "1" (empty
// when they are but the item gives no key), shown as stored otherwise, and the pop-up message.
// Its folder's status is the caller's to set.
NewsRow NewsRowFromItem(const NewsItem& stored, std::string newsFile, std::string newsSource);

} // namespace veltrune::ticker
