// What the collection tells an administrator: each fault once when it appears and once when it
// is gone.
#pragma once

#include "common/folderState.h"
#include "common/serverConfig.h"
#include "platform/logging.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace veltrune::ticker {

// What the collection tells an administrator on lcCollection: each fault once when it appears
// and once when it is gone, never at every reload. Used by the collecting thread only.
class CollectionReports
{
public:
    // Folders whose display name repeats an earlier folder's (`cacheNames` as CacheFolderNames
    // gives them).
    void SameNames(const std::vector<NewsFolder>& folders,
                   const std::vector<std::string>& cacheNames);
    // What the folder's server answered; `state` is null when it did not answer within
    // `timeLimit`.
    void FolderState(const NewsFolder& folder, const ServerFolderState* state,
                     std::chrono::milliseconds timeLimit);
    void CacheWrite(const NewsFolder& folder, std::error_code failure,
                    const std::filesystem::path& failedFile);
    void Journal(const NewsFolder& folder, std::error_code failure);
    // Whether the configuration folder (links.ini, backcolor.ini) answered within `timeLimit`.
    void ConfigurationFolder(const std::string& folder, bool answered,
                             std::chrono::milliseconds timeLimit);
    void Links(const std::filesystem::path& linksFile, std::error_code failure);

private:
    // Says `problem` when it differs from what was said last under `key`, and `recovery` when
    // the problem is gone (an empty problem).
    void Note(const std::string& key, const QString& problem, const QString& recovery);

    std::map<std::string, QString> said_;
};

// What a collection says of a folder whose work threw, or got no thread.
void ReportFailedWork(const std::string& folder, const std::string& what);

} // namespace veltrune::ticker
