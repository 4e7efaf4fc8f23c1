// The bar's figures for the scrolling benchmark.
#include "ticker/strip/frameStatistics.h"

#include <QFile>

namespace veltrune::ticker {

// Appends the bar's running totals to a file, driven by the frames and reloads it counts. The
// pixel total is fetched through the callback when a line is written.
FrameStatistics::FrameStatistics(std::function<std::int64_t()> pixelsAdvanced)
    : pixelsAdvanced_(std::move(pixelsAdvanced)),
      file_(qEnvironmentVariable("VELTRUNE_FRAME_STATS"))
{
    sinceStart_.start();
}

void FrameStatistics::MaybeWrite()
{
    if (file_.isEmpty() || sinceStart_.elapsed() - lastWriteMs_ < 1000)
        return;
    // Set before the file is opened, so a failed open also waits a second before the next try.
    lastWriteMs_ = sinceStart_.elapsed();
    QFile file(file_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write(QStringLiteral("%1 %2 %3 %4\n")
                   .arg(lastWriteMs_)
                   .arg(frames_)
                   .arg(pixelsAdvanced_())
                   .arg(reloads_)
                   .toLatin1());
}

} // namespace veltrune::ticker
