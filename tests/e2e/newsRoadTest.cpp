// One news item on its whole road across the real programs, on a virtual X display with a window
// manager and a tray: the manager's window adds a priority-1 pop-up item to a news folder, a
// running ticker reloads, beeps three times, shows the item in red and opens the breaking news
// window with its text; the manager deletes it and the bar goes back to "- NO NEWS -".
#include "common/newsItem.h"
#include "manager/dataModule.h"
#include "manager/mainForm.h"
#include "manager/newsEditor.h"
#include "manager/newsGrid.h"
#include "tests/support/scriptedPrompt.h"
#include "tests/support/testSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRect>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

namespace {

using veltrune::ScriptedPrompt;
using veltrune::test::TempDir;
using veltrune::test::VirtualDisplay;

VirtualDisplay* g_display = nullptr;

// The beeper plays 200 ms of 16-bit mono samples at 44100 Hz.
constexpr qint64 kBeepBytes = 44100 / 5 * 2;
constexpr QRgb kPriorityOneRed = qRgb(255, 0, 0); // lbc_p1 = 255 in Windows order
constexpr QRgb kGlobalSilver = qRgb(192, 192, 192);
const QString kMessage = QStringLiteral("Fire drill in the east wing at 15:30");

// Runs the event loop until `done` holds; false when `timeoutMs` passed first.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs = 100)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (done())
            return true;
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(pollMs);
    }
}

struct BarPixels
{
    int red = 0;
    int silver = 0;
    int total = 0;
    int centreText = 0; // black pixels within 100 pixels of the bar's middle

    // The no-news frame: silver with its caption in the middle, and no item anywhere. A
    // blank bar between two passes has no caption, and a priority-1 item shows red in both
    // of its blink phases.
    bool showsNoNews() const { return red == 0 && silver > total / 2 && centreText > 20; }
};

BarPixels CountBarPixels(const QImage& shot, const QRect& bar)
{
    BarPixels count;
    const QRect area = bar.intersected(shot.rect());
    const int middle = area.center().x();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y) | 0xFF000000;
            count.red += pixel == kPriorityOneRed;
            count.silver += pixel == kGlobalSilver;
            count.centreText += pixel == qRgb(0, 0, 0) && std::abs(x - middle) < 100;
            ++count.total;
        }
    }
    return count;
}

class NewsRoadTest : public testing::Test
{
protected:
    NewsRoadTest()
        : program(dir / "program"), news(dir / "news"), home(dir / "home"), beeps(dir / "beeps.raw")
    {
        std::filesystem::create_directories(news);
        std::filesystem::create_directories(dir / "config");
        std::filesystem::create_directories(dir / "data");
        std::filesystem::create_directories(dir / "runtime");
        std::filesystem::permissions(dir / "runtime", std::filesystem::perms::owner_all);
        dir.write("program/configServer.ini",
                  "[directories]\r\nconnection_name=Head Office\r\ndir1Name=Office\r\ndir1Path=" +
                      news.string() + "\r\nconfiguration=" + (dir / "config").string() + "\r\n");
        dir.write("program/configTicker.ini",
                  "[settings]\r\nupdate_interval=3\r\nspeed=ultra\r\nlocation=bottom\r\n"
                  "[ticker_label]\r\nfont=DejaVu Sans\r\nsize=12\r\n");
        // The ALSA file plugin hands every tone to a pipe that appends it, so the beeps of
        // the whole run add up in one file however often the ticker opens the device.
        dir.write("home/.asoundrc", "pcm.!default { type file slave.pcm \"null\" file \"|cat >> '" +
                                        beeps.string() + "'\" format \"raw\" }\n");
        std::filesystem::copy_file(
            std::filesystem::path(qEnvironmentVariable("VELTRUNE_BIN_DIR").toStdString()) /
                "Veltrune",
            program / "Veltrune");
        shotFolder = qEnvironmentVariable("VELTRUNE_SCREENSHOT_DIR");
        if (!shotFolder.isEmpty())
            QDir().mkpath(shotFolder);
    }

    ~NewsRoadTest() override
    {
        if (ticker.state() != QProcess::NotRunning) {
            ticker.kill();
            ticker.waitForFinished(5000);
        }
    }

    void StartTicker()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", g_display->display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("HOME", QString::fromStdString(home.string()));
        env.insert("XDG_DATA_HOME", QString::fromStdString((dir / "data").string()));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString((dir / "runtime").string()));
        ticker.setProcessEnvironment(env);
        ticker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ticker.start(QString::fromStdString((program / "Veltrune").string()), {});
        ASSERT_TRUE(ticker.waitForStarted(5000));
    }

    QString Xdotool(const QStringList& arguments) const
    {
        return g_display->run(QStringLiteral("xdotool"), arguments).trimmed();
    }

    // The first visible window whose caption matches `name`; empty when there is none.
    QString FindWindow(const QString& name) const
    {
        return Xdotool({"search", "--onlyvisible", "--name", name}).section('\n', 0, 0);
    }

    QRect WindowGeometry(const QString& window) const
    {
        QRect rect;
        const QStringList lines = Xdotool({"getwindowgeometry", "--shell", window}).split('\n');
        for (const QString& line : lines) {
            const int value = line.section('=', 1).toInt();
            if (line.startsWith("X="))
                rect.moveLeft(value);
            else if (line.startsWith("Y="))
                rect.moveTop(value);
            else if (line.startsWith("WIDTH="))
                rect.setWidth(value);
            else if (line.startsWith("HEIGHT="))
                rect.setHeight(value);
        }
        return rect;
    }

    QImage Screenshot() const
    {
        const QString file = QString::fromStdString((dir / "shot.png").string());
        g_display->run(QStringLiteral("/usr/bin/import"), {"-window", "root", file});
        return QImage(file);
    }

    // Takes screenshots until the bar's pixels satisfy `done`; keeps the last one under
    // `name` in the screenshot folder.
    bool WaitForBar(const QString& name, const std::function<bool(const BarPixels&)>& done,
                    int timeoutMs)
    {
        QImage shot;
        const bool reached = WaitUntil(
            [&] {
                shot = Screenshot();
                return !shot.isNull() && done(CountBarPixels(shot, bar));
            },
            timeoutMs, 50);
        if (!shotFolder.isEmpty() && !shot.isNull())
            shot.save(shotFolder + "/" + name);
        return reached;
    }

    qint64 BeepBytes() const
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(beeps, error);
        return error ? 0 : static_cast<qint64>(size);
    }

    // Fills the modal "Add News" dialog through its widgets once it is open, and saves.
    void AddThroughDialog(veltrune::manager::TFormMain& form)
    {
        QTimer::singleShot(0, [] {
            auto* dialog =
                qobject_cast<veltrune::manager::NewsEditor*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << "the add dialog is open";
            dialog->cbPriority->setCurrentIndex(0);
            dialog->dtpExpiredDate->setDate(QDate::currentDate().addDays(1));
            QTest::keyClicks(dialog->edMessage, kMessage);
            QTest::keyClicks(dialog->edLink, QStringLiteral("http://intranet/drill"));
            dialog->cbPopup->click();
            dialog->btnSave->click();
            if (dialog->isVisible())
                dialog->reject();
        });
        form.btnAddNews->click();
    }

    void MovePointer(QPoint to) const
    {
        Xdotool({"mousemove", "--sync", QString::number(to.x()), QString::number(to.y())});
    }

    // Copies what the breaking news window's memo shows through the clipboard. The next
    // reload hides the window, but reloads wait for the end of a pass and the strip stands
    // still under the pointer: so the pointer rests on the bar while the keys copy.
    QString CopyBreakingNews(const QString& window)
    {
        const QRect frame = WindowGeometry(window);
        Xdotool({"windowactivate", "--sync", window});
        // Inside MemoNews, which fills most of the window below its group caption.
        MovePointer(frame.center());
        Xdotool({"click", "1"});
        MovePointer(bar.center());
        Xdotool({"key", "--clearmodifiers", "ctrl+a", "ctrl+c"});
        QString text;
        WaitUntil(
            [&] {
                text = QGuiApplication::clipboard()->text();
                return text.contains(kMessage);
            },
            3000);
        MovePointer({bar.center().x(), bar.top() / 4});
        return text;
    }

    TempDir dir;
    std::filesystem::path program;
    std::filesystem::path news;
    std::filesystem::path home;
    std::filesystem::path beeps;
    QString shotFolder;
    QProcess ticker;
    QRect bar;
};

TEST_F(NewsRoadTest, ItemAddedInTheManagerReachesTheBarAndLeavesItWhenDeleted)
{
    if (!g_display || !g_display->available())
        GTEST_SKIP() << "no Xvfb";
    QElapsedTimer clock;
    clock.start();
    auto lap = [&](const char* step) {
        std::cout << "[ timing ] " << step << " at " << clock.elapsed() << " ms" << std::endl;
    };

    ASSERT_NE(g_display->start("trayer", {"--edge", "top", "--align", "right", "--widthtype",
                                          "request", "--height", "24"}),
              nullptr);
    ASSERT_TRUE(WaitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000))
        << "the tray host is up";
    StartTicker();
    QString barWindow;
    ASSERT_TRUE(
        WaitUntil([&] { return !(barWindow = FindWindow("^Veltrune Ticker v")).isEmpty(); }, 15000))
        << "the bar appears";
    bar = WindowGeometry(barWindow);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(bar.bottom(), screen.bottom()) << "docked at the bottom";
    EXPECT_EQ(bar.width(), screen.width());
    ASSERT_TRUE(WaitForBar(
        "news-road-1-empty.png", [](const BarPixels& p) { return p.showsNoNews(); }, 15000))
        << "an empty news folder shows the no-news frame on silver";
    EXPECT_EQ(BeepBytes(), 0);
    lap("ticker ready");

    // The manager, over the same configServer.ini, on its real main window.
    ScriptedPrompt prompt;
    veltrune::manager::Tdm dm(program.string());
    ASSERT_TRUE(dm.Load());
    veltrune::manager::TFormMain form(dm);
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&form] { return !form.waitingForShares(); }));
    ASSERT_EQ(form.cbWorkDir->count(), 1);
    form.cbWorkDir->setCurrentIndex(0);
    emit form.cbWorkDir->activated(0);
    AddThroughDialog(form);
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
    ASSERT_EQ(form.newsList().itemCount(), 1) << "the manager lists the saved item";
    const std::optional<veltrune::NewsItem> saved =
        veltrune::LoadNewsItem(news / form.newsList().entry(1).fileName);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->priority, "1");
    EXPECT_EQ(saved->popup, "yes");
    lap("item saved");

    // The breaking news window is hidden again by the next reload, so read it first.
    QString breaking;
    ASSERT_TRUE(
        WaitUntil([&] { return !(breaking = FindWindow("Breaking News")).isEmpty(); }, 20000, 50))
        << "the breaking news window opens";
    lap("breaking news window open");
    const QString memo = CopyBreakingNews(breaking);
    EXPECT_TRUE(memo.startsWith(QString::fromStdString("1. [Office] by " + saved->submitterName +
                                                       " on " + saved->newsDate + "\n" +
                                                       kMessage.toStdString() + "\n")))
        << memo.toStdString();
    if (!shotFolder.isEmpty())
        Screenshot().save(shotFolder + "/news-road-2-breaking-news.png");

    EXPECT_TRUE(WaitForBar(
        "news-road-3-priority-one.png", [](const BarPixels& p) { return p.red > 50; }, 10000))
        << "the bar shows the item in the priority-1 colours";
    EXPECT_TRUE(WaitUntil([&] { return BeepBytes() >= 3 * kBeepBytes; }, 10000));
    QTest::qWait(500);
    EXPECT_EQ(BeepBytes(), 3 * kBeepBytes) << "exactly three beeps";
    lap("priority-1 item on the bar");

    // The manager deletes the item; the next reload leaves the bar without it.
    QTableView* grid = form.sgNewsList;
    ASSERT_GE(grid->model()->rowCount(), 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, 0)).center());
    prompt.answers = {true};
    form.btnDeleteNews->click();
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Warning),
              QStringList{"Are you sure to delete selected news ?"});
    EXPECT_EQ(form.newsList().itemCount(), 0);
    lap("item deleted");

    EXPECT_TRUE(WaitForBar(
        "news-road-4-deleted.png", [](const BarPixels& p) { return p.showsNoNews(); }, 20000))
        << "the bar is back to no news on silver";
    EXPECT_TRUE(FindWindow("Breaking News").isEmpty()) << "the reload hid the window";
    EXPECT_EQ(BeepBytes(), 3 * kBeepBytes) << "removing the last priority-1 item is silent";
    lap("bar back to no news");

    ticker.terminate();
    EXPECT_TRUE(ticker.waitForFinished(5000)) << "the ticker closes within seconds";
    EXPECT_EQ(ticker.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ticker.exitCode(), 0);
    lap("ticker closed");
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The test's own windows live on the same virtual display as the ticker, so that the
    // clipboard and the window manager are shared; the display must exist before the
    // QApplication connects to it.
    VirtualDisplay display;
    g_display = &display;
    if (display.available())
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    g_display = nullptr;
    return result;
}
