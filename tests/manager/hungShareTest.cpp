// The manager starting while a share it names does not answer: one news folder and the
// configuration folder on a share that hangs, another news folder on this machine.
#include "common/iniFile.h"
#include "manager/backColor.h"
#include "manager/dataModule.h"
#include "manager/mainForm.h"
#include "manager/workDirList.h"
#include "tests/support/blockingShare.h"
#include "tests/support/newsFixture.h"
#include "tests/support/scriptedPrompt.h"
#include "tests/support/testSupport.h"

#include <QComboBox>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTest>
#include <atomic>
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

} // namespace
