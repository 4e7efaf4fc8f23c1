// The desktop bar under IceWM, whose taskbar is a window of the window manager's own: no client
// and no strut, only a smaller work area. Xvfb with openbox on one 1920x1080 monitor, until IceWM
// takes the display over.
#include "tests/support/testSupport.h"
#include "tests/support/x11Checks.h"
#include "ticker/bar/appBar.h"

#include <QApplication>
#include <QDebug>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

namespace veltrune::ticker {

// The display the test runs on, for the window manager it starts there.
veltrune::test::VirtualDisplay* g_display = nullptr;

namespace {

using namespace veltrune::test;

std::string Describe(const QRect& r)
{
    return QDebug::toString(r).toStdString();
}

// IceWM's taskbar on the root, as xwininfo lists it: `"TaskBar": ("icewm" "TaskBar")  WxH+x+y
// +X+Y`, the last pair on the root. Empty while there is none.
QRect IceWmTaskbar()
{
    const QString tree = g_display->run(QStringLiteral("xwininfo"),
                                        {QStringLiteral("-root"), QStringLiteral("-tree")});
    static const QRegularExpression line(QStringLiteral(
        R"re(\("icewm" "TaskBar"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+))re"));
    const QRegularExpressionMatch m = line.match(tree);
    if (!m.hasMatch())
        return {};
    return QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(),
                 m.captured(2).toInt());
}

class AppBarX11IceWmTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("icewm")).isEmpty())
            GTEST_SKIP() << "IceWM is not installed (Debian package icewm)";
        bar = std::make_unique<TAppBar>();
        bar->setWindowTitle(QStringLiteral("Veltrune Ticker v.1.3"));
    }

    // IceWM replaces the window manager there is, with its defaults and not the user's files.
    // Its taskbar is shown at the bottom edge once it has published a work area that leaves it
    // out.
    static QRect StartIceWm()
    {
        static TempDir settings;
        g_display->start(
            QStringLiteral("env"),
            {QStringLiteral("ICEWM_PRIVCFG=") + QString::fromStdString(settings.path().string()),
             QStringLiteral("icewm"), QStringLiteral("--replace")});
        QRect taskbar;
        WaitUntil([&] {
            taskbar = IceWmTaskbar();
            return taskbar.height() > 0 && WorkArea().bottom() < taskbar.top();
        });
        return taskbar;
    }

    void DockAtTheBottom()
    {
        bar->BarPosition = 2;
        bar->SetEdge(abeBottom);
        bar->show();
    }

    // Just above the taskbar, across the screen, reserving from the edge to its own top; and the
    // work area ends there, so nothing reserved lies unused.
    bool DockedAbove(const QRect& taskbar) const
    {
        const int top = taskbar.top() - bar->HorzDockSize;
        const auto reserved = static_cast<std::uint32_t>(1080 - top);
        return OuterGeometry(bar->winId()) == QRect(0, top, 1920, bar->HorzDockSize) &&
               ReadCardinals(bar->winId(), "_NET_WM_STRUT_PARTIAL") ==
                   std::vector<std::uint32_t>{0, 0, 0, reserved, 0, 0, 0, 0, 0, 0, 0, 1919} &&
               WorkArea() == QRect(0, 0, 1920, top);
    }

    std::unique_ptr<TAppBar> bar;
};

// First: it needs openbox still there, and leaves IceWM.
TEST_F(AppBarX11IceWmTest, WhenIceWmTakesOverTheBarMovesOffItsTaskbar)
{
    DockAtTheBottom();
    ASSERT_TRUE(WaitUntil([&] { return OuterGeometry(bar->winId()) == QRect(0, 1056, 1920, 24); }))
        << Describe(OuterGeometry(bar->winId()));

    const QRect taskbar = StartIceWm();
    ASSERT_GT(taskbar.height(), 0) << "IceWM did not show its taskbar";
    ASSERT_EQ(taskbar.y() + taskbar.height(), 1080) << Describe(taskbar);
    EXPECT_TRUE(WaitUntil([&] { return DockedAbove(taskbar); }))
        << Describe(OuterGeometry(bar->winId())) << " over the taskbar " << Describe(taskbar)
        << ", work area " << Describe(WorkArea());
}

TEST_F(AppBarX11IceWmTest, StartedUnderIceWmTheBarDocksAboveItsTaskbar)
{
    QRect taskbar = IceWmTaskbar();
    if (taskbar.isEmpty())
        taskbar = StartIceWm();
    ASSERT_GT(taskbar.height(), 0) << "IceWM did not show its taskbar";

    DockAtTheBottom();
    EXPECT_TRUE(WaitUntil([&] { return DockedAbove(taskbar); }))
        << Describe(OuterGeometry(bar->winId())) << " over the taskbar " << Describe(taskbar)
        << ", work area " << Describe(WorkArea());

    // A new height keeps it there: the taskbar under it is still IceWM's.
    bar->WMEnterSizeMove();
    bar->resize(bar->width(), 40);
    bar->WMExitSizeMove();
    EXPECT_TRUE(WaitUntil([&] { return DockedAbove(taskbar); }))
        << Describe(OuterGeometry(bar->winId())) << " over the taskbar " << Describe(taskbar);
}

} // namespace
} // namespace veltrune::ticker

// The display comes first and goes last: Qt's connection to it must end before the server.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    veltrune::test::VirtualDisplay display;
    veltrune::ticker::g_display = &display;
    return veltrune::test::RunTestsOnDisplay(argc, argv, display);
}
