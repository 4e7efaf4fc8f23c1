// configServer.ini, links.ini and backcolor.ini.
#include "common/serverConfig.h"

#include "common/iniFile.h"
#include "common/numbers.h"

namespace veltrune {

namespace {

// Turns the server configuration, link list and back colour files into the lists and values that
// programs use. The server file readers come in pairs: the overload taking a path wraps that file
// in a single layer and calls the overload that does the work, so defaults are the same either
// way. The configuration folder read there is what LinksFile and BackColorFile expect, and their
// paths go to the link and colour functions. Nothing is cached, so a call with a path reads the
// file again.
constexpr std::string_view kDirectories = "directories";
constexpr std::string_view kLinks = "links";

std::string SlotKey(int n, std::string_view what)
{
    // For example, slot 3 and "Path" give "dir3Path".
    return "dir" + std::to_string(n) + std::string(what);
}

IniLayers OneFile(const std::filesystem::path& serverIni)
{
    IniLayers layers;
    layers.Add(serverIni);
    return layers;
}

} // namespace

IniLayers ReadServerConfig(const std::filesystem::path& programFolder,
                           const std::filesystem::path& adminFolder)
{
    IniLayers layers;
    layers.Add(programFolder / kServerIniName);
    layers.Add(adminFolder / kServerIniName);
    return layers;
}

std::vector<NewsFolder> TickerFolderList(const std::filesystem::path& serverIni)
{
    return TickerFolderList(OneFile(serverIni));
}

std::vector<NewsFolder> TickerFolderList(const IniLayers& d)
{
    std::vector<NewsFolder> folders;
    for (int n = 1; n <= kNewsFolderSlots; ++n) {
        std::string path = d.Value(kDirectories, SlotKey(n, "Path"));
        if (path.empty())
            continue;
        // The fallback name uses the slot number, not the position in the list: with paths only in
        // slots 1 and 4 and no names, the second entry is "Dir No.4". Name and path are looked up
        // separately, so they may come from different layers.
        folders.push_back({d.Value(kDirectories, SlotKey(n, "Name"), "Dir No." + std::to_string(n)),
                           std::move(path)});
    }
    return folders;
}

std::vector<SlotEntry> ManagerFolderList(const std::filesystem::path& serverIni)
{
    return ManagerFolderList(OneFile(serverIni));
}

std::vector<SlotEntry> ManagerFolderList(const IniLayers& d)
{
    std::vector<SlotEntry> entries;
    for (int n = 1; n <= kNewsFolderSlots; ++n) {
        std::string path = d.Value(kDirectories, SlotKey(n, "Path"));
        if (path.empty())
            continue;
        // The slot number is stored because gaps make it differ from the list position: slots 2
        // and 5 become entries 0 and 1. A slot without a name shows just its number and dot.
        entries.push_back({n, std::to_string(n) + ". " + d.Value(kDirectories, SlotKey(n, "Name")),
                           std::move(path)});
    }
    return entries;
}

std::string ReadConnectionName(const IniLayers& serverConfig)
{
    return serverConfig.Value(kDirectories, "connection_name", "Unnamed Server");
}

std::string ReadConnectionName(const std::filesystem::path& serverIni)
{
    return ReadConnectionName(OneFile(serverIni));
}

std::string ReadConfigurationFolder(const IniLayers& serverConfig)
{
    return serverConfig.Value(kDirectories, "configuration", "");
}

std::string ReadConfigurationFolder(const std::filesystem::path& serverIni)
{
    return ReadConfigurationFolder(OneFile(serverIni));
}

std::filesystem::path LinksFile(const std::string& configurationFolder)
{
    // Plain string joining is deliberate: an empty folder gives "/links.ini", whereas joining with
    // the path operator would give a name relative to the working directory.
    return configurationFolder + "/links.ini";
}

std::filesystem::path BackColorFile(const std::string& configurationFolder)
{
    return configurationFolder + "/backcolor.ini";
}

std::vector<LinkEntry> ReadLinkList(const std::filesystem::path& linksFile,
                                    std::error_code* failure)
{
    std::vector<LinkEntry> links;
    std::error_code error;
    const std::optional<std::string> text = ReadFileBounded(linksFile, kMaxLinksFileSize, error);
    // Set before the early return, so the caller learns of failure and success alike.
    if (failure)
        *failure = error;
    if (!text)
        return links;
    const IniDocument d(*text);
    for (int n = 1; n <= kMaxLinkNumber; ++n) {
        std::string name = d.Value(kLinks, "linkName" + std::to_string(n));
        // An empty name drops the entry, but an empty address does not: such a link is returned
        // with an empty url.
        if (!name.empty())
            links.push_back({std::move(name), d.Value(kLinks, "linkURL" + std::to_string(n))});
    }
    return links;
}

bool WriteLinkList(const std::filesystem::path& linksFile, const std::vector<LinkEntry>& links)
{
    // ReadLinkList stops at this number, so entries beyond it would be saved but never read back.
    if (links.size() > static_cast<std::size_t>(kMaxLinkNumber))
        return false;
    // Starting from an empty document drops whatever the old file held. A refused entry returns
    // before Save, which leaves the old file in place.
    IniDocument d;
    int n = 0;
    for (const LinkEntry& link : links) {
        ++n;
        if (!d.Set(kLinks, "linkName" + std::to_string(n), link.name) ||
            !d.Set(kLinks, "linkURL" + std::to_string(n), link.url)) {
            return false;
        }
    }
    return d.Save(linksFile);
}

std::vector<LinkEntry> DefaultLinkList()
{
    return {
        {"Example Web", "https://www.example.com/"},
        {"Example Web 2", "https://www.example.org/"},
        {"Example Web 3", "https://www.example.net/"},
        {"Company Web\\Example 1", "https://www.example.com/news/"},
        {"Company Web\\Example 2", "https://intranet.example.org/"},
        {"Template/Example form", "smb://fileserver.example.com/FORM/example_form.doc"},
        {"Template/Example form 2", "smb://fileserver.example.com/FORM/example_form_2.doc"},
        {"Template/Example form 3", "smb://fileserver.example.com/FORM/example_form_3.doc"},
    };
}

std::string ReadBackColorValue(const std::filesystem::path& backColorFile)
{
    return ReadIniValue(backColorFile, "settings", "backcolor", "0");
}

std::optional<int> ReadBackColorMode(const std::filesystem::path& backColorFile)
{
    // A missing or empty value arrives as "0" and gives mode 0, so nullopt means that the file
    // holds a value that does not parse, such as "blue".
    return ParseWholeNumber(ReadBackColorValue(backColorFile));
}

} // namespace veltrune
