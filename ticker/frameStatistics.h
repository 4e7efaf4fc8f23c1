// The bar's figures for the scrolling benchmark.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace veltrune::ticker {

// Counts frames drawn and reloads run. When the environment variable VELTRUNE_FRAME_STATS
// names a file, a line is appended to it once a second: milliseconds since start, frames
// drawn, pixels the strip advanced and reloads run.
class FrameStatistics
{
public:
    explicit FrameStatistics(std::function<std::int64_t()> pixelsAdvanced);

    void FrameDrawn() { ++frames_; }
    void ReloadRun() { ++reloads_; }
    int frames() const { return frames_; }
    int reloads() const { return reloads_; }

private:
    void Write();

    std::function<std::int64_t()> pixelsAdvanced_;
    int frames_ = 0;
    int reloads_ = 0;
    QString file_;
    QElapsedTimer sinceStart_;
    QTimer timer_;
};

} // namespace veltrune::ticker
