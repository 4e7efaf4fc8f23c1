// News item files and the change marker of a news folder.
#pragma once

#include "common/iniFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace veltrune {

inline constexpr std::string_view kLastUpdateFileName = "lastupdate.txt";
// What a long timestamp in `newsDate` must measure for the manager to list the file.
inline constexpr std::size_t kLongTimestampLength = 23;
// No item file that the manager writes comes near this size: it holds nine keys, and readers
// keep at most 2047 bytes of each value. A larger file is damaged and is skipped unread, since
// reading it whole would cost its size in time and several times that in memory at every
// reload. The same bound holds for lastupdate.txt, which holds one or two keys.
inline constexpr std::size_t kMaxNewsItemFileSize = 1024 * 1024;

// The values of one news item file as stored (empty where a key is missing).
struct NewsItem
{
    std::string newsDate; // long timestamp of the last save
    std::string showDate; // compact timestamp
    std::string priority; // "1" .. "5"
    std::string submitterName;
    std::string expiredDate; // long timestamp
    std::string popup;       // "yes" or "no"
    std::string text;        // enciphered when encryption is "1"
    std::string link;
    std::string encryption;

    friend bool operator==(const NewsItem&, const NewsItem&) = default;
};

NewsItem ReadNewsItem(const IniDocument& document);
// Empty when the file cannot be read or is larger than kMaxNewsItemFileSize.
std::optional<NewsItem> LoadNewsItem(const std::filesystem::path& file);

// The whole file, keys in their usual order; empty when a value holds a line break.
std::optional<std::string> NewsItemFileText(const NewsItem& item);

// Writes NewsItemFileText with one atomic replace, so a ticker copying the folder never takes a
// half-written item. False when the write failed or a value holds a line break.
bool WriteNewsItem(const std::filesystem::path& file, const NewsItem& item);

// Writes a new item file as WriteNewsItem does, but only while no entry is called `file`: fails
// with EEXIST when one is, however close another writer came (Folder::Create).
std::error_code CreateNewsItem(const std::filesystem::path& file, const NewsItem& item);

// Sets the nine keys of an existing item file in one atomic replace and keeps everything else:
// other lines, sections, comments and the key order stay byte for byte, and so does the line
// of a key whose stored value already reads as the new one. A missing file is written whole.
// False when the write failed or a value holds a line break.
bool UpdateNewsItem(const std::filesystem::path& file, const NewsItem& item);

// The item with text and link enciphered under its own key and encryption "1"; empty when
// `newsDate` gives no key.
std::optional<NewsItem> EncipheredNewsItem(NewsItem plain);

struct PlainMessage
{
    std::string text;
    std::string link;
};

// Text and link as readers show them: deciphered under the item key when encryption is
// exactly "1", otherwise as stored. Empty when they are enciphered and no key can be formed.
std::optional<PlainMessage> ReadPlainMessage(const NewsItem& item);

// The manager lists a file only when its `newsDate` has the length of a long timestamp.
bool IsAcceptedByManager(const NewsItem& item);
// The manager shows "yes" only for exactly "yes"; the ticker announces anything but "no".
bool IsPopupForManager(const NewsItem& item);
bool IsPopupForTicker(const NewsItem& item);

enum class TimeWindow
{
    Current,
    NotCurrent,
    Unreadable
};

// The ticker's test: shown from `showDate` (default: now) up to `expiredDate` (default: never
// shown), both ends included, comparing the compact forms as numbers. Unreadable when either
// is not a number.
TimeWindow TickerTimeWindow(const NewsItem& item, std::string_view nowCompact);

// The change marker: the manager writes `date` after every add and edit, keeping the other lines
// of the file. A marker larger than kMaxNewsItemFileSize is not read: it is replaced by a fresh
// one holding only the date. False when the marker was not written, also when something other
// than a regular file or a link stands at its name.
bool WriteLastUpdate(const std::filesystem::path& newsFolder, std::string_view nowCompact);
// The status a ticker wrote into its cached copy; "OFFLINE" when there is none.
std::string ReadFolderStatus(const std::filesystem::path& cachedFolder);
bool WriteFolderStatus(const std::filesystem::path& cachedFolder, bool online);
// The text of a lastupdate.txt with the status set, every other line kept.
std::string WithFolderStatus(std::string_view lastUpdateText, bool online);

} // namespace veltrune
