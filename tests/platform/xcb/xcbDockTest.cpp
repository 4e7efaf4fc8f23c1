// The X11 dock against a real X server and window manager (Xvfb with openbox, 1920x1080): the
// struts of other programs' docks, the work area, and what it says when the server refuses.
#include "platform/xcb/xcbDock.h"
#include "tests/support/testSupport.h"
#include "tests/support/x11Checks.h"

#include <QStringList>
#include <QWindow>
#include <gtest/gtest.h>

namespace veltrune {
namespace {

using namespace veltrune::test;

const DockRect Screen{0, 0, 1920, 1080};

// The messages of the docking category while it lives.
class DockingWarnings
{
public:
    DockingWarnings()
    {
        Lines().clear();
        previous_ = qInstallMessageHandler(&Collect);
    }
    ~DockingWarnings() { qInstallMessageHandler(previous_); }
    const QStringList& lines() const { return Lines(); }

private:
    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }
    static void Collect(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (QLatin1String(context.category) == QLatin1String("veltrune.docking"))
            Lines() << message;
    }
    QtMessageHandler previous_ = nullptr;
};

class XcbDockTest : public testing::Test
{
protected:
    void SetUp() override
    {
        dock = dynamic_cast<XcbDesktopDock*>(&CurrentDesktopDock());
        ASSERT_NE(dock, nullptr) << "the xcb platform docks through EWMH";
    }
    void TearDown() override
    {
        for (const WId panel : panels)
            DestroyPanel(panel);
        WaitUntil([] { return WorkArea() == Screen.toQRect(); });
    }

    // Another program's dock, and the work area once the window manager has counted it.
    void AddPanel(const QRect& geometry, const std::vector<std::uint32_t>& strut, QRect workArea)
    {
        panels.push_back(CreatePanel(geometry, strut));
        ASSERT_TRUE(WaitUntil([&] { return WorkArea() == workArea; }));
    }

    XcbDesktopDock* dock = nullptr;
    std::vector<WId> panels;
};

TEST_F(XcbDockTest, RoomAndWorkAreaLeaveOutOtherDocksPartialAndLegacyStruts)
{
    // A legacy strut at the top (a band along the whole root edge), a partial one at the bottom.
    AddPanel(QRect(0, 0, 1920, 30), {0, 0, 30, 0}, QRect(0, 30, 1920, 1050));
    AddPanel(QRect(0, 1040, 1920, 40), {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1919},
             QRect(0, 30, 1920, 1010));
    QWindow own;
    own.create();

    struct Case
    {
        DockEdge edge;
        DockRect room;
    } const cases[] = {
        {DockEdge::Top, {0, 30, 1920, 1080}},
        {DockEdge::Bottom, {0, 0, 1920, 1040}},
        {DockEdge::Left, Screen},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dock->roomFor(own.winId(), c.edge, Screen), c.room) << int(c.edge);

    EXPECT_EQ(dock->workArea(Screen), (DockRect{0, 30, 1920, 1040}));
    // A monitor the desktop's work area does not reach keeps its whole rectangle.
    const DockRect beyond{1920, 0, 3200, 1024};
    EXPECT_EQ(dock->workArea(beyond), beyond);
}

TEST_F(XcbDockTest, AWindowTheServerRefusesIsReportedOnceForEachThingTheUserMisses)
{
    QWindow gone;
    gone.create();
    const WId id = gone.winId();
    gone.destroy();

    const struct
    {
        const char* name;
        std::function<void()> request;
        const char* expected;
    } cases[] = {
        {"reserve",
         [&] {
             dock->reserveStrip(id, DockEdge::Bottom, {0, 1056, 1920, 1080});
         },
         "strut"},
        {"free", [&] { dock->freeStrip(id); }, "strut"},
        {"style",
         [&] {
             dock->applyWindowStyle(id, {true, true, false});
         },
         "window type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DockingWarnings warnings;
        c.request();
        ASSERT_EQ(warnings.lines().size(), 1) << warnings.lines().join('\n').toStdString();
        EXPECT_TRUE(warnings.lines()[0].contains(QLatin1String("refused")));
        EXPECT_TRUE(warnings.lines()[0].contains(QLatin1String(c.expected)))
            << warnings.lines()[0].toStdString();
    }
}

} // namespace
} // namespace veltrune

// The display comes first and goes last: Qt's connection to it must end before the server.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const veltrune::test::VirtualDisplay display;
    return veltrune::test::RunTestsOnDisplay(argc, argv, display);
}
