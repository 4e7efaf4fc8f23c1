// Timestamp forms and the system clock.
#include "common/timestamp.h"

#include "common/replaceable.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace veltrune {

namespace {

std::string Field(std::string_view text, std::size_t pos, std::size_t len)
{
    // std::string_view::substr throws when the position lies past the end, so this test turns that
    // case into an empty field. A field that starts inside the text but runs past its end is cut
    // short instead: position 4, length 2 of "20241" gives "1".
    if (pos >= text.size())
        return {};
    return std::string(text.substr(pos, len));
}

std::optional<int> Digits(std::string_view text, std::size_t pos, std::size_t len)
{
    // Unlike Field, a field that is only partly there is refused, not cut short: position 5,
    // length 2 needs at least 7 characters.
    if (pos + len > text.size())
        return std::nullopt;
    int value = 0;
    for (char c : text.substr(pos, len)) {
        // Signs and spaces are refused too, so a result is never negative.
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool IsValid(const LocalDateTime& t)
{
    // Hour, minute and second have no lower bound here because the values come from Digits.
    // Milliseconds need no test at all: three digits cannot exceed 999.
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour <= 23 &&
           t.minute <= 59 && t.second <= 59;
}

std::optional<LocalDateTime> FromFields(std::string_view text, const std::size_t (&pos)[7])
{
    static constexpr std::size_t kLengths[7] = {4, 2, 2, 2, 2, 2, 3};
    int values[7];
    for (int i = 0; i < 7; ++i) {
        const auto v = Digits(text, pos[i], kLengths[i]);
        if (!v)
            return std::nullopt;
        values[i] = *v;
    }
    // The fields are filled by position, so `pos` and kLengths must keep the member order of
    // LocalDateTime.
    LocalDateTime t{values[0], values[1], values[2], values[3], values[4], values[5], values[6]};
    if (!IsValid(t))
        return std::nullopt;
    return t;
}

} // namespace

std::string CompactTimestamp(const LocalDateTime& t)
{
    char buffer[32];
    // Zero padding gives each field its fixed width, which the parsers by position rely on: 5
    // March 2024, 14:07:09.042 becomes "20240305140709042".
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d%03d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return buffer;
}

std::string LongTimestamp(const LocalDateTime& t)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d|%02d:%02d:%02d:%03d", t.year, t.month,
                  t.day, t.hour, t.minute, t.second, t.millisecond);
    return buffer;
}

std::string ExpandTimestamp(std::string_view c)
{
    // "20240305140709042" becomes "2024-03-05|14:07:09:042". The separators are added even where a
    // field came out empty.
    return Field(c, 0, 4) + "-" + Field(c, 4, 2) + "-" + Field(c, 6, 2) + "|" + Field(c, 8, 2) +
           ":" + Field(c, 10, 2) + ":" + Field(c, 12, 2) + ":" + Field(c, 14, 3);
}

std::string CompactFromLong(std::string_view l)
{
    // The offsets step over the separators at 4, 7, 10, 13, 16 and 19.
    return Field(l, 0, 4) + Field(l, 5, 2) + Field(l, 8, 2) + Field(l, 11, 2) + Field(l, 14, 2) +
           Field(l, 17, 2) + Field(l, 20, 3);
}

std::optional<std::uint64_t> CompactTimestampNumber(std::string_view compact)
{
    // Seventeen decimal digits stay below 10^17, so the sum below cannot overflow 64 bits. Shorter
    // input is read as it stands: "2024" gives 2024.
    const std::string_view digits = compact.substr(0, 17);
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

std::optional<LocalDateTime> ParseCompactTimestamp(std::string_view compact)
{
    static constexpr std::size_t kPos[7] = {0, 4, 6, 8, 10, 12, 14};
    return FromFields(compact, kPos);
}

std::optional<LocalDateTime> ParseLongTimestamp(std::string_view longForm)
{
    static constexpr std::size_t kPos[7] = {0, 5, 8, 11, 14, 17, 20};
    return FromFields(longForm, kPos);
}

LocalDateTime ToLocalDateTime(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    // time_t carries whole seconds only, so the milliseconds are taken from the moment itself.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()) % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(ms.count())};
}

std::chrono::system_clock::time_point FromLocalDateTime(const LocalDateTime& t)
{
    std::tm local{};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hour;
    local.tm_min = t.minute;
    local.tm_sec = t.second;
    // -1 lets mktime work out whether daylight saving applies. The 0 left by the initialisation
    // would declare standard time and shift summer times by the daylight-saving offset.
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) +
           std::chrono::milliseconds(t.millisecond);
}

LocalDateTime SystemClock::now() const
{
    return ToLocalDateTime(instant());
}

std::chrono::system_clock::time_point SystemClock::instant() const
{
    return std::chrono::system_clock::now();
}

const Clock& CurrentClock()
{
    // Built once, on the first call, so the reference handed out does not depend on any caller's
    // scope.
    static const SystemClock systemClock;
    return Replaceable<const Clock>::Get(systemClock);
}

} // namespace veltrune
