// Saving news items.
#include "manager/newsWriter.h"

#include "common/fileAccess.h"
#include "common/iniFile.h"
#include "common/newsItem.h"
#include "manager/saveLeftovers.h"

#include <chrono>

namespace veltrune::manager {

namespace {

// Enough for every millisecond of a second; names are never taken that densely.
constexpr int kMaxNameAttempts = 1000;

// Maps index 0 .. 4 to "1" .. "5". An unchosen priority (-1) would become "0", so
// ValidationMessage must have passed first.
std::string PriorityText(int index)
{
    return std::to_string(index + 1);
}

} // namespace

// The link may be empty, and an expiry in the past is no failure here; ExpiredOnSave tests that
// separately.
std::string ValidationMessage(const NewsDraft& draft)
{
    if (draft.submitter.empty())
        return "Please submitter name...";
    if (draft.priorityIndex < 0 || draft.priorityIndex > 4)
        return "Please choose news Priority...";
    if (draft.message.empty())
        return "Please enter news message...";
    return {};
}

bool ExpiredOnSave(const NewsDraft& draft, const LocalDateTime& now, bool newItem)
{
    LocalDateTime expiry = draft.expiry;
    // Has to match what SaveNew stores. At 10:00:05.700 a picked expiry of 10:00:05 becomes
    // 10:00:05.700, which is not after now and counts as expired; 10:00:06 becomes 10:00:06.700
    // and does not.
    if (newItem)
        expiry.millisecond = now.millisecond;
    // Both are 17 digits, so text order is time order.
    return CompactTimestamp(expiry) <= CompactTimestamp(now);
}

std::string JoinLines(std::string_view text)
{
    std::string joined;
    joined.reserve(text.size());
    for (char c : text) {
        if (c != '\r' && c != '\n')
            joined.push_back(c);
    }
    return joined;
}

std::string ValueAsReadBack(std::string_view value)
{
    // Breaks go first, because a line break inside the value would end its line in the profile
    // text.
    std::string current = JoinLines(value);
    for (;;) {
        IniDocument written;
        written.Set("s", "k", current);
        // Each pass writes and parses the value once, until a pass changes nothing. For example,
        // ""x"" reads back as "x", then as x, and the next pass returns x.
        std::string readBack = IniDocument(written.Text()).Find("s", "k").value_or("");
        if (readBack == current)
            return current;
        current = std::move(readBack);
    }
}

LocalDateTime NextMillisecond(const LocalDateTime& t)
{
    using namespace std::chrono;
    const sys_days day = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                        std::chrono::day{static_cast<unsigned>(t.day)}};
    // A millisecond of 1000 is fine here, since the sum is a plain time point: 23:59:59.999
    // carries into 00:00:00.000 of the next day, and into the next month or year where needed.
    const sys_time<milliseconds> moment = day + hours{t.hour} + minutes{t.minute} +
                                          seconds{t.second} + milliseconds{t.millisecond + 1};
    const sys_days nextDay = floor<days>(moment);
    const year_month_day date{nextDay};
    const hh_mm_ss time{moment - nextDay};
    return LocalDateTime{static_cast<int>(date.year()),
                         static_cast<int>(static_cast<unsigned>(date.month())),
                         static_cast<int>(static_cast<unsigned>(date.day())),
                         static_cast<int>(time.hours().count()),
                         static_cast<int>(time.minutes().count()),
                         static_cast<int>(time.seconds().count()),
                         static_cast<int>(time.subseconds().count())};
}

// Only a taken name leads to another attempt; success or any other failure returns at once. If the
// names ending in .998 and .999 are taken, the item is named and dated .000 of the next second,
// while its expiry keeps the 998 of the first moment.
NewsWriter::Saved NewsWriter::SaveNew(const NewsDraft& draft, LocalDateTime now) const
{
    // The expiry's milliseconds are not chosen in the dialog; they come from the moment of
    // the save.
    const int expiryMillisecond = now.millisecond;
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        bool nameTaken = false;
        Saved saved = Write(CompactTimestamp(now) + ".txt", draft, now, expiryMillisecond,
                            std::nullopt, &nameTaken);
        if (!nameTaken)
            return saved;
        // The name and the item's newsDate go together: the next millisecond gives both.
        now = NextMillisecond(now);
    }
    // Every attempt met a taken name. The empty result has `written` false and no file name, which
    // ReadBack reports as NotSaved.
    return {};
}

NewsWriter::Saved NewsWriter::Update(const std::string& fileName, const NewsDraft& draft,
                                     LocalDateTime now, const NewsEntry* opened) const
{
    if (opened && ChangedSince(*opened, fileName)) {
        Saved refused;
        refused.fileName = fileName;
        refused.changedByOthers = true;
        return refused;
    }
    // Unlike SaveNew, the expiry keeps the draft's own milliseconds, so an expiry left alone still
    // equals the stored one. If the file cannot be loaded, Write gets no stored item and writes a
    // whole new file.
    return Write(fileName, draft, now, draft.expiry.millisecond, LoadNewsItem(folder_ / fileName));
}

bool NewsWriter::ChangedSince(const NewsEntry& opened, const std::string& fileName) const
{
    std::error_code error;
    // ListedEntry gives no value for a deleted or unreadable item, which differs from `opened` and
    // so counts as changed. Otherwise all fields are compared, including the deciphered message
    // and link.
    return std::filesystem::is_directory(folder_, error) &&
           ListedEntry(folder_, fileName) != opened;
}

NewsWriter::Saved NewsWriter::Write(const std::string& fileName, const NewsDraft& draft,
                                    LocalDateTime now, int expiryMillisecond,
                                    const std::optional<NewsItem>& stored, bool* nameTaken) const
{
    LocalDateTime expiry = draft.expiry;
    expiry.millisecond = expiryMillisecond;

    NewsItem item;
    item.newsDate = LongTimestamp(now);
    item.showDate = CompactTimestamp(draft.show);
    item.priority = PriorityText(draft.priorityIndex);
    // The submitter is stored in the form readers will get back, because the item key has to come
    // from that form.
    item.submitterName = ValueAsReadBack(draft.submitter);
    item.expiredDate = LongTimestamp(expiry);
    item.popup = draft.popup ? "yes" : "no";
    item.text = JoinLines(draft.message);
    item.link = JoinLines(draft.link);
    // A date the user left as it was keeps its stored text: the original programs wrote the
    // time with the separator of their locale, which reads as the same moment.
    if (stored && ParseCompactTimestamp(stored->showDate) == ParseCompactTimestamp(item.showDate))
        item.showDate = stored->showDate;
    if (stored && ParseLongTimestamp(stored->expiredDate) == ParseLongTimestamp(item.expiredDate))
        item.expiredDate = stored->expiredDate;

    Saved saved;
    saved.fileName = fileName;
    // Copied before `item` is moved from below; ReadBack later compares this exact text with the
    // file.
    saved.newsDate = item.newsDate;
    saved.stamp = CompactTimestamp(now);
    const std::optional<NewsItem> enciphered = EncipheredNewsItem(std::move(item));
    if (!enciphered) {
        saved.written = false;
    } else if (nameTaken) {
        const std::error_code error = CreateNewsItem(folder_ / fileName, *enciphered);
        *nameTaken = error == std::errc::file_exists;
        saved.written = !error;
        saved.failure = error;
    } else {
        // An update changes the item's keys inside the existing file, so other content survives.
        saved.written = stored ? UpdateNewsItem(folder_ / fileName, *enciphered)
                               : WriteNewsItem(folder_ / fileName, *enciphered);
    }
    if (saved.written)
        RemoveLeftovers(fileName);
    return saved;
}

void NewsWriter::RemoveLeftovers(const std::string& savedFile) const
{
    std::error_code error;
    const Folder folder = Folder::Open(folder_, error);
    const Folder::Entry saved = folder.Status(savedFile);
    // If the saved file's time cannot be had, no temporary is removed, since there is no server
    // time to judge their age by.
    if (!error && saved.kind == Folder::Kind::File)
        RemoveAbandonedTemporaries(folder_, saved.modified);
}

bool NewsWriter::TouchLastUpdate(const Saved& saved) const
{
    return WriteLastUpdate(folder_, saved.stamp);
}

NewsWriter::Check NewsWriter::ReadBack(const Saved& saved) const
{
    if (!saved.written || saved.fileName.empty())
        return Check::NotSaved;
    const std::optional<NewsItem> stored = LoadNewsItem(folder_ / saved.fileName);
    if (!stored || !IsAcceptedByManager(*stored))
        return Check::NotSaved;
    // newsDate carries the moment of the save and so tells saves apart: a valid item with another
    // date means that someone saved over this one.
    return stored->newsDate == saved.newsDate ? Check::Saved : Check::ChangedByOthers;
}

} // namespace veltrune::manager
