// The ticker's settings in layers, lowest first: configTicker.ini beside the program (the shipped
// defaults), the administrator's configTicker.ini, each user's own, and the administrator's
// mandatory/configTicker.ini, whose keys no user can change. Each file overrides the ones below
// it key by key; every write the ticker makes goes to the user's file.
#pragma once

#include "common/iniLayers.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace veltrune::ticker {

struct tConfigSet;

inline constexpr std::string_view kTickerIniName = "configTicker.ini";

// The folder of each user's own settings and separator picture: $XDG_CONFIG_HOME/veltrune, else
// ~/.config/veltrune. Created by the first write, not here.
std::filesystem::path UserSettingsFolder();

class TickerSettingsFiles;

// Who a settings file belongs to, lowest layer first.
enum class SettingsLayer
{
    Shipped,       // beside the program; every upgrade replaces it
    Administrator, // the administrator's folder
    User,          // the user's own settings folder
    Mandatory,     // the administrator's mandatory/ folder
};

// "shipped", "administrator", "user" or "mandatory".
std::string_view LayerName(SettingsLayer layer);

// One settings file looked at while loading, and what came of it.
struct SettingsFile
{
    std::string_view name; // kTickerIniName or configServer.ini
    SettingsLayer layer;
    LayerFile looked;
};

// The layers, each file read once. A key the user's file leaves out or leaves empty falls back
// to the defaults, so a default changed later still reaches that user.
class TickerSettingsLayers
{
public:
    // `withUserFile` false reads the layers as they are for a user without a file of their own.
    explicit TickerSettingsLayers(const TickerSettingsFiles& files, bool withUserFile = true);

    // The mandatory value, else the user's, else the administrator's, else the shipped one,
    // else `fallback`. While the mandatory file cannot be read, which keys it fixes is unknown:
    // the user's file then counts for none of them.
    std::string Value(std::string_view section, std::string_view key,
                      std::string_view fallback) const;
    // True when the mandatory file sets the key: a user's value for it is ignored. True for
    // every key while the mandatory file cannot be read.
    bool IsFixed(std::string_view section, std::string_view key) const;
    bool MandatoryUnreadable() const;

    // True when the shipped or the administrator's file was read; where they were looked for.
    bool DefaultsFound() const { return defaults_.AnyRead(); }
    const std::vector<LayerFile>& DefaultFiles() const { return defaults_.Files(); }
    // Every file looked at, in layer order.
    const std::vector<SettingsFile>& Files() const { return files_; }

private:
    std::vector<SettingsFile> files_;
    IniLayers defaults_;
    IniLayers user_;
    IniLayers mandatory_;
};

class TickerSettingsFiles
{
public:
    TickerSettingsFiles(const std::filesystem::path& programFolder,
                        const std::filesystem::path& adminFolder,
                        const std::filesystem::path& userFolder);
    // The folders a loaded configuration names.
    explicit TickerSettingsFiles(const tConfigSet& config);

    const std::filesystem::path& ShippedFile() const { return shippedFile_; }
    const std::filesystem::path& AdminFile() const { return adminFile_; }
    const std::filesystem::path& UserFile() const { return userFile_; }
    const std::filesystem::path& MandatoryFile() const { return mandatoryFile_; }

    TickerSettingsLayers Load() const;
    // The layers without the user's file: what "Set Default" gives back.
    TickerSettingsLayers LoadDefaults() const;

    // One value through the layers; a missing or empty value gives the default.
    std::string ReadIniValue(std::string_view section, std::string_view key,
                             std::string_view fallback) const;
    // Writes one value to the user's file, creating its folder; false, after saying why on
    // standard error, when the write failed. The administrator's files are never written,
    // whoever runs the ticker.
    bool WriteIniValue(std::string_view section, std::string_view value,
                       std::string_view key) const;
    // Removes one key from the user's file, so that the layers below show through again. True
    // when the key is not there (or there is no file) afterwards.
    bool RemoveIniValue(std::string_view section, std::string_view key) const;

private:
    std::filesystem::path shippedFile_;
    std::filesystem::path adminFile_;
    std::filesystem::path userFile_;
    std::filesystem::path mandatoryFile_;
};

// Says on standard error that a file of the user's settings could not be written, and why.
void ReportWriteFailure(const std::filesystem::path& file, const std::string& why);

// Writes one key of configTicker.ini to the user's file, unless the administrator has fixed it
// (then nothing is written and the result is true). False when the write failed.
bool WriteSetting(const tConfigSet& config, std::string_view key, std::string_view value);
// Removes one key of configTicker.ini from the user's file, so that the defaults show through,
// unless the administrator has fixed it. False when the file could not be rewritten.
bool RemoveSetting(const tConfigSet& config, std::string_view key);

} // namespace veltrune::ticker
