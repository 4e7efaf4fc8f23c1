// The bar's figures for the scrolling benchmark.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <functional>

namespace veltrune::ticker {

// Counts frames drawn and reloads run. When the environment variable VELTRUNE_FRAME_STATS
// names a file, a line is appended to it at a frame or a reload at least a second after the
// last line: milliseconds since start, frames drawn, pixels the strip advanced, reloads run, and
// the smallest and largest step (pixels the strip moved from one frame to the next) since the
// last line, so that a benchmark can tell even motion from judder.
// No timer: the figures of an idle bar do not change, and a timer would wake it to say so.
class FrameStatistics
{
public:
    // `position` is the strip's distance advanced since start-up as the frame shows it, in
    // pixels (a fraction where the frame is drawn between pixels).
    explicit FrameStatistics(std::function<double()> position);

    void FrameDrawn();
    void ReloadRun()
    {
        ++reloads_;
        MaybeWrite();
    }
    int frames() const { return frames_; }
    int reloads() const { return reloads_; }

private:
    void MaybeWrite();

    std::function<double()> position_;
    int frames_ = 0;
    int reloads_ = 0;
    QString file_;
    QElapsedTimer sinceStart_;
    qint64 lastWriteMs_ = -1000;
    double lastPosition_ = 0;
    double minStep_ = 0;
    double maxStep_ = 0;
    bool stepSeen_ = false;
};

} // namespace veltrune::ticker
