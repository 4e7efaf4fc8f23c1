// The manager starting while a share it names does not answer: one news folder and the
// configuration folder on a share that hangs, another news folder on this machine.
#include "common/folderState.h"
#include "common/iniFile.h"
#include "manager/addNews.h"
#include "manager/backColor.h"
#include "manager/dataModule.h"
#include "manager/mainForm.h"
#include "manager/workDirList.h"
#include "tests/support/blockingShare.h"
#include "tests/support/newsFixture.h"
#include "tests/support/scriptedPrompt.h"
#include "tests/support/testSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace veltrune;
using namespace veltrune::manager;
using veltrune::test::BlockingShare;
using veltrune::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Unblocks the share after a long while, should the code under test wait for it; the test
// then knows that it did.
class Watchdog
{
public:
    explicit Watchdog(BlockingShare& share)
        : thread_([this, &share] {
              const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
              while (!stopped_ && std::chrono::steady_clock::now() < end)
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              if (!stopped_) {
                  fired = true;
                  share.unblock();
              }
          })
    {
    }
    ~Watchdog()
    {
        stopped_ = true;
        thread_.join();
    }
    std::atomic<bool> fired{false};

private:
    std::atomic<bool> stopped_{false};
    std::thread thread_;
};

bool Enabled(const QComboBox& combo, int index)
{
    const auto* model = qobject_cast<const QStandardItemModel*>(combo.model());
    return model && model->item(index)->isEnabled();
}

TEST(ManagerHungShare, TheWindowOpensAtOnceAndTheHungFolderShowsAsNotAnswering)
{
    BlockingShare share;
    if (!share.available())
        GTEST_SKIP() << share.skipReason();
    TempDir dir;
    const fs::path local = dir / "local";
    fs::create_directories(local);
    fs::create_directories(share.backing() / "remote");
    fs::create_directories(share.backing() / "config");
    veltrune::test::WriteItem(local, veltrune::test::ItemFile("20260301080000001")
                                         .Expiry("2026-04-01|08:00:00:000")
                                         .Text("From this office"));
    WriteIniValue(share.backing() / "config" / "backcolor.ini", "settings", "3", "backcolor");
    dir.write("configServer.ini",
              "[directories]\r\nconfiguration=" + (share.mountPoint() / "config").string() +
                  "\r\ndir1Name=Local\r\ndir1Path=" + local.string() +
                  "\r\ndir3Name=Remote\r\ndir3Path=" + (share.mountPoint() / "remote").string() +
                  "\r\n");
    ScriptedPrompt prompt;
    Tdm dm(dir.path().string());
    ASSERT_TRUE(dm.Load());

    share.block();
    std::unique_ptr<TFormMain> form;
    {
        Watchdog watchdog(share);
        form = std::make_unique<TFormMain>(dm, nullptr, std::chrono::milliseconds(300));
        form->show();
        form->FormActivate();
        EXPECT_FALSE(watchdog.fired) << "start-up waited for the share";

        // The folder on this machine answers at once and can be listed meanwhile.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->cbWorkDir->count() >= 1; }));
        EXPECT_EQ(form->cbWorkDir->itemText(0), QStringLiteral("1. Local"));
        form->cbWorkDir->setCurrentIndex(0);
        form->cbWorkDirChange();
        EXPECT_EQ(form->newsList().itemCount(), 1);

        // Once the limit passes, the other shows as not answering and cannot be chosen; there
        // is no colour mode to pick.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->cbWorkDir->count() == 2; }));
        EXPECT_EQ(form->cbWorkDir->itemText(1),
                  QStringLiteral("3. Remote") + QLatin1String(WorkDirList::kNotAnswering));
        EXPECT_TRUE(Enabled(*form->cbWorkDir, 0));
        EXPECT_FALSE(Enabled(*form->cbWorkDir, 1));
        EXPECT_FALSE(form->rgColor->isEnabled());
        EXPECT_TRUE(form->waitingForShares());
        // Activated again meanwhile (a dialog closed): no second look piles up behind the first.
        form->FormActivate();
        EXPECT_FALSE(watchdog.fired) << "the window waited for the share";
    }

    // The share answers again: the late answers arrive, and the selection stays where it was.
    share.unblock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->waitingForShares(); }, 10000));
    EXPECT_EQ(form->cbWorkDir->itemText(1), QStringLiteral("3. Remote"));
    EXPECT_TRUE(Enabled(*form->cbWorkDir, 1));
    EXPECT_EQ(form->cbWorkDir->currentIndex(), 0);
    EXPECT_TRUE(form->rgColor->isEnabled());
    EXPECT_TRUE(form->rgColor->item(3)->isChecked());
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
}

// A share that stops answering while the manager works on it: listing, saving, deleting,
// purging and the link list each give up at the limit, saying the folder is not answering,
// while the window goes on answering and no second operation starts behind the first; once
// the share answers again, no half-written file is left.
class ManagerOnAHungShare : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!share.available())
            GTEST_SKIP() << share.skipReason();
        remote = share.backing() / "remote";
        fs::create_directories(remote);
        fs::create_directories(share.backing() / "config");
        veltrune::test::WriteItem(remote, veltrune::test::ItemFile("20260301080000001")
                                              .Expiry("2026-03-10|08:00:00:000")
                                              .Text("Expired"));
        veltrune::test::WriteItem(remote, veltrune::test::ItemFile("20260301080000002")
                                              .Expiry("2026-04-01|08:00:00:000")
                                              .Text("Current"));
        WriteLastUpdate(remote, "20260301080000002");
        dir.write("configServer.ini",
                  "[directories]\r\nconfiguration=" + (share.mountPoint() / "config").string() +
                      "\r\ndir1Name=Remote\r\ndir1Path=" + (share.mountPoint() / "remote").string() +
                      "\r\n");
        ASSERT_TRUE(dm.Load());
        form = std::make_unique<TFormMain>(dm, nullptr, kLimit);
        form->show();
        form->initialize();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->cbWorkDir->count() == 1; }));
        form->cbWorkDir->setCurrentIndex(0);
        form->cbWorkDirChange();
        ASSERT_EQ(form->newsList().itemCount(), 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->waitingForShares(); }));
        prompt.clear();
    }

    // Runs `operation` with the share hung and checks what the window did meanwhile.
    void ExpectGivesUpWhileTheWindowAnswers(const std::function<void()>& operation,
                                            const QString& said)
    {
        share.block();
        bool answered = false;
        bool busyShown = false;
        // While the call is out: the event loop runs, the window repaints, a click on another
        // button starts nothing, and the busy window comes up.
        QTimer::singleShot(100, form.get(), [&] {
            answered = true;
            form->repaint();
            QTest::mouseClick(form->btnDelOld, Qt::LeftButton);
        });
        QTimer::singleShot(kLimit - std::chrono::milliseconds(100), form.get(), [&] {
            const auto* busy = QApplication::activeModalWidget();
            busyShown = busy && busy->objectName() == QStringLiteral("ShareWait");
        });
        QElapsedTimer timer;
        timer.start();
        operation();
        EXPECT_TRUE(answered);
        EXPECT_TRUE(busyShown);
        EXPECT_LT(timer.elapsed(), 5000) << "gave up at the limit";
        EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Error).size(), 1)
            << prompt.texts().join('|').toStdString();
        EXPECT_TRUE(prompt.texts(ScriptedPrompt::Kind::Error).value(0).contains(said))
            << prompt.texts().join('|').toStdString();
        EXPECT_TRUE(prompt.texts(ScriptedPrompt::Kind::Confirmation).isEmpty() ||
                    prompt.texts(ScriptedPrompt::Kind::Confirmation).size() == 1)
            << "a second operation started behind the first";
        share.unblock();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->waitingForShares(); }, 10000));
        for (const fs::directory_entry& entry : fs::directory_iterator(remote)) {
            const std::string name = entry.path().filename().string();
            if (name != kJournalFolderName) {
                EXPECT_NE(name.front(), '.') << "a temporary was left: " << name;
            }
        }
    }

    static constexpr std::chrono::milliseconds kLimit{800};
    // The items' dates are judged at the fixed clock's moment, whatever day the test runs.
    veltrune::test::FixedClock clock;
    veltrune::test::ClockOverride clockOverride{clock};
    BlockingShare share;
    TempDir dir;
    fs::path remote;
    ScriptedPrompt prompt;
    Tdm dm{dir.path().string()};
    std::unique_ptr<TFormMain> form;
};

TEST_F(ManagerOnAHungShare, ListingGivesUpAtTheLimit)
{
    ExpectGivesUpWhileTheWindowAnswers([&] { form->cbWorkDirChange(); },
                                       QStringLiteral("1. Remote (not answering)"));
    EXPECT_EQ(form->newsList().itemCount(), 0);
}

TEST_F(ManagerOnAHungShare, DeletingAndPurgingGiveUpAtTheLimit)
{
    form->selectRows(1);
    ExpectGivesUpWhileTheWindowAnswers([&] { form->btnDeleteNewsClick(); },
                                       QStringLiteral("1. Remote (not answering)"));
    prompt.clear();
    form->cbWorkDirChange();
    ExpectGivesUpWhileTheWindowAnswers([&] { form->btnDelOldClick(); },
                                       QStringLiteral("1. Remote (not answering)"));
}

TEST_F(ManagerOnAHungShare, SavingGivesUpAtTheLimitAndKeepsTheDialogOpen)
{
    TFormAddNews dialog(*form);
    dialog.cbPriority->setCurrentIndex(2);
    dialog.edMessage->setPlainText(QStringLiteral("Written while the server hangs"));
    dialog.dtpExpiredDate->setDate(dialog.dtpExpiredDate->date().addDays(1));
    dialog.show();
    ExpectGivesUpWhileTheWindowAnswers([&] { dialog.btnSave->click(); },
                                       QStringLiteral("1. Remote (not answering)"));
    EXPECT_TRUE(dialog.isVisible()) << "what was typed is still there";
    EXPECT_EQ(dialog.edMessage->toPlainText(), QStringLiteral("Written while the server hangs"));
}

TEST_F(ManagerOnAHungShare, TheLinkListGivesUpAtTheLimit)
{
    ExpectGivesUpWhileTheWindowAnswers([&] { form->btnLinksClick(); },
                                       QStringLiteral("configuration folder"));
}

} // namespace
