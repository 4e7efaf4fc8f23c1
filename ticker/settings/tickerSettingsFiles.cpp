// The ticker's layered settings files.
#include "ticker/settings/tickerSettingsFiles.h"

#include "platform/systemPaths.h"
#include "ticker/settings/dataModule.h"

#include <system_error>

namespace veltrune::ticker {

std::filesystem::path UserSettingsFolder()
{
    return std::filesystem::path(GetUserConfigFolder()) / "veltrune";
}

TickerSettingsLayers::TickerSettingsLayers(const std::filesystem::path& adminFile,
                                           const std::filesystem::path& userFile)
    : admin_(IniDocument::Load(adminFile).value_or(IniDocument())),
      user_(userFile.empty() ? IniDocument() : IniDocument::Load(userFile).value_or(IniDocument()))
{
}

std::string TickerSettingsLayers::Value(std::string_view section, std::string_view key,
                                        std::string_view fallback) const
{
    return user_.Value(section, key, admin_.Value(section, key, fallback));
}

TickerSettingsFiles::TickerSettingsFiles(std::filesystem::path adminFile,
                                         std::filesystem::path userFile)
    : adminFile_(std::move(adminFile)), userFile_(std::move(userFile))
{
}

TickerSettingsFiles::TickerSettingsFiles(const tConfigSet& config)
    : TickerSettingsFiles(config.tickerIniFile, config.userTickerIniFile)
{
}

TickerSettingsLayers TickerSettingsFiles::Load() const
{
    return TickerSettingsLayers(adminFile_, userFile_);
}

std::string TickerSettingsFiles::ReadIniValue(std::string_view section, std::string_view key,
                                              std::string_view fallback) const
{
    return Load().Value(section, key, fallback);
}

bool TickerSettingsFiles::WriteIniValue(std::string_view section, std::string_view value,
                                        std::string_view key) const
{
    if (userFile_.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(userFile_.parent_path(), error);
    return veltrune::WriteIniValue(userFile_, section, value, key);
}

} // namespace veltrune::ticker
