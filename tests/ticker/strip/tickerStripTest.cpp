// Strip composition, checked on the pixels of the item images.
#include "ticker/strip/tickerStrip.h"
#include "common/newsItem.h"
#include "tests/support/newsFixture.h"
#include "tests/support/testSupport.h"
#include "ticker/collection/newsCollection.h"
#include "ticker/settings/colourRules.h"

#include <QColor>
#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace veltrune;
using namespace veltrune::ticker;
using veltrune::test::ItemFile;
using veltrune::test::TempDir;

namespace {

// Metrics are only stable for a named font that the machine has.
constexpr const char* kFont = "DejaVu Sans";
// The width that strips are composed for unless a test gives another; the gaps before and after
// the items are this wide.
constexpr int kBarWidth = 400;

// Packs a colour with red in the low byte, the form in which the config holds it.
constexpr int Rgb(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

struct Pair
{
    QColor back;
    QColor text;
};

// Index 0 is the global pair and 1 to 5 are those of the priorities, so a table row can name a
// pair by its number. The backgrounds all differ, so one pixel identifies the pair.
constexpr int kGlobalBack = Rgb(0, 0, 0), kGlobalText = Rgb(255, 255, 255);
constexpr int kBack[6] = {kGlobalBack,    Rgb(220, 0, 0),   Rgb(0, 160, 0),
                          Rgb(0, 0, 200), Rgb(128, 0, 128), Rgb(200, 100, 0)};
constexpr int kText[6] = {kGlobalText,      Rgb(255, 255, 0), Rgb(255, 255, 255),
                          Rgb(255, 255, 0), Rgb(0, 255, 255), Rgb(0, 0, 0)};

Pair PairOf(int which)
{
    return {WindowsColour(kBack[which]), WindowsColour(kText[which])};
}

// The look expected of a blinking item in its other phase.
Pair Inverse(const Pair& p)
{
    return {p.text, p.back};
}

// The sum of the three channel differences, from 0 for equal colours to 765 for black and white.
int Distance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// The background is the colour of the trailing space; the ink is the pixel farthest from it
// (anti-aliased edges are in between, glyph stems reach the text colour).
Pair LookOf(const QImage& image)
{
    Pair look{image.pixelColor(image.width() - 1, image.height() - 1), {}};
    // Starts below any distance, so the first pixel is always taken. An image without ink then
    // gives its background as the text colour too.
    int best = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (Distance(c, look.back) > best) {
                best = Distance(c, look.back);
                look.text = c;
            }
        }
    }
    return look;
}

void ExpectLook(const QImage& image, const Pair& expected, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_FALSE(image.isNull());
    const Pair look = LookOf(image);
    EXPECT_EQ(look.back, expected.back);
    // Anti-aliasing may keep even the darkest stem a little off the text colour, so 60 of 765 is
    // allowed. The background is flat and must match exactly.
    EXPECT_LE(Distance(look.text, expected.text), 60) << look.text.name().toStdString();
}

// Compares the addresses of the pixel data, not the colours. QImage copies share one buffer until
// written to, so true means that one image was drawn and used twice; two equal images drawn
// separately give false. Two null images would also pass, so check isNull where that matters.
bool SamePixels(const QImage& a, const QImage& b)
{
    return a.constBits() == b.constBits();
}

struct Item
{
    std::string text = "HEWN";
    std::string priority = "3";
    std::string folder = "Dir1";
    // The date does more than show in the text: the item key comes from it, so one that is
    // malformed leaves the text undeciphered.
    std::string newsDate = "2026-03-14|11:45:30:123";
    std::string link;
};

Item MakeItem(std::string text, std::string priority = "3", std::string folder = "Dir1")
{
    Item item;
    item.text = std::move(text);
    item.priority = std::move(priority);
    item.folder = std::move(folder);
    return item;
}

Item MakeLinkedItem(std::string text, std::string link)
{
    Item item = MakeItem(std::move(text));
    item.link = std::move(link);
    return item;
}

// Tests take the real path from file to strip: WriteItem stores an enciphered item, RowOf loads it
// and adds the folder's status, and ComposeRows prepares the font and separator and lays out the
// strip. Changes to the config, the mode or a folder's status take effect at the next Compose, so
// they must come before it.
class TickerStripTest : public testing::Test
{
protected:
    TickerStripTest()
    {
        config.fontName = kFont;
        config.fontSize = 10;
        config.letterCase = "byposter";
        config.showOfflineNewsText = "{ Offline News }";
        // The folder ends in a slash.
        config.programFolder = (dir.path() / "program").string() + "/";
        std::filesystem::create_directories(dir.path() / "program");
        // The file does not exist until SetMode writes it. Tests that skip SetMode get each item
        // in the colours of its own priority.
        config.backcolorFile = (dir.path() / "backcolor.ini").string();
        config.lbc_global = kGlobalBack;
        config.lfc_global = kGlobalText;
        config.lbc_p1 = kBack[1], config.lfc_p1 = kText[1];
        config.lbc_p2 = kBack[2], config.lfc_p2 = kText[2];
        config.lbc_p3 = kBack[3], config.lfc_p3 = kText[3];
        config.lbc_p4 = kBack[4], config.lfc_p4 = kText[4];
        config.lbc_p5 = kBack[5], config.lfc_p5 = kText[5];
    }

    void SetMode(const std::string& value)
    {
        dir.write("backcolor.ini", "[settings]\r\nbackcolor=" + value + "\r\n");
    }

    // The status the collection found for a folder; a folder it never marked is offline.
    void SetOnline(const std::string& folder, bool online) { online_[folder] = online; }

    // The row the collection makes of an item file.
    NewsRow RowOf(const std::filesystem::path& file, const std::string& folder)
    {
        // value() throws when the file cannot be loaded, so a broken test item fails the test
        // instead of giving an empty row.
        NewsRow row = NewsRowFromItem(LoadNewsItem(file).value(), file.string(), folder);
        // For a folder that is not in the map, operator[] adds an entry with false, and so it
        // counts as offline.
        row.online = online_[folder];
        return row;
    }

    // What RepaintBitmap does after a collection, which read the colour mode.
    void ComposeRows(std::vector<NewsRow> rows, int barWidth = kBarWidth)
    {
        // The order matters: the font sets the bar height, the separator is scaled to that height,
        // and the layout needs the widths of both.
        strip.PrepareFont(config);
        strip.LoadSeparator(config);
        strip.Compose(std::move(rows), config, ReadColourMode(config.backcolorFile), barWidth);
    }

    // Writes the items enciphered, as the manager does, and composes the strip from them.
    void Compose(const std::vector<Item>& items, int barWidth = kBarWidth)
    {
        std::vector<NewsRow> rows;
        int number = 0;
        for (const Item& item : items) {
            const std::string where = "cache/" + item.folder;
            // The rows come from the items given here, so files left by an earlier Compose in the
            // same test do not reach the strip.
            rows.push_back(RowOf(WriteItem(item, where, ++number), item.folder));
        }
        ComposeRows(std::move(rows), barWidth);
    }

    // Writes one item file, enciphered as the manager does, into a folder below `dir`; without
    // the manager's sync to disk, which would make a folder of thousands of items slow to set up.
    std::filesystem::path WriteItem(const Item& item, const std::string& folder, int number)
    {
        const ItemFile file = ItemFile(std::to_string(number))
                                  .Date(item.newsDate)
                                  .Show("20260314110000000")
                                  .Expiry("2026-12-31|23:59:00:000")
                                  .Priority(item.priority)
                                  .Submitter("Editor")
                                  .Text(item.text)
                                  .Link(item.link);
        return dir.write(folder + "/" + file.fileName(), file.Contents());
    }

    TempDir dir;
    tConfigSet config;
    TickerStrip strip;
    std::map<std::string, bool> online_;
};

TEST_F(TickerStripTest, ColoursFollowTheModeAndThePriority)
{
    struct Row
    {
        std::string mode;
        std::string priority;
        Pair normal;
        // The same pair as in normal means that the item does not blink.
        Pair blink;
    };
    const Pair global = PairOf(0), one = PairOf(1);
    // In mode 0 an item has the pair of its own priority; priority 1 blinks, and so does one
    // outside 1 to 5, in the global pair. In modes 1 to 5 the items share the mode's pair, except
    // that priority 1 keeps pair 1 and blinks. Mode 1 makes even priority 4 look and blink like
    // priority 1.
    const std::vector<Row> rows = {
        {"0", "1", one, Inverse(one)},
        {"0", "3", PairOf(3), PairOf(3)},
        {"0", "5", PairOf(5), PairOf(5)},
        {"0", "7", global, Inverse(global)},
        {"0", "x", global, Inverse(global)}, // not a whole number: as any other number
        {"1", "4", one, Inverse(one)},
        {"1", "1", one, Inverse(one)},
        {"4", "1", one, Inverse(one)},
        {"4", "2", PairOf(4), PairOf(4)},
        {"2", "9", PairOf(2), PairOf(2)},
        {"abc", "2", PairOf(2), PairOf(2)}, // unreadable mode: by own priority
        {"9", "4", PairOf(4), PairOf(4)},   // mode out of range: by own priority
    };
    for (const Row& row : rows) {
        const std::string what = "mode " + row.mode + ", priority " + row.priority;
        SetMode(row.mode);
        Compose({MakeItem("HEWN", row.priority)});
        ExpectLook(strip.itemImages(0), row.normal, what + ", normal");
        ExpectLook(strip.itemBlinkImages(0), row.blink, what + ", blink");
    }
}

TEST_F(TickerStripTest, IdenticalLooksShareOneImage)
{
    // Item 0 has a steady priority and item 1 a blinking one. Pieces -1 and 2 are the gaps around
    // them, which look the same in both phases.
    Compose({MakeItem("HEWN", "3"), MakeItem("HEWN", "1")});
    EXPECT_TRUE(SamePixels(strip.itemImages(0), strip.itemBlinkImages(0)));
    EXPECT_FALSE(SamePixels(strip.itemImages(1), strip.itemBlinkImages(1)));
    EXPECT_TRUE(SamePixels(strip.itemImages(-1), strip.itemBlinkImages(-1)));
    EXPECT_TRUE(SamePixels(strip.itemImages(2), strip.itemBlinkImages(2)));
}

TEST_F(TickerStripTest, GapsTakeTheGlobalPairOrTheLastItemsPair)
{
    struct Row
    {
        std::string mode;
        std::vector<std::string> priorities;
        int gapPair;
    };
    // Modes 1 to 5 give the gaps the pair of the last item: in mode 4 the order 2, 1 ends with
    // pair 1, but 1, 2 ends with pair 4. With no items the mode's own pair is used. Mode 0 and an
    // unreadable mode use the global pair.
    const std::vector<Row> rows = {
        {"0", {"1", "1"}, 0}, {"4", {"2", "1"}, 1}, {"4", {"1", "2"}, 4},
        {"1", {"3"}, 1},      {"3", {}, 3},         {"abc", {"2"}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("mode " + row.mode);
        SetMode(row.mode);
        std::vector<Item> items;
        for (const std::string& p : row.priorities)
            items.push_back(MakeItem("HEWN", p));
        Compose(items);
        const int n = static_cast<int>(items.size());
        // Without items n is 0, and piece 0 is then the gap at the end.
        for (const int piece : {-1, n}) {
            const QImage& gap = strip.itemImages(piece);
            ASSERT_EQ(gap.size(), QSize(kBarWidth, strip.barHeight()));
            EXPECT_EQ(gap.pixelColor(0, 0), PairOf(row.gapPair).back);
            EXPECT_EQ(gap.pixelColor(kBarWidth - 1, gap.height() - 1), PairOf(row.gapPair).back);
            EXPECT_TRUE(SamePixels(gap, strip.itemBlinkImages(piece)));
        }
    }
}

TEST_F(TickerStripTest, DisplayTextCarriesDateAndOfflineTag)
{
    struct Row
    {
        int showNewsDate;
        int showOfflineNews;
        bool online;
        std::string expected;
    };
    // The tag appears only for an offline folder with showOfflineNews on. Three spaces follow it
    // when a date comes next and none when the text does. The date is cut after the minutes.
    const std::vector<Row> rows = {
        {1, 1, true, "2026-03-14|11:45 - Rain today"},
        {1, 1, false, "{ Offline News }   2026-03-14|11:45 - Rain today"},
        {0, 1, false, "{ Offline News }Rain today"},
        {0, 1, true, "Rain today"},
        {1, 0, false, "2026-03-14|11:45 - Rain today"},
        {0, 0, false, "Rain today"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        config.showNewsDate = row.showNewsDate;
        config.showOfflineNews = row.showOfflineNews;
        // Must come before Compose, where RowOf copies the status into the row.
        SetOnline("Dir1", row.online);
        Compose({MakeLinkedItem("Rain today", "https://example.com/rain")});
        ASSERT_EQ(strip.itemCount(), 1);
        EXPECT_EQ(strip.rows()[0].displayText.toStdString(), row.expected);
        // The date, the tag and the letter case go into displayText alone; newsText keeps what the
        // item said.
        EXPECT_EQ(strip.rows()[0].newsText, "Rain today");
        EXPECT_EQ(strip.rows()[0].newsLink, "https://example.com/rain");
    }
}

TEST_F(TickerStripTest, FolderWithoutStatusCountsAsOffline)
{
    // A folder the collection found online, and one whose cached copy has no stamp to mark.
    Tdm dm(dir.path().string());
    dm.config.cacheFolder = (dir.path() / "cache").string() + "/";
    for (const std::string name : {"Up", "NoMarker"}) {
        dm.config.dirNames.push_back(name);
        dm.config.dirPaths.push_back((dir.path() / "server" / name).string());
    }
    // The number of folders is held apart from the two lists, so it has to be set to match them.
    dm.config.dirCount = 2;
    // Up has an item and an update stamp on its server path. NoMarker has neither there, just an
    // item in the cache, so its news still appears but counts as offline.
    WriteItem(MakeItem("a"), "server/Up", 1);
    WriteLastUpdate(dir.path() / "server/Up", "20260314110000000");
    WriteItem(MakeItem("b"), "cache/NoMarker", 2);
    // With a fixed clock the outcome does not depend on the day on which the test runs.
    veltrune::test::FixedClock clock;
    NewsCollection news(&clock);
    CollectedNews collected = news.FetchNews(CollectionSources::From(dm.config));

    config.showOfflineNews = 1;
    ComposeRows(std::move(collected.rows));
    ASSERT_EQ(strip.itemCount(), 2);
    // The rows follow the order of dirNames, so row 0 belongs to Up.
    EXPECT_EQ(strip.rows()[0].displayText.toStdString(), "a");
    EXPECT_EQ(strip.rows()[1].displayText.toStdString(), "{ Offline News }b");
}

TEST_F(TickerStripTest, LongestTextFitsItsPieceWithOneSpaceAfter)
{
    // Date and tag together give the longest prefix. The folder was never marked online, so the
    // tag does appear.
    config.showNewsDate = 1;
    config.showOfflineNews = 1;
    SetMode("0");
    Compose({MakeItem("Storm warning WWW", "2")});
    const QImage& image = strip.itemImages(0);
    // The space around a text is the width of one X, not that of a blank.
    const int space = strip.TextWidth(QStringLiteral("X"));
    EXPECT_EQ(image.width(), strip.TextWidth(strip.rows()[0].displayText) + 2 * space);
    const QColor back = PairOf(2).back;
    bool inkNearEnd = false;
    // Checks three zones: no ink in the first and the last space, and some ink in the stretch of
    // one space just before the last. That fails both for text that is cut off and for a piece
    // measured too wide.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const bool ink = image.pixelColor(x, y) != back;
            if (x >= image.width() - space) {
                ASSERT_FALSE(ink) << "ink in the trailing space at x " << x;
            }
            if (x >= image.width() - 2 * space && ink)
                inkNearEnd = true;
            if (x < space) {
                ASSERT_FALSE(ink) << "ink in the leading space at x " << x;
            }
        }
    }
    EXPECT_TRUE(inkNearEnd); // the last letter ends right before the trailing space
}

TEST_F(TickerStripTest, LetterCaseTouchesOnlyAsciiLetters)
{
    const std::string stored = "Ünïcode Straße ÄÖ ab";
    struct Row
    {
        std::string letterCase;
        std::string expected;
    };
    // Only a to z and A to Z may change, so ï stays small in upper case and ß does not become SS.
    // An unknown word such as "Sentence" leaves the text as stored.
    const std::vector<Row> rows = {
        {"uppercase", "ÜNïCODE STRAßE ÄÖ AB"},
        {"lowercase", "Ünïcode straße ÄÖ ab"},
        {"byposter", stored},
        {"Sentence", stored},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.letterCase);
        config.letterCase = row.letterCase;
        Compose({MakeItem(stored)});
        EXPECT_EQ(strip.rows()[0].displayText.toStdString(), row.expected);
        EXPECT_EQ(strip.rows()[0].newsText, stored);
    }
}

TEST_F(TickerStripTest, PiecesLieEndToEndOverTheStrip)
{
    Compose({MakeItem("one"), MakeItem("a longer second item"), MakeItem("3")});
    const int n = strip.itemCount();
    ASSERT_EQ(n, 3);
    EXPECT_EQ(strip.itemStartX(-1), 0);
    EXPECT_EQ(strip.itemEndX(-1), kBarWidth);
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        // No separator picture exists in this test, so a piece is just its text plus two spaces of
        // one X each.
        const int width = strip.rows()[i].newsWidth;
        sum += width;
        EXPECT_EQ(strip.itemStartX(i), strip.itemEndX(i - 1));
        EXPECT_EQ(strip.itemEndX(i) - strip.itemStartX(i), width);
        EXPECT_EQ(strip.itemImages(i).size(), QSize(width, strip.barHeight()));
        EXPECT_EQ(width, strip.TextWidth(strip.rows()[i].displayText) +
                             strip.TextWidth(QStringLiteral("XX")));
    }
    EXPECT_EQ(strip.itemStartX(n), strip.itemEndX(n - 1));
    EXPECT_EQ(strip.itemEndX(n), strip.itemStartX(n) + kBarWidth);
    // The lead-in and lead-out account for two of the three bar widths. With the third, the
    // horizontal limit, length less two widths, comes to 400 + sum: exactly where the lead-out
    // starts, so a pass ends when the last item has left the bar.
    EXPECT_EQ(strip.stripLength(), 3 * kBarWidth + sum);
    for (const NewsRow& row : strip.rows())
        EXPECT_EQ(row.newsSubmitter, "Editor");
    EXPECT_EQ(strip.rows()[0].newsShowDate, "20260314110000000");
    EXPECT_EQ(strip.rows()[2].newsExpiredDate, "2026-12-31|23:59:00:000");
}

TEST_F(TickerStripTest, TextIsDecipheredOnlyWhenMarkedAndKeyed)
{
    // Stored as written without "encryption=1"; and marked enciphered under a date that gives
    // no item key, whose bytes would only show noise.
    const std::filesystem::path plain =
        dir.write("cache/Dir1/plain.txt", "[info]\r\nnewsDate=2026-03-14|11:45:30:123\r\n"
                                          "[message]\r\ntext=As stored\r\nlink=x/y\r\n");
    const std::filesystem::path unkeyed =
        dir.write("cache/Dir1/unkeyed.txt", "[info]\r\nnewsDate=2026-03-14|11:45:30:1x3\r\n"
                                            "[message]\r\ntext=QUJD\r\nencryption=1\r\n");
    // These rows are loaded from files written by hand, since WriteItem would encipher the text
    // and add a valid date.
    ComposeRows({RowOf(plain, "Dir1"), RowOf(unkeyed, "Dir1")});
    ASSERT_EQ(strip.itemCount(), 2);
    EXPECT_EQ(strip.rows()[0].newsText, "As stored");
    EXPECT_EQ(strip.rows()[0].newsLink, "x/y");
    EXPECT_EQ(strip.rows()[1].newsText, "");
    // An empty text still takes up its two spaces, so the item keeps its place in the strip.
    EXPECT_EQ(strip.itemEndX(1) - strip.itemStartX(1), strip.TextWidth(QStringLiteral("XX")));
}

TEST_F(TickerStripTest, NoItemsLeaveOnlyTheGaps)
{
    // Two items are laid out first, so that the empty composition has something to clear away.
    Compose({Item{}, Item{}});
    Compose({});
    EXPECT_EQ(strip.itemCount(), 0);
    EXPECT_TRUE(strip.rows().empty());
    EXPECT_EQ(strip.stripLength(), 3 * kBarWidth);
    // With no items, piece 0 is the lead-out and follows the lead-in directly, from 400 to 800.
    EXPECT_EQ(strip.itemStartX(0), kBarWidth);
    EXPECT_EQ(strip.itemEndX(0), 2 * kBarWidth);
    EXPECT_EQ(strip.itemImages(0).width(), kBarWidth);
}

TEST_F(TickerStripTest, LargerFontGivesTallerBarAndSeparator)
{
    // A 30 x 10 picture: left half green, right half magenta.
    QImage picture(30, 10, QImage::Format_RGB32);
    picture.fill(Qt::green);
    for (int y = 0; y < 10; ++y) {
        for (int x = 15; x < 30; ++x)
            picture.setPixelColor(x, y, Qt::magenta);
    }
    ASSERT_TRUE(
        picture.save(QString::fromStdString((dir / "program/IconSeparator.BMP").string()), "BMP"));

    config.fontSize = 10;
    Compose({Item{}});
    const int small = strip.barHeight();
    // The 30 x 10 picture is squeezed into a square as high as the bar; its proportions are not
    // kept.
    EXPECT_EQ(strip.separatorImage().size(), QSize(small, small));

    config.fontSize = 20;
    // Compose loads the separator again after preparing the font, which brings the picture to the
    // new height.
    Compose({MakeItem("HEWN")});
    const int large = strip.barHeight();
    EXPECT_GT(large, small);
    ASSERT_EQ(strip.separatorImage().size(), QSize(large, large));
    const QImage& item = strip.itemImages(0);
    EXPECT_EQ(item.height(), large);
    // Column 1 falls in the left half of the square and column large - 2 in the right, so the
    // picture must be there in full at the front of the item.
    EXPECT_EQ(item.pixelColor(1, large / 2), QColor(Qt::green));
    EXPECT_EQ(item.pixelColor(large - 2, large / 2), QColor(Qt::magenta));
    EXPECT_EQ(item.width(), large + strip.TextWidth(QStringLiteral("HEWN")) +
                                strip.TextWidth(QStringLiteral("XX")));
}

TEST_F(TickerStripTest, UnreadableSeparatorKeepsThePreviousPicture)
{
    // The name is in lower case here and in mixed case in the test before. Both must be found, so
    // on a case-sensitive file system the lookup cannot depend on case.
    const std::filesystem::path file = dir / "program/iconseparator.bmp";
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "BMP"));
    // LoadSeparator scales to the bar height, so the font has to be prepared even though nothing
    // is composed here.
    strip.PrepareFont(config);
    strip.LoadSeparator(config);
    ASSERT_FALSE(strip.separatorImage().isNull());

    // A file that is there but cannot be read leaves the old picture in use, whereas a file that
    // is gone, as below, clears it.
    dir.write("program/iconseparator.bmp", "not a picture");
    strip.LoadSeparator(config);
    EXPECT_EQ(strip.separatorImage().pixelColor(0, 0), QColor(Qt::green));

    std::filesystem::remove(file);
    strip.LoadSeparator(config);
    EXPECT_TRUE(strip.separatorImage().isNull());
}

TEST_F(TickerStripTest, MoreThanTwoThousandItemsAreAllLaidOut)
{
    config.fontSize = 6;
    SetMode("0");
    std::vector<Item> items(2100, MakeItem("x", "4"));
    // Gives the last item a blinking look, so its two images must be separate buffers; the 2099
    // others are steady.
    items.back().priority = "1";
    Compose(items);
    const int n = strip.itemCount();
    ASSERT_EQ(n, 2100);
    // The join between items 1999 and 2000 is where a limit of two thousand would show.
    EXPECT_EQ(strip.itemStartX(2000), strip.itemEndX(1999));
    EXPECT_FALSE(strip.itemImages(2099).isNull());
    EXPECT_FALSE(SamePixels(strip.itemImages(2099), strip.itemBlinkImages(2099)));
    EXPECT_EQ(strip.itemStartX(n), strip.itemEndX(n - 1));
    // After the last item come the lead-out and one more bar width, as in a short strip.
    EXPECT_EQ(strip.stripLength(), strip.itemEndX(n - 1) + 2 * kBarWidth);
}

} // namespace
