// The manager's data module: configServer.ini, the shared configuration folder it names, and the
// user name that the add dialog proposes.
#pragma once

#include "common/iniLayers.h"
#include "platform/settingsReport.h"
#include "platform/systemPaths.h"

#include <filesystem>
#include <string>

namespace veltrune::manager {

class Tdm
{
public:
    // `programFolder` is where the shipped configServer.ini lies (the program's own folder in
    // the program, a temporary folder in tests); the administrator's in `adminSettingsFolder`
    // overrides it key by key. A trailing slash is optional.
    explicit Tdm(std::string programFolder,
                 std::string adminSettingsFolder = GetAdminSettingsFolder());

    // Reads configServer.ini. The report's error, when there is one, says where the file was
    // looked for: the program then ends. Its warnings name values that cannot be used.
    SettingsReport Load();

    const std::filesystem::path& programFolder() const { return programFolder_; }
    // configServer.ini as loaded: the news folder slots and the configuration folder.
    const IniLayers& serverConfig() const { return serverConfig_; }
    // The shared configuration folder (links.ini, backcolor.ini); empty when not configured.
    const std::string& configFolder() const { return configFolder_; }

    // The logged-on user, "UNKNOWN" when the system cannot tell.
    static std::string GetLoginName();

private:
    std::filesystem::path programFolder_;
    std::filesystem::path adminSettingsFolder_;
    IniLayers serverConfig_;
    std::string configFolder_;
};

} // namespace veltrune::manager
