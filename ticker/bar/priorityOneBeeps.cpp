// The three beeps of a changed set of priority-1 items.
#include "ticker/bar/priorityOneBeeps.h"

#include "platform/beeper.h"


namespace veltrune::ticker {

void PriorityOneBeeps::run()
{
    for (int i = 0; i < 3; ++i) {
        CurrentBeeper().beep(2000, 200);
        QThread::msleep(1);
    }
}

} // namespace veltrune::ticker
