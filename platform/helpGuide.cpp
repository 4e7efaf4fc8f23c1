// The HTML guide beside each program.
#include "platform/helpGuide.h"

#include "platform/linkOpener.h"
#include "platform/logging.h"

#include <QString>

namespace veltrune {

// Looks for guide.htm in the program's folder before handing it to OpenLink, so the log tells a
// missing guide from one that no program opened. Either failure is logged here and returns false.
bool OpenHelpGuide(const std::filesystem::path& programFolder)
{
    const std::filesystem::path guide = programFolder / "guide.htm";
    const QString path = QString::fromStdString(guide.string());
    std::error_code error;
    // With an error_code this reports instead of throwing; a folder of that name leaves it unset.
    if (!std::filesystem::is_regular_file(guide, error)) {
        qCWarning(lcLinks).noquote()
            << QStringLiteral("cannot open the help guide %1: %2")
                   .arg(path, error ? QString::fromStdString(error.message())
                                    : QStringLiteral("it is not a file"));
        return false;
    }
    if (!OpenLink(path)) {
        qCWarning(lcLinks).noquote()
            << QStringLiteral("cannot open the help guide %1: no program opened it").arg(path);
        return false;
    }
    return true;
}

} // namespace veltrune
