// Temporaries of saves that were cut short.
#include "manager/saveLeftovers.h"

#include "common/asciiCase.h"
#include "common/fileAccess.h"
#include "common/temporaryFiles.h"
#include "platform/logging.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace veltrune::manager {

namespace {

// Sweeps a folder in two passes: the listing gathers the names that look like save temporaries,
// then each is checked for kind and age through one opened Folder before it is removed.
constexpr std::string_view kItemExtension = ".txt";

bool EndsWithExtension(std::string_view name)
{
    return EndsWithIgnoringCase(name, kItemExtension);
}

} // namespace

bool IsSaveTemporary(std::string_view name)
{
    // For ".lastupdate.txt.a1B2c3" the stem is "lastupdate.txt", which passes; a name without a
    // stem is refused before the extension is looked at.
    const std::optional<std::string_view> file = TemporaryFileStem(name);
    return file && EndsWithExtension(*file);
}

int RemoveAbandonedTemporaries(const std::filesystem::path& folder, const timespec& now)
{
    std::error_code error;
    const Folder opened = Folder::Open(folder, error);
    if (error)
        return 0;
    // Names are gathered first so that no entry is removed while the directory is still being
    // iterated.
    std::vector<std::string> candidates;
    // A listing error ends the loop without throwing, and the names found so far are still
    // handled.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (IsSaveTemporary(name))
            candidates.push_back(std::move(name));
    }
    const auto limit = std::chrono::duration_cast<std::chrono::nanoseconds>(kAbandonedAfter);
    int removed = 0;
    for (const std::string& name : candidates) {
        // Looked at without following a link, and removed as the entry it is.
        const Folder::Entry entry = opened.Status(name);
        if (entry.kind != Folder::Kind::File)
            continue;
        // The nanosecond part may be negative: 5000 s 100 ns less 1399 s 900 ns is 3601 s - 800
        // ns, still over the limit. A file dated after `now` gets a negative age and stays.
        const auto age = std::chrono::seconds(now.tv_sec - entry.modified.tv_sec) +
                         std::chrono::nanoseconds(now.tv_nsec - entry.modified.tv_nsec);
        if (age > limit && !opened.Remove(name))
            ++removed;
    }
    if (removed > 0) {
        qCInfo(lcNewsStore) << "removed" << removed << "temporaries of interrupted saves from"
                            << QString::fromStdString(folder.string());
    }
    return removed;
}

} // namespace veltrune::manager
