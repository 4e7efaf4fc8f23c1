// Ticker strip composition.
#include "ticker/tickerStrip.h"

#include "common/newsItem.h"
#include "common/numbers.h"
#include "common/serverConfig.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>

namespace veltrune::ticker {

namespace {

constexpr std::string_view kSeparatorFileName = "iconseparator.bmp";
// Date, "|", hour and minute of a long timestamp.
constexpr std::size_t kDatePartLength = 16;
constexpr std::string_view kOfflineStatus = "OFFLINE";

struct ColourPair
{
    QColor back;
    QColor text;

    ColourPair Inverse() const { return {text, back}; }
    friend bool operator==(const ColourPair&, const ColourPair&) = default;
};

struct ItemLook
{
    ColourPair normal;
    ColourPair blink;
};

// Windows colour integers are 0x00BBGGRR.
QColor WindowsColour(int colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Pair 0 is the global pair, 1 .. 5 the priority pairs.
ColourPair Pair(const tConfigSet& config, int which)
{
    switch (which) {
    case 1:
        return {WindowsColour(config.lbc_p1), WindowsColour(config.lfc_p1)};
    case 2:
        return {WindowsColour(config.lbc_p2), WindowsColour(config.lfc_p2)};
    case 3:
        return {WindowsColour(config.lbc_p3), WindowsColour(config.lfc_p3)};
    case 4:
        return {WindowsColour(config.lbc_p4), WindowsColour(config.lfc_p4)};
    case 5:
        return {WindowsColour(config.lbc_p5), WindowsColour(config.lfc_p5)};
    default:
        return {WindowsColour(config.lbc_global), WindowsColour(config.lfc_global)};
    }
}

// The manager writes only 0 .. 5. Anything else, including a value that is not a number,
// colours items by their own priority, which is mode 0.
int ReadColourMode(const tConfigSet& config)
{
    const std::optional<int> mode = ReadBackColorMode(config.backcolorFile);
    return mode && *mode >= 0 && *mode <= 5 ? *mode : 0;
}

// A priority that is not a whole number is coloured like any other number outside 1 .. 5.
int ItemPriority(const std::string& text)
{
    return ParseWholeNumber(text).value_or(0);
}

ItemLook FinalLook(const tConfigSet& config, int mode, int priority)
{
    const ColourPair one = Pair(config, 1);
    if (priority == 1 || mode == 1)
        return {one, one.Inverse()};
    if (mode == 0) {
        if (priority >= 2 && priority <= 5)
            return {Pair(config, priority), Pair(config, priority)};
        const ColourPair global = Pair(config, 0);
        return {global, global.Inverse()};
    }
    return {Pair(config, mode), Pair(config, mode)};
}

// Gaps take the normal pair of the last item in modes 1 .. 5, so they never stand out against
// the item that enters or leaves next to them.
ColourPair GapPair(const tConfigSet& config, int mode, const std::vector<int>& priorities)
{
    if (mode == 0)
        return Pair(config, 0);
    if (priorities.empty())
        return Pair(config, mode);
    return FinalLook(config, mode, priorities.back()).normal;
}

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

std::string DisplayText(const tConfigSet& config, const std::string& text,
                        const std::string& newsDate, bool offline)
{
    const std::string cased = ApplyLetterCase(text, config.letterCase);
    const bool tagged = offline && config.showOfflineNews == 1;
    if (config.showNewsDate == 1) {
        const std::string dated = newsDate.substr(0, kDatePartLength) + " - " + cased;
        return tagged ? config.showOfflineNewsText + "   " + dated : dated;
    }
    return tagged ? config.showOfflineNewsText + cased : cased;
}

// The cached lastupdate.txt of each folder is read once per composition, not once per item.
class FolderStatus
{
public:
    bool IsOffline(const std::filesystem::path& itemFile)
    {
        const std::filesystem::path folder = itemFile.parent_path();
        const auto known = offline_.find(folder);
        if (known != offline_.end())
            return known->second;
        const bool offline = ReadFolderStatus(folder) == kOfflineStatus;
        offline_.emplace(folder, offline);
        return offline;
    }

private:
    std::map<std::filesystem::path, bool> offline_;
};

const NewsItem kNoItem;

QImage FilledImage(int width, int height, const QColor& colour)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

std::optional<std::filesystem::path> FindSeparatorFile(const std::string& folder)
{
    std::error_code error;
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

TickerStrip::TickerStrip() : metricsDevice_(1, 1, QImage::Format_RGB32)
{
    itemStartX_.Reset(0);
    itemEndX_.Reset(0);
    itemImages_.Reset(0);
    itemBlinkImages_.Reset(0);
}

int TickerStrip::PrepareFont(const tConfigSet& config)
{
    QFont font(QString::fromStdString(config.fontName));
    if (config.fontSize > 0)
        font.setPointSize(config.fontSize);
    font.setBold(false);
    font.setItalic(false);
    font_ = font;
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
        separatorImage_ = QImage();
        return;
    }
    QImage picture;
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

int TickerStrip::Compose(tConfigSet& config, const std::vector<std::string>& newsFileList,
                         const std::vector<std::string>& newsDateList,
                         const std::vector<std::string>& newsPriorityList, int barWidth)
{
    std::vector<NewsItem> items;
    items.reserve(newsFileList.size());
    for (const std::string& file : newsFileList)
        items.push_back(LoadNewsItem(file).value_or(NewsItem{}));
    return Compose(config, newsFileList, newsDateList, newsPriorityList, items, barWidth);
}

int TickerStrip::Compose(tConfigSet& config, const std::vector<std::string>& newsFileList,
                         const std::vector<std::string>& newsDateList,
                         const std::vector<std::string>& newsPriorityList,
                         const std::vector<NewsItem>& newsItemList, int barWidth)
{
    PrepareFont(config);
    LoadSeparator(config);
    const int mode = ReadColourMode(config);
    config.backcolorMode = mode;

    const int n = static_cast<int>(newsFileList.size());
    newsTextList_.clear();
    newsLinkList_.clear();
    newsSubmitterList_.clear();
    newsShowDateList_.clear();
    newsExpiredDateList_.clear();
    newsWidthList_.clear();
    displayTextList_.clear();
    itemStartX_.Reset(n);
    itemEndX_.Reset(n);
    itemImages_.Reset(n);
    itemBlinkImages_.Reset(n);

    const QFontMetrics metrics(font_, &metricsDevice_);
    const int separatorWidth = separatorImage_.isNull() ? 0 : separatorImage_.width();
    const int textX = separatorWidth + metrics.horizontalAdvance(QStringLiteral("X"));
    const int padding = metrics.horizontalAdvance(QStringLiteral("XX"));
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

    FolderStatus status;
    std::vector<int> priorities;
    priorities.reserve(newsFileList.size());
    int x = barWidth;
    for (int i = 0; i < n; ++i) {
        const std::string& file = newsFileList[static_cast<std::size_t>(i)];
        const NewsItem& item =
            i < static_cast<int>(newsItemList.size()) ? newsItemList[i] : kNoItem;
        newsSubmitterList_.push_back(item.submitterName);
        newsShowDateList_.push_back(item.showDate);
        newsExpiredDateList_.push_back(item.expiredDate);
        // Enciphered under a date that gives no key: the stored bytes would only show noise.
        const PlainMessage message = ReadPlainMessage(item).value_or(PlainMessage{});
        newsTextList_.push_back(message.text);
        newsLinkList_.push_back(message.link);

        const std::string& newsDate =
            i < static_cast<int>(newsDateList.size()) ? newsDateList[i] : std::string();
        const QString text = QString::fromStdString(
            DisplayText(config, message.text, newsDate, status.IsOffline(file)));
        displayTextList_.push_back(text);

        const int width = metrics.horizontalAdvance(text) + separatorWidth + padding;
        itemStartX_[i] = x;
        itemEndX_[i] = x + width;
        newsWidthList_.push_back(std::to_string(width));
        x += width;

        const int priority = ItemPriority(
            i < static_cast<int>(newsPriorityList.size()) ? newsPriorityList[i] : std::string());
        priorities.push_back(priority);
        const ItemLook look = FinalLook(config, mode, priority);
        itemImages_[i] = draw(width, look.normal, text);
        // One shared image when both looks agree: blinking then costs no memory.
        itemBlinkImages_[i] =
            look.blink == look.normal ? itemImages_[i] : draw(width, look.blink, text);
    }

    const QImage gap = FilledImage(barWidth, barHeight_, GapPair(config, mode, priorities).back);
    itemImages_[-1] = gap;
    itemBlinkImages_[-1] = gap;
    itemImages_[n] = gap;
    itemBlinkImages_[n] = gap;
    itemStartX_[-1] = 0;
    itemEndX_[-1] = barWidth;
    itemStartX_[n] = x;
    itemEndX_[n] = x + barWidth;
    stripLength_ = 2 * barWidth + x;
    return barHeight_;
}

} // namespace veltrune::ticker
