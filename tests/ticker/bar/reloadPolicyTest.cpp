// When a collection's result replaces the strip, as a table of what happens and what the bar is
// told to do.
#include "ticker/bar/reloadPolicy.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veltrune::ticker {
namespace {

using namespace std::chrono_literals;

// One thing that happens to the bar, at a moment in ms, and what the policy answers: for a pass
// end "none", "collect" or "show held"; for a result "show" or "hold".
struct Event
{
    // The test picks its branch by this exact text, and a text it does not know fails the case.
    std::string what;
    // Only pass ends and results use the time; for the other events it appears just in the trace.
    int ms = 0;
    // Left empty for "countdown ran out" and "user asked", which have no answer to compare.
    std::string answer;
};

struct Case
{
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    bool shownBefore; // a collection is on the strip already
    std::vector<Event> events;
};

std::string Name(ReloadPolicy::Step step)
{
    switch (step) {
    case ReloadPolicy::Step::None:
        return "none";
    case ReloadPolicy::Step::ShowHeld:
        return "show held";
    case ReloadPolicy::Step::Collect:
        return "collect";
    case ReloadPolicy::Step::ShowHeldAndCollect:
        return "show held, collect";
    }
    return "?";
}

// Results carry their number in the count of their rows.
CollectedNews Result(int number)
{
    CollectedNews result;
    // The third result has three rows, so a row count tells which result came back.
    result.rows.resize(static_cast<std::size_t>(number));
    return result;
}

class ReloadPolicyTest : public testing::TestWithParam<Case>
{
};

TEST_P(ReloadPolicyTest, AnswersAsTheTableSays)
{
    const Case& c = GetParam();
    ReloadPolicy policy;
    if (c.shownBefore)
        policy.Shown();
    const auto at = [](int ms) {
        return ReloadPolicy::TimePoint{} + 1h + std::chrono::milliseconds(ms);
    };
    int results = 0;
    int held = 0; // the number of the result held, 0 when none is
    for (const Event& e : c.events) {
        SCOPED_TRACE(e.what + " at " + std::to_string(e.ms));
        if (e.what == "countdown ran out") {
            policy.ReloadDue();
        } else if (e.what == "user asked") {
            policy.Asked();
        } else if (e.what == "pass end" || e.what == "pass end while collecting") {
            const ReloadPolicy::Step step = policy.PassEnded(at(e.ms), e.what != "pass end");
            EXPECT_EQ(Name(step), e.answer);
            if (step == ReloadPolicy::Step::ShowHeld ||
                step == ReloadPolicy::Step::ShowHeldAndCollect) {
                EXPECT_EQ(policy.TakeHeld().rows.size(), static_cast<std::size_t>(held));
                policy.Shown();
                held = 0;
            }
        } else if (e.what == "result" || e.what == "result, another coming") {
            const std::optional<CollectedNews> shown =
                policy.Arrived(Result(++results), at(e.ms), e.what != "result");
            EXPECT_EQ(shown ? "show" : "hold", e.answer);
            if (shown) {
                EXPECT_EQ(shown->rows.size(), static_cast<std::size_t>(results));
                policy.Shown();
            }
            held = shown ? 0 : results;
        } else {
            FAIL() << "no such event";
        }
        EXPECT_EQ(policy.holding(), held > 0) << "holds a result until one is shown";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reloads, ReloadPolicyTest,
    testing::Values(Case{"TheFirstResultIsShownWheneverItComes", false, {{"result", 5000, "show"}}},
                    Case{"APassEndWithNothingDueDoesNothing", true, {{"pass end", 0, "none"}}},
                    Case{"ADueReloadWaitsForThePassEndAndRunsOnce",
                         true,
                         {{"countdown ran out", 0, ""},
                          {"pass end", 100, "collect"},
                          {"pass end", 200, "none"}}},
                    Case{"AResultWithinTheLateWindowIsShownAtOnce",
                         true,
                         {{"countdown ran out", 0, ""},
                          {"pass end", 1000, "collect"},
                          {"result", 1250, "show"}}},
                    Case{"ALaterResultIsHeldForTheNextPassEnd",
                         true,
                         {{"countdown ran out", 0, ""},
                          {"pass end", 1000, "collect"},
                          {"result", 1251, "hold"},
                          {"pass end", 9000, "show held"},
                          {"pass end", 9500, "none"}}},
                    // A slow collection (a changed folder on a real share) brings its result
                    // after its pass end; the reload due at the next pass end still runs there,
                    // and its own late result waits for the pass end after.
                    Case{"AHeldResultNeverUsesUpADueReload",
                         true,
                         {{"countdown ran out", 0, ""},
                          {"pass end", 1000, "collect"},
                          {"result", 1400, "hold"},
                          {"countdown ran out", 5000, ""},
                          {"pass end", 9000, "show held, collect"},
                          {"result", 9400, "hold"},
                          {"pass end", 17000, "show held"},
                          {"pass end", 25000, "none"}}},
                    Case{"ADueReloadWhileOneRunsStartsNoOther",
                         true,
                         {{"countdown ran out", 0, ""},
                          {"pass end while collecting", 100, "none"},
                          {"pass end", 200, "none"}}},
                    Case{"WhatTheUserAskedForIsShownAtOnceAlsoFromAQueuedReload",
                         true,
                         {{"user asked", 0, ""},
                          {"result, another coming", 5000, "show"},
                          {"result", 6000, "show"},
                          {"countdown ran out", 7000, ""},
                          {"pass end", 8000, "collect"},
                          {"result", 9000, "hold"}}},
                    Case{"AResultTheUserAskedForReplacesAHeldOne",
                         true,
                         {{"countdown ran out", 0, ""},
                          {"pass end", 0, "collect"},
                          {"result", 1000, "hold"},
                          {"user asked", 2000, ""},
                          {"result", 3000, "show"},
                          {"pass end", 4000, "none"}}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ReloadPolicyStateTest, AShownCollectionLeavesNothingDue)
{
    ReloadPolicy policy;
    EXPECT_FALSE(policy.collectedOnce());
    // The reload falls due before anything was shown, so the checks below prove that Shown()
    // clears it.
    policy.ReloadDue();
    EXPECT_TRUE(policy.reloadPending());
    policy.Shown();
    EXPECT_TRUE(policy.collectedOnce());
    EXPECT_FALSE(policy.reloadPending());
    // With nothing due or held the moment does not matter, so a default TimePoint will do.
    EXPECT_EQ(policy.PassEnded(ReloadPolicy::TimePoint{}, false), ReloadPolicy::Step::None);
}

} // namespace
} // namespace veltrune::ticker
