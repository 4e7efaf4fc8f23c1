// What a news folder on the file server looked like at its last complete synchronisation, so
// that a reload of an unchanged folder costs a constant few requests instead of one per item.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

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

// Runs each folder's server work on a thread of its own and waits for it only up to a deadline:
// a share that does not answer holds up neither the collection nor, once abandoned, the
// program. A folder whose previous work has not returned is not started again, so that threads
// stuck on a dead mount cannot pile up. The work owns everything it touches. One thread at a
// time starts and waits; the work itself runs apart.
template <typename Result> class FolderJobs
{
    struct Job
    {
        std::mutex mutex;
        std::condition_variable_any finished;
        std::atomic<bool> done{false};
        Result result{};
    };

public:
    // One started piece of work, to wait for. Empty when nothing was started.
    class Ticket
    {
    public:
        explicit operator bool() const { return job_ != nullptr; }

    private:
        friend class FolderJobs;
        std::shared_ptr<Job> job_;
    };

    // Starts the folder's work; an empty ticket when its previous work is still running.
    Ticket Start(const std::string& folder, std::function<Result()> work)
    {
        std::shared_ptr<Job>& slot = jobs_[folder];
        if (slot && !slot->done.load())
            return {};
        auto job = std::make_shared<Job>();
        slot = job;
        std::thread([job, work = std::move(work)] {
            Result result{};
            try {
                result = work();
            } catch (...) {
                // Counts as no answer: nothing escapes a detached thread.
            }
            {
                std::lock_guard lock(job->mutex);
                job->result = std::move(result);
                job->done = true;
            }
            job->finished.notify_all();
        }).detach();
        Ticket ticket;
        ticket.job_ = std::move(job);
        return ticket;
    }

    // The work's result; none when it did not end by `deadline`, when `stop` was requested
    // first, or when the ticket is empty.
    static std::optional<Result> Wait(const Ticket& ticket,
                                      std::chrono::steady_clock::time_point deadline,
                                      std::stop_token stop = {})
    {
        if (!ticket)
            return std::nullopt;
        Job& job = *ticket.job_;
        std::unique_lock lock(job.mutex);
        if (!job.finished.wait_until(lock, stop, deadline, [&] { return job.done.load(); }))
            return std::nullopt;
        return std::move(job.result);
    }

    // True while the work of some folder has not returned.
    bool AnyRunning() const
    {
        for (const auto& [folder, job] : jobs_)
            if (job && !job->done.load())
                return true;
        return false;
    }

private:
    std::map<std::string, std::shared_ptr<Job>> jobs_;
};

} // namespace veltrune::ticker
