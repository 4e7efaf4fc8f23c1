// What a news folder on the file server looked like at its last complete synchronisation, so
// that a reload of an unchanged folder costs a constant few requests instead of one per item.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>

namespace veltrune::ticker {

// The server side of one news folder, read with two metadata requests (three lookups on a
// share that caches nothing): the folder's own last-write time, which every create, delete and
// rename in it moves, and the time and size of its lastupdate.txt.
struct ServerFolderState
{
    bool online = false; // lastupdate.txt is there and is a regular file
    bool known = false;  // both answered, so the state can be compared with a later one
    timespec folderTime{};
    timespec stampTime{};
    std::int64_t stampSize = 0;
    timespec readAt{}; // this machine's time just before the requests
};

ServerFolderState ReadServerFolderState(const std::filesystem::path& serverPath);

// Per cache subfolder, the server state its last complete synchronisation started from. Two
// news folders that share a subfolder replace each other's entry and so are always synchronised.
class FolderSyncMemo
{
public:
    // Times this close to the moment they were read may hide a change made later in the same
    // tick of the server's clock (two seconds on the coarsest shares).
    static constexpr std::int64_t kGranularityNs = 2'000'000'000;

    // True when `now` matches what was remembered for the subfolder from this server path.
    bool Unchanged(const std::string& cacheName, const std::string& serverPath,
                   const ServerFolderState& now) const;
    // Remembers the state a complete synchronisation started from; a state whose times were
    // read within the granularity of a change is not trusted, so the next reload looks again.
    void Remember(const std::string& cacheName, const std::string& serverPath,
                  const ServerFolderState& state);
    void Forget(const std::string& cacheName) { seen_.erase(cacheName); }

private:
    struct Seen
    {
        std::string serverPath;
        ServerFolderState state;
    };
    std::map<std::string, Seen> seen_;
};

} // namespace veltrune::ticker
