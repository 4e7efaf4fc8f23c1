// The two text forms of a local date and time, and the replaceable clock that supplies "now".
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrune {

struct LocalDateTime
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// The local date and time of a moment, with milliseconds.
LocalDateTime ToLocalDateTime(std::chrono::system_clock::time_point when);

// "yyyyMMddhhmmsszzz", 17 digits.
std::string CompactTimestamp(const LocalDateTime& t);
// "yyyy-MM-dd|hh:mm:ss:zzz", 23 characters.
std::string LongTimestamp(const LocalDateTime& t);

// Conversions by character position; separators are never checked. Missing positions of a
// short input come out empty, so a damaged value never reads outside the text.
std::string ExpandTimestamp(std::string_view compact); // compact to long
std::string CompactFromLong(std::string_view longForm);

// Reads a compact timestamp (only its first 17 characters) as a decimal number; empty when
// those characters are not all digits.
std::optional<std::uint64_t> CompactTimestampNumber(std::string_view compact);

// Fields of a compact timestamp, or empty when it does not hold a valid date and time.
std::optional<LocalDateTime> ParseCompactTimestamp(std::string_view compact);
std::optional<LocalDateTime> ParseLongTimestamp(std::string_view longForm);

// The moment of a local date and time. Digits that a zone skips (a spring-forward gap) or
// repeats (the autumn hour) have no moment of their own: the C library picks one, as mktime
// does with no daylight-saving hint.
std::chrono::system_clock::time_point FromLocalDateTime(const LocalDateTime& t);

class Clock
{
public:
    virtual ~Clock() = default;
    // Local date and time with milliseconds: what the news store compares.
    virtual LocalDateTime now() const = 0;
    // The same moment on the real time line, for spans of real time ("in thirty minutes"),
    // which the wall clock's digits cannot give around a daylight-saving change.
    virtual std::chrono::system_clock::time_point instant() const = 0;
};

class SystemClock final : public Clock
{
public:
    LocalDateTime now() const override;
    std::chrono::system_clock::time_point instant() const override;
};

// The process-wide clock: the system clock unless a test replaced it
// (ScopedReplacement<const Clock>).
const Clock& CurrentClock();

} // namespace veltrune
