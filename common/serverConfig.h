// configServer.ini: the ten news folder slots and the shared configuration folder, and the
// links.ini and backcolor.ini files that live in that folder.
#pragma once

#include "common/iniLayers.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace veltrune {

inline constexpr int kNewsFolderSlots = 10;
inline constexpr std::string_view kServerIniName = "configServer.ini";

// configServer.ini as every program reads it: the shipped file beside the program, then the
// administrator's in `adminFolder`, which overrides it key by key. The functions below take it,
// or one file read alone.
IniLayers ReadServerConfig(const std::filesystem::path& programFolder,
                           const std::filesystem::path& adminFolder);

// The ticker's view: every slot with a path, in slot order, numbered without gaps; a slot
// without a name is called "Dir No." and its number.
struct NewsFolder
{
    std::string name;
    std::string path;
};
std::vector<NewsFolder> TickerFolderList(const IniLayers& serverConfig);
std::vector<NewsFolder> TickerFolderList(const std::filesystem::path& serverIni);

// The manager's view: "N. name" for every slot with a path. Whether its folder exists is for the
// manager to find out apart, since asking a share may wait for as long as the share hangs.
struct SlotEntry
{
    int slot = 0;
    std::string text;
    std::string path;
};
std::vector<SlotEntry> ManagerFolderList(const IniLayers& serverConfig);
std::vector<SlotEntry> ManagerFolderList(const std::filesystem::path& serverIni);

std::string ReadConnectionName(const IniLayers& serverConfig);
std::string ReadConnectionName(const std::filesystem::path& serverIni);
std::string ReadConfigurationFolder(const IniLayers& serverConfig);
std::string ReadConfigurationFolder(const std::filesystem::path& serverIni);

// Files of the configuration folder. The folder is used as written; an empty folder names
// the file system root, as a path without a folder part always has.
std::filesystem::path LinksFile(const std::string& configurationFolder);
std::filesystem::path BackColorFile(const std::string& configurationFolder);

struct LinkEntry
{
    std::string name; // menu caption, "/" separates menu levels
    std::string url;

    friend bool operator==(const LinkEntry&, const LinkEntry&) = default;
};

inline constexpr int kMaxLinkNumber = 255;
// The largest links.ini that is read: 255 links whose names and addresses are as long as a
// reader takes a value (2047 bytes) need a little over 1 MB. A larger file is not read at all,
// so that a damaged one costs neither time nor memory at every reload.
inline constexpr std::size_t kMaxLinksFileSize = 2 * 1024 * 1024;

// Every linkNameN (N = 1 .. 255) that is not empty, gaps skipped, in number order. None when
// the file is missing, unreadable or larger than kMaxLinksFileSize; `failure`, when given,
// then tells why (and is cleared after a successful read).
std::vector<LinkEntry> ReadLinkList(const std::filesystem::path& linksFile,
                                    std::error_code* failure = nullptr);
// Rewrites the whole file numbered 1, 2, 3 ... with one atomic replace. False when the file
// was not written (including a name or address with a line break, or more than 255 entries).
bool WriteLinkList(const std::filesystem::path& linksFile, const std::vector<LinkEntry>& links);
// The eight sample entries of a new links.ini.
std::vector<LinkEntry> DefaultLinkList();

// The raw `backcolor` value, "0" when missing or empty.
std::string ReadBackColorValue(const std::filesystem::path& backColorFile);
// The colour mode as a number; empty when the value is not a whole number.
std::optional<int> ReadBackColorMode(const std::filesystem::path& backColorFile);

} // namespace veltrune
