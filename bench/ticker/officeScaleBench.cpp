// What a file server sees of an office's tickers: requests per desk for every event of a
// desk's day (a first start, restarts, idle reloads, items added and edited by a writer that
// keeps the change journal and by one that does not), for one folder of 2000 items and for ten
// of 100; then a login storm of many desks at once. The share is the tests' counting FUSE
// share with no attribute caching, the worst case for the requests a desk makes.
#include "common/changeJournal.h"
#include "common/newsItem.h"
#include "tests/support/blockingShare.h"
#include "tests/support/newsFixture.h"
#include "tests/support/serverClockTick.h"
#include "tests/support/stopwatch.h"
#include "tests/support/testSupport.h"
#include "ticker/collection/newsCollection.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace veltrune;
using namespace veltrune::ticker;
using veltrune::test::BlockingShare;
using veltrune::test::ItemFile;
using veltrune::test::PassClockTick;

namespace {

const veltrune::test::FixedClock& Clock()
{
    static const veltrune::test::FixedClock clock; // what is current never depends on the day
    return clock;
}

ItemFile Item(int k, const std::string& text)
{
    return ItemFile("202603010800" + std::to_string(10000 + k))
        .Submitter("Ann")
        .Text(text);
}

// One desk: its own home with the cache, and the collection of a running ticker.
struct Desk
{
    veltrune::test::TempDir home;
    CollectionSources sources;
    std::unique_ptr<NewsCollection> ticker;

    explicit Desk(const CollectionSources& shared) : sources(shared)
    {
        sources.cacheFolder = (home / "cache").string() + "/";
        Restart();
    }
    void Restart() { ticker = std::make_unique<NewsCollection>(&Clock()); }
};

long Requests(const BlockingShare& share)
{
    return share.counts()["total"];
}

long Reload(const BlockingShare& share, Desk& desk)
{
    const long before = Requests(share);
    desk.ticker->FetchNews(desk.sources);
    return Requests(share) - before;
}

// Writes items into a news folder on the share as a writer of this system does, with the
// change journal, or as the original manager does: the item, then lastupdate.txt.
class Writer
{
public:
    Writer(const fs::path& folder, bool journal) : folder_(folder), journal_(journal) {}

    void Write(const ItemFile& item)
    {
        std::optional<JournalledChange> change;
        if (journal_)
            change.emplace(folder_);
        veltrune::test::WriteItem(folder_, item);
        WriteLastUpdate(folder_, "2026031412" + std::to_string(1000000 + ++saves_));
        if (change)
            change->Commit({item.fileName()});
    }

private:
    fs::path folder_;
    bool journal_;
    int saves_ = 0;
};

void PrintRow(const char* event, long requests)
{
    std::printf("  %-46s %8ld\n", event, requests);
}

// The configuration folder on the share, with a link list and the colour mode, as every desk
// reads them.
CollectionSources SharedConfiguration(const BlockingShare& share)
{
    const fs::path folder = share.backing() / "config";
    fs::create_directories(folder);
    std::ofstream(folder / "links.ini", std::ios::binary)
        << "[links]\r\nlinkName1=Intranet\r\nlinkURL1=https://intranet.example.org/\r\n";
    std::ofstream(folder / "backcolor.ini", std::ios::binary) << "[settings]\r\nbackcolor=1\r\n";
    CollectionSources sources;
    sources.configFolder = (share.mountPoint() / "config").string() + "/";
    sources.linksFile = sources.configFolder + "links.ini";
    sources.backcolorFile = sources.configFolder + "backcolor.ini";
    return sources;
}

// The day of one desk on `folders` folders of `items` items each.
void MeasureDesk(int folders, int items)
{
    BlockingShare share;
    CollectionSources shared = SharedConfiguration(share);
    for (int f = 0; f < folders; ++f) {
        const std::string name = "news" + std::to_string(f);
        for (int k = 0; k < items; ++k)
            veltrune::test::WriteItem(share.backing() / name, Item(k, "text " + std::to_string(k)));
        WriteLastUpdate(share.backing() / name, "20260314120000000");
        // The journal's folder, as the first save with the journal leaves it.
        const JournalledChange first(share.backing() / name);
        shared.folders.push_back({"Folder " + std::to_string(f), (share.mountPoint() / name).string()});
    }
    std::printf("%d folder(s) x %d items, requests per desk:\n", folders, items);
    Desk desk(shared);
    PrintRow("first start, empty cache", Reload(share, desk));
    PassClockTick();
    PrintRow("the reload after it", Reload(share, desk));
    PrintRow("idle reload", Reload(share, desk));
    desk.Restart();
    const long restart = Reload(share, desk);
    PassClockTick();
    const long after = Reload(share, desk);
    std::printf("  %-46s %8ld + %ld\n", "restart, warm cache; the reload after it", restart, after);
    PrintRow("idle reload", Reload(share, desk));

    const fs::path changed = share.mountPoint() / "news0";
    int next = items;
    for (const bool journal : {true, false}) {
        Writer writer(changed, journal);
        const char* by = journal ? "with the journal" : "without it";
        const auto event = [&](const char* what, int count, bool edit) {
            for (int k = 0; k < count; ++k)
                writer.Write(edit ? Item(k, "edited " + std::to_string(next++))
                                  : Item(next++, "added"));
            const long first = Reload(share, desk);
            PassClockTick();
            const long second = Reload(share, desk);
            char label[80];
            std::snprintf(label, sizeof label, "%s, %s: next two reloads", what, by);
            std::printf("  %-46s %8ld + %ld\n", label, first, second);
        };
        event("one added", 1, false);
        event("one edited", 1, true);
        event("ten added", 10, false);
    }
}

// `desks` tickers starting at once on 10 folders of 200 items, with empty caches and then with
// warm ones: what the server sees and how long until every cache is complete.
void MeasureStorm(int desks)
{
    BlockingShare share;
    CollectionSources shared = SharedConfiguration(share);
    for (int f = 0; f < 10; ++f) {
        const std::string name = "news" + std::to_string(f);
        for (int k = 0; k < 200; ++k)
            veltrune::test::WriteItem(share.backing() / name, Item(k, "text"));
        WriteLastUpdate(share.backing() / name, "20260314120000000");
        shared.folders.push_back({"Folder " + std::to_string(f), (share.mountPoint() / name).string()});
    }
    std::vector<std::unique_ptr<Desk>> office;
    for (int d = 0; d < desks; ++d)
        office.push_back(std::make_unique<Desk>(shared));
    const auto storm = [&](const char* what) {
        const long before = Requests(share);
        const double ms = veltrune::test::Milliseconds([&] {
            std::vector<std::jthread> starts;
            for (auto& desk : office)
                starts.emplace_back([&desk] { desk->ticker->FetchNews(desk->sources); });
        });
        const long requests = Requests(share) - before;
        std::printf("  %-30s %9ld requests (%7.0f per desk), every cache complete in %6.0f ms\n",
                    what, requests, static_cast<double>(requests) / desks, ms);
    };
    std::printf("login storm, %d desks, 10 folders x 200 items on one share:\n", desks);
    storm("empty caches");
    PassClockTick();
    storm("the reloads after it");
    for (auto& desk : office)
        desk->Restart();
    storm("9:00 the next day, warm caches");
    PassClockTick();
    storm("the reloads after it");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Every desk of the storm is in this one process, with the files of all its folders open at
    // once: as many as the system lets a process have.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    {
        const BlockingShare probe;
        if (!probe.available()) {
            std::printf("skipped: %s\n", probe.skipReason().c_str());
            return 0;
        }
    }
    // "storm N": only the login storm, of N desks.
    const bool stormOnly = argc > 1 && std::string(argv[1]) == "storm";
    if (!stormOnly) {
        MeasureDesk(1, 2000);
        MeasureDesk(10, 100);
    }
    MeasureStorm(stormOnly && argc > 2 ? std::atoi(argv[2]) : 20);
    return 0;
}
