// How a desk paces its requests: the waits before collecting folders that did not answer, and
// what it keeps between runs and between looks at the configuration folder.
#include "tests/support/testSupport.h"
#include "ticker/collection/collectionPacing.h"
#include "ticker/collection/folderSync.h"
#include "ticker/collection/sharedSettings.h"

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>

namespace veltrune::ticker {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

TEST(RetryBackoff, WaitsGrowFromTwoSecondsToTwoMinutesSpreadOverHalfToOneAndAHalfTimes)
{
    // Captured by reference, so assigning to it later changes what the same backoff draws next.
    double spread = 0.5;
    RetryBackoff backoff([&] { return spread; });
    // The base doubles with each failure until 128000 would pass the limit, then stays at 120000.
    const milliseconds expected[] = {milliseconds(2000),  milliseconds(4000),  milliseconds(8000),
                                     milliseconds(16000), milliseconds(32000), milliseconds(64000),
                                     milliseconds(120000), milliseconds(120000)};
    for (const milliseconds wait : expected)
        EXPECT_EQ(backoff.Failed(), wait);
    backoff.Succeeded();
    spread = 0;
    EXPECT_EQ(backoff.Failed(), milliseconds(1000)) << "from the start again, at half";
    spread = 0.999;
    // This is the second failure since the success, so the base is 4000 and the wait is 4000 *
    // 1.499 = 5996.
    EXPECT_EQ(backoff.Failed(), milliseconds(5996));
    // The base stays at the limit however many failures follow, giving 120000 * 1.499 = 179880 at
    // this draw. Doubling without a limit would overflow long before the hundredth round.
    for (int k = 0; k < 100; ++k)
        EXPECT_LT(backoff.Failed(), milliseconds(180000)) << "never beyond the spread longest";
}

TEST(StartSpread, StaysWithinItsBoundOrTheEnvironmentsLowerOne)
{
    // The variable can shorten the spread but not lengthen it: 400 and 0 are taken as they are,
    // while 999999 and the unreadable x leave kStartSpread in force.
    for (const char* bound : {"", "400", "0", "999999", "x"}) {
        qputenv("VELTRUNE_START_SPREAD_MS", bound);
        const milliseconds longest = std::string(bound) == "400" ? milliseconds(400)
                                     : std::string(bound) == "0" ? milliseconds(0)
                                                                 : kStartSpread;
        milliseconds most{0};
        for (int k = 0; k < 200; ++k) {
            const milliseconds wait = StartSpread();
            EXPECT_GE(wait, milliseconds(0));
            EXPECT_LE(wait, longest) << bound;
            most = std::max(most, wait);
        }
        // Guards against a wait that is in range but hardly spread: with a bound of 400 the
        // longest of 200 draws must reach at least 200. For a bound of 0 this holds trivially.
        EXPECT_GE(most * 2, longest) << "spread over the whole range: " << bound;
    }
    // The environment belongs to the whole process, so the last bound would otherwise reach tests
    // that run later.
    qunsetenv("VELTRUNE_START_SPREAD_MS");
}

// A look at the configuration folder reads a file only while its state is new or not yet
// seen a tick apart, and again as soon as it changes.
TEST(SharedSettings, AFileIsReadAgainOnlyWhenChangedOrNotYetTrusted)
{
    const veltrune::test::TempDir folder;
    const std::string links = folder.write("links.ini", "[links]\r\nlinkName1=A\r\nlinkURL1=http://a/\r\n").string();
    const std::string colours = (folder / "backcolor.ini").string(); // missing
    const LookTime start = std::chrono::steady_clock::now();
    // The time of a look is an argument, so the steps can lie a minute apart without the test
    // sleeping.
    const auto later = [&](double seconds) {
        return start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(seconds));
    };
    struct Step
    {
        double at;
        const char* change; // written to links.ini first, when given
        int filesRead;
        std::size_t links;
    };
    // A missing file counts as a read too, and its absence becomes trusted like a content, hence 2
    // and later 0. The change at 61 s concerns links.ini alone, so the count is 1: still untrusted
    // at 62, read a last time at 64, trusted at 65.
    const Step steps[] = {
        {0, nullptr, 2, 1},   // first look
        {0.5, nullptr, 2, 1}, // within the tick: read again
        {2.5, nullptr, 2, 1}, // a tick later: read once more, and trusted from now on
        {3.0, nullptr, 0, 1},
        {60, nullptr, 0, 1},
        {61, "[links]\r\nlinkName1=A\r\nlinkURL1=http://a/\r\nlinkName2=B\r\nlinkURL2=http://b/\r\n", 1, 2},
        {62, nullptr, 1, 2},
        {64, nullptr, 1, 2},
        {65, nullptr, 0, 2},
    };
    SharedSettings settings;
    for (const Step& step : steps) {
        // The stream is a temporary, closed at the end of this statement, so the new content is in
        // the file before the look below.
        if (step.change)
            std::ofstream(links, std::ios::binary | std::ios::trunc) << step.change;
        // Each result goes into the next look, because it carries the file states that look
        // compares with. Starting from empty settings would read both files every time.
        settings = ReadSharedSettings(colours, links, settings, later(step.at));
        EXPECT_EQ(settings.filesRead, step.filesRead) << "at " << step.at << " s";
        EXPECT_EQ(settings.links.size(), step.links) << "at " << step.at << " s";
    }
    EXPECT_EQ(settings.colourMode, 0);

    // Another file under the same look is read at once.
    const std::string other = folder.write("other.ini", "[links]\r\n").string();
    // Only the path of the links file differs, so the missing colour file keeps its trust and one
    // read is counted. The links of the former file must not survive.
    settings = ReadSharedSettings(colours, other, settings, later(66));
    EXPECT_EQ(settings.filesRead, 1);
    EXPECT_TRUE(settings.links.empty());
}

// A restart keeps what the settings looks trusted: the files are not read again until they
// change.
TEST(SharedSettings, ARestartKeepsTrustedLooksAndTheirValues)
{
    const veltrune::test::TempDir folder;
    const std::string links =
        folder.write("links.ini", "[links]\r\nlinkName1=A/B\r\nlinkURL1=http://a/\r\n").string();
    const std::string colours = folder.write("backcolor.ini", "[settings]\r\nbackcolor=4\r\n").string();
    const LookTime start = std::chrono::steady_clock::now();
    SharedSettings settings = ReadSharedSettings(colours, links, {}, start);
    EXPECT_TRUE(SharedSettingsRecord(settings).empty()) << "nothing is trusted yet";
    // Three seconds after the first look the files are seen unchanged, which makes them trusted
    // and gives the record something to hold.
    settings = ReadSharedSettings(colours, links, settings, start + std::chrono::seconds(3));
    const std::string record = SharedSettingsRecord(settings);
    ASSERT_FALSE(record.empty());

    const std::optional<SharedSettings> kept =
        SharedSettingsFromRecord(record, colours, links, start + std::chrono::hours(9));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->colourMode, 4);
    EXPECT_EQ(kept->links, settings.links);
    // The restored settings serve as the earlier look: the files still match the recorded states,
    // so neither is opened.
    const SharedSettings restarted =
        ReadSharedSettings(colours, links, *kept, start + std::chrono::hours(9));
    EXPECT_EQ(restarted.filesRead, 0);
    EXPECT_EQ(restarted.links, settings.links);

    // A record holds only for the paths it was made from.
    EXPECT_FALSE(SharedSettingsFromRecord(record, colours, links + "x", start));
    std::string damaged = record;
    // The offset 7 is the length of "colour" and its tab, so the first character of the value is
    // overwritten and no longer reads as a number.
    damaged.replace(damaged.find("colour\t") + 7, 1, "x");
    EXPECT_FALSE(SharedSettingsFromRecord(damaged, colours, links, start));
    // Even one missing character at the end refuses the record, so a write that was cut short is
    // not used.
    EXPECT_FALSE(SharedSettingsFromRecord(record.substr(0, record.size() - 1), colours, links, start));
}

// Times and sizes differ from field to field, so that a record which swaps two of them fails the
// comparison.
FolderMemory TrustedMemory()
{
    FolderMemory memory;
    memory.serverPath = "/srv/news/Main";
    memory.state.online = memory.state.known = true;
    memory.state.folderTime = {1700000000, 5};
    memory.state.folderChanged = {1700000001, 6};
    memory.state.stampTime = {1700000002, 7};
    // 999999999 is the largest valid nanosecond part; the damaged records below go one beyond it.
    memory.state.stampChanged = {1700000003, 999999999};
    memory.state.stampSize = 61;
    memory.trusted = true;
    memory.items["a.txt"] = {120, {1600000000, 1}, {1600000000, 2}, {}, true};
    memory.items["b.txt"] = {130, {1600000001, 1}, {1600000001, 2}, {}, false};
    memory.items["tab\there.txt"] = {140, {1600000002, 1}, {1600000002, 2}, {}, true};
    return memory;
}

// Of the three items only a.txt survives: b.txt is not verified, and the tab in the third name
// would be taken for a field separator.
TEST(FolderMemoryRecord, KeepsTheStateAndTheVerifiedItems)
{
    const FolderMemory memory = TrustedMemory();
    const LookTime now = std::chrono::steady_clock::now();
    const std::optional<FolderMemory> kept =
        FolderMemoryFromRecord(FolderMemoryRecord(memory), memory.serverPath, now);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->trusted);
    EXPECT_TRUE(kept->state.SameAs(memory.state));
    EXPECT_TRUE(kept->Trusts(memory.state));
    ASSERT_EQ(kept->items.size(), 1u) << "only verified items with names a line can hold";
    const ItemSighting& a = kept->items.at("a.txt");
    EXPECT_EQ(a.size, 120u);
    EXPECT_EQ(a.changed.tv_nsec, 2);
    EXPECT_TRUE(a.verified);
}

TEST(FolderMemoryRecord, ADamagedRecordOrOneOfAnotherFolderGivesNothing)
{
    const FolderMemory memory = TrustedMemory();
    const std::string record = FolderMemoryRecord(memory);
    // Changes the first occurrence only. Text that is not in the record makes replace throw, so a
    // changed format cannot turn a case into a test of the undamaged record.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string changed = record;
        changed.replace(changed.find(from), from.size(), to);
        return changed;
    };
    // Each entry breaks one thing: the version, the folder, a number, the trusted flag, the
    // nanosecond range, the number of fields, a keyword, or the length.
    const std::string damaged[] = {
        "",
        replaced("veltrune-seen 1", "veltrune-seen 2"),
        replaced("/srv", "/other"),
        replaced("\t61\t", "\t6x\t"),
        replaced("\t1\n", "\t2\n"),
        replaced("\t999999999", "\t1000000000"),
        replaced("item\ta.txt\t120", "item\ta.txt"),
        replaced("state", "status"),
        record.substr(0, record.find("path")),
    };
    for (const std::string& text : damaged)
        EXPECT_FALSE(FolderMemoryFromRecord(text, memory.serverPath, {})) << text;
    EXPECT_FALSE(FolderMemoryFromRecord(record, "/srv/news/Other", {}));
}

} // namespace
} // namespace veltrune::ticker
