// Collections run apart and delivered to the thread that asked: one at a time, the latest
// request never lost, nothing delivered once stopped.
#include "ticker/collection/collectionWorker.h"
#include "tests/support/newsFixture.h"
#include "tests/support/testDoubles.h"
#include "tests/support/testSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace veltrune::ticker {
namespace {

namespace fs = std::filesystem;
using veltrune::test::ItemFile;
using veltrune::test::TempDir;

// Results reach the test's own thread only while it processes events, so a test decides when
// deliveries can happen.
class CollectionWorkerTest : public testing::Test
{
protected:
    CollectionWorkerTest()
    {
        fs::create_directories(root / "cache");
        // Each folder's single item names its folder, so the delivered text tells which request
        // was carried out.
        for (const char* name : {"A", "B", "C"}) {
            veltrune::test::WriteItem(root / name, ItemFile("item")
                                                       .Date("2026-03-01|08:00:00:100")
                                                       .Show("")
                                                       .Submitter("Ann")
                                                       .Text(std::string("From ") + name));
            WriteLastUpdate(root / name, "20260314120000000");
        }
    }

    // Sources naming one news folder.
    CollectionSources Folder(const std::string& name) const
    {
        CollectionSources sources;
        sources.folders = {{name, (root / name).string()}};
        sources.cacheFolder = (root / "cache").string() + "/";
        return sources;
    }

    // Runs the event loop until `count` results came or `ms` passed.
    void WaitForDeliveries(std::size_t count, int ms = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        // The callback runs inside processEvents, so delivered needs no lock. When the time is up
        // the loop just ends, and the caller has to check what came.
        while (delivered.size() < count && timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    TempDir root;
    veltrune::test::FixedClock clock;
    CountingBeeper beeper;
    // The text of the first row of each result, in the order they came.
    std::vector<std::string> delivered;
    // Declared last and so destroyed first: its callback writes to delivered and it holds a
    // pointer to clock, and both must outlive it.
    CollectionWorker worker{[this](CollectedNews&& collected) {
                                EXPECT_EQ(QThread::currentThread(),
                                          QCoreApplication::instance()->thread());
                                delivered.push_back(
                                    collected.rows.empty() ? "" : collected.rows.front().newsText);
                            },
                            &clock};
};

// A is already running when B and C are asked for. Only one request can wait, so C takes the place
// of B and two results come instead of three.
TEST_F(CollectionWorkerTest, RequestsDuringACollectionComeDownToTheLatestOne)
{
    worker.Start(Folder("A"));
    EXPECT_TRUE(worker.busy());
    worker.Start(Folder("B"));
    worker.Start(Folder("C"));
    WaitForDeliveries(2);
    // One more pass after the second result, so that a surplus delivery already queued would show
    // up in the comparison.
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, (std::vector<std::string>{"From A", "From C"}));
    EXPECT_FALSE(worker.busy());
}

// Stop comes before any event is processed, so A's result cannot have been delivered yet even if
// its collection has finished. B is still waiting and must be dropped, and C, asked for
// afterwards, must be ignored.
TEST_F(CollectionWorkerTest, NothingIsDeliveredOrStartedOnceStopped)
{
    worker.Start(Folder("A"));
    worker.Start(Folder("B"));
    // True means that the running collection ended within the ten seconds.
    EXPECT_TRUE(worker.Stop(std::chrono::seconds(10)));
    worker.Start(Folder("C"));
    QElapsedTimer timer;
    timer.start();
    // That nothing comes can only be shown by waiting: for 200 ms the event loop gives a queued
    // result or a wrongly started collection the chance to appear.
    while (timer.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(delivered.empty());
}

} // namespace
} // namespace veltrune::ticker
