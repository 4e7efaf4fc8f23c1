// Ticker strip composition.
#include "ticker/tickerStrip.h"

#include "common/newsItem.h"
#include "common/numbers.h"
#include "common/serverConfig.h"
#include "platform/textCodec.h"
#include "ticker/colourRules.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace veltrune::ticker {

namespace {

constexpr std::string_view kSeparatorFileName = "iconseparator.bmp";
// Date, "|", hour and minute of a long timestamp.
constexpr std::size_t kDatePartLength = 16;

// The text arrives as a copy and is changed in place; any setting other than the two exact words
// returns it unchanged.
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
    // The case change works on bytes, so it has to come before decoding. Only the news text goes
    // through it; the date and the offline text keep their own case.
    const QString cased = DecodeText(ApplyLetterCase(text, config.letterCase));
    const bool tagged = offline && config.showOfflineNews == 1;
    const QString offlineText = DecodeText(config.showOfflineNewsText);
    if (config.showNewsDate == 1) {
        // A timestamp shorter than 16 bytes is used whole, and an empty one still leaves the " - "
        // in front of the text. For example, "2024-01-02|10:30:45" gives "2024-01-02|10:30 - " and
        // then the text.
        const QString dated =
            DecodeText(newsDate.substr(0, kDatePartLength)) + QStringLiteral(" - ") + cased;
        return tagged ? offlineText + QStringLiteral("   ") + dated : dated;
    }
    // Without a date, no spaces are put after the offline text, so any gap there has to come from
    // the setting itself.
    return tagged ? offlineText + cased : cased;
}

QImage FilledImage(int width, int height, const QColor& colour)
{
    // Callers get a null image for an empty area, such as a bar height of 0 before PrepareFont has
    // run, and must test for it before painting.
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

std::optional<std::filesystem::path> FindSeparatorFile(const std::string& folder)
{
    std::error_code error;
    // An empty name means the current directory. A folder that is missing or cannot be opened
    // counts as having no separator file.
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
    if (error)
        return std::nullopt;
    std::optional<std::filesystem::path> found;
    for (const std::filesystem::directory_entry& entry : entries) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
        // Several spellings in one folder: take the smallest name, so the choice is stable.
        if (name == kSeparatorFileName && entry.is_regular_file(error) &&
            (!found || entry.path().filename() < found->filename())) {
            found = entry.path();
        }
    }
    return found;
}

} // namespace

// One pixel is enough, since the metrics need only the device's resolution; the format is the one
// FilledImage uses for the items.
TickerStrip::TickerStrip() : metricsDevice_(1, 1, QImage::Format_RGB32) {}

int TickerStrip::PrepareFont(const tConfigSet& config)
{
    QFont font(QString::fromStdString(config.fontName));
    // Qt accepts only point sizes above 0, so for other values the font keeps its default size.
    if (config.fontSize > 0)
        font.setPointSize(config.fontSize);
    font.setBold(false);
    font.setItalic(false);
    font_ = font;
    const QFontMetrics metrics(font_, &metricsDevice_);
    // LoadSeparator scales to this height and Compose draws at it, so both have to run again after
    // a font change.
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
        separatorImage_ = QImage();
        return;
    }
    QImage picture;
    // A user picture that is found but cannot be read ends the load here; the one beside the
    // program is not tried in its place.
    if (!picture.load(QString::fromStdString(file->string())) || picture.isNull())
        return;
    if (barHeight_ <= 0) {
        separatorImage_ = QImage();
        return;
    }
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
    // A negative piece turns into a huge index in the cast, so at() throws for it just as for one
    // past the end. The accessors handle -1 and n before calling this.
    return rows_.at(static_cast<std::size_t>(piece));
}

int TickerStrip::itemStartX(int piece) const
{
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
    return piece == -1 || piece == itemCount() ? gap_ : Row(piece).itemImage;
}

const QImage& TickerStrip::itemBlinkImages(int piece) const
{
    return piece == -1 || piece == itemCount() ? gap_ : Row(piece).itemBlinkImage;
}

void TickerStrip::Clear()
{
    // The font, bar height and separator stay, so a new Compose can follow without preparing them
    // again.
    rows_.clear();
    gap_ = QImage();
    barWidth_ = leadOutX_ = stripLength_ = 0;
    blinks_ = false;
}

void TickerStrip::Compose(std::vector<NewsRow> rows, const tConfigSet& config, int colourMode,
                          int barWidth)
{
    const int mode = ValidColourMode(colourMode);

    const QFontMetrics metrics(font_, &metricsDevice_);
    const int separatorWidth = separatorImage_.isNull() ? 0 : separatorImage_.width();
    // The text has one "X" of margin on each side. With a separator of 20, an "X" of 8 and a text
    // of 100, the item is 136 wide and the text runs from 28 to 128.
    const int textX = separatorWidth + metrics.horizontalAdvance(QStringLiteral("X"));
    const int padding = metrics.horizontalAdvance(QStringLiteral("XX"));
    // drawText takes the y of the baseline, so the ascent puts the top of the line at the image's
    // upper edge.
    const int baseline = metrics.ascent();

    const auto draw = [&](int width, const ColourPair& pair, const QString& text) {
        QImage image = FilledImage(width, barHeight_, pair.back);
        if (image.isNull())
            return image;
        QPainter painter(&image);
        if (!separatorImage_.isNull())
            painter.drawImage(0, 0, separatorImage_);
        painter.setFont(font_);
        painter.setPen(pair.text);
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(pair.back);
        painter.drawText(textX, baseline, text);
        return image;
    };

    bool blinks = false;
    int lastPriority = 0;
    // Items start where the lead-in ends. With a bar of 800 and widths of 300 and 200, they span
    // 800 to 1100 and 1100 to 1300, and the lead-out begins at 1300.
    int x = barWidth;
    for (NewsRow& row : rows) {
        row.displayText = DisplayText(config, row.newsText, row.newsDate, !row.online);
        row.newsWidth = metrics.horizontalAdvance(row.displayText) + separatorWidth + padding;
        row.itemStartX = x;
        row.itemEndX = x + row.newsWidth;
        x = row.itemEndX;

        // Declared outside the loop because the last row's priority also picks the colour of the
        // lead-in and lead-out below.
        lastPriority = ColourPriority(row.newsPriority);
        const ItemLook look = FinalLook(config, mode, lastPriority);
        row.itemImage = draw(row.newsWidth, look.normal, row.displayText);
        // One shared image when both looks agree: blinking then costs no memory.
        row.itemBlinkImage = look.blink == look.normal
                                 ? row.itemImage
                                 : draw(row.newsWidth, look.blink, row.displayText);
        blinks = blinks || look.blink != look.normal;
    }

    // This has to come before the rows are moved away, because it still asks whether there are
    // any.
    gap_ = FilledImage(
        barWidth, barHeight_,
        GapPair(config, mode, rows.empty() ? std::nullopt : std::optional<int>(lastPriority)).back);
    rows_ = std::move(rows);
    barWidth_ = barWidth;
    leadOutX_ = x;
    // In the example above this is 1600 + 1300 = 2900, one bar width beyond the lead-out's end at
    // 2100. With no items x is still 800, which gives 2400.
    stripLength_ = 2 * barWidth + x;
    blinks_ = blinks;
}

} // namespace veltrune::ticker
