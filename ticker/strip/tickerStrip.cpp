// Ticker strip composition.
#include "ticker/strip/tickerStrip.h"

#include "common/asciiCase.h"
#include "common/newsItem.h"
#include "common/numbers.h"
#include "common/serverConfig.h"
#include "platform/logging.h"
#include "platform/textCodec.h"
#include "ticker/settings/colourRules.h"

#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace veltrune::ticker {

namespace {

// Lays the news rows end to end between two blank gaps one bar wide, and gives the image cache a
// closure that draws an item's pixels on demand. PrepareFont comes first because it sets the bar
// height that LoadSeparator scales to, and Compose then measures with both results. The accessors
// afterwards address the strip by piece number: -1 is the lead-in, the item count is the lead-out,
// and what lies between indexes the rows. Positions, images and blink flags all follow that
// numbering.
constexpr std::string_view kSeparatorFileName = "iconseparator.bmp";
// Date, "|", hour and minute of a long timestamp.
constexpr std::size_t kDatePartLength = 16;

// Any word other than the two tested leaves the text as it came. Works on bytes, so it has to run
// before decoding.
std::string ApplyLetterCase(std::string text, const std::string& letterCase)
{
    // ASCII letters only: bytes above 127 are parts of accented letters and keep their case.
    if (letterCase == "lowercase") {
        for (char& c : text) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
    } else if (letterCase == "uppercase") {
        for (char& c : text) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// Each piece is decoded on its own: the message may be in the original code page while the
// offline text of configTicker.ini is UTF-8, or the other way round.
QString DisplayText(const tConfigSet& config, const std::string& text, const std::string& newsDate,
                    bool offline)
{
    // Only the message changes case; the date and the offline text keep theirs.
    const QString cased = DecodeText(ApplyLetterCase(text, config.letterCase));
    const bool tagged = offline && config.showOfflineNews == 1;
    const QString offlineText = DecodeText(config.showOfflineNewsText);
    if (config.showNewsDate == 1) {
        // A date shorter than 16 bytes is taken whole. Tagged and dated, the result is offline
        // text, three spaces, date, " - ", message; without a date the offline text is joined
        // directly to the message.
        const QString dated =
            DecodeText(newsDate.substr(0, kDatePartLength)) + QStringLiteral(" - ") + cased;
        return tagged ? offlineText + QStringLiteral("   ") + dated : dated;
    }
    return tagged ? offlineText + cased : cased;
}

QImage FilledImage(int width, int height, const QColor& colour)
{
    // The null image tells the drawing closure in Compose to stop before it opens a painter on it.
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

std::optional<std::filesystem::path> FindSeparatorFile(const std::string& folder)
{
    std::error_code error;
    // With the error code, a folder that is missing or unreadable counts as holding no picture
    // instead of throwing. An empty name searches the current directory.
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
    if (error)
        return std::nullopt;
    std::optional<std::filesystem::path> found;
    for (const std::filesystem::directory_entry& entry : entries) {
        // Several spellings in one folder: take the smallest name, so the choice is stable.
        if (SameNameIgnoringCase(entry.path().filename().string(), kSeparatorFileName) &&
            entry.is_regular_file(error) &&
            (!found || entry.path().filename() < found->filename())) {
            found = entry.path();
        }
    }
    return found;
}

} // namespace

TickerStrip::TickerStrip() : metricsDevice_(1, 1, QImage::Format_RGB32) {}

// A size of 0 or less keeps the default size of QFont. A separator loaded earlier keeps its old
// scale, so load it again after the height changes.
int TickerStrip::PrepareFont(const tConfigSet& config)
{
    QFont font(QString::fromStdString(config.fontName));
    if (config.fontSize > 0)
        font.setPointSize(config.fontSize);
    font.setBold(false);
    font.setItalic(false);
    font_ = font;
    // Measured against an image, the kind of device the items are painted on, so that widths and
    // drawn text agree.
    const QFontMetrics metrics(font_, &metricsDevice_);
    barHeight_ = metrics.size(Qt::TextSingleLine, QStringLiteral("TESTAIUEO")).height();
    return barHeight_;
}

void TickerStrip::LoadSeparator(const tConfigSet& config)
{
    // The user's own picture first, then the administrator's beside the program.
    std::optional<std::filesystem::path> file;
    if (!config.userSettingsFolder.empty())
        file = FindSeparatorFile(config.userSettingsFolder);
    if (!file)
        file = FindSeparatorFile(config.programFolder);
    if (!file) {
        // Finding no file removes the separator, unlike finding one that cannot be read.
        separatorImage_ = QImage();
        return;
    }
    // As QImage::load reads it, with the reason kept for the log. A picture that cannot be read
    // leaves the separator as it was.
    QImageReader reader(QString::fromStdString(file->string()));
    const QImage picture = reader.read();
    if (picture.isNull()) {
        qCWarning(lcStrip).noquote() << QStringLiteral("cannot load the separator picture %1: %2")
                                            .arg(reader.fileName(), reader.errorString());
        return;
    }
    if (barHeight_ <= 0) {
        separatorImage_ = QImage();
        return;
    }
    // Forced to a square of the bar's height whatever its proportions, so the separator's width in
    // Compose equals the bar height at loading.
    separatorImage_ =
        picture.scaled(barHeight_, barHeight_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
}

int TickerStrip::TextWidth(const QString& text) const
{
    return QFontMetrics(font_, &metricsDevice_).horizontalAdvance(text);
}

const NewsRow& TickerStrip::Row(int piece) const
{
    // A negative piece becomes a huge index in the cast, so at() throws for it as for one past the
    // end.
    return rows_.at(static_cast<std::size_t>(piece));
}

int TickerStrip::itemStartX(int piece) const
{
    // The lead-in covers [0, barWidth_) and the lead-out [leadOutX_, leadOutX_ + barWidth_);
    // neither has a row.
    if (piece == -1)
        return 0;
    return piece == itemCount() ? leadOutX_ : Row(piece).itemStartX;
}

int TickerStrip::itemEndX(int piece) const
{
    if (piece == -1)
        return barWidth_;
    return piece == itemCount() ? leadOutX_ + barWidth_ : Row(piece).itemEndX;
}

const QImage& TickerStrip::itemImages(int piece) const
{
    if (piece == -1 || piece == itemCount())
        return gap_;
    // Called only for its range check: a bad piece throws here before the cache is asked.
    Row(piece);
    return images_.Normal(piece);
}

const QImage& TickerStrip::itemBlinkImages(int piece) const
{
    if (piece == -1 || piece == itemCount())
        return gap_;
    Row(piece);
    return images_.Blink(piece);
}

bool TickerStrip::PieceBlinks(int piece) const
{
    if (piece == -1 || piece == itemCount())
        return false;
    Row(piece);
    return images_.BlinkDiffers(piece);
}

// Finds the first item that ends right of x. With items at [100, 150) and [150, 200), x 99 gives
// -1, 149 gives 0, 150 gives 1, and 200 gives 2, one past the last item.
int TickerStrip::ItemAt(int x) const
{
    if (rows_.empty() || x < rows_.front().itemStartX)
        return -1;
    const auto after =
        std::upper_bound(rows_.begin(), rows_.end(), x,
                         [](int at, const NewsRow& row) { return at < row.itemEndX; });
    return static_cast<int>(after - rows_.begin());
}

void TickerStrip::PrepareImages(const std::vector<std::pair<int, int>>& spans, bool withBlink) const
{
    for (const auto& [from, to] : spans) {
        // Spans are half-open, so the last column is to - 1. ItemAt may answer -1 or the item
        // count for the gaps; Prepare clamps both.
        if (from < to)
            images_.Prepare(ItemAt(from), ItemAt(to - 1), withBlink);
    }
    // Once, after all spans: releasing inside the loop would drop the items of the earlier spans.
    // Image references obtained before this call end here.
    images_.Release();
}

// Font, bar height, separator and colour mode stay, so Compose can follow without loading them
// again.
void TickerStrip::Clear()
{
    images_.Reset({}, {});
    rows_.clear();
    gap_ = QImage();
    barWidth_ = leadOutX_ = stripLength_ = 0;
    blinks_ = false;
}

void TickerStrip::Compose(std::vector<NewsRow> rows, const tConfigSet& config, int colourMode,
                          int barWidth)
{
    const int mode = ValidColourMode(colourMode);
    colourMode_ = mode;

    const QFontMetrics metrics(font_, &metricsDevice_);
    const int separatorWidth = separatorImage_.isNull() ? 0 : separatorImage_.width();
    // One X of space stands before the text and one after it. With a separator 20 wide, X 8 wide
    // and text 100 wide, the text starts at 28 and the item is 100 + 20 + 16 = 136 wide, leaving 8
    // at the right.
    const int textX = separatorWidth + metrics.horizontalAdvance(QStringLiteral("X"));
    const int padding = metrics.horizontalAdvance(QStringLiteral("XX"));
    const int baseline = metrics.ascent();

    bool blinks = false;
    int lastPriority = 0;
    // The first item starts after the lead-in. On a bar 800 wide, items of 136 and 200 take [800,
    // 936) and [936, 1136), and the lead-out starts at 1136.
    int x = barWidth;
    std::vector<ItemLook> looks;
    std::vector<bool> blinkDiffers;
    looks.reserve(rows.size());
    blinkDiffers.reserve(rows.size());
    for (NewsRow& row : rows) {
        row.displayText = DisplayText(config, row.newsText, row.newsDate, !row.online);
        row.newsWidth = metrics.horizontalAdvance(row.displayText) + separatorWidth + padding;
        row.itemStartX = x;
        row.itemEndX = x + row.newsWidth;
        x = row.itemEndX;

        // Keeps its value after the loop: the last row's priority chooses the gap colour.
        lastPriority = ColourPriority(row.newsPriority);
        looks.push_back(FinalLook(config, mode, lastPriority));
        blinkDiffers.push_back(looks.back().blink != looks.back().normal);
        blinks = blinks || blinkDiffers.back();
    }

    // Everything an item's pixels depend on is fixed here, so that an image drawn later looks
    // as it would have looked drawn now, whatever font or separator the bar loads meanwhile.
    images_.Reset(
        [this, looks = std::move(looks), font = font_, separator = separatorImage_,
         height = barHeight_, textX, baseline](int item, bool blink) {
            // The row is read from rows_ at drawing time, while the looks are captured; both are
            // indexed by item, so no image may be asked for until rows_ holds the new rows.
            const NewsRow& row = rows_[static_cast<std::size_t>(item)];
            const ItemLook& look = looks[static_cast<std::size_t>(item)];
            const ColourPair& pair = blink ? look.blink : look.normal;
            QImage image = FilledImage(row.newsWidth, height, pair.back);
            if (image.isNull())
                return image;
            QPainter painter(&image);
            if (!separator.isNull())
                painter.drawImage(0, 0, separator);
            painter.setFont(font);
            painter.setPen(pair.text);
            painter.setBackgroundMode(Qt::OpaqueMode);
            painter.setBackground(pair.back);
            painter.drawText(textX, baseline, row.displayText);
            return image;
        },
        std::move(blinkDiffers));

    // One image serves as both lead-in and lead-out. This has to come before the rows are moved
    // away, since it asks whether there are any.
    gap_ = FilledImage(
        barWidth, barHeight_,
        GapPair(config, mode, rows.empty() ? std::nullopt : std::optional<int>(lastPriority)).back);
    // The preparation at the end finds items through rows_ and draws from it, so the rows must be
    // in place by then.
    rows_ = std::move(rows);
    barWidth_ = barWidth;
    leadOutX_ = x;
    stripLength_ = 2 * barWidth + x;
    blinks_ = blinks;
    // The first frames of a pass need nothing drawn on their critical path either.
    PrepareImages({{0, 2 * barWidth}}, blinks);
}

} // namespace veltrune::ticker
