// The desktop bar on a virtual X display.
#include "tests/ticker/appBarXSupport.h"

#include <QGuiApplication>

namespace veltrune::test {

// Each test gets a new bar on the xcb platform and, on request, a second window to maximise;
// teardown destroys both and waits until the desktop is whole again.
void X11BarTest::SetUp()
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    bar = std::make_unique<ticker::TAppBar>();
    bar->setWindowTitle(QStringLiteral("Veltrune Ticker v.1.3"));
}

void X11BarTest::TearDown()
{
    bar.reset();
    other.reset();
    // The window manager takes back the strut's room in its own time; going on earlier would give
    // the next test a smaller work area.
    WaitUntil([] { return WorkArea() == Screen; });
}

void X11BarTest::PlaceBar(ticker::TAppBarEdge edge)
{
    bar->BarPosition = edge == ticker::abeTop ? 1 : 2;
    bar->SetEdge(edge);
}

QRect X11BarTest::MaximisedWindow()
{
    other = std::make_unique<QWidget>();
    other->setWindowTitle(QStringLiteral("Maximise me"));
    return MaximisedOuterGeometry(*other);
}

void SplitIntoTwoMonitors(const VirtualDisplay& display)
{
    const QString xrandr = QStringLiteral("xrandr");
    // Sizes are pixels/millimetres, then the offset.
    display.run(xrandr, {"--setmonitor", "LEFT", "1920/508x1080/286+0+0", "none"});
    display.run(xrandr, {"--setmonitor", "RIGHT", "1280/338x1024/270+1920+0", "none"});
    display.run(xrandr, {"--output", "screen", "--off"}); // fails harmlessly; Qt sees both
}

} // namespace veltrune::test
