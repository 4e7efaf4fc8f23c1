// The HTML guide beside each program.
#include "platform/helpGuide.h"

#include "platform/linkOpener.h"

#include <QString>

namespace veltrune {

// Checks for the guide first, so that OpenLink, with its policy check and refusal warning, never
// runs for a missing file.
bool OpenHelpGuide(const std::filesystem::path& programFolder)
{
    const std::filesystem::path guide = programFolder / "guide.htm";
    std::error_code error;
    return std::filesystem::is_regular_file(guide, error) &&
           OpenLink(QString::fromStdString(guide.string()));
}

} // namespace veltrune
