// The manager's data module: the configuration folder and the INI and user-name routines that
// every window of the manager goes through.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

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

    static std::string ReadIniValue(const std::filesystem::path& file, std::string_view section,
                                    std::string_view key, std::string_view fallback);
    // Creates a missing file empty first; false when the value was not written.
    static bool WriteIniValue(const std::filesystem::path& file, std::string_view section,
                              std::string_view value, std::string_view key);
    // Replaces the file (or a link at its name) with an empty one; false on any error.
    static bool CreateEmptyFile(const std::filesystem::path& file);
    // The logged-on user, "UNKNOWN" when the system cannot tell.
    static std::string GetLoginName();

private:
    std::filesystem::path programFolder_;
    std::string configFolder_;
};

} // namespace veltrune::manager
