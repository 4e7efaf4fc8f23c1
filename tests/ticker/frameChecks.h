// What tests of the bar's frames share: running the event loop for a while, and where a frame's
// ink lies.
#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <algorithm>

namespace veltrune::ticker::test {

inline void ProcessEventsFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The left-most and right-most columns holding a pixel other than `background`; right is -1
// when there is none.
struct InkColumns
{
    int left;
    int right;
};

inline InkColumns FindInk(const QImage& frame, const QColor& background)
{
    InkColumns ink{frame.width(), -1};
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (frame.pixelColor(x, y) != background) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
    }
    return ink;
}

} // namespace veltrune::ticker::test
