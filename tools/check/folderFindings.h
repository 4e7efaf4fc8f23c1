// What an inspection of one folder means for the people who use it: the findings of the report
// and the folder's entry in the JSON document.
#pragma once

#include "common/serverConfig.h"
#include "tools/check/checkReport.h"
#include "tools/check/folderInspection.h"

#include <chrono>
#include <optional>
#include <string>

namespace veltrune::check {

struct FindingContext
{
    double timeLimit = 10;  // seconds each folder was given
    int folderTimeout = 10; // seconds a ticker gives each folder (folder_timeout)
    // The check's --timeout, when it left the folders less time than folder_timeout.
    std::optional<int> checkTimeout;
    double now = 0; // this desk's time, seconds since the epoch
    // The moment the check runs on the clock that decides what is current: items' ages.
    std::chrono::system_clock::time_point checkedAt{};
    std::string userName;        // who ran the check, for what its rights say
    double clockTolerance = 120; // seconds a server's clock may be off before it is reported
};

// The findings of one news folder; no inspection means it did not answer in time.
void AddNewsFolderFindings(CheckReport& report, const NewsFolder& folder,
                           const std::optional<FolderInspection>& inspection,
                           const FindingContext& context);

// The findings of the configuration folder (`path` empty when none is configured).
void AddConfigurationFindings(CheckReport& report, const std::string& path,
                              const std::optional<FolderInspection>& inspection,
                              const FindingContext& context);

} // namespace veltrune::check
