// Damaged item files beside good ones: the ticker collects and composes the good ones, the
// manager lists them, and both go on to the next news folder.
#include "common/iniFile.h"
#include "manager/dataModule.h"
#include "manager/mainForm.h"
#include "manager/newsGrid.h"
#include "tests/robustness/newsNetwork.h"
#include "tests/support/scriptedPrompt.h"

#include <QComboBox>
#include <QTableView>
#include <QtCore/qtestsupport_core.h>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace veltrune;
using namespace veltrune::robust;
namespace fs = std::filesystem;

namespace {

const std::string kGoodOne = "20260310080000100.txt";
const std::string kGoodTwo = "20260309080000100.txt";
const std::string kBadPriority = "20260311080000201.txt";
const std::string kBadShowDate = "20260311080000202.txt";
const std::string kNext = "20260308080000100.txt";
const std::string kHugeText(kMaxIniValueLength, 'H');

// Two news folders on one server: "Damaged", holding two good items among damaged files,
// then "Next", holding one good item. Built once, since two of the files are large.
class DamagedItems : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        root_ = new veltrune::test::TempDir;
        const fs::path damaged = Damaged();
        const fs::path next = Next();
        fs::create_directories(damaged);
        fs::create_directories(next);

        WriteItem(damaged, ItemFile("20260310080000100").Text("first good").Priority("1"));
        WriteItem(damaged, ItemFile("20260309080000100").Text("second good"));
        WriteItem(next, ItemFile("20260308080000100").Text("next folder news").Priority("2"));

        // Random bytes, NULs and 0xFF among them.
        std::mt19937 random(7);
        std::string noise(4096, '\0');
        for (char& c : noise)
            c = static_cast<char>(random() & 0xFF);
        std::ofstream(damaged / "binary.txt", std::ios::binary) << noise;

        // A message near the largest item file read, in an otherwise sound, unenciphered item,
        // and the same beyond it, which is taken for damaged and not read at all.
        const auto huge = ItemFile("20260312080000300").Priority("4").Submitter("bob").Plain();
        WriteItem(
            damaged,
            ItemFile(huge).Named("huge.txt").Text(std::string(kMaxNewsItemFileSize - 1024, 'H')));
        WriteItem(damaged,
                  ItemFile(huge).Named("oversized.txt").Text(std::string(10 * 1024 * 1024, 'H')));

        std::ofstream(damaged / "nokeys.txt") << "[info]\r\nremark=none\r\n";
        WriteItem(damaged, ItemFile("20260311080000201").Text("prio x").Priority("x"));
        WriteItem(damaged, ItemFile("20260311080000202").Text("show soon").Show("soon"));
        // Enciphered under a newsDate that does not end in digits, so no key deciphers it.
        NewsItem noKey = ItemFile("20260311080000203").Text("no key").Stored();
        noKey.newsDate = "2026-03-11|08:00:00:2x3";
        EXPECT_TRUE(WriteNewsItem(damaged / "nokey.txt", noKey));
        std::ofstream(damaged / "empty.txt");
        fs::create_directory(damaged / "folder.txt");
        WriteItem(damaged / "folder.txt", ItemFile("20260311080000204").Text("inside a folder"));
        fs::create_symlink(damaged / "gone.txt", damaged / "dangling.txt");
        ASSERT_EQ(mkfifo((damaged / "pipe.txt").c_str(), 0644), 0);
        // What a save that was cut off leaves behind: its whole item under a temporary name.
        WriteItem(damaged, ItemFile("20260311080000205")
                               .Named(".20260311080000205.txt.Ab12Cd")
                               .Text("save in progress"));
        if (geteuid() != 0) {
            WriteItem(damaged,
                      ItemFile("20260311080000206").Named("unreadable.txt").Text("unreadable"));
            fs::permissions(damaged / "unreadable.txt", fs::perms::none);
        }
        WriteLastUpdate(damaged, "20260314120000000");
        WriteLastUpdate(next, "20260314120000000");
    }

    static void TearDownTestSuite()
    {
        delete root_;
        root_ = nullptr;
    }

    static fs::path Damaged() { return root_->path() / "server" / "Damaged"; }
    static fs::path Next() { return root_->path() / "server" / "Next"; }

    static veltrune::test::TempDir* root_;
};

veltrune::test::TempDir* DamagedItems::root_ = nullptr;

TEST_F(DamagedItems, TickerCollectsAndComposesTheGoodOnesAndGoesOnToTheNextFolder)
{
    TickerNetwork net;
    for (const auto& [name, path] : {std::pair{"Damaged", Damaged()}, std::pair{"Next", Next()}}) {
        net.dm.config.dirNames.push_back(name);
        net.dm.config.dirPaths.push_back(path.string());
        ++net.dm.config.dirCount;
    }

    // The second reload works from the cache the first one filled.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        net.Reload();
        EXPECT_EQ(net.CollectedFrom("Damaged"),
                  (std::set<std::string>{kGoodOne, kGoodTwo, "huge.txt"}));
        EXPECT_EQ(net.CollectedFrom("Next"), std::set<std::string>{kNext});
        EXPECT_EQ(net.Shown(), (std::multiset<std::string>{"first good", "second good",
                                                           "next folder news", kHugeText}));
        std::vector<std::string> priorities;
        for (const ticker::NewsRow& row : net.strip.rows())
            priorities.push_back(row.newsPriority);
        EXPECT_EQ(priorities, (std::vector<std::string>{"1", "2", "3", "4"}));
        for (int piece = 0; piece < net.strip.itemCount(); ++piece)
            EXPECT_FALSE(net.strip.itemImages(piece).isNull()) << piece;
    }
    EXPECT_EQ(ReadFolderStatus(net.Cached("Damaged")), "ONLINE");
    EXPECT_EQ(ReadFolderStatus(net.Cached("Next")), "ONLINE");
}

TEST_F(DamagedItems, ManagerListsTheGoodOnesAndGoesOnToTheNextFolder)
{
    veltrune::test::TempDir program;
    program.write("configServer.ini",
                  "[directories]\r\nconfiguration=" + (program / "config").string() +
                      "\r\ndir1Name=Damaged\r\ndir1Path=" + Damaged().string() +
                      "\r\ndir2Name=Next\r\ndir2Path=" + Next().string() + "\r\n");
    ScriptedPrompt prompt;
    manager::Tdm dm(program.path().string());
    ASSERT_TRUE(dm.Load());
    manager::TFormMain form(dm);
    ASSERT_TRUE(QTest::qWaitFor([&form] { return !form.waitingForShares(); }));
    ASSERT_EQ(form.cbWorkDir->count(), 2);

    const auto choose = [&](int index) {
        form.cbWorkDir->setCurrentIndex(index);
        form.cbWorkDirChange();
        const manager::NewsList& list = form.newsList();
        EXPECT_EQ(form.sgNewsList->model()->rowCount(), list.itemCount());
        std::vector<std::string> fileNames;
        for (int row = 1; row < list.count(); ++row)
            fileNames.push_back(list.entry(row).fileName);
        return fileNames;
    };

    // The manager takes any newsDate of the right length: a bad priority or show date is its
    // editor's to mend, so those are listed too.
    EXPECT_EQ(choose(0), (std::vector<std::string>{kGoodTwo, kGoodOne, kBadPriority, kBadShowDate,
                                                   "huge.txt"}));
    const manager::NewsList& list = form.newsList();
    ASSERT_EQ(list.count(), 6);
    EXPECT_EQ(list.entry(1).message, "second good");
    EXPECT_EQ(list.entry(2).message, "first good");
    EXPECT_EQ(list.entry(3).priority, "x");
    EXPECT_EQ(list.entry(4).showDate, "soon");
    EXPECT_EQ(list.entry(5).message, kHugeText);

    EXPECT_EQ(choose(1), std::vector<std::string>{kNext});
    EXPECT_EQ(list.entry(1).message, "next folder news");
    EXPECT_TRUE(prompt.messages.isEmpty());
}

} // namespace
