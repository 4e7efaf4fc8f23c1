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

std::string Tdm::GetLoginName()
{
    return veltrune::GetLoginName();
}

} // namespace veltrune::manager
