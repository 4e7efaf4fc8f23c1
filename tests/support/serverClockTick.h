// Lets a tick of the coarsest file server clock pass, so that a state a collection saw is seen
// again "some time apart" (reloads are a minute apart on a desk). The collection's trust rule
// runs on the steady clock, which no file time set by a test can stand in for: this is the one
// wait that time itself is the point of.
#pragma once

#include "ticker/collection/cacheMirror.h"

#include <chrono>
#include <thread>

namespace veltrune::test {

inline void PassClockTick()
{
    std::this_thread::sleep_for(ticker::kServerClockTick + std::chrono::milliseconds(100));
}

} // namespace veltrune::test
