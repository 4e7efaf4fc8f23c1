// Times one FetchNews over 10 news folders holding 2000 current items, after a change of every
// item and with nothing changed, and counts the item files read from the server folders; then
// a whole reload (collection and strip composition) with the cache already up to date.
#include "common/newsItem.h"
#include "common/timestamp.h"
#include "platform/beeper.h"
#include "tests/support/newsFixture.h"
#include "tests/support/stopwatch.h"
#include "tests/support/testDoubles.h"
#include "tests/support/testSupport.h"
#include "ticker/collection/newsCollection.h"
#include "ticker/strip/tickerStrip.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace veltrune;
using namespace veltrune::ticker;
using veltrune::test::Median;
using veltrune::test::Milliseconds;

namespace {

// Folder count times items per folder gives the running item number its range, here 0 to 1999. The
// date arithmetic in WriteFolder relies on that range to keep the dates distinct.
constexpr int kFolders = 10;
constexpr int kItemsPerFolder = 200;
// An odd count makes the median one of the measured times. Run numbers double as file generations:
// from generation 60 the seconds in the item dates would repeat, and from 100 the marker's time
// would no longer lie in the past.
constexpr int kRuns = 5;

// Pads with zeros on the left, so Digits(7, 4) gives "0007". A value already wider than the width
// comes back whole; the max with 0 stops a negative difference from turning into a huge unsigned
// length.
std::string Digits(int value, int width)
{
    std::string text = std::to_string(value);
    return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))),
                       '0') +
           text;
}

// Writes every item of one folder, each with a newsDate of its own, and the change marker.
void WriteFolder(const fs::path& folder, int folderIndex, int generation)
{
    // Clearing the folder first leaves nothing of the previous generation behind. The error code
    // overload reports a failure without throwing.
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder);
    for (int i = 0; i < kItemsPerFolder; ++i) {
        // Numbers the items across all folders: item 5 of folder 3 is 605.
        const int n = folderIndex * kItemsPerFolder + i;
        // For n = 605 and generation 2 this is 18 June, 05:05:02.605. Days stop at 28, so they are
        // valid in every month. Items n and n + 1000 share their milliseconds but fall in
        // different months, and the seconds carry the generation.
        const LocalDateTime date{2026,   1 + n % 12,      1 + n % 28, n % 24,
                                 n % 60, generation % 60, n % 1000};
        // The name has 17 digits, 20260003000000005 for item 5 of folder 3, and leaves out the
        // generation, so a rewrite changes the content under an unchanged name.
        veltrune::test::WriteItem(
            folder,
            veltrune::test::ItemFile("2026" + Digits(folderIndex, 4) + Digits(i, 9))
                .Date(LongTimestamp(date))
                .Show("20260101000000000")
                .Priority(std::to_string(1 + n % 5))
                .Submitter("Editor " + std::to_string(folderIndex))
                .Expiry("2027-01-01|00:00:00:000")
                .Text("Item " + std::to_string(n) + " of generation " + std::to_string(generation))
                .Link("https://example.org/" + std::to_string(n)));
    }
    // Also 17 digits, ending in the generation. The marker has to be written before its file time
    // is set back, since writing it would set the time to now.
    WriteLastUpdate(folder, "2026031412000" + Digits(generation, 4));
    // A marker time of its own per generation, far from the cached copy's.
    fs::last_write_time(folder / "lastupdate.txt",
                        fs::file_time_type::clock::now() - std::chrono::hours(100 - generation));
}

} // namespace

int main(int argc, char** argv)
{
    // The strip draws into images only, which needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so the variable has to be set
    // by then.
    QApplication app(argc, argv);

    const veltrune::test::TempDir temp;
    const fs::path& root = temp.path();

    Tdm dm(root.string());
    dm.config.cacheFolder = (root / "cache").string() + "/";
    fs::create_directories(root / "cache");
    for (int j = 0; j < kFolders; ++j) {
        dm.config.dirNames.push_back("Folder " + std::to_string(j + 1));
        dm.config.dirPaths.push_back((root / "server" / std::to_string(j + 1)).string());
        WriteFolder(dm.config.dirPaths.back(), j, 0);
    }
    // Has to match the two parallel lists filled above, and to be set before the sources are taken
    // from the configuration.
    dm.config.dirCount = kFolders;
    const CollectionSources sources = CollectionSources::From(dm.config);

    // A fixed time keeps the items, shown from January 2026 until January 2027, current on
    // whatever day the bench runs.
    veltrune::test::FixedClock clock;
    CountingBeeper beeper;
    // One collection and one cache folder serve all three phases, so their order matters: the
    // unchanged runs and the reloads start from what the last changed run left.
    NewsCollection news(&clock);
    CollectedNews collected;

    std::vector<double> changed;
    int changedReads = 0;
    for (int run = 1; run <= kRuns; ++run) {
        // Every item rewritten on the server: the whole cache is copied again.
        for (int j = 0; j < kFolders; ++j)
            WriteFolder(dm.config.dirPaths[static_cast<std::size_t>(j)], j, run);
        // Only the fetch is timed; the rewriting of the folders stays outside.
        changed.push_back(Milliseconds([&] { collected = news.FetchNews(sources); }));
        changedReads = collected.statistics.itemFilesCopied;
    }
    // Taken here because the reload loop below moves the rows out of the collection's result.
    const std::size_t items = collected.rows.size();

    std::vector<double> unchanged;
    int unchangedReads = 0;
    int stampReads = 0;
    // Nothing is written to the folders from here on.
    for (int run = 0; run < kRuns; ++run) {
        unchanged.push_back(Milliseconds([&] { collected = news.FetchNews(sources); }));
        unchangedReads = collected.statistics.itemFilesCopied;
        stampReads = collected.statistics.stampFilesCopied;
    }

    dm.config.fontName = "Verdana";
    dm.config.fontSize = 14;
    dm.config.showNewsDate = 1;
    dm.config.showOfflineNews = 1;
    dm.config.showOfflineNewsText = "{ Offline News }";
    dm.config.letterCase = "byposter";
    dm.config.programFolder = root.string() + "/";
    TickerStrip strip;
    std::vector<double> reloads;
    for (int run = 0; run < kRuns; ++run) {
        // Each run fetches anew before composing, because Compose is handed the rows by move. A
        // missing colour mode counts as 0.
        reloads.push_back(Milliseconds([&] {
            collected = news.FetchNews(sources);
            strip.PrepareFont(dm.config);
            strip.LoadSeparator(dm.config);
            strip.Compose(std::move(collected.rows), dm.config, collected.colourMode.value_or(0),
                          1920);
        }));
    }

    std::printf("news folders: %d, current items: %zu, runs: %d (median shown)\n", kFolders, items,
                kRuns);
    // The time is the median of all runs, the file count that of the last run alone.
    std::printf("FetchNews, every folder changed: %.1f ms, item files read from servers: %d\n",
                Median(changed), changedReads);
    std::printf("FetchNews, nothing changed:      %.1f ms, item files read from servers: %d "
                "(lastupdate.txt copies: %d)\n",
                Median(unchanged), unchangedReads, stampReads);
    std::printf("reload (FetchNews + strip composition, 1920-pixel bar), cache up to date: %.1f ms "
                "for %d strip items\n",
                Median(reloads), strip.itemCount());
    return 0;
}
