// A spread start and backed-off retries.
#include "ticker/collection/collectionPacing.h"

#include "common/numbers.h"

#include <algorithm>
#include <cstdlib>
#include <random>

namespace veltrune::ticker {

namespace {

double RandomFraction()
{
    // One generator per thread, seeded on that thread's first call, so concurrent callers share no
    // state and need no lock.
    thread_local std::mt19937 random{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(random);
}

} // namespace

std::chrono::milliseconds StartSpread()
{
    std::chrono::milliseconds bound = kStartSpread;
    if (const char* told = std::getenv("VELTRUNE_START_SPREAD_MS")) {
        // The variable can only shorten the wait: 5000 still leaves 1500 ms, 0 means no wait, and
        // negative or unparsable text is ignored.
        if (const std::optional<std::int32_t> ms = ParseWholeNumber(told); ms && *ms >= 0)
            bound = std::min(bound, std::chrono::milliseconds(*ms));
    }
    return std::chrono::milliseconds(
        static_cast<long long>(RandomFraction() * static_cast<double>(bound.count())));
}

RetryBackoff::RetryBackoff(std::function<double()> spread)
    : spread_(spread ? std::move(spread) : std::function<double()>(RandomFraction))
{
}

std::chrono::milliseconds RetryBackoff::Failed()
{
    // The cap keeps the shift from overflowing during a long outage; kLongest already takes over
    // at six doublings (2000 << 6 = 128000).
    const int doublings = std::min(failures_, 16);
    ++failures_;
    const auto wait = std::min<std::chrono::milliseconds::rep>(kFirst.count() << doublings,
                                                               kLongest.count());
    // Spread after the cap, so the longest waits run from 60 to 180 s.
    return std::chrono::milliseconds(
        static_cast<long long>(static_cast<double>(wait) * (0.5 + spread_())));
}

} // namespace veltrune::ticker
