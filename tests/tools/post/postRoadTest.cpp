// An item posted by veltrune-post on the road an item of the manager takes: the same file,
// key by key, beside one saved in the manager's Add News dialog; the same rows in the manager's
// list; the same items on a running ticker's strip and in its breaking news, where a pop-up
// item written by hand without encryption shows its text too.
#include "common/iniFile.h"
#include "common/folderState.h"
#include "common/newsItem.h"
#include "manager/addNews.h"
#include "manager/dataModule.h"
#include "manager/mainForm.h"
#include "platform/systemPaths.h"
#include "tests/support/scriptedPrompt.h"
#include "tests/support/testDoubles.h"
#include "tests/ticker/barFixture.h"
#include "tests/tools/toolRun.h"
#include "ticker/bar/mainForm.h"
#include "ticker/dialogs/criticalNews.h"
#include "ticker/settings/dataModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>
#include <regex>

namespace veltrune {
namespace {

namespace fs = std::filesystem;

const std::string kMessage = "Fire drill in the east wing at 15:30";
const std::string kLink = "http://intranet/fire-drill";

// The file with every value left out: its sections, keys and blank lines in order, and its
// line ends.
std::string Layout(const std::string& text)
{
    static const std::regex value("=[^\r\n]*");
    return std::regex_replace(text, value, "=");
}

// The one item file in `folder` besides lastupdate.txt and `others`.
fs::path ItemOtherThan(const fs::path& folder, const std::set<std::string>& others)
{
    fs::path found;
    for (const std::string& name : test::FileNames(folder)) {
        if (name != "lastupdate.txt" && name != kJournalFolderName && !others.count(name)) {
            EXPECT_TRUE(found.empty()) << "a second item " << name;
            found = folder / name;
        }
    }
    return found;
}

TEST(PostRoadTest, APostedItemTakesTheRoadOfAnItemTheManagerSaves)
{
    ticker::test::BarNetwork network;
    ScriptedPrompt prompt;
    CountingBeeper beeper;
    const ScopedReplacement<Beeper> installedBeeper{beeper};
    const fs::path tool = tools::test::DeployTool("veltrune-post", network.programFolder());

    // The manager saves a priority-1 pop-up item with a link, expiring tomorrow.
    manager::Tdm managerDm(network.programFolderText());
    ASSERT_TRUE(managerDm.Load());
    manager::TFormMain managerForm(managerDm);
    // Its folders are looked at off the UI thread; the list fills as they answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !managerForm.waitingForShares(); }));
    managerForm.cbWorkDir->setCurrentIndex(0);
    managerForm.cbWorkDirChange();
    {
        manager::TFormAddNews dialog(managerForm);
        dialog.cbPriority->setCurrentIndex(0);
        dialog.edMessage->setPlainText(QString::fromStdString(kMessage));
        dialog.edLink->setText(QString::fromStdString(kLink));
        dialog.cbPopup->setChecked(true);
        dialog.dtpExpiredDate->setDate(dialog.dtpExpiredDate->date().addDays(1));
        dialog.btnSave->click();
    }
    const fs::path saved = ItemOtherThan(network.newsFolder(), {});
    ASSERT_FALSE(saved.empty()) << prompt.texts().join('\n').toStdString();

    // The same item from a script.
    const tools::test::ToolRun run = tools::test::RunTool(
        tool, {"--folder", "Office", "--priority", "1", "--expires", "+1d", "--popup", "--link",
               QString::fromStdString(kLink), QString::fromStdString(kMessage)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const fs::path posted = ItemOtherThan(network.newsFolder(), {saved.filename().string()});
    EXPECT_EQ(run.out.toStdString(), posted.string() + "\n");

    // The files: the same keys in the same order, the same values but for the moments.
    const std::string savedText = test::ReadFile(saved);
    const std::string postedText = test::ReadFile(posted);
    EXPECT_EQ(Layout(postedText), Layout(savedText));
    const NewsItem a = ReadNewsItem(IniDocument(savedText));
    const NewsItem b = ReadNewsItem(IniDocument(postedText));
    for (const auto& [field, name] : {std::pair{&NewsItem::priority, "priority"},
                                      {&NewsItem::popup, "popup"},
                                      {&NewsItem::encryption, "encryption"},
                                      {&NewsItem::submitterName, "submitterName"}}) {
        EXPECT_EQ(b.*field, a.*field) << name;
    }
    EXPECT_EQ(b.submitterName, GetLoginName());
    EXPECT_EQ(b.encryption, "1");
    EXPECT_NE(b.text, kMessage) << "stored enciphered";
    for (const NewsItem* item : {&a, &b}) {
        EXPECT_TRUE(ParseLongTimestamp(item->newsDate));
        EXPECT_TRUE(ParseCompactTimestamp(item->showDate));
        EXPECT_TRUE(ParseLongTimestamp(item->expiredDate));
        // A new item's expiry takes its milliseconds from the moment of the save.
        EXPECT_EQ(item->expiredDate.substr(20), item->newsDate.substr(20));
    }
    EXPECT_EQ(posted.stem().string(), CompactFromLong(b.newsDate)) << "named by its save";
    EXPECT_EQ(ReadIniValue(network.newsFolder() / "lastupdate.txt", "info", "date", ""),
              posted.stem().string());

    // The manager's list: two rows alike.
    managerForm.cbWorkDirChange();
    const manager::NewsList& list = managerForm.newsList();
    ASSERT_EQ(list.itemCount(), 2);
    for (int row = 1; row <= 2; ++row) {
        SCOPED_TRACE(list.entry(row).fileName);
        EXPECT_EQ(list.entry(row).message, kMessage);
        EXPECT_EQ(list.entry(row).link, kLink);
        EXPECT_EQ(list.entry(row).priority, "1");
        EXPECT_EQ(list.entry(row).popup, "yes");
        EXPECT_EQ(list.entry(row).submitter, GetLoginName());
    }

    // A running ticker: both on the strip as the manager's, and in the breaking news, with a
    // pop-up item written by hand without encryption.
    network.AddItem(7, 2, "Canteen closed today", true);
    // The script's item is shown from the moment it ran, on the real clock, after the moment
    // the network's clock stands at: the bar reads the real clock too, as it does at a desk.
    const SystemClock realClock;
    const test::ClockOverride onTheRealClock{realClock};
    ticker::Tdm dm(network.programFolderText());
    ASSERT_TRUE(dm.LoadConfiguration());
    ticker::TFormMain bar(dm);
    bar.SetCriticalNewsWindow(std::make_unique<ticker::TFormCriticalNews>());
    bar.show();
    ASSERT_TRUE(ticker::test::WaitForReloads(bar, 1));
    std::map<std::string, const ticker::NewsRow*> rows;
    for (const ticker::NewsRow& row : bar.strip().rows())
        rows[fs::path(row.newsFile).filename().string()] = &row;
    ASSERT_EQ(rows.size(), 3u);
    for (const fs::path& file : {saved, posted}) {
        SCOPED_TRACE(file.filename().string());
        ASSERT_TRUE(rows.count(file.filename().string()));
        const ticker::NewsRow& row = *rows[file.filename().string()];
        EXPECT_EQ(row.newsText, kMessage);
        EXPECT_EQ(row.newsLink, kLink);
        EXPECT_EQ(row.newsPriority, "1");
        EXPECT_TRUE(row.popup);
        EXPECT_TRUE(row.online);
    }
    std::multiset<std::string> breaking;
    for (const ticker::tCriticalNews& news : bar.CriticalNewsWindow()->criticalNews())
        breaking.insert(news.message);
    EXPECT_EQ(breaking, (std::multiset<std::string>{kMessage, kMessage, "Canteen closed today"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return beeper.count == 3; }))
        << "the priority-1 items announced";
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('\n').toStdString();
    bar.close();
}

} // namespace
} // namespace veltrune
