// The bar's figures for the scrolling benchmark.
#include "ticker/strip/frameStatistics.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace veltrune::ticker {

// Counts frames and reloads and, when a file is named at construction, tracks how far the strip
// moved between frames. Both counting paths end in MaybeWrite, which writes at most one line a
// second and then starts new extremes.
FrameStatistics::FrameStatistics(std::function<double()> position)
    : position_(std::move(position)), file_(qEnvironmentVariable("VELTRUNE_FRAME_STATS"))
{
    sinceStart_.start();
}

void FrameStatistics::FrameDrawn()
{
    ++frames_;
    if (file_.isEmpty())
        return;
    const double position = position_();
    const double step = position - lastPosition_;
    lastPosition_ = position;
    // The first frame has no predecessor; its step would be measured from the initial 0.
    if (frames_ > 1) {
        minStep_ = stepSeen_ ? std::min(minStep_, step) : step;
        maxStep_ = stepSeen_ ? std::max(maxStep_, step) : step;
        stepSeen_ = true;
    }
    MaybeWrite();
}

void FrameStatistics::MaybeWrite()
{
    if (file_.isEmpty() || sinceStart_.elapsed() - lastWriteMs_ < 1000)
        return;
    // Stamped before the open, so a file that cannot be opened is tried again a second later, not
    // at every frame.
    lastWriteMs_ = sinceStart_.elapsed();
    QFile file(file_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write(QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                   .arg(lastWriteMs_)
                   .arg(frames_)
                   .arg(std::llround(position_()))
                   .arg(reloads_)
                   .arg(minStep_, 0, 'f', 3)
                   .arg(maxStep_, 0, 'f', 3)
                   .toLatin1());
    stepSeen_ = false;
    minStep_ = maxStep_ = 0;
}

} // namespace veltrune::ticker
