// The three beeps of a changed set of priority-1 items, sounded when the strip shows them. A
// tone blocks for its length (and a sound device can take long to open), so they sound on a
// thread of their own; a set that changes again while they sound adds none.
#pragma once

#include <QThread>

namespace veltrune::ticker {

class PriorityOneBeeps final : public QThread
{
public:
    using QThread::QThread;
    // Waits for beeps still sounding: a program that ends cuts no tone off.
    ~PriorityOneBeeps() override { wait(); }

    void Sound()
    {
        if (!isRunning())
            start();
    }

protected:
    void run() override;
};

} // namespace veltrune::ticker
