// The desktop bar under a real window manager at high-DPI scales: Xvfb with openbox on one
// 1920x1080 monitor, Qt scaling by the factor given as the argument ("2", "1.5", "1.25" as
// QT_SCALE_FACTOR) or by "xft192" (Xft.dpi 192 with Qt's automatic scaling). What reaches the X
// server is in device pixels whatever the scale: the strut, the work area, the bar's own rectangle.
#include "tests/support/testSupport.h"
#include "tests/ticker/appBarXSupport.h"
#include "ticker/bar/appBar.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace {
// The display main() starts; panels of other programs are started on it.
veltrune::test::VirtualDisplay* g_display = nullptr;
} // namespace

namespace veltrune::ticker {
namespace {

using namespace veltrune::test;
using Cardinals = std::vector<std::uint32_t>;

// The bar's height in Qt's coordinates: what the strip's font gives it.
constexpr int kLogicalHeight = 23;

class AppBarX11ScaleTest : public X11BarTest
{
protected:
    void SetUp() override
    {
        X11BarTest::SetUp();
        factor = QGuiApplication::primaryScreen()->devicePixelRatio();
        ASSERT_GT(factor, 1.0) << "Qt scales this run";
    }

    // Docks the bar and gives it its height the way the strip does, through a size-move; the
    // bar's height in device pixels as the X server has it.
    int Dock(TAppBarEdge edge)
    {
        PlaceBar(edge);
        bar->WMEnterSizeMove();
        bar->resize(bar->width(), kLogicalHeight);
        bar->WMExitSizeMove();
        bar->show();
        // Managed by the window manager, and settled: two readings agree.
        const WId id = bar->winId();
        WaitUntil([id] { return ReadCardinals(id, "_NET_FRAME_EXTENTS").size() == 4; });
        QRect outer;
        WaitUntil([&] {
            const QRect now = OuterGeometry(id);
            const bool same = now == outer;
            outer = now;
            return same && now.height() == bar->HorzDockSize;
        });
        return outer.height();
    }

    void Report(const char* what, int height)
    {
        const Cardinals strut = ReadCardinals(bar->winId(), "_NET_WM_STRUT_PARTIAL");
        const QRect work = WorkArea();
        std::cout << "scale " << factor << ", " << what << ": bar " << height
                  << " device px high, strut";
        for (std::uint32_t value : strut)
            std::cout << ' ' << value;
        std::cout << ", work area " << work.x() << ',' << work.y() << ' ' << work.width() << 'x'
                  << work.height() << std::endl;
    }

    qreal factor = 1.0;
};

TEST_F(AppBarX11ScaleTest, AtTheBottomTheStripIsTheBarsDeviceHeightAcrossTheWholeMonitor)
{
    const int h = Dock(abeBottom);
    EXPECT_NEAR(h, kLogicalHeight * factor, 1.0);
    EXPECT_EQ(bar->HorzDockSize, h);
    EXPECT_EQ(ReadCardinals(bar->winId(), "_NET_WM_STRUT_PARTIAL"),
              (Cardinals{0, 0, 0, std::uint32_t(h), 0, 0, 0, 0, 0, 0, 0, 1919}));
    EXPECT_TRUE(WaitUntil([&] { return WorkArea() == QRect(0, 0, 1920, 1080 - h); }))
        << WorkArea().height();
    EXPECT_TRUE(WaitUntil([&] {
        return OuterGeometry(bar->winId()) == QRect(0, 1080 - h, 1920, h);
    })) << OuterGeometry(bar->winId()).y();
    Report("bottom", h);

    const QRect maximised = MaximisedWindow();
    EXPECT_EQ(maximised.top(), 0);
    EXPECT_EQ(maximised.y() + maximised.height(), 1080 - h) << "stops short of the bar";
}

TEST_F(AppBarX11ScaleTest, AtTheTopTheStripIsTheBarsDeviceHeightAcrossTheWholeMonitor)
{
    const int h = Dock(abeTop);
    EXPECT_EQ(ReadCardinals(bar->winId(), "_NET_WM_STRUT_PARTIAL"),
              (Cardinals{0, 0, std::uint32_t(h), 0, 0, 0, 0, 0, 0, 1919, 0, 0}));
    EXPECT_TRUE(WaitUntil([&] { return WorkArea() == QRect(0, h, 1920, 1080 - h); }));
    EXPECT_TRUE(WaitUntil([&] { return OuterGeometry(bar->winId()) == QRect(0, 0, 1920, h); }));
    Report("top", h);

    const QRect maximised = MaximisedWindow();
    EXPECT_EQ(maximised.top(), h);
    EXPECT_EQ(maximised.y() + maximised.height(), 1080);
}

TEST_F(AppBarX11ScaleTest, APanelAlreadyAtTheBottomKeepsItsStripAndTheBarSitsAboveIt)
{
    QProcess* panel = g_display->start(
        QStringLiteral("trayer"),
        {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--height"),
         QStringLiteral("24"), QStringLiteral("--SetDockType"), QStringLiteral("true"),
         QStringLiteral("--SetPartialStrut"), QStringLiteral("true")});
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(WaitUntil([] { return WorkArea().height() == 1056; })) << WorkArea().height();

    const int h = Dock(abeBottom);
    EXPECT_EQ(ReadCardinals(bar->winId(), "_NET_WM_STRUT_PARTIAL"),
              (Cardinals{0, 0, 0, std::uint32_t(24 + h), 0, 0, 0, 0, 0, 0, 0, 1919}));
    EXPECT_TRUE(WaitUntil([&] { return WorkArea() == QRect(0, 0, 1920, 1056 - h); }));
    EXPECT_TRUE(WaitUntil([&] {
        return OuterGeometry(bar->winId()) == QRect(0, 1056 - h, 1920, h);
    })) << OuterGeometry(bar->winId()).y();
    Report("above a 24-pixel panel", h);

    bar.reset();
    panel->terminate();
    panel->waitForFinished(5000);
}

} // namespace
} // namespace veltrune::ticker

// The display comes first and goes last: Qt's connection to it must end before the server.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const QString scale = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("2");
    veltrune::test::VirtualDisplay display;
    g_display = &display;
    qunsetenv("QT_SCALE_FACTOR");
    if (display.available() && scale == QStringLiteral("xft192")) {
        // Qt reads Xft.dpi from the resource database when it connects.
        veltrune::test::TempDir dir;
        const auto resources = dir.write("resources", "Xft.dpi: 192\n");
        display.run(QStringLiteral("xrdb"),
                    {QStringLiteral("-merge"), QString::fromStdString(resources.string())});
    } else {
        qputenv("QT_SCALE_FACTOR", scale.toLatin1());
    }
    return veltrune::test::RunTestsOnDisplay(argc, argv, display);
}
