// The manager's help command.
#include "manager/managerHelp.h"

#include "platform/linkOpener.h"
#include "platform/prompt.h"

namespace veltrune::manager {

// Requires guide.htm to be a regular file before OpenLink gets its path, so a missing guide, a
// folder of that name or a failed lookup ends in one error prompt.
bool ShowHelp(const std::filesystem::path& programFolder)
{
    const std::filesystem::path guide = programFolder / "guide.htm";
    std::error_code error;
    if (!std::filesystem::is_regular_file(guide, error) ||
        !OpenLink(QString::fromStdString(guide.string()))) {
        CurrentPrompt().error(QStringLiteral("ERROR - Cannot open help file"));
        return false;
    }
    return true;
}

} // namespace veltrune::manager
