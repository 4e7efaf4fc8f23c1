// Cache subfolder names.
#include "ticker/collection/cacheFolderName.h"

#include <algorithm>
#include <cstdint>

namespace veltrune::ticker {

namespace {

// Bytes of the encoded name that a shortened name keeps before "~" and the hash: with the
// 17 bytes of those, a little over 190 in all, well inside the 255 a file name may hold.
constexpr std::size_t kShortenedPrefixLength = 176;

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

bool NeedsEscape(unsigned char c, bool first)
{
    return c == '/' || c == '\\' || c == '%' || c < 0x20 || c == 0x7F || (first && c == '.');
}

// FNV-1a: stable across builds and platforms, unlike std::hash.
std::uint64_t NameHash(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// Where to cut `encoded` near `length` so that neither an escape nor a UTF-8 character is split.
std::size_t CutPoint(std::string_view encoded, std::size_t length)
{
    std::size_t cut = std::min(length, encoded.size());
    const std::size_t escape = encoded.substr(0, cut).rfind('%');
    if (escape != std::string_view::npos && escape + 3 > cut)
        cut = escape;
    std::size_t lead = cut;
    while (lead > 0 && cut - lead < 3 &&
           (static_cast<unsigned char>(encoded[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead > 0) {
        const unsigned char b = static_cast<unsigned char>(encoded[lead - 1]);
        const std::size_t width = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (width > 1 && width != cut - lead + 1)
            cut = lead - 1;
    }
    return cut;
}

} // namespace

std::string CacheFolderName(std::string_view displayName)
{
    std::string encoded;
    encoded.reserve(displayName.size());
    for (std::size_t i = 0; i < displayName.size(); ++i) {
        const auto c = static_cast<unsigned char>(displayName[i]);
        if (NeedsEscape(c, i == 0)) {
            encoded.push_back('%');
            encoded.push_back(kHexDigits[c >> 4]);
            encoded.push_back(kHexDigits[c & 0x0F]);
        } else {
            encoded.push_back(static_cast<char>(c));
        }
    }
    if (encoded.size() <= kMaxPlainCacheNameLength)
        return encoded;

    std::string shortened = encoded.substr(0, CutPoint(encoded, kShortenedPrefixLength));
    shortened.push_back('~');
    const std::uint64_t hash = NameHash(displayName);
    for (int shift = 60; shift >= 0; shift -= 4)
        shortened.push_back(kHexDigits[(hash >> shift) & 0x0F]);
    return shortened;
}

std::vector<std::string> CacheFolderNames(const std::vector<NewsFolder>& folders)
{
    std::vector<std::string> names;
    names.reserve(folders.size());
    for (std::size_t j = 0; j < folders.size(); ++j) {
        std::string name = CacheFolderName(folders[j].name);
        int alike = 1;
        bool samePath = false;
        for (std::size_t k = 0; k < j; ++k) {
            if (folders[k].name == folders[j].name) {
                ++alike;
                samePath = samePath || folders[k].path == folders[j].path;
            }
        }
        if (samePath)
            name.clear();
        else if (alike > 1 && !name.empty())
            name += "%#" + std::to_string(alike);
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace veltrune::ticker
