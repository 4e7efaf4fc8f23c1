// What the collection tells an administrator.
#include "ticker/collection/collectionReports.h"

#include "common/newsItem.h"
#include "ticker/collection/cacheFolderName.h"

#include <cerrno>

namespace veltrune::ticker {

namespace fs = std::filesystem;

namespace {

// Turns the outcome of each step of a collection into a log line, and stays quiet while that
// outcome is the same. The methods of CollectionReports build a problem text, empty when there is
// nothing to report, and a key for what it concerns; Note compares the text with the one held in
// said_ under that key and chooses between a warning, a recovery line and silence. The map has no
// lock, so these calls must stay on one thread. ReportFailedWork stands apart: it uses no map and
// logs at each call.
QString Text(const std::string& bytes)
{
    return QString::fromStdString(bytes);
}

} // namespace

// The text itself identifies a fault, so another error message under the same key is warned of
// anew. A key not met before starts with an empty text, so something that is well from the start
// gets no recovery line. For example, the problems "", "A", "A", "B", "" give a warning for A, one
// for B and then the recovery.
void CollectionReports::Note(const std::string& key, const QString& problem,
                             const QString& recovery)
{
    QString& said = said_[key];
    if (said == problem)
        return;
    if (!problem.isEmpty())
        qCWarning(lcCollection).noquote() << problem;
    else if (!recovery.isEmpty())
        qCInfo(lcCollection).noquote() << recovery;
    said = problem;
}

void CollectionReports::SameNames(const std::vector<NewsFolder>& folders,
                                  const std::vector<std::string>& cacheNames)
{
    for (std::size_t j = 0; j < folders.size() && j < cacheNames.size(); ++j) {
        const NewsFolder& folder = folders[j];
        // A folder cached under the plain name derived from its display name has nothing to
        // report; a differing cache name marks a repeat.
        if (cacheNames[j] == CacheFolderName(folder.name))
            continue;
        // Finds the earliest folder of the same name, whose path the message shows. The search
        // ends at j at the latest, so the index stays valid.
        std::size_t first = 0;
        while (first < j && folders[first].name != folder.name)
            ++first;
        // An empty cache name stands for a folder configured twice, which gets no subfolder of its
        // own; any other differing name is where the second folder's items are cached.
        const QString problem =
            cacheNames[j].empty()
                ? QStringLiteral("news folder \"%1\" at %2 is configured twice: its items are "
                                 "shown once")
                      .arg(Text(folder.name), Text(folder.path))
                : QStringLiteral("two news folders are named \"%1\" (%2 and %3): the items of "
                                 "both are shown under that name, the second's cached in \"%4\"")
                      .arg(Text(folder.name), Text(folders[first].path), Text(folder.path),
                           Text(cacheNames[j]));
        // Keyed by position: if folders 0, 1 and 2 share a name, there are two reports, under
        // names:1 and names:2.
        Note("names:" + std::to_string(j), problem, {});
    }
}

void CollectionReports::FolderState(const NewsFolder& folder, const ServerFolderState* state,
                                    std::chrono::milliseconds timeLimit)
{
    const QString name = Text(folder.name);
    const QString path = Text(folder.path);
    const QString offline = QStringLiteral("; its cached news is shown offline");
    QString problem;
    // The most basic fault wins: no answer, then a missing folder, then a read error, then no
    // stamp file. The folder's own error goes before the stamp's. ENOENT is left to the last
    // branch, which names the absent file instead of giving a system message.
    if (!state) {
        // Dividing by 1000.0 keeps fractions: 2500 ms is shown as 2.5 s.
        problem = QStringLiteral("news folder \"%1\": the server of %2 did not answer within %3 s")
                      .arg(name, path, QString::number(timeLimit.count() / 1000.0));
    } else if (state->missing) {
        problem = QStringLiteral("news folder \"%1\": %2 does not exist").arg(name, path);
    } else if (const int error = state->error != 0 ? state->error : state->stampError;
               error != 0 && error != ENOENT) {
        problem = QStringLiteral("news folder \"%1\": %2 cannot be read (%3)")
                      .arg(name, path, Text(std::generic_category().message(error)));
    } else if (!state->online) {
        problem = QStringLiteral("news folder \"%1\": %2 has no %3")
                      .arg(name, path, Text(std::string(kLastUpdateFileName)));
    }
    // The line break keeps name and path apart in the key, so "a" with "bc" and "ab" with "c" do
    // not share one. An empty problem must stay empty: with the offline suffix added it would be
    // taken for a fault.
    Note("folder:" + folder.name + '\n' + folder.path,
         problem.isEmpty() ? problem : problem + offline,
         QStringLiteral("news folder \"%1\": %2 answers again").arg(name, path));
}

void CollectionReports::CacheWrite(const NewsFolder& folder, std::error_code failure,
                                   const fs::path& failedFile)
{
    const QString name = Text(folder.name);
    // The failed file is part of the text, so a failure that moves to another file is said again.
    Note("cache:" + folder.name + '\n' + folder.path,
         failure
             ? QStringLiteral("news folder \"%1\": the local cache could not be updated: %2: %3")
                   .arg(name, Text(failedFile.string()), Text(failure.message()))
             : QString(),
         QStringLiteral("news folder \"%1\": the local cache is updated again").arg(name));
}

void CollectionReports::Journal(const NewsFolder& folder, std::error_code failure)
{
    const QString name = Text(folder.name);
    // Built for the message only; the journal is not opened here.
    const QString journal = Text((fs::path(folder.path) / std::string(kJournalFolderName) /
                                  "journal").string());
    Note("journal:" + folder.name + '\n' + folder.path,
         failure ? QStringLiteral("news folder \"%1\": the change journal %2 cannot be used (%3); "
                                  "the folder is listed in full at each change")
                       .arg(name, journal, Text(failure.message()))
                 : QString(),
         QStringLiteral("news folder \"%1\": the change journal is used again").arg(name));
}

void CollectionReports::ConfigurationFolder(const std::string& folder, bool answered,
                                            std::chrono::milliseconds timeLimit)
{
    const QString path = Text(folder);
    // One fixed key serves whichever configuration folder is in use; as the path is in the text, a
    // timeout at a different folder is still said.
    Note("configuration",
         answered ? QString()
                  : QStringLiteral("configuration folder %1: its server did not answer within %2 "
                                   "s; the links and the colour mode stay as they were")
                        .arg(path, QString::number(timeLimit.count() / 1000.0)),
         QStringLiteral("configuration folder %1 answers again").arg(path));
}

void CollectionReports::Links(const fs::path& linksFile, std::error_code failure)
{
    const QString file = Text(linksFile.string());
    QString problem;
    // A configuration folder without links.ini simply offers no links.
    if (failure == std::errc::file_too_large) {
        problem = QStringLiteral("%1 is larger than %2 KB and is not read; the Links menu is empty")
                      .arg(file)
                      .arg(kMaxLinksFileSize / 1024);
    } else if (failure && failure != std::errc::no_such_file_or_directory) {
        problem = QStringLiteral("%1 cannot be read (%2); the Links menu is empty")
                      .arg(file, Text(failure.message()));
    }
    Note("links", problem, QStringLiteral("%1 is read again").arg(file));
}

void ReportFailedWork(const std::string& folder, const std::string& what)
{
    const QString described =
        folder.empty()
            ? QStringLiteral("the configuration folder")
            : QStringLiteral("news folder cache \"%1\"").arg(QString::fromStdString(folder));
    // Not passed through Note, so a failure that repeats is logged each time. An empty folder name
    // means the configuration folder.
    qCWarning(lcCollection).noquote()
        << "the work on" << described << "failed:" << QString::fromStdString(what);
}

} // namespace veltrune::ticker
