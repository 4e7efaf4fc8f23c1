// The row the collection makes of one stored item: the strip text and the breaking news text
// read the same way, deciphered only when the item says it is enciphered.
#include "ticker/news/newsRow.h"
#include "tests/support/newsFixture.h"

#include <gtest/gtest.h>

namespace veltrune::ticker {
namespace {

using veltrune::test::ItemFile;

struct StoredCase
{
    const char* name;
    NewsItem stored;
    std::string shown; // on the strip and in the breaking news window alike
};

NewsItem Popup(ItemFile item)
{
    return item.Popup("yes").Stored();
}

// Enciphered, and then its date damaged so that no key can be formed.
NewsItem WithoutKey()
{
    NewsItem stored = Popup(ItemFile("20260301080000127").Text("Server down"));
    stored.newsDate = "2026-03-01|08:00:00:xyz";
    return stored;
}

TEST(NewsRowTest, PopupTextReadsAsTheStripTextWhateverTheEncryptionFlag)
{
    const StoredCase cases[] = {
        {"enciphered", Popup(ItemFile("20260301080000123").Text("Server down")), "Server down"},
        {"written by hand with 0",
         Popup(ItemFile("20260301080000124").Text("Server down").Plain("0")), "Server down"},
        {"no flag at all", Popup(ItemFile("20260301080000125").Text("Lunch at one").Plain("")),
         "Lunch at one"},
        // Anything but "1" is stored as typed: only "1" marks enciphered text.
        {"flag yes", Popup(ItemFile("20260301080000126").Text("hJ2Y").Plain("yes")), "hJ2Y"},
        // Enciphered under a date that gives no key: nothing readable, on either.
        {"no key", WithoutKey(), ""},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        const NewsRow row = NewsRowFromItem(c.stored, "/cache/Office/x.txt", "Office");
        EXPECT_TRUE(row.popup);
        EXPECT_EQ(row.newsText, c.shown);
        EXPECT_EQ(row.popupMessage, c.shown);
    }
}

TEST(NewsRowTest, AnItemThatIsNoPopupCarriesNoPopupMessage)
{
    const NewsRow row = NewsRowFromItem(ItemFile("20260301080000123").Popup("no").Stored(),
                                        "/cache/Office/x.txt", "Office");
    EXPECT_FALSE(row.popup);
    EXPECT_EQ(row.newsText, "news");
    EXPECT_TRUE(row.popupMessage.empty());
}

} // namespace
} // namespace veltrune::ticker
