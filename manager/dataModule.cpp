// The manager's data module.
#include "manager/dataModule.h"

#include "common/iniFile.h"
#include "common/serverConfig.h"
#include "platform/logging.h"
#include "platform/systemPaths.h"
#include "platform/textCodec.h"

namespace veltrune::manager {

// Reads the layered settings, takes the shared folder from them and applies the text settings,
// turning problems into a report for the caller.
Tdm::Tdm(std::string programFolder, std::string adminSettingsFolder)
    : programFolder_(std::move(programFolder)), adminSettingsFolder_(std::move(adminSettingsFolder))
{
}

SettingsReport Tdm::Load()
{
    serverConfig_ = ReadServerConfig(programFolder_, adminSettingsFolder_);
    ReportUnreadable(serverConfig_.Files());
    SettingsReport report;
    if (!serverConfig_.AnyRead()) {
        // Returns before configFolder_ is set, so on a fresh object it stays empty.
        report.error = NotFoundError(QStringLiteral("ERROR - Cannot find \"configServer.ini\""),
                                     PlacesLookedAt(serverConfig_.Files()));
        return report;
    }
    configFolder_ = ReadConfigurationFolder(serverConfig_);
    const TextSettingsRead text = ReadTextSettings(serverConfig_);
    // Applied even when a problem was found, which becomes only a warning.
    SetTextSettings(text.settings);
    if (!text.problem.isEmpty()) {
        qCWarning(lcSettings).noquote() << text.problem;
        report.warnings << text.problem;
    }
    return report;
}

std::string Tdm::GetLoginName()
{
    // The qualifier matters: a bare GetLoginName() would find this member and recurse without end.
    return veltrune::GetLoginName();
}

} // namespace veltrune::manager
