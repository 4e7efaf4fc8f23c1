// Posting one news item from a script: the folder named in configServer.ini, the checks the
// manager's editor makes and the limits of what readers read back, and the save through the
// manager's own writer.
#pragma once

#include "common/iniFile.h"
#include "common/serverConfig.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace veltrune::post {

Q_DECLARE_LOGGING_CATEGORY(lcPost)

// The characters a stored text of n bytes packs into (three bytes to four characters, a last
// group of one or two bytes to two or three).
constexpr std::size_t PackedLength(std::size_t bytes)
{
    return bytes / 3 * 4 + (bytes % 3 == 0 ? 0 : bytes % 3 + 1);
}

// The longest message or link, in bytes, whose enciphered form readers read back whole: they
// keep kMaxIniValueLength characters of a value, and a longer text would come back cut.
inline constexpr std::size_t kMaxTextBytes =
    kMaxIniValueLength / 4 * 3 + (kMaxIniValueLength % 4 >= 2 ? kMaxIniValueLength % 4 - 1 : 0);
static_assert(PackedLength(kMaxTextBytes) <= kMaxIniValueLength &&
              PackedLength(kMaxTextBytes + 1) > kMaxIniValueLength);

struct FolderChoice
{
    std::optional<NewsFolder> folder;
    QString error;         // why there is none
    bool noAnswer = false; // the path given did not answer within the limit
};

// How long a news folder may take when no --timeout is given, as tickers wait for one.
inline constexpr int kDefaultFolderTimeout = 10;

// The configured news folder that `given` names: by its display name as tickers show it, or by
// its path, written as configured or as any path of the same folder. Only a configured folder
// is ever chosen, and it is used as configured, whatever path named it. A name that two
// folders share is refused, since it cannot tell them apart. Folders are asked only when the
// path is not one as configured, all at once and each for at most `limit`.
FolderChoice ChooseNewsFolder(const std::vector<NewsFolder>& configured, const std::string& given,
                              std::chrono::milliseconds limit = std::chrono::seconds(
                                  kDefaultFolderTimeout));

// The ticker's folder_timeout as the administrator set it beside the program or in
// `adminFolder` (mandatory/ included), else kDefaultFolderTimeout.
std::chrono::seconds FolderTimeLimit(const std::filesystem::path& programFolder,
                                     const std::filesystem::path& adminFolder);

// The message as one line, as the editor keeps it: line breaks at its end dropped, the others
// turned into blanks so that the words of two lines stay apart.
QString OneLine(QString text);

// Everything veltrune-post does after --help and --version were answered: reads the command
// line (without the program's name), configServer.ini in `programFolder` and, when no text was
// given, `input`; writes the item and prints its path on `output`. Says what is wrong through
// lcPost. Returns the exit code. `abandonedWork`, when given, is set when a call to a share
// that did not answer was left running: the program must then end without waiting for it.
int RunPost(const QStringList& arguments, const std::filesystem::path& programFolder,
            std::istream& input, std::ostream& output, bool* abandonedWork = nullptr);

} // namespace veltrune::post
