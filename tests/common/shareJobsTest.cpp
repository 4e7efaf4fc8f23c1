// Calls to shares run apart: a late result is kept for the next caller, once; work under a key
// that has not returned is not started again; work that fails says why and counts as no answer;
// a one-off call gives up at its limit.
#include "common/shareJobs.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace veltrune;
using namespace std::chrono_literals;

namespace {

auto Soon()
{
    return std::chrono::steady_clock::now() + 5s;
}

// Work that blocks, as a call to a share that does not answer, until it is let go.
struct Gate
{
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
};

TEST(ShareJobs, AResultThatCameLateIsTakenOnceAndOnlyThen)
{
    ShareJobs<int> jobs;
    Gate gate;
    std::promise<void> done;
    const auto ticket = jobs.Start(
        "Main",
        [released = gate.released] {
            released.wait();
            return 7;
        },
        [&done] { done.set_value(); });
    EXPECT_FALSE(ShareJobs<int>::Wait(ticket, std::chrono::steady_clock::now() + 10ms));
    EXPECT_FALSE(jobs.TakeLate("Main"));
    EXPECT_TRUE(jobs.Running("Main"));
    EXPECT_FALSE(jobs.Running("Other"));
    // Still running: not started again.
    EXPECT_FALSE(jobs.Start("Main", [] { return 8; }));

    gate.go.set_value();
    done.get_future().wait(); // told on the work's thread once the result is in
    EXPECT_EQ(jobs.TakeLate("Main"), 7);
    EXPECT_FALSE(jobs.TakeLate("Main"));

    // A result its waiter had is not late.
    EXPECT_EQ(ShareJobs<int>::Wait(jobs.Start("Main", [] { return 9; }), Soon()), 9);
    EXPECT_FALSE(jobs.TakeLate("Main"));
}

TEST(ShareJobs, WorkThatThrowsSaysWhyAndBringsNoResult)
{
    std::vector<std::string> said;
    std::mutex mutex;
    ShareJobs<int> jobs([&](const std::string& key, const std::string& what) {
        const std::lock_guard lock(mutex);
        said.push_back(key + ": " + what);
    });
    const auto ticket =
        jobs.Start("Main", []() -> int { throw std::runtime_error("no memory left"); });
    EXPECT_FALSE(ShareJobs<int>::Wait(ticket, Soon()));
    EXPECT_EQ(said, std::vector<std::string>{"Main: no memory left"});
    EXPECT_EQ(ShareJobs<int>::Wait(jobs.Start("Main", [] { return 1; }), Soon()), 1);
}

TEST(CallWithin, GivesUpAtItsLimitAndLeavesTheWorkBehind)
{
    EXPECT_EQ(CallWithin<int>(5s, [] { return 3; }), 3);
    Gate gate;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(CallWithin<int>(50ms, [released = gate.released] {
        released.wait();
        return 4;
    }));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    gate.go.set_value(); // the abandoned work ends on its own
}

} // namespace
