// veltrune-post: what it accepts and what it refuses, with the message it gives and the exit
// code a script sees, and the folder it writes into.
#include "tools/post/newsPoster.h"
#include "common/folderState.h"
#include "common/newsItem.h"
#include "tests/support/blockingShare.h"
#include "tests/support/newsFixture.h"
#include "tests/support/testSupport.h"
#include "tests/tools/toolRun.h"
#include "tools/post/postRequest.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

namespace veltrune::post {
namespace {

namespace fs = std::filesystem;
using tools::test::DeployTool;
using tools::test::RunTool;
using tools::test::ToolRun;
using veltrune::test::FixedClock;
using veltrune::test::TempDir;
using veltrune::test::ZoneOverride;

// A program folder whose configServer.ini names "Office", "IT", "Gone" (a folder that is not
// there) and two folders both called "Twin".
class PostTest : public testing::Test
{
protected:
    // The folder paths are members, so they are set before this body runs. "Gone" gets no folder
    // on purpose, and each of the others starts with nothing but its stamp file, which later
    // checks compare against.
    PostTest()
    {
        for (const fs::path& folder : {office, it, twinA, twinB}) {
            fs::create_directories(folder);
            WriteLastUpdate(folder, "20260101120000000");
        }
        WriteServerIni();
    }

    // Writes the whole file anew, so a test may call it again to replace the settings the
    // constructor wrote. Further sections go in through `more`, as the code page test does with
    // [text].
    void WriteServerIni(const std::string& more = {})
    {
        dir.write("program/configServer.ini",
                  veltrune::test::ServerSettings((dir / "config").string(),
                                                 {{"Office", office},
                                                  {"IT", it},
                                                  {"Gone", dir / "news" / "gone"},
                                                  {"Twin", twinA},
                                                  {"Twin", twinB}},
                                                 more));
    }

    // Runs RunPost in this process; what it printed on standard output goes to `printed`.
    int Post(const QStringList& arguments, const std::string& input = {})
    {
        // The input string takes the place of standard input. Only what RunPost writes to its
        // output stream is caught here, so tests of the error line run the deployed program
        // instead. `printed` is replaced on each call and is empty after a refusal.
        std::istringstream in(input);
        std::ostringstream out;
        const int code = RunPost(arguments, program, in, out);
        printed = out.str();
        return code;
    }

    // The one item a successful post left in `folder`.
    NewsItem PostedItem(const fs::path& folder) const
    {
        // Call this only after a Post that returned kPosted: the path comes from `printed`, which
        // then holds the path and one line break, and the last character is cut off.
        const fs::path file = fs::path(printed.substr(0, printed.size() - 1));
        EXPECT_EQ(file.parent_path(), folder);
        // An item that cannot be read comes back with default fields, so the caller's comparison
        // fails and reports it.
        return LoadNewsItem(file).value_or(NewsItem{});
    }

    // The paths below are built from this folder, and members are initialised in the order they
    // are declared, so it has to stay above them. It is also destroyed after them.
    TempDir dir;
    fs::path program = dir / "program";
    fs::path office = dir / "news" / "office";
    fs::path it = dir / "news" / "it";
    fs::path twinA = dir / "news" / "twin-a";
    fs::path twinB = dir / "news" / "twin-b";
    std::string printed;
    veltrune::test::TextSettingsOverride textSettings;
};

// One refused call: the arguments, the bytes fed to standard input, the exit code and a piece of
// the message. An empty input stands for a script that pipes in nothing.
struct BadInput
{
    const char* name;
    QStringList arguments;
    QByteArray input;
    int exitCode;
    QString message; // a part of the line on standard error
};

// The real program is run for each row, because the exit code and the line on standard error
// belong to the process. The folders are looked at once after the last row, so a single row that
// wrote something fails the whole test.
TEST_F(PostTest, BadInputEndsWithItsMessageAndWritesNothing)
{
    // The program goes into the folder that holds configServer.ini, since it looks for its
    // settings beside itself.
    const fs::path tool = DeployTool("veltrune-post", program);
    // Read before the next line, which declares a local `office` that hides the fixture's folder;
    // after it the folder is reached as this->office.
    const std::string stampBefore = veltrune::test::ReadFile(office / "lastupdate.txt");
    const QStringList office{"--folder", "Office"};
    // Everything a post needs except its text, so a row that builds on it is refused for the one
    // thing it adds or leaves out.
    const QStringList valid{"--folder", "Office", "-p", "3", "-e", "+1d"};
    // One byte over the limit: 'x' takes a single byte in UTF-8, so the number of characters is
    // also the number of bytes.
    const QString tooLong(static_cast<int>(kMaxTextBytes) + 1, QLatin1Char('x'));
    const BadInput cases[] = {
        {"priority 0",
         office + QStringList{"-p", "0", "-e", "+1d", "x"},
         {},
         kBadInput,
         "the priority must be a whole number from 1 to 5, not \"0\""},
        {"priority 6",
         office + QStringList{"-p", "6", "-e", "+1d", "x"},
         {},
         kBadInput,
         "from 1 to 5, not \"6\""},
        {"priority in words",
         office + QStringList{"--priority=high", "-e", "+1d", "x"},
         {},
         kBadInput,
         "not \"high\""},
        {"no priority",
         office + QStringList{"-e", "+1d", "x"},
         {},
         kBadInput,
         "choose a priority with --priority 1..5"},
        {"no expiry",
         office + QStringList{"-p", "3", "x"},
         {},
         kBadInput,
         "say when the item expires with --expires WHEN"},
        {"expiry before show",
         office + QStringList{"-p", "3", "-s", "2030-01-02", "-e", "2030-01-01 23:59", "x"},
         {},
         kBadInput,
         "the expiry 2030-01-01|23:59:00:000 is before the show time 2030-01-02|00:00:00:000"},
        {"expired already",
         office + QStringList{"-p", "3", "-s", "2019-01-01", "-e", "2020-01-01", "x"},
         {},
         kBadInput,
         "is not after now"},
        {"time in words",
         office + QStringList{"-p", "3", "-e", "tomorrow", "x"},
         {},
         kBadInput,
         "the expiry time \"tomorrow\" is not a local time"},
        {"no such day",
         office + QStringList{"-p", "3", "-e", "2027-02-30", "x"},
         {},
         kBadInput,
         "\"2027-02-30\" is not a local time"},
        {"unknown folder",
         {"-f", "Sales", "-p", "3", "-e", "+1d", "x"},
         {},
         kBadInput,
         "no news folder is named \"Sales\" or lies there; configServer.ini names \"Office\""},
        {"a path that is not configured",
         {"-f", QString::fromStdString((dir / "news").string()), "-p", "3", "-e", "+1d", "x"},
         {},
         kBadInput,
         "no news folder is named"},
        {"a name two folders share",
         {"-f", "Twin", "-p", "3", "-e", "+1d", "x"},
         {},
         kBadInput,
         "\"Twin\" names more than one news folder"},
        {"a folder that is not there",
         {"-f", "Gone", "-p", "3", "-e", "+1d", "x"},
         {},
         kNotWritten,
         "the news folder \"Gone\""},
        {"text too long",
         valid + QStringList{tooLong},
         {},
         kBadInput,
         QStringLiteral("the message is %1 bytes long; a news item holds at most %2")
             .arg(kMaxTextBytes + 1)
             .arg(kMaxTextBytes)},
        {"link too long",
         valid + QStringList{"-l", tooLong, "x"},
         {},
         kBadInput,
         "the link address is"},
        {"no text on standard input", valid, {}, kBadInput, "the message is empty"},
        {"only line breaks", valid + QStringList{"-"}, "\n\r\n", kBadInput, "the message is empty"},
        {"standard input not UTF-8", valid, "caf\xe9\n", kBadInput, "is not UTF-8"},
        {"unknown option",
         valid + QStringList{"--colour", "red", "x"},
         {},
         kBadInput,
         "Unknown option 'colour'"},
        {"no folder", {"-p", "3", "-e", "+1d", "x"}, {}, kBadInput, "name the news folder"},
        {"a bell from standard input", valid, "disk full\a\n", kBadInput,
         "the message holds a control character, U+0007 at character 10"},
        {"a colour sequence", valid + QStringList{"\x1b[31mred\x1b[0m"}, {}, kBadInput,
         "U+001B at character 1"},
        {"a NUL", valid + QStringList{"-"}, QByteArray("a\0b", 3), kBadInput, "U+0000"},
        {"a tab in the link", valid + QStringList{"-l", "http://x/\ty", "x"}, {}, kBadInput,
         "the link holds a control character, U+0009 at character 10"},
        {"a time limit of nothing", valid + QStringList{"-t", "0", "x"}, {}, kBadInput,
         "the time limit must be a whole number of seconds"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunTool(tool, c.arguments, c.input);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("veltrune-post: post: ")))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        // Standard output is kept for the path of a posted item, so a script that captures it gets
        // nothing from a refusal.
        EXPECT_TRUE(run.out.isEmpty());
    }
    // The set has to match exactly, so a half-written item or a leftover working file or folder
    // would fail here as well.
    for (const fs::path& folder : {this->office, it, twinA, twinB})
        EXPECT_EQ(veltrune::test::FileNames(folder), std::set<std::string>{"lastupdate.txt"});
    EXPECT_EQ(veltrune::test::ReadFile(this->office / "lastupdate.txt"), stampBefore);
}

TEST_F(PostTest, SettingsMissingOrAFolderThatRefusesWritesEndTheProgramSo)
{
    // This copy of the program stands in a folder without a configServer.ini, so the program in
    // the fixture's folder does not help it.
    const fs::path elsewhere = DeployTool("veltrune-post", dir / "elsewhere");
    const ToolRun noSettings = RunTool(elsewhere, {"-f", "Office", "-p", "3", "-e", "+1d", "x"});
    EXPECT_EQ(noSettings.exitCode, kNoSettings);
    EXPECT_TRUE(noSettings.err.contains(QString::fromStdString(
        "cannot find " + (dir / "elsewhere" / "configServer.ini").string())));

    const fs::path tool = DeployTool("veltrune-post", program);
    const veltrune::test::LockedFolder locked(it);
    // The lock may not take hold on some systems; the missing settings have been checked by then,
    // and only the second half is skipped.
    if (!locked.locked())
        GTEST_SKIP() << locked.skipReason();
    const ToolRun refused = RunTool(tool, {"-f", "IT", "-p", "3", "-e", "+1d", "x"});
    EXPECT_EQ(refused.exitCode, kNotWritten);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("cannot write into the news folder \"IT\"")))
        << refused.err.toStdString();
}

// ChooseNewsFolder is called directly. A name has to match exactly and belong to one folder, while
// a path may be spelled in any way that leads to a configured folder, through "..", a closing
// slash or a link. The folder that is not there is still found by the path it is configured with,
// and twinB's path settles what the name "Twin" leaves open.
TEST_F(PostTest, TheFolderIsChosenByItsDisplayNameOrAnyPathOfIt)
{
    fs::create_directory_symlink(office, dir / "office-link");
    const std::vector<NewsFolder> configured = TickerFolderList(program / "configServer.ini");
    const struct
    {
        std::string given;
        std::string chosen; // empty: none
    } cases[] = {
        {"Office", office.string()},
        {"IT", it.string()},
        {office.string() + "/", office.string()},
        {(dir / "news" / "it" / ".." / "office").string(), office.string()},
        {(dir / "office-link").string(), office.string()},
        {(dir / "news" / "gone").string(), (dir / "news" / "gone").string()},
        {twinB.string(), twinB.string()},
        {"office", ""}, // display names match as written
        {"Twin", ""},
        {(dir / "news").string(), ""},
        {"/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const FolderChoice choice = ChooseNewsFolder(configured, c.given);
        // A missing folder is compared as an empty string, so one table holds both the accepted
        // and the refused spellings.
        EXPECT_EQ(choice.folder ? choice.folder->path : "", c.chosen);
        // The error text is set exactly when no folder is chosen, and callers can rely on either
        // sign.
        EXPECT_EQ(choice.error.isEmpty(), !c.chosen.empty());
    }
}

TEST(PostTimes, ScriptsWriteLocalTimesOrSpansFromNow)
{
    const ZoneOverride zone("Europe/Berlin");
    // Late on the last evening of March, so that spans roll over: 22:15 and two hours is 00:15 on
    // 1 April. Berlin's change to summer time on 28 March is already past, so no span here crosses
    // it.
    const LocalDateTime now{2027, 3, 31, 22, 15, 0, 500};
    // A span keeps the milliseconds of now, 500 here, while a written time has only the parts it
    // names: "18:00" after a date gives zero seconds and milliseconds, and a date alone means its
    // midnight. Blanks around the text are ignored, but a time without a date, 24:00 and words
    // after the time are refused.
    const struct
    {
        const char* text;
        std::optional<LocalDateTime> when;
    } cases[] = {
        {"now", now},
        {"+90m", LocalDateTime{2027, 3, 31, 23, 45, 0, 500}},
        {"+2h", LocalDateTime{2027, 4, 1, 0, 15, 0, 500}},
        {"+1d", LocalDateTime{2027, 4, 1, 22, 15, 0, 500}},
        {"2027-03-20 18:00", LocalDateTime{2027, 3, 20, 18, 0, 0, 0}},
        {"2027-03-20T18:00:30.250", LocalDateTime{2027, 3, 20, 18, 0, 30, 250}},
        {" 2027-03-20 ", LocalDateTime{2027, 3, 20, 0, 0, 0, 0}},
        {"9999-12-31 23:59:59.999", LocalDateTime{9999, 12, 31, 23, 59, 59, 999}},
        {"2027-02-29", std::nullopt},
        {"2027-03-20 24:00", std::nullopt},
        {"18:00", std::nullopt},
        {"2027-03-20 18:00 extra", std::nullopt},
        {"+5w", std::nullopt},
        {"-1h", std::nullopt},
        {"+999999999d", std::nullopt}, // past the last four-digit year
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseWhen(QString::fromUtf8(c.text), FromLocalDateTime(now)), c.when);
    }
}

// Around a daylight-saving change a time given is kept as its digits, as the manager's pickers
// keep it, and a span of minutes or hours is real time.
TEST(PostTimes, DaylightSavingChangesKeepTheDigitsAndCountRealTime)
{
    using std::chrono::hours;
    using std::chrono::minutes;
    using std::chrono::sys_days;
    using namespace std::chrono_literals;
    // Minutes and hours are added in UTC and then shown on the local clock: 00:40 UTC on 28 March
    // is 01:40 in Berlin, and thirty minutes later, at 01:10 UTC, the clock shows 03:10. A day is
    // added to the calendar instead: from 14:00 on 30 October to 14:00 on the 31st, though 25 real
    // hours pass. In Chatham 13:50 UTC and 14:50 UTC both read 03:35.
    const struct
    {
        const char* zone;
        std::chrono::system_clock::time_point now; // in UTC
        const char* text;
        LocalDateTime when;
    } cases[] = {
        // Clocks go from 00:00 to 01:00 on these days: their midnight never comes.
        {"America/Santiago", sys_days{2027y / 8 / 20} + hours(15), "2027-09-05",
         {2027, 9, 5, 0, 0, 0, 0}},
        {"America/Havana", sys_days{2027y / 3 / 1} + hours(15), "2027-03-14",
         {2027, 3, 14, 0, 0, 0, 0}},
        // 02:00 to 03:00 is skipped in Berlin on 2027-03-28.
        {"Europe/Berlin", sys_days{2027y / 3 / 27} + hours(12), "2027-03-28 02:30",
         {2027, 3, 28, 2, 30, 0, 0}},
        {"Europe/Berlin", sys_days{2027y / 3 / 28} + minutes(40), "+30m", {2027, 3, 28, 3, 10, 0, 0}},
        // 00:40 UTC on 2027-10-31 is 02:40 summer time, the first pass of the repeated hour:
        // thirty real minutes later the clock shows 02:10 winter time.
        {"Europe/Berlin", sys_days{2027y / 10 / 31} + minutes(40), "+30m",
         {2027, 10, 31, 2, 10, 0, 0}},
        {"Europe/Berlin", sys_days{2027y / 10 / 31} + minutes(40), "+2h",
         {2027, 10, 31, 3, 40, 0, 0}},
        {"Europe/Berlin", sys_days{2027y / 10 / 30} + hours(12), "+1d",
         {2027, 10, 31, 14, 0, 0, 0}},
        // Chatham goes back from 03:45 to 02:45 on 2027-04-04: 03:35 comes twice.
        {"Pacific/Chatham", sys_days{2027y / 4 / 3} + hours(13) + minutes(50), "+60m",
         {2027, 4, 4, 3, 35, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.text);
        // The zone has to be in force before ParseWhen reads the local clock, and it ends with the
        // round, so each row starts from its own zone.
        const ZoneOverride zone(c.zone);
        EXPECT_EQ(ParseWhen(QString::fromUtf8(c.text), c.now), c.when);
    }
}

// The same rules as in the parser's test, followed through to the file: the show time is the
// moment of the post on the local clock, and the expiry takes over that moment's milliseconds even
// when only a date was given. In the first row 15:00 UTC is 11:00 in Santiago, hence the show time
// 20270820110000250.
TEST_F(PostTest, ExpiriesAroundDaylightSavingChangesAreStoredAsTheManagerStoresThem)
{
    using namespace std::chrono;
    const struct
    {
        const char* zone;
        system_clock::time_point now; // in UTC
        const char* expires;
        const char* expiry;
        const char* show;
    } cases[] = {
        // A midnight the zone skips: the date picked, as the manager's picker gives it, with the
        // milliseconds of the save.
        {"America/Santiago", sys_days{2027y / 8 / 20} + hours(15) + milliseconds(250),
         "2027-09-05", "2027-09-05|00:00:00:250", "20270820110000250"},
        // 02:40 summer time in the repeated hour: ninety real minutes on is 03:10 winter time.
        {"Europe/Berlin", sys_days{2027y / 10 / 31} + minutes(40) + milliseconds(250), "+90m",
         "2027-10-31|03:10:00:250", "20271031024000250"},
        {"Europe/Berlin", sys_days{2027y / 10 / 31} + minutes(10) + milliseconds(250), "+30m",
         "2027-10-31|02:40:00:250", "20271031021000250"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const ZoneOverride zone(c.zone);
        // RunPost works in this process, so the clock installed here is the one it takes now from.
        // The clock has to outlive the override, which refers to it and is therefore declared
        // after it.
        FixedClock clock(c.now);
        const veltrune::test::ClockOverride installed{clock};
        // Clears what the round before left, a folder included, so each row posts into a folder
        // that holds only its stamp file.
        for (const fs::directory_entry& entry : fs::directory_iterator(office)) {
            if (entry.path().filename() != kLastUpdateFileName)
                fs::remove_all(entry.path());
        }
        ASSERT_EQ(Post({"-f", "Office", "-p", "3", "-e", c.expires, "Clocks change"}), kPosted)
            << printed;
        const NewsItem item = PostedItem(office);
        EXPECT_EQ(item.expiredDate, c.expiry);
        EXPECT_EQ(item.showDate, c.show);
    }

    // Thirty minutes from 02:40 summer time is 02:10 winter time, before the show time on the
    // local clock that tickers compare: no ticker would ever show the item, so it is refused.
    const ZoneOverride zone("Europe/Berlin");
    // Half an hour earlier, at 00:10 UTC, the same "+30m" is accepted in the table above, because
    // the digits go up from 02:10 to 02:40. From 02:40 they go down to 02:10.
    FixedClock clock(sys_days{2027y / 10 / 31} + minutes(40));
    const veltrune::test::ClockOverride installed{clock};
    EXPECT_EQ(Post({"-f", "IT", "-p", "3", "-e", "+30m", "Clocks change"}), kBadInput);
    EXPECT_TRUE(printed.empty());
}

// Twenty scripts from cron, released at one moment into one folder: every one keeps its own
// item, under a name and newsDate of its own, and prints where it is.
TEST_F(PostTest, ScriptsPostingAtOnceEachKeepTheirOwnItem)
{
    constexpr int kScripts = 20;
    const fs::path tool = DeployTool("veltrune-post", program);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A job from cron has no display, so the program has to manage without one.
    env.remove(QStringLiteral("DISPLAY"));
    std::vector<std::unique_ptr<QProcess>> scripts;
    // All the shells are started before any is released. Starting a process takes far longer than
    // passing it a byte, and scripts started and run in turn would hardly meet in the folder.
    for (int n = 0; n < kScripts; ++n) {
        auto script = std::make_unique<QProcess>();
        script->setProcessEnvironment(env);
        // Each waits for a byte on its standard input, then becomes the post.
        script->start(QStringLiteral("sh"),
                      {QStringLiteral("-c"), QStringLiteral("head -c1 >/dev/null && exec \"$@\""),
                       QStringLiteral("sh"), QString::fromStdString(tool.string()), "-f", "Office",
                       "-p", "3", "-e", "+1d", QStringLiteral("post %1").arg(n)});
        ASSERT_TRUE(script->waitForStarted());
        scripts.push_back(std::move(script));
    }
    for (const auto& script : scripts)
        script->write("g");
    // A write only queues the byte, and no event loop runs here to send it, so each process is
    // waited on until its byte has gone out.
    for (const auto& script : scripts)
        script->waitForBytesWritten();
    // Maps each printed path to the text its script posted. emplace reports false for a path that
    // is already there, which is how two scripts claiming one file are noticed.
    std::map<fs::path, std::string> printedBy;
    for (int n = 0; n < kScripts; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(scripts[n]->waitForFinished(30000));
        EXPECT_EQ(scripts[n]->exitCode(), kPosted) << scripts[n]->readAllStandardError().toStdString();
        const std::string out = scripts[n]->readAllStandardOutput().trimmed().toStdString();
        EXPECT_TRUE(printedBy.emplace(out, "post " + std::to_string(n)).second)
            << "two scripts printed " << out;
    }

    std::set<std::string> dates;
    int items = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(office)) {
        if (entry.path().filename() == kLastUpdateFileName ||
            entry.path().filename() == kJournalFolderName)
            continue;
        ++items;
        const std::optional<NewsItem> item = LoadNewsItem(entry.path());
        ASSERT_TRUE(item) << entry.path();
        // The file name is the item's newsDate in its compact form, so two items can only have
        // names of their own if their dates differ.
        EXPECT_EQ(entry.path().stem().string(), CompactFromLong(item->newsDate));
        dates.insert(item->newsDate);
        // A path that no script printed yields an empty text here, so a stray item or a wrong path
        // fails the comparison.
        EXPECT_EQ(ReadPlainMessage(*item)->text, printedBy[entry.path()]) << entry.path();
    }
    // An item that overwrote another shows in the first count, and two files that carry the same
    // newsDate show in the second.
    EXPECT_EQ(items, kScripts);
    EXPECT_EQ(dates.size(), std::size_t(kScripts));
}

TEST(PostText, ControlCharactersAreFoundOrStrippedAndLineBreaksStay)
{
    // A colour sequence goes as a whole, its digits and letter included, while a tab turns into a
    // blank so that the words stay apart. U+009B opens such a sequence by itself; in UTF-8 it is
    // the two bytes c2 9b but counts as one character, the fourth after "c1 ". Its literal is
    // split because "\x9b31" would read the digits 3 and 1 as part of the escape. Line breaks are
    // not reported.
    const struct
    {
        const char* text;
        const char* first;    // FirstControlCharacter
        const char* stripped; // WithoutControlCharacters
    } cases[] = {
        {"plain text\r\n", "", "plain text\r\n"},
        {"\x1b[1;31mFAILED\x1b[0m: backup", "U+001B at character 1", "FAILED: backup"},
        {"load\t0.5", "U+0009 at character 5", "load 0.5"},
        {"ding\a", "U+0007 at character 5", "ding"},
        {"\x1b(Bcharset", "U+001B at character 1", "charset"},
        {"del\x7f", "U+007F at character 4", "del"},
        {"c1 \xc2\x9b" "31mcsi", "U+009B at character 4", "c1 csi"},
        {"Ünïcödé ✓", "", "Ünïcödé ✓"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FirstControlCharacter(QString::fromUtf8(c.text)), QString::fromUtf8(c.first));
        EXPECT_EQ(WithoutControlCharacters(QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.stripped));
    }
}

// Without the option an escape character is refused, as the table of bad input shows. With it the
// sequences vanish, the tab becomes a blank and the closing line break is dropped.
TEST_F(PostTest, StripControlPostsTheTextWithoutItsColours)
{
    ASSERT_EQ(Post({"-f", "IT", "-p", "2", "-e", "+1d", "--strip-control"},
                   "\x1b[1;31mCRITICAL\x1b[0m\tdisk /srv 97%\n"),
              kPosted);
    EXPECT_EQ(ReadPlainMessage(PostedItem(it))->text, "CRITICAL disk /srv 97%");
}

// A share that stops answering, as a rebooting file server leaves a mount: a post into it ends
// at its limit with its own exit code, and one naming a healthy folder by its path never asks
// the hung one.
TEST_F(PostTest, AShareThatDoesNotAnswerEndsThePostAtItsLimit)
{
    veltrune::test::BlockingShare share;
    if (!share.available())
        GTEST_SKIP() << share.skipReason();
    // The folder is prepared through the backing side, while the program is given the path under
    // the mount point, where blocking takes effect.
    fs::create_directories(share.backing() / "remote");
    WriteLastUpdate(share.backing() / "remote", "20260101120000000");
    // Starts again from the plain five folders, so that the appended entry is the sixth, as its
    // keys dir6Name and dir6Path say. The keys are added at the end of the file and so belong to
    // the section that stands last there.
    WriteServerIni();
    {
        std::string text = veltrune::test::ReadFile(program / "configServer.ini");
        text += "dir6Name=Remote\r\ndir6Path=" + (share.mountPoint() / "remote").string() + "\r\n";
        dir.write("program/configServer.ini", text);
    }
    const fs::path tool = DeployTool("veltrune-post", program);
    // Blocked only once the folder, the settings and the program are in place. From here on the
    // test itself must not touch the mount, or it would hang with it.
    share.block();
    const struct
    {
        const char* name;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {"into the hung folder", {"-f", "Remote", "-t", "1", "-p", "3", "-e", "+1d", "x"},
         kNoAnswer},
        {"into the hung folder by another path",
         {"-f", QString::fromStdString((share.mountPoint() / "." / "remote").string()), "-t", "1",
          "-p", "3", "-e", "+1d", "x"},
         kNoAnswer},
        // Its path as configured: no folder is asked.
        {"by its path into a healthy folder",
         {"-f", QString::fromStdString(it.string() + "/"), "-t", "1", "-p", "3", "-e", "+1d", "x"},
         kPosted},
        // Another path of it: every folder is asked, the hung one for no longer than the limit.
        {"by another path into a healthy folder",
         {"-f", QString::fromStdString((dir / "it-alias").string()), "-t", "1", "-p", "3", "-e",
          "+1d", "x"},
         kPosted},
    };
    // The alias leads to the healthy folder, so making it does not touch the blocked share. It is
    // made before the loop, since the last row already names it.
    fs::create_directory_symlink(it, dir / "it-alias");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row passes "-t 1", so two seconds leave one for starting and ending the program. A
        // post that waited on the share without a limit would be caught as unfinished.
        const ToolRun run = RunTool(tool, c.arguments, {}, 2000); // the limit and a second
        ASSERT_TRUE(run.finished) << "still running after the limit and a second";
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (c.exitCode == kNoAnswer) {
            EXPECT_TRUE(run.err.contains("does not answer within 1 s")) << run.err.toStdString();
        }
    }
    share.unblock();
}

// The other side of the limit tested above: kMaxTextBytes passes and one byte more is refused.
// Text and link are both filled to the full, so each has the limit to itself, and both have to
// come back unshortened.
TEST_F(PostTest, TheLongestTextReadersReadBackWholeIsAccepted)
{
    const std::string longest(kMaxTextBytes, 'x');
    ASSERT_EQ(Post({"-f", "Office", "-p", "2", "-e", "+1d", "-l", QString::fromStdString(longest),
                    QString::fromStdString(longest)}),
              kPosted);
    const std::optional<PlainMessage> read = ReadPlainMessage(PostedItem(office));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, longest);
    EXPECT_EQ(read->link, longest);
}

// The break inside the text, "\r\n", becomes a single blank, and the two at the end leave nothing
// behind. Input made of breaks alone would count as an empty message.
TEST_F(PostTest, StandardInputBecomesOneLineWithItsWordsApart)
{
    ASSERT_EQ(Post({"-f", "IT", "-p", "4", "-e", "+1d"}, "Mail is down.\r\nWe are on it.\n\n"),
              kPosted);
    EXPECT_EQ(ReadPlainMessage(PostedItem(it))->text, "Mail is down. We are on it.");
}

TEST_F(PostTest, TextIsWrittenInTheCodePageTheManagerWritesIn)
{
    // Replaces the settings before the first Post, which reads them when it runs.
    WriteServerIni("[text]\r\ncodepage=1252\r\nwriteCodepage=yes\r\n");
    ASSERT_EQ(Post({"-f", "Office", "-p", "3", "-e", "+1d", "Café"}), kPosted);
    // In code page 1252 the é is the single byte e9, where UTF-8 would have two, so the text read
    // back is compared as bytes.
    EXPECT_EQ(ReadPlainMessage(PostedItem(office))->text, "Caf\xe9");

    // The page has no Ω, and the post is refused as bad input instead of storing the text with
    // another character in its place.
    EXPECT_EQ(Post({"-f", "Office", "-p", "3", "-e", "+1d", "Ωmega"}), kBadInput);
    EXPECT_TRUE(printed.empty());
}

} // namespace
} // namespace veltrune::post
