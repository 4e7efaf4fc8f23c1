// News item files and the change marker of a news folder.
#include "common/newsItem.h"

#include "common/fileAccess.h"
#include "common/timestamp.h"
#include "common/uEncrypt.h"

namespace veltrune {

namespace {

// Reads, writes and interprets news item files, and keeps the marker file of a news folder. An
// item travels between disk and callers as a NewsItem of raw strings; its dates, popup and
// encryption flag are interpreted only by the helpers further down. Enciphering and deciphering
// each derive the key from newsDate and submitterName. Writers build the new text in memory and
// replace the file as their last step, so a value refused for a line break leaves the file on disk
// as it was.
constexpr std::string_view kInfo = "info";
constexpr std::string_view kMessage = "message";

std::string_view StatusText(bool online)
{
    return online ? "ONLINE" : "OFFLINE";
}

} // namespace

NewsItem ReadNewsItem(const IniDocument& d)
{
    // The values are matched to the members of NewsItem by position alone. All of them are
    // strings, so a wrong order here would still compile.
    return NewsItem{
        d.Value(kInfo, "newsDate"),      d.Value(kInfo, "showDate"),
        d.Value(kInfo, "priority"),      d.Value(kInfo, "submitterName"),
        d.Value(kInfo, "expiredDate"),   d.Value(kInfo, "popup"),
        d.Value(kMessage, "text"),       d.Value(kMessage, "link"),
        d.Value(kMessage, "encryption"),
    };
}

std::optional<NewsItem> LoadNewsItem(const std::filesystem::path& file)
{
    const std::optional<IniDocument> document = IniDocument::Load(file, kMaxNewsItemFileSize);
    if (!document)
        return std::nullopt;
    return ReadNewsItem(*document);
}

std::optional<std::string> NewsItemFileText(const NewsItem& item)
{
    IniDocument d;
    // Set appends missing keys, so the order of these calls is the order of the lines in the file.
    // The first refused value ends the chain, and the half-filled document is dropped.
    const bool ok =
        d.Set(kInfo, "newsDate", item.newsDate) && d.Set(kInfo, "showDate", item.showDate) &&
        d.Set(kInfo, "priority", item.priority) &&
        d.Set(kInfo, "submitterName", item.submitterName) &&
        d.Set(kInfo, "expiredDate", item.expiredDate) && d.Set(kInfo, "popup", item.popup) &&
        d.Set(kMessage, "text", item.text) && d.Set(kMessage, "link", item.link) &&
        d.Set(kMessage, "encryption", item.encryption);
    if (!ok)
        return std::nullopt;
    return d.Text();
}

bool WriteNewsItem(const std::filesystem::path& file, const NewsItem& item)
{
    const std::optional<std::string> text = NewsItemFileText(item);
    return text && ReplaceFileAtomically(file, *text);
}

std::error_code CreateNewsItem(const std::filesystem::path& file, const NewsItem& item)
{
    const std::optional<std::string> text = NewsItemFileText(item);
    if (!text)
        return std::make_error_code(std::errc::invalid_argument);
    std::error_code error;
    const Folder folder = Folder::Open(file.has_parent_path() ? file.parent_path() : ".", error);
    return error ? error : folder.Create(file.filename().string(), *text);
}

bool UpdateNewsItem(const std::filesystem::path& file, const NewsItem& item)
{
    // A link in the item's place is replaced by a fresh item: what it points at (another
    // editor's own file, say) must not be copied onto the share.
    std::error_code error;
    // symlink_status examines the name itself, so a link whose target is gone still counts as a
    // link here.
    const auto status = std::filesystem::symlink_status(file, error);
    if (!std::filesystem::exists(status) || std::filesystem::is_symlink(status))
        return WriteNewsItem(file, item);
    // Read without following a link either: one put in its place since the check above reads
    // as an empty item, so the keys are written into a fresh file.
    std::optional<IniDocument> d =
        IniDocument::LoadForUpdate(file, LinkPolicy::Replace, kMaxNewsItemFileSize);
    if (!d)
        return false;
    const auto set = [&d](std::string_view section, std::string_view key,
                          const std::string& value) {
        // Comparing first keeps the spelling of an unchanged line: a quoted "yes" already reads as
        // yes and stays quoted. A missing key gives nullopt, which differs even from an empty
        // string, so the key is still added.
        return d->Find(section, key) == value || d->Set(section, key, value);
    };
    const bool ok =
        set(kInfo, "newsDate", item.newsDate) && set(kInfo, "showDate", item.showDate) &&
        set(kInfo, "priority", item.priority) && set(kInfo, "submitterName", item.submitterName) &&
        set(kInfo, "expiredDate", item.expiredDate) && set(kInfo, "popup", item.popup) &&
        set(kMessage, "encryption", item.encryption) && set(kMessage, "text", item.text) &&
        set(kMessage, "link", item.link);
    return ok && d->Save(file);
}

std::optional<NewsItem> EncipheredNewsItem(NewsItem item)
{
    // The key depends on the item's own date and submitter, so both must hold their final values
    // by now. ReadPlainMessage derives it again from the stored ones.
    const std::optional<std::uint16_t> key = ItemKey(item.newsDate, item.submitterName);
    if (!key)
        return std::nullopt;
    std::string text = EncryptMessage(item.text, *key);
    std::string link = EncryptMessage(item.link, *key);
    item.text.swap(text);
    item.link.swap(link);
    item.encryption = std::string(1, '1');
    return item;
}

std::optional<PlainMessage> ReadPlainMessage(const NewsItem& item)
{
    if (item.encryption != "1")
        return PlainMessage{item.text, item.link};
    const std::optional<std::uint16_t> key = ItemKey(item.newsDate, item.submitterName);
    if (!key)
        return std::nullopt;
    return PlainMessage{DecryptMessage(item.text, *key), DecryptMessage(item.link, *key)};
}

bool IsAcceptedByManager(const NewsItem& item)
{
    // Only the length is tested, so any 23 bytes pass, whether or not they form a date.
    return item.newsDate.size() == kLongTimestampLength;
}

bool IsPopupForManager(const NewsItem& item)
{
    return item.popup == "yes";
}

bool IsPopupForTicker(const NewsItem& item)
{
    return !item.popup.empty() && item.popup != "no";
}

TimeWindow TickerTimeWindow(const NewsItem& item, std::string_view nowCompact)
{
    const std::optional<std::uint64_t> now = CompactTimestampNumber(nowCompact);
    const std::optional<std::uint64_t> show =
        item.showDate.empty() ? now : CompactTimestampNumber(item.showDate);
    // An empty expiry becomes 0, which lies before any real time, so the item ends up NotCurrent
    // rather than Unreadable. A stored expiry is in the long form and has to be shortened before
    // it can be compared with the other two.
    const std::optional<std::uint64_t> expiry =
        item.expiredDate.empty() ? std::optional<std::uint64_t>(0)
                                 : CompactTimestampNumber(CompactFromLong(item.expiredDate));
    if (!now || !show || !expiry)
        return TimeWindow::Unreadable;
    // With now at 50, a window from 50 to 50 is Current, while an expiry of 49 or a start of 51 is
    // not.
    return (*expiry >= *now && *show <= *now) ? TimeWindow::Current : TimeWindow::NotCurrent;
}

bool WriteLastUpdate(const std::filesystem::path& newsFolder, std::string_view nowCompact)
{
    std::error_code error;
    const Folder folder = Folder::Open(newsFolder, error);
    if (error)
        return false;
    const std::string name(kLastUpdateFileName);
    std::optional<std::string> text = folder.Read(name, kMaxNewsItemFileSize, error);
    // Missing, a link (replaced, never followed) or too large to edit at every save: a fresh
    // marker. Anything else at that name (a pipe, a folder) is not ours to replace.
    if (!text && error != std::errc::no_such_file_or_directory &&
        error != std::errc::too_many_symbolic_link_levels && error != std::errc::file_too_large)
        return false;
    // After a tolerated read failure this starts from an empty text, so a status line in the old
    // marker is lost. After a successful read only the date changes.
    IniDocument document(text.value_or(std::string()));
    // Replace gives a result that tests true on failure, hence the negation.
    return document.Set(kInfo, "date", nowCompact) && !folder.Replace(name, document.Text());
}

std::string ReadFolderStatus(const std::filesystem::path& cachedFolder)
{
    return ReadIniValue(cachedFolder / kLastUpdateFileName, kInfo, "status", "OFFLINE");
}

bool WriteFolderStatus(const std::filesystem::path& cachedFolder, bool online)
{
    // WriteIniValue takes the value before the key, the reverse of Set. Both are string views, so
    // swapping them would go unnoticed by the compiler.
    return WriteIniValue(cachedFolder / kLastUpdateFileName, kInfo, StatusText(online), "status");
}

std::string WithFolderStatus(std::string_view lastUpdateText, bool online)
{
    IniDocument document(lastUpdateText);
    // Set refuses only line breaks, and these are fixed strings without any, so its result is not
    // needed.
    document.Set(kInfo, "status", StatusText(online));
    return document.Text();
}

} // namespace veltrune
