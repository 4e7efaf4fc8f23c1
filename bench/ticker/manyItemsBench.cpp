// One news folder of 12,500 to 100,000 current items, every other one a pop-up item: the time
// and memory of a FetchNews that copies them all into the cache and of one that finds nothing
// changed. A step that grows faster than the items shows as a rising time per item.
#include "common/newsItem.h"
#include "common/timestamp.h"
#include "tests/support/hostileFiles.h"
#include "tests/support/stopwatch.h"
#include "tests/support/testDoubles.h"
#include "tests/support/testSupport.h"
#include "ticker/collection/newsCollection.h"

#include <QCoreApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace veltrune;
using namespace veltrune::ticker;

namespace {

// Plain text as the manager writes it, straight to disk: the bench measures the ticker.
void WriteItems(const fs::path& folder, int count)
{
    fs::create_directories(folder);
    for (int n = 0; n < count; ++n) {
        const LocalDateTime date{2026,   1 + n % 12,  1 + n % 28, n % 24,
                                 n % 60, n / 60 % 60, n % 1000};
        std::ofstream(folder / (std::to_string(20260000000000000LL + n) + ".txt"))
            << "[info]\r\nnewsDate=" << LongTimestamp(date)
            << "\r\nshowDate=20260101000000000\r\npriority=" << 1 + n % 5
            << "\r\nsubmitterName=Editor\r\nexpiredDate=2027-01-01|00:00:00:000\r\npopup="
            << (n % 2 ? "yes" : "no") << "\r\n[message]\r\ntext=Item " << n
            << "\r\nlink=\r\nencryption=\r\n";
    }
    std::ofstream(folder / "lastupdate.txt") << "[info]\r\ndate=20260314120000000\r\n";
}

struct Figures
{
    double seconds = 0;
    double megabytes = 0;
};

Figures Measure(NewsCollection& news, const CollectionSources& sources, std::size_t& items)
{
    const veltrune::test::MemoryGrowth memory;
    const double ms =
        veltrune::test::Milliseconds([&] { items = news.FetchNews(sources).rows.size(); });
    return {ms / 1000, static_cast<double>(memory.bytes()) / (1024.0 * 1024.0)};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const veltrune::test::TempDir temp;
    const fs::path& root = temp.path();

    std::printf("%8s  %22s  %22s  %10s\n", "items", "copying all: s (us/item)",
                "nothing changed: s", "memory MB");
    for (const int count : {12500, 25000, 50000, 100000}) {
        const fs::path server = root / ("server" + std::to_string(count));
        WriteItems(server, count);
        CollectionSources sources;
        sources.cacheFolder = (root / ("cache" + std::to_string(count))).string() + "/";
        fs::create_directories(sources.cacheFolder);
        sources.folders = {{"Main", server.string()}};
        veltrune::test::FixedClock clock;
        CountingBeeper beeper;
        NewsCollection news(&clock);

        std::size_t items = 0;
        const Figures copying = Measure(news, sources, items);
        const Figures unchanged = Measure(news, sources, items);
        std::printf("%8zu  %12.2f (%6.1f)  %22.2f  %10.1f\n", items, copying.seconds,
                    copying.seconds * 1e6 / count, unchanged.seconds,
                    std::max(copying.megabytes, unchanged.megabytes));
        std::error_code error;
        fs::remove_all(server, error);
        fs::remove_all(sources.cacheFolder, error);
    }
    return 0;
}
