// Calls to shares that may never answer, each with a time limit: the one way every program of
// the system waits on a news or configuration folder.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace veltrune {

// Runs each piece of work on a thread of its own and waits for it only up to a deadline: a
// share that does not answer holds up neither the caller nor, once abandoned, the program
// (the thread is detached; it ends when the share answers or the program ends). Work under a
// key whose previous work has not returned is not started again, so that threads stuck on a
// dead mount cannot pile up; what it brings when it does return is kept for the next caller
// (TakeLate). The work owns everything it touches. One thread at a time starts, waits and
// takes; the work itself runs apart.
template <typename Result> class ShareJobs
{
    struct Job
    {
        std::mutex mutex;
        std::condition_variable_any finished;
        std::atomic<bool> done{false};
        bool taken = false;           // a Wait or TakeLate had the result
        std::optional<Result> result; // none when the work failed
        std::function<void()> onDone; // run on the work's thread once the result is in
    };

public:
    // Told, on the work's thread, of work that threw (out of memory, a file system call that
    // throws) or of a thread that could not be made: the key and what went wrong.
    using FailureReport = std::function<void(const std::string& key, const std::string& what)>;

    explicit ShareJobs(FailureReport failed = {}) : failed_(std::move(failed)) {}

    // One started piece of work, to wait for. Empty when nothing was started.
    class Ticket
    {
    public:
        explicit operator bool() const { return job_ != nullptr; }

    private:
        friend class ShareJobs;
        std::shared_ptr<Job> job_;
    };

    // Starts the work under `key`; an empty ticket when its previous work is still running. The
    // result of a previous work that nobody took is gone: take it first. `onDone`, when given,
    // runs on the work's thread once its result can be taken.
    Ticket Start(const std::string& key, std::function<Result()> work,
                 std::function<void()> onDone = {})
    {
        std::shared_ptr<Job>& slot = jobs_[key];
        if (slot && !slot->done.load())
            return {};
        auto job = std::make_shared<Job>();
        job->onDone = std::move(onDone);
        slot = job;
        try {
            std::thread([job, key, work = std::move(work), failed = failed_] {
                std::optional<Result> result;
                try {
                    result = work();
                } catch (const std::exception& e) {
                    if (failed)
                        failed(key, e.what());
                }
                {
                    std::lock_guard lock(job->mutex);
                    job->result = std::move(result);
                    job->done = true;
                }
                job->finished.notify_all();
                if (job->onDone)
                    job->onDone();
            }).detach();
        } catch (const std::system_error& e) {
            if (failed_)
                failed_(key, std::string("no thread: ") + e.what());
            job->done = true;
            return {};
        }
        Ticket ticket;
        ticket.job_ = std::move(job);
        return ticket;
    }

    // The ticket of the work under `key` while it has not returned, to wait for it again;
    // empty when none runs.
    Ticket Pending(const std::string& key) const
    {
        Ticket ticket;
        const auto slot = jobs_.find(key);
        if (slot != jobs_.end() && slot->second && !slot->second->done.load())
            ticket.job_ = slot->second;
        return ticket;
    }

    // The work's result; none when it did not end by `deadline`, when `stop` was requested
    // first, when it failed, or when the ticket is empty.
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
        job.taken = true;
        return std::move(job.result);
    }

    // The result of the latest work under `key` when it ended after its waiter gave up (or
    // nobody waited), once.
    std::optional<Result> TakeLate(const std::string& key)
    {
        const auto slot = jobs_.find(key);
        if (slot == jobs_.end() || !slot->second)
            return std::nullopt;
        Job& job = *slot->second;
        std::lock_guard lock(job.mutex);
        if (!job.done.load() || job.taken)
            return std::nullopt;
        job.taken = true;
        return std::move(job.result);
    }

    // True while the work under `key` has not returned.
    bool Running(const std::string& key) const
    {
        const auto slot = jobs_.find(key);
        return slot != jobs_.end() && slot->second && !slot->second->done.load();
    }

    // True while the work under some key has not returned.
    bool AnyRunning() const
    {
        for (const auto& [key, job] : jobs_)
            if (job && !job->done.load())
                return true;
        return false;
    }

private:
    FailureReport failed_;
    std::map<std::string, std::shared_ptr<Job>> jobs_;
};

// Runs `work` apart and waits for it up to `limit`: its result, or none when it did not end in
// time (then it goes on alone, and whatever it brings later is dropped) or failed.
template <typename Result>
std::optional<Result> CallWithin(std::chrono::milliseconds limit, std::function<Result()> work,
                                 typename ShareJobs<Result>::FailureReport failed = {})
{
    ShareJobs<Result> jobs(std::move(failed));
    return ShareJobs<Result>::Wait(jobs.Start("call", std::move(work)),
                                   std::chrono::steady_clock::now() + limit);
}

} // namespace veltrune
