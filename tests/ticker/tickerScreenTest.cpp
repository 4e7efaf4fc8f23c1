// The docked bar on a virtual X display: a screenshot shows the items in their priority colours
// with their text, across the top of the screen.
#include "tests/ticker/barFixture.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

namespace veltrune::ticker {
namespace {

using test::BarNetwork;

// The default background colours of priorities 1 .. 5.
const QList<QRgb> kPriorityColours = {qRgb(255, 0, 0), qRgb(255, 128, 0), qRgb(255, 255, 0),
                                      qRgb(0, 0, 255), qRgb(0, 255, 0)};

struct BandContents
{
    QSet<QRgb> priorities; // priority colours seen in the band
    int textPixels = 0;    // black pixels: the items' text
};

BandContents ReadBand(const QImage& image, int top, int bottom)
{
    BandContents band;
    for (int y = top; y < bottom && y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
            if (kPriorityColours.contains(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel))))
                band.priorities.insert(pixel);
            else if (pixel == 0)
                ++band.textPixels;
        }
    }
    return band;
}

TEST(TickerScreenTest, DockedBarShowsPriorityColoursAndText)
{
    BarNetwork network("speed=ultra\r\nlocation=top\r\n");
    const char* texts[] = {"Fire drill at noon", "Parking closed on Friday", "Lunch is served",
                           "New coffee machine", "Welcome to our new colleagues"};
    for (int p = 1; p <= 5; ++p)
        network.AddItem(p, p, texts[p - 1]);
    const std::filesystem::path copy = network.programFolder() / "Veltrune";
    std::filesystem::copy_file(
        std::filesystem::path(qEnvironmentVariable("VELTRUNE_BIN_DIR").toStdString()) / "Veltrune",
        copy);

    veltrune::test::VirtualDisplay display;
    if (!display.available())
        GTEST_SKIP() << "no Xvfb";
    qputenv("QT_QPA_PLATFORM", "xcb");
    QProcess* ticker = display.start(QString::fromStdString(copy.string()), {});
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ASSERT_NE(ticker, nullptr);

    // At the fastest speed the strip passes in a few seconds: keep the fullest screenshot.
    const QString shot = qEnvironmentVariable("VELTRUNE_BIN_DIR") + "/../ticker-bar-screen.png";
    QImage best;
    BandContents bestBand;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 8000 && bestBand.priorities.size() < 4) {
        QThread::msleep(250);
        const QString file = QString::fromStdString((network.dataHome() / "shot.png").string());
        display.run("/usr/bin/import", {"-window", "root", file});
        const QImage image(file);
        if (image.isNull())
            continue;
        const BandContents band = ReadBand(image, 0, 24);
        if (band.priorities.size() > bestBand.priorities.size()) {
            best = image;
            bestBand = band;
        }
    }
    ASSERT_FALSE(best.isNull()) << "no screenshot";
    best.save(shot);
    EXPECT_GE(bestBand.priorities.size(), 3) << "see " << shot.toStdString();
    EXPECT_GT(bestBand.textPixels, 50) << "the items' text is drawn";
    EXPECT_TRUE(ReadBand(best, 300, 320).priorities.isEmpty()) << "the bar lies at the top";

    ticker->terminate();
    EXPECT_TRUE(ticker->waitForFinished(10000));
}

} // namespace
} // namespace veltrune::ticker
