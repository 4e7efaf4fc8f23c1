// Lines of the small text records this system keeps beside files (what a desk trusts of its
// cache, the change journal of a news folder): fields apart by tabs, numbers in decimal, times
// as two fields of seconds and nanoseconds.
#pragma once

#include <algorithm>
#include <charconv>
#include <ctime>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace veltrune::record {

// Text that one field can hold: no tab and no line break.
inline bool FitsInAField(std::string_view text)
{
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
}

inline std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

template <typename Number> bool ParseNumber(std::string_view field, Number& value)
{
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return !field.empty() && error == std::errc() && end == field.data() + field.size();
}

inline void AppendNumber(std::string& out, long long value)
{
    out += '\t';
    out += std::to_string(value);
}

inline void AppendTime(std::string& out, const timespec& t)
{
    AppendNumber(out, t.tv_sec);
    AppendNumber(out, t.tv_nsec);
}

// The time in fields `at` and `at + 1`.
inline bool ParseTime(const std::vector<std::string_view>& fields, std::size_t at, timespec& t)
{
    long long seconds = 0;
    long nanoseconds = 0;
    if (at + 1 >= fields.size() || !ParseNumber(fields[at], seconds) ||
        !ParseNumber(fields[at + 1], nanoseconds) || nanoseconds < 0 || nanoseconds > 999'999'999)
        return false;
    t = {static_cast<time_t>(seconds), nanoseconds};
    return true;
}

} // namespace veltrune::record
