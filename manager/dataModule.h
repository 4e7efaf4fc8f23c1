// The manager's data module: configServer.ini, the shared configuration folder it names, and the
// user name that the add dialog proposes.
#pragma once

#include <filesystem>
#include <string>

namespace veltrune::manager {

class Tdm
{
public:
    // `programFolder` is where configServer.ini lies: the program's own folder in the
    // program, a temporary folder in tests. A trailing slash is optional.
    explicit Tdm(std::string programFolder);

    // Reads the configuration folder from configServer.ini. False, after the start-up error
    // was shown, when the file is missing: the program then ends.
    bool Load();

    const std::filesystem::path& programFolder() const { return programFolder_; }
    std::filesystem::path serverIniFile() const;
    // The shared configuration folder (links.ini, backcolor.ini); empty when not configured.
    const std::string& configFolder() const { return configFolder_; }

    // The logged-on user, "UNKNOWN" when the system cannot tell.
    static std::string GetLoginName();

private:
    std::filesystem::path programFolder_;
    std::string configFolder_;
};

} // namespace veltrune::manager
