// veltrune-check's findings on real folders: what tickers on this desk would show of each news
// folder and the configuration folder, and what keeps users from seeing news.
#include "tools/check/newsCheck.h"
#include "common/newsItem.h"
#include "tests/support/newsFixture.h"
#include "tests/support/testSupport.h"
#include "tests/tools/check/checkNetwork.h"
#include "tests/tools/check/jsonSchemaCheck.h"
#include "tools/check/folderInspection.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace veltrune::check {
namespace {

namespace fs = std::filesystem;
using test::CheckNetwork;
using veltrune::test::ItemFile;
using veltrune::test::WriteItem;

// "level code" of each finding about `path`.
std::multiset<std::string> At(const CheckReport& report, const fs::path& path)
{
    // A multiset leaves the order of the findings open but still notices one that is reported
    // twice.
    std::multiset<std::string> found;
    for (const Finding& finding : report.findings()) {
        // Paths are compared as text, so a test has to pass the spelling the check reports. An
        // empty path picks the findings that belong to no path.
        if (finding.path == path.string())
            found.insert(LevelName(finding.level).toStdString() + " " +
                         std::string(CodeName(finding.code)));
    }
    return found;
}

void Write(const fs::path& file, const std::string& text)
{
    // Binary mode keeps the line ends as the caller wrote them. The temporary stream closes the
    // file at the end of the statement, so a check may follow at once, and earlier content is
    // replaced.
    std::ofstream(file, std::ios::binary) << text;
}

QString MessageAt(const CheckReport& report, const fs::path& path, std::string_view code)
{
    // The first finding that fits wins. With none the message is empty, which fails the
    // comparisons instead of ending the test.
    for (const Finding& finding : report.findings()) {
        if (finding.path == path.string() && CodeName(finding.code) == code)
            return finding.message;
    }
    return {};
}

// Runs the check inside the test process, where the fixed clock takes effect and the findings can
// be looked at one by one, not only as printed text.
class NewsCheckTest : public testing::Test
{
protected:
    // Can be called several times in a test: each call runs a whole check anew and so sees the
    // files changed since the last one.
    CheckReport Check(bool writeTest = false)
    {
        return RunCheck(network.programFolder(), CheckOptions{false, writeTest, std::nullopt})
            .report;
    }

    CheckNetwork network;
    veltrune::test::FixedClock clock; // 2026-03-14 12:00
    // Declared after the clock it refers to, so it is removed first and never points to a clock
    // that is gone.
    veltrune::test::ClockOverride clockOverride{clock};
};

// One folder holds every kind of entry at once, to show that odd ones are sorted out without
// disturbing the count of the real items.
TEST_F(NewsCheckTest, AHealthyFolderCountsItsItemsAndNamesWhatIsNoItem)
{
    const fs::path office = network.AddNewsFolder("Office");
    WriteItem(office, ItemFile("20260310080000100"));
    WriteItem(office, ItemFile("20260312080000200"));
    // Expired on 1 February, before the fixed 14 March: it counts among the 3 items but not among
    // the 2 shown.
    WriteItem(office, ItemFile("20260101080000300").Expiry("2026-02-01|00:00:00:000"));
    // The linked file is a proper item of 13 March, newer than all the others. If links were
    // followed, it would be the newest item in the message instead of that of 12 March.
    veltrune::test::TempDir outside;
    WriteItem(outside.path(), ItemFile("20260313080000400"));
    fs::create_symlink(outside / "20260313080000400.txt", office / "20260313080000400.txt");
    std::filesystem::create_directory(office / "archive");
    // The ending .txt makes this a would-be item, so it is damaged; notes.doc is merely another
    // entry.
    Write(office / "broken.txt", "[info]\r\npriority=1\r\n");
    Write(office / "notes.doc", "minutes");

    const CheckReport report = Check();
    // The "ok" stays beside the warning and the note, since the folder itself can be read.
    EXPECT_EQ(At(report, office),
              (std::multiset<std::string>{"ok ok", "warning damaged-items", "note other-entries"}));
    EXPECT_EQ(MessageAt(report, office, "ok"),
              "3 news items, 2 shown now, the newest saved 2026-03-12 08:00:00 "
              "(20260312080000200.txt)");
    EXPECT_EQ(MessageAt(report, office, "damaged-items"),
              "item files that tickers and the manager skip: broken.txt (no newsDate the "
              "manager reads)");
    EXPECT_EQ(MessageAt(report, office, "other-entries"),
              "entries that are not news items, which tickers leave alone: "
              "20260313080000400.txt (a link), archive/, notes.doc");
    EXPECT_EQ(At(report, network.configFolder()), std::multiset<std::string>{"ok ok"});
    EXPECT_EQ(MessageAt(report, network.configFolder(), "ok"), "1 links, colour mode 0");
    EXPECT_EQ(report.ExitCode(), kWarning) << "the damaged item";
}

// Each folder shows what is wrong with it, and only that.
TEST_F(NewsCheckTest, EachFolderTellsWhatKeepsItsNewsAway)
{
    const fs::path mistyped = network.path() / "news" / "Ofice";
    network.Configure("Typo", mistyped);
    const fs::path file = network.path() / "a-file";
    // An empty file where a folder is expected, to tell "not a folder" from "missing".
    Write(file, "");
    network.Configure("File", file);
    const fs::path noStamp = network.AddNewsFolder("No stamp");
    // The folder comes with a stamp file, so removing it leaves exactly this one fault.
    fs::remove(noStamp / "lastupdate.txt");
    const fs::path readOnly = network.AddNewsFolder("Read only");
    // Has to stay in scope until the check has run. Where the folder cannot be locked, the finding
    // expected below could not arise, so the test is skipped.
    const veltrune::test::LockedFolder locked(readOnly);
    if (!locked.locked())
        GTEST_SKIP() << locked.skipReason();
    const fs::path ahead = network.AddNewsFolder("Ahead");
    // Taken from the file system's clock and not from the fixed one. An hour ahead gives the
    // "about 3600 s" expected below.
    fs::last_write_time(ahead / "lastupdate.txt",
                        fs::file_time_type::clock::now() + std::chrono::hours(1));
    const fs::path shared = network.AddNewsFolder("Shared");
    // Made by hand because it needs a path of its own under a name that is already taken. It gets
    // a stamp too, so the name stays its only fault.
    const fs::path sharedToo = network.path() / "news" / "shared-too";
    fs::create_directories(sharedToo);
    WriteLastUpdate(sharedToo, "20260101120000000");
    network.Configure("Shared", sharedToo);

    // A single run covers all the folders, which also shows that no folder's fault turns up at
    // another one.
    const CheckReport report = Check();
    const struct
    {
        fs::path folder;
        std::multiset<std::string> findings;
    } cases[] = {
        {mistyped, {"critical missing"}},
        {file, {"critical not-a-folder"}},
        {noStamp, {"critical no-lastupdate"}},
        {readOnly, {"ok ok", "note read-only"}},
        {ahead, {"ok ok", "warning clock"}},
        // The second folder of one display name would share the first one's cache subfolder.
        {shared, {"ok ok"}},
        {sharedToo, {"ok ok", "critical duplicate-name"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        EXPECT_EQ(At(report, c.folder), c.findings);
    }
    // The message names the folder above only because that one exists, which is what hints at a
    // typing mistake.
    EXPECT_EQ(MessageAt(report, mistyped, "missing"),
              QString::fromStdString("does not exist, though " +
                                     (network.path() / "news").string() +
                                     " does (a mistyped path in configServer.ini?); tickers show "
                                     "the news they copied before, marked offline"));
    EXPECT_TRUE(MessageAt(report, ahead, "clock")
                    .startsWith("the server's clock is about 3600 s "
                                "ahead of this desk's"));
    EXPECT_TRUE(MessageAt(report, sharedToo, "duplicate-name").contains("has the display name of"));
    // The worst finding decides, however many folders are fine.
    EXPECT_EQ(report.ExitCode(), kCritical);
}

// One folder takes the test file and one refuses it. A refusal is a note about the folder, not a
// failure of the check.
TEST_F(NewsCheckTest, AWriteTestLeavesNothingBehindAndTellsARefusedWrite)
{
    const fs::path office = network.AddNewsFolder("Office");
    const fs::path locked = network.AddNewsFolder("Locked");
    const veltrune::test::LockedFolder lock(locked);
    if (!lock.locked())
        GTEST_SKIP() << lock.skipReason();

    const CheckReport report = Check(true);
    // The test file just written gives the check a fresh time to compare clocks by. Here the
    // server is the same machine, so no clock warning may follow.
    EXPECT_EQ(At(report, office), std::multiset<std::string>{"ok ok"}) << "no clock offset";
    // Only the stamp is left, so the test file has been removed again.
    EXPECT_EQ(veltrune::test::FileNames(office), std::set<std::string>{"lastupdate.txt"});
    // In the system's words: a read-only mount, an immutable folder or missing rights.
    EXPECT_TRUE(MessageAt(report, locked, "read-only")
                    .contains(QRegularExpression("\\(a test file was refused: [^;)]+\\); editors")))
        << MessageAt(report, locked, "read-only").toStdString();
}

TEST_F(NewsCheckTest, SettingsThatStopTheTickerAreCritical)
{
    network.AddNewsFolder("Office");
    // This finding is about a value and not about a file that is gone, so it is looked up below
    // without a path.
    Write(network.tickerIni(), "[settings]\r\nfolder_timeout=soon\r\n");
    CheckReport report = Check();
    EXPECT_EQ(At(report, {}), std::multiset<std::string>{"warning settings"})
        << "a value that is no number: the ticker warns and starts";
    EXPECT_EQ(report.ExitCode(), kWarning);

    // Now the file itself is missing, which is critical where the bad value was only a warning.
    fs::remove(network.tickerIni());
    report = Check();
    EXPECT_EQ(At(report, network.tickerIni()),
              std::multiset<std::string>{"critical settings-missing"});
    // Office is still configured, so a check that went on to the folders would report at least one
    // finding more.
    EXPECT_EQ(report.findings().size(), 1u) << "no folder is looked at";
    EXPECT_EQ(report.ExitCode(), kCritical);
}

// No news folder is added here. The settings file is readable and therefore "ok", and critical all
// the same because it names no folder: the two findings share one path.
TEST_F(NewsCheckTest, WithoutNewsFoldersUsersSeeNone)
{
    const CheckReport report = Check();
    EXPECT_EQ(At(report, network.programFolder() / "configServer.ini"),
              (std::multiset<std::string>{"ok ok", "critical no-folders"}));
    EXPECT_EQ(report.ExitCode(), kCritical);
}

TEST_F(NewsCheckTest, TheConfigurationFolderTellsWhatTickersMiss)
{
    network.AddNewsFolder("Office");
    // Two faults of different weight: a colour that cannot be used is a warning, missing links are
    // only a note. The folder still answers and keeps its "ok".
    Write(network.configFolder() / "backcolor.ini", "[settings]\r\nbackcolor=red\r\n");
    fs::remove(network.configFolder() / "links.ini");
    EXPECT_EQ(At(Check(), network.configFolder()),
              (std::multiset<std::string>{"ok ok", "note no-links", "warning bad-backcolor"}));

    // This path is never created. The same finding at a news folder is critical, but here it is a
    // warning.
    const fs::path gone = network.path() / "gone";
    network.SetConfigurationFolder(gone.string());
    CheckReport report = Check();
    EXPECT_EQ(At(report, gone), std::multiset<std::string>{"warning missing"});
    EXPECT_EQ(report.ExitCode(), kWarning) << "news is still shown";

    network.SetConfigurationFolder("");
    report = Check();
    EXPECT_EQ(At(report, {}), std::multiset<std::string>{"warning no-configuration"});
}

TEST_F(NewsCheckTest, TheReportIsOneLinePerFindingOrOneJsonDocument)
{
    const fs::path office = network.AddNewsFolder("Office");
    network.Configure("Typo", network.path() / "news" / "Ofice");
    const CheckReport report = Check();

    // The text ends in a line break, which would otherwise give an empty last entry and upset the
    // count below.
    const QStringList lines = report.Text().split('\n', Qt::SkipEmptyParts);
    // The first line is a summary on top of the findings, hence one line more than there are
    // findings.
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(report.findings().size()) + 1);
    EXPECT_EQ(lines[0], report.FirstLine());
    EXPECT_TRUE(lines.contains(QString::fromStdString("ok: news folder \"Office\" (" +
                                                      office.string() + "): no news items")));

    const QJsonObject json = QJsonDocument::fromJson(report.Json()).object();
    EXPECT_EQ(json["status"].toString(), "critical");
    EXPECT_EQ(json["exitCode"].toInt(), kCritical);
    // The text and the JSON document have to carry the same summary, so a reader of either gets
    // the same message.
    EXPECT_EQ(json["summary"].toString(), lines[0]);
    EXPECT_EQ(json["folderTimeoutSeconds"].toInt(), 1);
    // Takes the summary off again: the JSON list holds the findings alone.
    EXPECT_EQ(json["findings"].toArray().size(), static_cast<qsizetype>(lines.size()) - 1);
    QStringList states;
    for (const QJsonValue& folder : json["folders"].toArray())
        states << folder["name"].toString() + " " + folder["state"].toString();
    EXPECT_EQ(states, (QStringList{"Office ok", "Typo missing"}));
    EXPECT_EQ(json["configuration"]["state"].toString(), "ok");
}

// Everything below `root`, folders with a slash: what a run may have made or removed.
std::set<std::string> Tree(const fs::path& root)
{
    // Collects names and not contents, relative to `root`. A file rewritten in place would not
    // show.
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        names.insert(fs::relative(entry.path(), root).string() + (entry.is_directory() ? "/" : ""));
    return names;
}

QJsonObject JsonOf(const CheckReport& report)
{
    // Goes through the written bytes and back, so the tests see what a program reading the report
    // would parse.
    return QJsonDocument::fromJson(report.Json()).object();
}

// Schema and values are checked apart: the schema fixes the shape, the comparisons after it the
// contents, for a healthy folder and three kinds of broken ones.
TEST_F(NewsCheckTest, TheJsonDocumentFollowsItsSchemaInEveryFolderState)
{
    const QJsonObject schema = test::CheckReportSchema();
    // An empty schema accepts every document, so without this the comparisons below would prove
    // nothing.
    ASSERT_FALSE(schema.isEmpty()) << "the schema file is kept with the source";
    const fs::path office = network.AddNewsFolder("Office");
    WriteItem(office, ItemFile("20260310080000100"));
    WriteItem(office, ItemFile("20260312080000200"));
    // Without its stamp the folder can be read but counts as "offline", a state apart from
    // "missing" and "not-a-folder".
    fs::remove(network.AddNewsFolder("No stamp") / "lastupdate.txt");
    network.Configure("Typo", network.path() / "news" / "Ofice");
    Write(network.path() / "a-file", "");
    network.Configure("File", network.path() / "a-file");

    QJsonObject json = JsonOf(Check());
    EXPECT_EQ(test::SchemaViolations(json, schema), QStringList());
    EXPECT_EQ(json["schemaVersion"].toInt(), kJsonSchemaVersion);
    // The fixed clock makes the time of the check predictable, so it can be compared exactly.
    EXPECT_EQ(json["checkedAt"].toString(), IsoTime(FromLocalDateTime(veltrune::test::kFixedNow)));
    QStringList states;
    for (const QJsonValue& folder : json["folders"].toArray())
        states << folder["name"].toString() + " " + folder["state"].toString();
    // The folders come in the order they were configured, not sorted by name or by how bad they
    // are.
    EXPECT_EQ(states,
              (QStringList{"Office ok", "No stamp offline", "Typo missing", "File not-a-folder"}));
    const QJsonObject newest = json["folders"].toArray()[0].toObject()["newestItem"].toObject();
    // The time is in the file name: 20260312080000200 is 12 March 2026, 08:00:00 and 200 ms.
    const auto saved = FromLocalDateTime({2026, 3, 12, 8, 0, 0, 200});
    EXPECT_EQ(newest["file"].toString(), "20260312080000200.txt");
    EXPECT_EQ(newest["savedAt"].toString(), IsoTime(saved));
    // The line above uses IsoTime on both sides. This literal checks independently that the
    // milliseconds are kept.
    EXPECT_TRUE(newest["savedAt"].toString().startsWith("2026-03-12T08:00:00.200"));
    // From 12 March 08:00:00.200 to 14 March 12:00 it is 187199.8 s, which rounds to 187200.
    EXPECT_EQ(newest["ageSeconds"].toInteger(),
              std::llround(std::chrono::duration<double>(
                               FromLocalDateTime(veltrune::test::kFixedNow) - saved)
                               .count()));

    // No configuration folder, and then no settings to go by at all.
    network.SetConfigurationFolder("");
    json = JsonOf(Check());
    EXPECT_EQ(test::SchemaViolations(json, schema), QStringList());
    EXPECT_EQ(json["configuration"].toObject()["state"].toString(), "none");
    // The configuration is now null, not an object with the state "none": without settings the
    // check cannot say whether a folder is configured. The document still has to satisfy the
    // schema.
    fs::remove(network.tickerIni());
    json = JsonOf(Check());
    EXPECT_EQ(test::SchemaViolations(json, schema), QStringList());
    EXPECT_TRUE(json["configuration"].isNull());
    EXPECT_TRUE(json["folders"].toArray().isEmpty());
}

// The checker the schema test relies on finds what a document breaks.
TEST_F(NewsCheckTest, TheSchemaCheckerFindsAKeyMissingOrTooManyAndAStateItDoesNotKnow)
{
    network.AddNewsFolder("Office");
    const QJsonObject schema = test::CheckReportSchema();
    const QJsonObject json = JsonOf(Check());
    // The unchanged document has to pass, so that each violation found below comes from the change
    // alone.
    ASSERT_EQ(test::SchemaViolations(json, schema), QStringList());
    // One change for each kind of rule: a required key, a key that is not allowed, and a value
    // outside a fixed list.
    const struct
    {
        const char* change;
        std::function<void(QJsonObject&)> apply;
        QString violation;
    } cases[] = {
        {"a folder without a key", [](QJsonObject& f) { f.remove("items"); },
         "/folders/0: has no key \"items\""},
        {"a folder with a key more", [](QJsonObject& f) { f["size"] = 1; },
         "/folders/0: has a key \"size\" the schema does not name"},
        {"a state no folder has", [](QJsonObject& f) { f["state"] = "asleep"; },
         "/folders/0/state: \"asleep\" is not one of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        QJsonObject changed = json;
        // Qt hands out copies of nested arrays and objects, so the changed folder has to be put
        // back into the array and the array into the document. Without that the change would be
        // lost.
        QJsonArray folders = changed["folders"].toArray();
        QJsonObject folder = folders[0].toObject();
        c.apply(folder);
        folders[0] = folder;
        changed["folders"] = folders;
        const QStringList violations = test::SchemaViolations(changed, schema);
        // Exactly one violation: a single fault must not be reported several times. The assertion
        // also guards the access to the first entry.
        ASSERT_EQ(violations.size(), 1) << violations.join('\n').toStdString();
        EXPECT_TRUE(violations[0].startsWith(c.violation)) << violations[0].toStdString();
    }
}

// Ties the manual page to the enumeration: a new code fails this test until it has a name and an
// entry.
TEST(CheckManualPage, ListsEveryFindingCode)
{
    QFile page(qEnvironmentVariable("VELTRUNE_SOURCE_DIR") +
               QStringLiteral("/resources/man/veltrune-check.1"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The page source writes a hyphen as "\-", while the names of the codes have a plain one.
    const QString text = QString::fromUtf8(page.readAll()).replace(QStringLiteral("\\-"), "-");
    // Count stands after the last code and is no code itself.
    for (int c = 0; c < static_cast<int>(Code::Count); ++c) {
        const QString name = QString::fromUtf8(CodeName(static_cast<Code>(c)));
        EXPECT_FALSE(name.isEmpty()) << "code " << c << " has a name";
        // The whole entry line is compared, so "settings-missing" cannot pass for the entry of
        // "missing".
        EXPECT_TRUE(text.contains("\n.TP\n.B " + name + "\n")) << name.toStdString();
    }
}

// The layers of both settings files are named; one the check cannot read leaves it unable to
// say what users get (UNKNOWN), while it still checks what it can.
TEST_F(NewsCheckTest, TheSettingsFilesAreListedWithTheirLayersAndAnUnreadableOneIsUnknown)
{
    veltrune::test::TempDir admin;
    // Has to last for both checks below, so that the administrator's files come from this
    // temporary folder.
    const veltrune::test::EnvironmentOverride adminFolder(
        "VELTRUNE_SYSCONFDIR", QByteArray::fromStdString(admin.path().string()));
    const fs::path office = network.AddNewsFolder("Office");
    admin.write("configTicker.ini", "[settings]\r\nspeed=fast\r\n");
    // A folder where the file belongs cannot be read, root or not.
    fs::create_directories(admin / "mandatory" / "configTicker.ini");

    CheckReport report = Check();
    const fs::path mandatory = admin / "mandatory" / "configTicker.ini";
    EXPECT_EQ(At(report, mandatory), std::multiset<std::string>{"unknown settings-unreadable"});
    EXPECT_TRUE(MessageAt(report, mandatory, "settings-unreadable")
                    .endsWith("tickers that cannot read it either apply none of their users' own "
                              "settings: every key holds the administrator's defaults"));
    EXPECT_EQ(At(report, office), std::multiset<std::string>{"ok ok"}) << "the folders are checked";
    // The readable folders are fine, but the unreadable layer still decides the exit code: what
    // users get is not known.
    EXPECT_EQ(report.ExitCode(), kUnknown);
    EXPECT_TRUE(report.FirstLine().startsWith("VELTRUNE UNKNOWN - settings: cannot read " +
                                              QString::fromStdString(mandatory.string())));
    EXPECT_TRUE(MessageAt(report, network.programFolder() / "configServer.ini", "ok")
                    .contains(QString::fromStdString((admin / "configTicker.ini").string() +
                                                     " (administrator)")));
    QStringList files;
    for (const QJsonValue& file : JsonOf(report)["settingsFiles"].toArray())
        files << file["file"].toString() + " " + file["layer"].toString() + " " +
                     file["state"].toString();
    // The order is by file, then by layer. Layers without a file are listed as "missing", so a
    // reader also sees where the check looked.
    EXPECT_EQ(
        files,
        (QStringList{"configServer.ini shipped read", "configServer.ini administrator missing",
                     "configTicker.ini shipped read", "configTicker.ini administrator read",
                     "configTicker.ini user missing", "configTicker.ini mandatory unreadable"}));

    // The administrator's configServer.ini: tickers that cannot read it do not start.
    fs::create_directories(admin / "configServer.ini");
    // This file helps to say which news folders there are, so now the folders are left out,
    // whereas the unreadable ticker settings above did not prevent their check.
    report = Check();
    EXPECT_EQ(At(report, admin / "configServer.ini"),
              std::multiset<std::string>{"unknown settings-unreadable"});
    EXPECT_EQ(At(report, office), std::multiset<std::string>{}) << "no folder is looked at";
    EXPECT_EQ(report.ExitCode(), kUnknown);
}

TEST_F(NewsCheckTest, NothingIsWrittenWithoutTheWriteTest)
{
    const fs::path office = network.AddNewsFolder("Office");
    WriteItem(office, ItemFile("20260310080000100"));
    // Takes in the whole network and not only the news folder, so anything made beside it would
    // show too.
    const std::set<std::string> before = Tree(network.path());
    Check();
    EXPECT_EQ(Tree(network.path()), before) << "not even the ticker's cache folder";
}

// A file time ahead of now proves that the server's clock is ahead. One in the past may just be
// old, so only a file written during the check can show a clock that is behind.
TEST(ServerClock, OnlyAFreshFileTellsAClockThatRunsBehind)
{
    const double now = 1'800'000'000;
    // `fresh` is already an offset in seconds, while `newest` is a point in time. With both known,
    // `fresh` decides: -300 wins over a newest file 600 s ahead, and 0.5 means in step, so nothing
    // is reported.
    const struct
    {
        const char* name;
        std::optional<double> fresh;
        std::optional<double> newest;
        std::optional<double> offset;
    } cases[] = {
        {"nothing known", std::nullopt, std::nullopt, std::nullopt},
        {"old files", std::nullopt, now - 86400, std::nullopt},
        {"a file ahead within the tolerance", std::nullopt, now + 100, std::nullopt},
        {"a file ahead", std::nullopt, now + 600, 600.0},
        {"a fresh file behind", -300.0, now + 600, -300.0},
        {"a fresh file in step", 0.5, now + 600, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The numbers are whole or halves and exact in a double, so comparing for equality is
        // sound here.
        EXPECT_EQ(ServerClockOffset(c.fresh, c.newest, now, kClockToleranceSeconds), c.offset);
    }
}

} // namespace
} // namespace veltrune::check
