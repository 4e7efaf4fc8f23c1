// The ticker's worker threads: the blink thread and the reload countdown.
#include "ticker/strip/tickerThreads.h"

#include "ticker/strip/scrollEngine.h"
#include "ticker/strip/updateCycle.h"

#include <QThread>
#include <chrono>
#include <cstdint>

namespace veltrune::ticker {

using namespace std::chrono_literals;

void TBlinkThread::run()
{
    while (!cycle_.stopThreads.load()) {
        const std::uint64_t seen = cycle_.notices();
        if (engine_.BlinkStep())
            host_.RequestFrame();
        // Nothing blinks, or nobody sees it: sleep until a strip or a pass changes that.
        if (engine_.BlinkIdle() || !host_.FramesShown()) {
            if (!cycle_.WaitForNotice(seen))
                break;
            continue;
        }
        if (!cycle_.SleepFor(250ms))
            break;
    }
}

void TUpdaterThread::run()
{
    while (!cycle_.stopThreads.load()) {
        cycle_.CountDownReload();
        if (!cycle_.SleepFor(1000ms))
            break;
    }
}

} // namespace veltrune::ticker
