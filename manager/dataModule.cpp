// The manager's data module.
#include "manager/dataModule.h"

#include "common/iniFile.h"
#include "common/serverConfig.h"
#include "platform/prompt.h"
#include "platform/systemPaths.h"
#include "platform/textCodec.h"

namespace veltrune::manager {

Tdm::Tdm(std::string programFolder) : programFolder_(std::move(programFolder)) {}

bool Tdm::Load()
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(serverIniFile(), error)) {
        CurrentPrompt().error(QStringLiteral("Error - Cannot find configServer.ini"));
        return false;
    }
    configFolder_ = ReadConfigurationFolder(serverIniFile());
    const TextSettingsRead text = ReadTextSettings(serverIniFile());
    SetTextSettings(text.settings);
    if (!text.problem.isEmpty())
        CurrentPrompt().warning(text.problem);
    return true;
}

std::filesystem::path Tdm::serverIniFile() const
{
    return programFolder_ / kServerIniName;
}

std::string Tdm::ReadIniValue(const std::filesystem::path& file, std::string_view section,
                              std::string_view key, std::string_view fallback)
{
    return veltrune::ReadIniValue(file, section, key, fallback);
}

bool Tdm::WriteIniValue(const std::filesystem::path& file, std::string_view section,
                        std::string_view value, std::string_view key)
{
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error)) &&
        !CreateEmptyFile(file))
        return false;
    return veltrune::WriteIniValue(file, section, value, key);
}

bool Tdm::CreateEmptyFile(const std::filesystem::path& file)
{
    // An empty file put in place of whatever stood there: a link on the share is replaced, and
    // what it points at is not truncated.
    return ReplaceFileAtomically(file, "");
}

std::string Tdm::GetLoginName()
{
    return veltrune::GetLoginName();
}

} // namespace veltrune::manager
