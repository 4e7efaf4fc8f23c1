// Cache subfolder names made from display names: plain names kept, the rest made into one safe
// entry name, never two names on one folder.
#include "ticker/collection/cacheFolderName.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using veltrune::NewsFolder;
using veltrune::ticker::CacheFolderName;
using veltrune::ticker::CacheFolderNames;
using veltrune::ticker::kMaxPlainCacheNameLength;

namespace {

bool IsSafeEntryName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.front() == '.' || name.size() > 255)
        return false;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || b < 0x20 || b == 0x7F)
            return false;
    }
    return true;
}

TEST(CacheFolderName, KeepsPlainNamesAndEscapesTheRest)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Main", "Main"},
        {"Dir No.3", "Dir No.3"},
        {"Nachrichten f\xC3\xBCr alle", "Nachrichten f\xC3\xBCr alle"},
        {"What's new?", "What's new?"},
        {"a.b.", "a.b."},
        {"~home", "~home"},
        {"IT/Ops", "IT%2FOps"},
        {"..", "%2E."},
        {".", "%2E"},
        {".hidden", "%2Ehidden"},
        {"..\\x", "%2E.%5Cx"},
        {"50% off", "50%25 off"},
        {"tab\there", "tab%09here"},
        {std::string("nul\0byte", 8), "nul%00byte"},
        {"del\x7F", "del%7F"},
        {std::string(kMaxPlainCacheNameLength, 'n'), std::string(kMaxPlainCacheNameLength, 'n')},
        {"", ""},
    };
    for (const auto& [name, folder] : cases)
        EXPECT_EQ(CacheFolderName(name), folder) << name;
}

TEST(CacheFolderName, ShortensLongNamesWithAHashOfTheWholeName)
{
    const std::string longName(300, 'n');
    const std::string folder = CacheFolderName(longName);
    EXPECT_TRUE(IsSafeEntryName(folder));
    EXPECT_GT(folder.size(), kMaxPlainCacheNameLength);
    EXPECT_EQ(folder.substr(0, 100), longName.substr(0, 100));
    EXPECT_EQ(folder[folder.size() - 17], '~');
    EXPECT_EQ(CacheFolderName(longName), folder) << "the same name gives the same folder";

    // Long names alike up to their last byte, one just over the length that is kept, and
    // names whose cut would fall inside an escape or a UTF-8 character.
    std::map<std::string, std::string> seen;
    std::vector<std::string> names = {longName, longName + "x",
                                      std::string(kMaxPlainCacheNameLength + 1, 'n'),
                                      std::string(kMaxPlainCacheNameLength - 2, 'n') + "/"};
    for (int shift = 0; shift < 4; ++shift) {
        names.push_back(std::string(170 + shift, 'u') + std::string(40, '/'));
        std::string umlauts(170 + shift, 'u');
        for (int i = 0; i < 30; ++i)
            umlauts += "\xE2\x82\xAC";
        names.push_back(umlauts);
    }
    for (const std::string& name : names) {
        const std::string shortened = CacheFolderName(name);
        EXPECT_TRUE(IsSafeEntryName(shortened)) << shortened;
        const std::size_t escape = shortened.rfind('%');
        EXPECT_TRUE(escape == std::string::npos || escape + 3 <= shortened.size() - 17)
            << shortened;
        EXPECT_TRUE(seen.emplace(shortened, name).second) << name;
    }
}

// Every name of up to five characters from the characters that are escaped or take part in
// escapes: each gets a safe folder of its own.
TEST(CacheFolderName, NoTwoNamesShareAFolder)
{
    const std::string alphabet = std::string("./\\%2Fa~") + '\n';
    std::map<std::string, std::string> seen;
    std::vector<std::string> names = {""};
    for (std::size_t length = 1; length <= 5; ++length) {
        std::vector<std::string> longer;
        for (const std::string& stem : names) {
            if (stem.size() + 1 != length)
                continue;
            for (const char c : alphabet)
                longer.push_back(stem + c);
        }
        names.insert(names.end(), longer.begin(), longer.end());
    }
    for (const std::string& name : names) {
        if (name.empty())
            continue;
        const std::string folder = CacheFolderName(name);
        ASSERT_TRUE(IsSafeEntryName(folder)) << name << " -> " << folder;
        const auto [it, fresh] = seen.emplace(folder, name);
        ASSERT_TRUE(fresh) << "\"" << name << "\" and \"" << it->second << "\" -> " << folder;
    }
}

// Folders that share a display name get subfolders of their own, which no display name has;
// the same folder named twice gets one.
TEST(CacheFolderName, FoldersNamedAlikeGetSubfoldersOfTheirOwn)
{
    const std::vector<NewsFolder> folders = {
        {"Main", "/srv/a"}, {"Main", "/srv/b"},   {"Main%#2", "/srv/c"},
        {"Main", "/srv/a"}, {"Main", "/srv/d"},   {"", "/srv/e"},
        {"", "/srv/f"},     {"IT/Ops", "/srv/g"}, {"IT/Ops", "/srv/h"}};
    EXPECT_EQ(CacheFolderNames(folders),
              (std::vector<std::string>{"Main", "Main%#2", "Main%25#2", "", "Main%#4", "", "",
                                        "IT%2FOps", "IT%2FOps%#2"}));
}

} // namespace
