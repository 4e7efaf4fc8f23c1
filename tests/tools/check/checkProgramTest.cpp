// veltrune-check as an administrator runs it, without a display: a mistyped folder, a folder on
// a share that stops answering (a real FUSE mount) and a healthy one told apart in one run that
// ends within the ticker's time limit while the share still hangs.
#include "common/newsItem.h"
#include "common/version.h"
#include "tests/support/blockingShare.h"
#include "tests/support/newsFixture.h"
#include "tests/tools/check/checkNetwork.h"
#include "tests/tools/check/jsonSchemaCheck.h"
#include "tests/tools/toolRun.h"
#include "tools/check/newsCheck.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <functional>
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
    // Output that is not JSON parses to an empty object, so a failed run gives an empty list and a
    // failed comparison, not a crash. The order is the report's own, and the tests compare it too.
    QStringList states;
    const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8()).object();
    for (const QJsonValue& folder : report["folders"].toArray())
        states << folder["name"].toString() + " " + folder["state"].toString();
    return states;
}

QString Status(const ToolRun& run)
{
    return QJsonDocument::fromJson(run.out.toUtf8()).object()["status"].toString();
}

// Joins a small news network with a share that can be made to hang. The tool runs as a separate
// process from the network's program folder, so its exit code, output and running time are what a
// caller gets.
class CheckProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here keeps the test body from running as well, so no test works with a mount that
        // could not be set up.
        if (!share.available())
            GTEST_SKIP() << share.skipReason();
        // The news is written through the backing folder, while the tests configure the same
        // folder by its path under the mount point. Preparing files therefore does not depend on
        // the mount.
        const fs::path remote = share.backing() / "remote";
        veltrune::test::WriteItem(remote, veltrune::test::ItemFile("20260101000000900"));
        // A news folder without its last update file is a critical finding of its own and would
        // spoil the "Remote ok" the first run expects.
        ASSERT_TRUE(WriteLastUpdate(remote, "20260101120000000"));
        tool = DeployTool("veltrune-check", network.programFolder());
    }

    BlockingShare share;
    CheckNetwork network{1};
    fs::path tool;
};

TEST_F(CheckProgramTest, TellsAMistypedFolderFromAHungOneAndAHealthyOne)
{
    // The first run, with the share answering, shows that the setup itself is sound. What changes
    // in the second run then comes from the mistyped folder and the blocked share alone.
    network.AddNewsFolder("Office");
    network.Configure("Remote", share.mountPoint() / "remote");
    ToolRun run = RunTool(tool, {"--json"});
    EXPECT_EQ(States(run), (QStringList{"Office ok", "Remote ok"}));
    EXPECT_EQ(Status(run), "ok");
    EXPECT_EQ(run.exitCode, kOk) << run.out.toStdString();

    // Only the last part of the path is wrong: the "news" folder above it exists, which is what
    // the "does not exist, though" further down rests on.
    network.Configure("Typo", network.path() / "news" / "Ofice");
    share.block();
    run = RunTool(tool, {"--json"});
    // The output is only worth comparing if the tool ended by itself, hence an assertion that
    // stops the test here.
    ASSERT_TRUE(run.finished) << "the check waits one time limit, not for the share";
    EXPECT_EQ(States(run), (QStringList{"Office ok", "Remote hung", "Typo missing"}));
    EXPECT_EQ(Status(run), "critical");
    EXPECT_EQ(run.exitCode, kCritical);
    EXPECT_EQ(test::SchemaViolations(QJsonDocument::fromJson(run.out.toUtf8()).object(),
                                     test::CheckReportSchema()),
              QStringList())
        << "a hung folder has the keys of every other";

    run = RunTool(tool, {});
    ASSERT_TRUE(run.finished);
    // This only puts a path together and does not touch the file system, so it cannot hang while
    // the share is blocked.
    const QString remote = QString::fromStdString((share.mountPoint() / "remote").string());
    // The first line names one finding and counts the others as bad: Remote and Typo are both
    // critical, so it ends in "(and 1 more)". The line break in the expected text makes sure
    // nothing follows the count.
    EXPECT_TRUE(run.out.startsWith("VELTRUNE CRITICAL - news folder \"Remote\" (" + remote +
                                   "): no answer within 1 s: its server or the mount does not "
                                   "respond; tickers show the news they copied before, marked "
                                   "offline (and 1 more)\n"))
        << run.out.toStdString();
    // The leading line break proves that the finding has a line of its own, beginning with its
    // level.
    EXPECT_TRUE(run.out.contains("\ncritical: news folder \"Typo\" (")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("): does not exist, though "));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    share.unblock();
}

// The ticker reads nothing from the configuration folder while it loads its settings: a hung one
// holds up neither the settings nor the check, and users still see news.
TEST_F(CheckProgramTest, AHungConfigurationFolderHoldsUpNeitherTheSettingsNorTheCheck)
{
    network.AddNewsFolder("Office");
    // Made through the backing folder and before the share is blocked, so the folder does exist
    // and the finding can only be about the missing answer.
    fs::create_directories(share.backing() / "config");
    network.SetConfigurationFolder((share.mountPoint() / "config").string());
    share.block();
    const ToolRun run = RunTool(tool, {});
    ASSERT_TRUE(run.finished);
    const QString config = QString::fromStdString((share.mountPoint() / "config").string());
    const QStringList lines = run.out.split('\n');
    // Guards the access to the second line below.
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("VELTRUNE WARNING - configuration folder (" + config +
                                    "): no answer within 1 s"))
        << run.out.toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("ok: settings: "))) << run.out.toStdString();
    // A hung news folder is critical, but a hung configuration folder is only a warning.
    EXPECT_EQ(run.exitCode, kWarning);
    share.unblock();
}

// A monitor gives the check its own time (check_nrpe 10 s): --timeout ends the run within it,
// however long the ticker would wait for the share.
TEST_F(CheckProgramTest, TheTimeoutEndsTheCheckWithinItWhileAShareHangs)
{
    // The file is replaced as a whole, and the temporary stream closes it at the end of the
    // statement, before the tool reads it.
    std::ofstream(network.tickerIni(), std::ios::binary | std::ios::trunc)
        << "[settings]\r\nfolder_timeout=30\r\n";
    network.AddNewsFolder("Office");
    network.Configure("Remote", share.mountPoint() / "remote");
    share.block();
    QElapsedTimer elapsed;
    elapsed.start();
    // With the 30 s of the settings file in force the run would overstep the 3000 ms. Ending in
    // time shows that the 2 s of the option decide.
    const ToolRun run = RunTool(tool, {"--timeout", "2"}, {}, 3000);
    ASSERT_TRUE(run.finished) << "within the limit plus a second";
    EXPECT_LT(elapsed.elapsed(), 3000);
    EXPECT_EQ(run.exitCode, kCritical);
    const QString remote = QString::fromStdString((share.mountPoint() / "remote").string());
    const QString first = run.out.section('\n', 0, 0);
    // Both limits are in the message: the 2 s that ended the wait and the 30 s the tickers use.
    EXPECT_TRUE(first.startsWith("VELTRUNE CRITICAL - news folder \"Remote\" (" + remote +
                                 "): no answer within the 2 s of --timeout (tickers wait 30 s)"))
        << first.toStdString();
    share.unblock();
}

// What a monitor keys on: the exit code and the first line, for each state and for bad usage.
TEST(CheckProgramStates, TheExitCodeAndTheFirstLineSayTheStateAndTheWorstFinding)
{
    // Each case changes a network that already has one healthy folder. Only the beginning of the
    // line is compared, since several messages go on with a path that differs from run to run.
    const struct
    {
        const char* name;
        std::function<void(CheckNetwork&)> arrange;
        QStringList arguments;
        int exitCode;
        QString firstLine; // its beginning
    } cases[] = {
        {"ok",
         [](CheckNetwork&) {},
         {},
         kOk,
         "VELTRUNE OK - all is well: 1 news folder answered, 0 items shown now"},
        {"warning",
         [](CheckNetwork& n) { n.SetConfigurationFolder((n.path() / "gone").string()); },
         {},
         kWarning,
         "VELTRUNE WARNING - configuration folder ("},
        {"critical",
         [](CheckNetwork& n) { n.Configure("Typo", n.path() / "news" / "Ofice"); },
         {},
         kCritical,
         "VELTRUNE CRITICAL - news folder \"Typo\" ("},
        {"unknown",
         [](CheckNetwork& n) {
             // A folder where the file belongs cannot be read, root or not.
             fs::create_directories(n.path() / "etc" / "mandatory" / "configTicker.ini");
         },
         {},
         kUnknown,
         "VELTRUNE UNKNOWN - settings: cannot read "},
        {"an unknown option",
         [](CheckNetwork&) {},
         {"--no-such-option"},
         kUnknown,
         "VELTRUNE UNKNOWN - Unknown option 'no-such-option' (see veltrune-check --help)"},
        {"a time limit that is no number",
         [](CheckNetwork&) {},
         {"--timeout", "soon"},
         kUnknown,
         "VELTRUNE UNKNOWN - --timeout takes a whole number of seconds"},
        {"an argument",
         [](CheckNetwork&) {},
         {"now"},
         kUnknown,
         "VELTRUNE UNKNOWN - unexpected argument \"now\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new network for each case keeps one case's broken settings out of the next.
        CheckNetwork network;
        // Points the tool to an administrator's folder inside this network, the one the "unknown"
        // case fills. The object has to live until the tool has run.
        const veltrune::test::EnvironmentOverride admin(
            "VELTRUNE_SYSCONFDIR", QByteArray::fromStdString((network.path() / "etc").string()));
        network.AddNewsFolder("Office");
        c.arrange(network);
        const ToolRun run =
            RunTool(DeployTool("veltrune-check", network.programFolder()), c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.out.startsWith(c.firstLine)) << run.out.toStdString();
        // Monitoring systems of the Nagios kind take what follows a '|' as performance data, so
        // one in the message would cut it short.
        EXPECT_FALSE(run.out.section('\n', 0, 0).contains('|'));
    }
}

// The temporary folder gets no settings files from the test, so both options have to answer
// without any.
TEST(ToolOptionsTest, HelpAndVersionWithoutADisplay)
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
        EXPECT_TRUE(run.out.contains("Exit status")) << run.out.toStdString();
    }
    // veltrune-post reports bad usage on the error stream with exit code 2, whereas veltrune-check
    // puts it in the first line of its normal output.
    const ToolRun run = RunTool(DeployTool("veltrune-post", dir.path()), {"--no-such-option"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("veltrune-post: post: Unknown option 'no-such-option'"))
        << run.err.toStdString();
}

} // namespace
} // namespace veltrune::check
