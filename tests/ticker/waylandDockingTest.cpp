// The real ticker in a headless Wayland desktop session with Xwayland (GNOME's mutter; KDE's
// KWin with --kde), started as the desktop starts programs. Where the compositor offers no
// layer-shell (mutter) it docks through Xwayland by itself, so X11 windows keep clear of it, and
// stand-by gives the strip back; made to run on Wayland itself it runs as a normal window and says
// once why it cannot dock. Where the compositor offers layer-shell (KWin) and the ticker was built
// with it, it docks on Wayland itself, and X11 windows keep clear of it all the same; told to use
// X11 it docks through Xwayland as before.
#include "platform/layerShell.h"
#include "tests/support/waylandSession.h"
#include "tests/ticker/appBarXSupport.h"
#include "tests/ticker/barFixture.h"
#include "ticker/strip/tickerStrip.h"

#include <QApplication>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QWidget>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace veltrune::ticker {
namespace {

using namespace veltrune::test;
using test::BarNetwork;

WaylandSession* g_session = nullptr;
// The ticker docks as a layer surface in this session.
bool g_layerShell = false;

const QRect kScreen(0, 0, 1920, 1080);
const QString kNotice = QStringLiteral("Veltrune: the bar runs as a normal window");

std::string Text(const QRect& r)
{
    return QDebug::toString(r).toStdString();
}

// The window of process `pid` that the window manager manages; 0 when there is none.
WId ClientWindowOf(qint64 pid)
{
    const std::vector<std::uint32_t> mine{static_cast<std::uint32_t>(pid)};
    for (const std::uint32_t window : ReadRootCardinals("_NET_CLIENT_LIST")) {
        if (ReadCardinals(window, "_NET_WM_PID") == mine)
            return window;
    }
    return 0;
}

// The bar's height once its first reload has composed the strip in the network's font; until
// then it has its default dock size.
int ComposedBarHeight()
{
    tConfigSet config;
    config.fontName = "DejaVu Sans";
    config.fontSize = 12;
    return TickerStrip().PrepareFont(config);
}

// KWin publishes no work area until a strut first changes it.
bool WholeScreenIsFree(const QRect& workArea)
{
    return workArea.isNull() || workArea == kScreen;
}

class WaylandDockingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!g_session->failure().isEmpty())
            GTEST_SKIP() << "no headless Wayland session: " << g_session->failure().toStdString();
        program = network.DeployProgram();
    }

    void TearDown() override
    {
        if (ticker.state() != QProcess::NotRunning) {
            ticker.kill();
            ticker.waitForFinished(5000);
        }
    }

    // Starts the ticker as the session starts programs, with `change` made to that environment.
    void StartTicker(const std::function<void(QProcessEnvironment&)>& change = {})
    {
        QProcessEnvironment env = g_session->clientEnvironment();
        if (change)
            change(env);
        ticker.setProcessEnvironment(env);
        ticker.start(program, {});
        ASSERT_TRUE(ticker.waitForStarted(5000));
    }

    void Close()
    {
        ticker.terminate();
        ASSERT_TRUE(ticker.waitForFinished(10000));
        EXPECT_EQ(ticker.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(ticker.exitCode(), 0);
    }

    // How many pop-up menus of the ticker are open.
    int OpenMenus() const
    {
        const QString found =
            g_session->run(QStringLiteral("xdotool"),
                           {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--pid"), QString::number(ticker.processId())});
        int menus = 0;
        for (const QString& window : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            menus += PopupOnRoot(window.toULongLong());
        return menus;
    }

    // Where an X11 window of the session stops when it is maximised.
    static QRect MaximisedX11Window()
    {
        QWidget other;
        other.setWindowTitle(QStringLiteral("Maximise me"));
        other.setGeometry(200, 200, 300, 200);
        other.show();
        return MaximisedGeometry(other.winId());
    }

    void Xdotool(const QStringList& arguments) const
    {
        g_session->run(QStringLiteral("xdotool"), arguments);
    }

    BarNetwork network;
    QString program;
    QProcess ticker;
};

TEST_F(WaylandDockingTest, DocksThroughXwaylandSoX11WindowsKeepClearAndStandbyGivesTheStripBack)
{
    // The bar offers stand-by only where a tray host shows its icon.
    ASSERT_NE(
        g_session->start(QStringLiteral("trayer"), {"--edge", "top", "--align", "right",
                                                    "--widthtype", "request", "--height", "24"}),
        nullptr);
    ASSERT_TRUE(WaitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
    EXPECT_TRUE(WholeScreenIsFree(WorkArea())) << Text(WorkArea());

    // Where it would dock on Wayland itself, the user's choice of X11 is obeyed.
    StartTicker([](QProcessEnvironment& env) {
        if (g_layerShell)
            env.insert("QT_QPA_PLATFORM", "xcb");
    });
    WId bar = 0;
    ASSERT_TRUE(WaitUntil([&] { return (bar = ClientWindowOf(ticker.processId())) != 0; }))
        << "the bar is a window of the X display";
    EXPECT_EQ(ReadAtomNames(bar, "_NET_WM_WINDOW_TYPE"),
              QStringList{QStringLiteral("_NET_WM_WINDOW_TYPE_DOCK")});
    const int height = ComposedBarHeight();
    QRect strip;
    ASSERT_TRUE(WaitUntil([&] {
        strip = OuterGeometry(bar);
        return strip == QRect(0, kScreen.bottom() + 1 - height, kScreen.width(), height);
    })) << "docked at the bottom across the screen, "
        << height << " high: " << Text(strip);
    EXPECT_TRUE(WaitUntil([&] { return WorkArea() == kScreen.adjusted(0, 0, 0, -height); }))
        << "the work area loses the bar's height: " << Text(WorkArea());

    const QRect maximised = MaximisedX11Window();
    EXPECT_EQ(maximised.bottom(), strip.top() - 1) << Text(maximised);
    EXPECT_EQ(maximised.width(), kScreen.width()) << Text(maximised);

    // "S&tandby" and its first item, "15 Minutes", from the bar's menu.
    Xdotool({"mousemove", "--sync", QString::number(strip.center().x()),
             QString::number(strip.center().y()), "click", "3"});
    ASSERT_TRUE(WaitUntil([&] { return OpenMenus() == 1; })) << "the menu opens";
    Xdotool({"key", "t"});
    ASSERT_TRUE(WaitUntil([&] { return OpenMenus() == 2; })) << "its stand-by submenu";
    Xdotool({"key", "Return"});
    EXPECT_TRUE(WaitUntil([&] { return ClientWindowOf(ticker.processId()) == 0; }))
        << "the bar is hidden";
    EXPECT_TRUE(WaitUntil([] { return WorkArea() == kScreen; }))
        << "stand-by gives the strip back: " << Text(WorkArea());
    Close();
}

TEST_F(WaylandDockingTest, OnACompositorWithLayerShellDocksOnWaylandItselfAndX11WindowsKeepClear)
{
    if (!g_layerShell)
        GTEST_SKIP() << "this compositor offers no layer-shell, or the ticker was built without it";
    // The client side of the Wayland protocol, on standard error: proof of a layer surface.
    StartTicker([](QProcessEnvironment& env) { env.insert("WAYLAND_DEBUG", "client"); });
    QString errors;
    EXPECT_TRUE(WaitUntil([&] {
        errors += QString::fromLocal8Bit(ticker.readAllStandardError());
        return errors.contains(QStringLiteral(".get_layer_surface("));
    })) << "a layer surface";
    EXPECT_FALSE(errors.contains(kNotice)) << "nothing to explain";
    EXPECT_EQ(ClientWindowOf(ticker.processId()), WId{0}) << "no window on the X display";

    const int height = ComposedBarHeight();
    EXPECT_TRUE(WaitUntil([&] { return WorkArea() == kScreen.adjusted(0, 0, 0, -height); }))
        << "the work area loses the bar's height: " << Text(WorkArea());
    const QRect maximised = MaximisedX11Window();
    EXPECT_EQ(maximised.bottom(), kScreen.bottom() - height) << Text(maximised);
    Close();
}

TEST_F(WaylandDockingTest, OnWaylandItselfRunsAsANormalWindowAndSaysOnceWhyItCannotDock)
{
    if (g_layerShell)
        GTEST_SKIP() << "this compositor offers layer-shell: the bar docks on Wayland itself";
    struct Case
    {
        const char* name;
        std::function<void(QProcessEnvironment&)> change;
        const char* why;
    };
    const Case cases[] = {
        {"the user chose Wayland",
         [](QProcessEnvironment& env) { env.insert("QT_QPA_PLATFORM", "wayland"); },
         "QT_QPA_PLATFORM"},
        {"the session has no X display",
         [](QProcessEnvironment& env) {
             env.remove("DISPLAY");
             env.remove("XAUTHORITY");
         },
         "DISPLAY is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The client side of the Wayland protocol, on standard error: proof of a Wayland window.
        StartTicker([&](QProcessEnvironment& env) {
            c.change(env);
            env.insert("WAYLAND_DEBUG", "client");
        });
        QString errors;
        const bool toplevel = WaitUntil([&] {
            errors += QString::fromLocal8Bit(ticker.readAllStandardError());
            return errors.contains(QStringLiteral("set_title(\"Veltrune Ticker v.1.3\")"));
        });
        EXPECT_TRUE(toplevel) << "a Wayland toplevel with the bar's caption";
        EXPECT_EQ(ticker.state(), QProcess::Running);
        EXPECT_EQ(ClientWindowOf(ticker.processId()), WId{0}) << "no window on the X display";
        EXPECT_TRUE(WholeScreenIsFree(WorkArea())) << Text(WorkArea());

        const QStringList notices =
            errors.split(QLatin1Char('\n')).filter(kNotice, Qt::CaseSensitive);
        ASSERT_EQ(notices.size(), 1) << errors.left(2000).toStdString();
        EXPECT_TRUE(notices[0].contains(QLatin1String(c.why))) << notices[0].toStdString();
        Close();
    }
}

} // namespace
} // namespace veltrune::ticker

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const bool kde = argc > 1 && std::strcmp(argv[1], "--kde") == 0;
    veltrune::test::WaylandSession session(
        kde ? veltrune::test::WaylandSession::Compositor::KWin
            : veltrune::test::WaylandSession::Compositor::Mutter);
    veltrune::ticker::g_session = &session;
    // The test reads what reached the X display through a connection of its own, as any X11
    // client of the session sees it.
    if (session.failure().isEmpty()) {
        session.enter();
        veltrune::ticker::g_layerShell =
            veltrune::LayerShellBuilt() && veltrune::CompositorOffersLayerShell();
        qputenv("QT_QPA_PLATFORM", "xcb");
        // Each session runs the test of the way its compositor lets the bar dock on Wayland
        // itself, and not the other, so that a passing run never reads as a skipped one.
        if (testing::GTEST_FLAG(filter) == "*")
            testing::GTEST_FLAG(filter) = veltrune::ticker::g_layerShell
                                              ? "-*RunsAsANormalWindow*"
                                              : "-*OnACompositorWithLayerShell*";
    }
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    veltrune::ticker::g_session = nullptr;
    return result;
}
