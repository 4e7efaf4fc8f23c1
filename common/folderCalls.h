// What the folder reads and the folder writes share: errors as error codes, the one check of an
// entry name, and the size of a copy step. Used by fileAccess.cpp and fileWrites.cpp only.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace veltrune::detail {

inline constexpr std::size_t kCopyChunk = 64 * 1024;

inline std::error_code LastError()
{
    return {errno, std::generic_category()};
}

inline std::error_code Error(std::errc code)
{
    return std::make_error_code(code);
}

// One entry name: never a path, never the folder itself or its parent.
inline bool IsEntryName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

} // namespace veltrune::detail
