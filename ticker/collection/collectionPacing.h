// When a desk asks the file server: a spread start, so that an office logging in at once does
// not arrive in the same second, and soon-again collections of folders that did not answer,
// backing off while they keep failing.
#pragma once

#include <chrono>
#include <functional>

namespace veltrune::ticker {

// The longest wait before a desk's first collection.
inline constexpr std::chrono::milliseconds kStartSpread{1500};

// A random wait in [0, kStartSpread] before the first collection; the environment's
// VELTRUNE_START_SPREAD_MS, when set, bounds it instead (0 for tests that start many tickers).
std::chrono::milliseconds StartSpread();

// The waits between collections of news folders that did not answer in time or failed on the
// way: 2 s after the first failure, doubling up to two minutes, each spread at random over half
// to one and a half times that so that desks which failed together do not return together.
class RetryBackoff
{
public:
    static constexpr std::chrono::milliseconds kFirst{2000};
    static constexpr std::chrono::milliseconds kLongest{120000};

    // `spread` gives numbers in [0, 1); a random source unless a test gives its own.
    explicit RetryBackoff(std::function<double()> spread = {});

    // Another collection failed: the wait before the next one.
    std::chrono::milliseconds Failed();
    // A collection found every folder answering: the next failure waits kFirst again.
    void Succeeded() { failures_ = 0; }
    int failures() const { return failures_; }

private:
    std::function<double()> spread_;
    int failures_ = 0;
};

} // namespace veltrune::ticker
