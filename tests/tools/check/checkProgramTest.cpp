// veltrune-check as an administrator runs it, without a display: a mistyped folder, a folder on
// a share that stops answering (a real FUSE mount) and a healthy one told apart in one run that
// ends within the ticker's time limit while the share still hangs.
#include "common/newsItem.h"
#include "common/version.h"
#include "tests/support/blockingShare.h"
#include "tests/support/newsFixture.h"
#include "tests/tools/check/checkNetwork.h"
#include "tests/tools/toolRun.h"
#include "tools/check/newsCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace veltrune::check {
namespace {

namespace fs = std::filesystem;
using test::CheckNetwork;
using tools::test::DeployTool;
using tools::test::RunTool;
using tools::test::ToolRun;
using veltrune::test::BlockingShare;

// "name state" of every news folder in the JSON report.
QStringList States(const ToolRun& run)
{
    // Keeps the order of the report, so the tests compare order as well as content. Output that is
    // not a JSON object gives an empty list, which fails the comparison instead of stopping the
    // test.
    QStringList states;
    const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8()).object();
    for (const QJsonValue& folder : report["folders"].toArray())
        states << folder["name"].toString() + " " + folder["state"].toString();
    return states;
}

// Empty when the output is not JSON or has no status.
QString Status(const ToolRun& run)
{
    return QJsonDocument::fromJson(run.out.toUtf8()).object()["status"].toString();
}

class CheckProgramTest : public testing::Test
{
protected:
    // The item and its update stamp are written through the backing folder, while the tests
    // configure the same folder by its path under the mount point. The tool goes into the program
    // folder, beside the two settings files that CheckNetwork wrote.
    void SetUp() override
    {
        if (!share.available())
            GTEST_SKIP() << share.skipReason();
        const fs::path remote = share.backing() / "remote";
        veltrune::test::WriteItem(remote, veltrune::test::ItemFile("20260101000000900"));
        ASSERT_TRUE(WriteLastUpdate(remote, "20260101120000000"));
        tool = DeployTool("veltrune-check", network.programFolder());
    }

    BlockingShare share;
    // One second for each folder; the "no answer within 1 s" expected in the tests comes from this
    // number.
    CheckNetwork network{1};
    fs::path tool;
};

TEST_F(CheckProgramTest, TellsAMistypedFolderFromAHungOneAndAHealthyOne)
{
    network.AddNewsFolder("Office");
    network.Configure("Remote", share.mountPoint() / "remote");
    // First a run while the share still answers: it shows that Remote is set up correctly, so its
    // later "hung" comes from blocking the share alone.
    ToolRun run = RunTool(tool, {"--json"});
    EXPECT_EQ(States(run), (QStringList{"Office ok", "Remote ok"}));
    EXPECT_EQ(Status(run), "ok");
    EXPECT_EQ(run.exitCode, kNothingInTheWay) << run.out.toStdString();

    // Configure only writes the entry and creates nothing, so the misspelt folder is absent while
    // its parent news/ and the neighbour Office exist.
    network.Configure("Typo", network.path() / "news" / "Ofice");
    share.block();
    run = RunTool(tool, {"--json"});
    ASSERT_TRUE(run.finished) << "the check waits one time limit, not for the share";
    // Typo comes after the hung Remote and still gets its own state: one folder without an answer
    // does not hide the result of the next.
    EXPECT_EQ(States(run), (QStringList{"Office ok", "Remote hung", "Typo missing"}));
    EXPECT_EQ(Status(run), "error");
    EXPECT_EQ(run.exitCode, kNewsInTheWay);

    // The same state once more as plain text, with the share still blocked.
    run = RunTool(tool, {});
    ASSERT_TRUE(run.finished);
    const QString remote = QString::fromStdString((share.mountPoint() / "remote").string());
    EXPECT_TRUE(
        run.out.contains("error: news folder \"Remote\" (" + remote + "): no answer within 1 s"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("error: news folder \"Typo\" (")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("): does not exist, though "));
    // Folder problems belong to the report on standard output; standard error stays empty even
    // when the exit code tells of an error.
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    share.unblock();
}

// The ticker reads nothing from the configuration folder while it loads its settings: a hung one
// holds up neither the settings nor the check, which reports the folder itself.
TEST_F(CheckProgramTest, AHungConfigurationFolderHoldsUpNeitherTheSettingsNorTheCheck)
{
    // A healthy news folder on the local disk, so the hung configuration folder is the only
    // trouble set up here.
    network.AddNewsFolder("Office");
    fs::create_directories(share.backing() / "config");
    network.SetConfigurationFolder((share.mountPoint() / "config").string());
    share.block();
    const ToolRun run = RunTool(tool, {});
    ASSERT_TRUE(run.finished);
    // The report must begin with the settings line, which shows that they were loaded although the
    // configuration folder gives no answer.
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("ok: settings: "))) << run.out.toStdString();
    const QString config = QString::fromStdString((share.mountPoint() / "config").string());
    EXPECT_TRUE(
        run.out.contains("error: configuration folder (" + config + "): no answer within 1 s"))
        << run.out.toStdString();
    EXPECT_EQ(run.exitCode, kNewsInTheWay);
    share.unblock();
}

// Uses no fixture, so it also runs where the blocking share is unavailable and the tests above are
// skipped.
TEST(ToolOptionsTest, HelpAndVersionWithoutADisplayAndBadUsage)
{
    veltrune::test::TempDir dir;
    for (const char* name : {"veltrune-check", "veltrune-post"}) {
        SCOPED_TRACE(name);
        const fs::path tool = DeployTool(name, dir.path());
        ToolRun run = RunTool(tool, {"--version"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out,
                  QStringLiteral("%1 %2\n").arg(QLatin1String(name), QLatin1String(kVersion)));
        run = RunTool(tool, {"--help"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.contains("Exit status:\n  0  "));
        run = RunTool(tool, {"--no-such-option"});
        EXPECT_EQ(run.exitCode, 2);
        // mid(9) drops "veltrune-", which is nine characters long, so for veltrune-check the
        // expected text is "veltrune-check: check: Unknown option 'no-such-option'".
        EXPECT_TRUE(run.err.contains(QStringLiteral("%1: ").arg(QLatin1String(name)) +
                                     QLatin1String(name).mid(9) +
                                     QStringLiteral(": Unknown option 'no-such-option'")))
            << run.err.toStdString();
    }
}

} // namespace
} // namespace veltrune::check
