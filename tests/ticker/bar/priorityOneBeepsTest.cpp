// The beeps of a changed set of priority-1 items: three tones of 2000 Hz for 200 ms, on a
// thread of their own, and no more while they sound.
#include "ticker/bar/priorityOneBeeps.h"
#include "common/replaceable.h"
#include "platform/beeper.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <semaphore>
#include <utility>
#include <vector>

namespace veltrune::ticker {
namespace {

// Records its tones; the first waits until it is let go, as a sound device that is slow to open.
class SlowBeeper final : public Beeper
{
public:
    void beep(int frequencyHz, int durationMs) override
    {
        if (first_.exchange(false))
            release.acquire();
        const std::lock_guard lock(mutex);
        tones.emplace_back(frequencyHz, durationMs);
    }
    std::binary_semaphore release{0};
    std::mutex mutex;
    std::vector<std::pair<int, int>> tones;

private:
    std::atomic<bool> first_{true};
};

TEST(PriorityOneBeeps, ThreeTonesApartAndNoMoreWhileTheySound)
{
    SlowBeeper beeper;
    const ScopedReplacement<Beeper> installed{beeper};
    {
        PriorityOneBeeps beeps;
        beeps.Sound();
        beeps.Sound(); // the set changed again while they sound
        beeper.release.release();
    } // waits for them
    EXPECT_EQ(beeper.tones, (std::vector<std::pair<int, int>>(3, {2000, 200})));
}

} // namespace
} // namespace veltrune::ticker
