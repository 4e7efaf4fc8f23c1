// The ticker's settings in two layers: configTicker.ini beside the program holds the
// administrator's defaults, and each user's own configTicker.ini overrides it key by key and
// takes every write the ticker makes.
#pragma once

#include "common/iniFile.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace veltrune::ticker {

struct tConfigSet;

inline constexpr std::string_view kTickerIniName = "configTicker.ini";

// The folder of each user's own settings and separator picture: $XDG_CONFIG_HOME/veltrune, else
// ~/.config/veltrune. Created by the first write, not here.
std::filesystem::path UserSettingsFolder();

// Both layers, each file read once. A key the user's file leaves out or leaves empty falls back
// to the administrator's value, so a default changed later still reaches that user.
class TickerSettingsLayers
{
public:
    TickerSettingsLayers(const std::filesystem::path& adminFile,
                         const std::filesystem::path& userFile);

    // The user's value, else the administrator's, else `fallback`.
    std::string Value(std::string_view section, std::string_view key,
                      std::string_view fallback) const;

private:
    IniDocument admin_;
    IniDocument user_;
};

class TickerSettingsFiles
{
public:
    TickerSettingsFiles(std::filesystem::path adminFile, std::filesystem::path userFile);
    // The pair a loaded configuration names: tickerIniFile and userTickerIniFile.
    explicit TickerSettingsFiles(const tConfigSet& config);

    const std::filesystem::path& AdminFile() const { return adminFile_; }
    const std::filesystem::path& UserFile() const { return userFile_; }

    TickerSettingsLayers Load() const;

    // One value through both layers; a missing or empty value gives the default.
    std::string ReadIniValue(std::string_view section, std::string_view key,
                             std::string_view fallback) const;
    // Writes one value to the user's file, creating its folder; false when the write failed.
    // The administrator's file is never written, whoever runs the ticker.
    bool WriteIniValue(std::string_view section, std::string_view value,
                       std::string_view key) const;

private:
    std::filesystem::path adminFile_;
    std::filesystem::path userFile_;
};

} // namespace veltrune::ticker
