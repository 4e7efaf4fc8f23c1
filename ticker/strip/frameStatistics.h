// The bar's figures for the scrolling benchmark.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <functional>

namespace veltrune::ticker {

// Counts frames drawn and reloads run. When the environment variable VELTRUNE_FRAME_STATS
// names a file, a line is appended to it at a frame or a reload at least a second after the
// last line: milliseconds since start, frames drawn, pixels the strip advanced and reloads run.
// No timer: the figures of an idle bar do not change, and a timer would wake it to say so.
class FrameStatistics
{
public:
    explicit FrameStatistics(std::function<std::int64_t()> pixelsAdvanced);

    void FrameDrawn()
    {
        ++frames_;
        MaybeWrite();
    }
    void ReloadRun()
    {
        ++reloads_;
        MaybeWrite();
    }
    int frames() const { return frames_; }
    int reloads() const { return reloads_; }

private:
    void MaybeWrite();

    std::function<std::int64_t()> pixelsAdvanced_;
    int frames_ = 0;
    int reloads_ = 0;
    QString file_;
    QElapsedTimer sinceStart_;
    qint64 lastWriteMs_ = -1000;
};

} // namespace veltrune::ticker
