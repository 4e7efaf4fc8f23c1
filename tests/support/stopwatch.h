// Timing for benchmarks: how long one run takes, and the median of several.
#pragma once

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace veltrune::test {

// How long `run` takes, in milliseconds of the monotonic clock.
template <class Run> double Milliseconds(Run&& run)
{
    const auto start = std::chrono::steady_clock::now();
    std::forward<Run>(run)();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The middle one of `values` (the upper middle of an even count); 0 for none.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The median of `runs` timings of `run`, in milliseconds.
template <class Run> double MedianMilliseconds(int runs, Run&& run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(Milliseconds(run));
    return Median(std::move(times));
}

} // namespace veltrune::test
