// How long the manager takes to list a news folder of 2000 items: the lists alone, and the
// whole reload of the main window (lists, grid and details pane). Prints its figures.
#include "common/newsItem.h"
#include "common/timestamp.h"
#include "manager/dataModule.h"
#include "manager/mainForm.h"
#include "manager/newsList.h"
#include "tests/support/newsFixture.h"
#include "tests/support/stopwatch.h"
#include "tests/support/testSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QtCore/qtestsupport_core.h>
#include <cstdio>
#include <fstream>

namespace {

// The exit status at the end compares the listed count with this number, so the two change
// together.
constexpr int kItems = 2000;
constexpr int kRuns = 7;

// Names the items by consecutive numbers from 20260000000000000, so no item overwrites another.
void WriteFolder(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kItems; ++i) {
        // The remainders keep each field in range, and days stop at 28 so that February has them
        // too. Item 100 gets 17 May, 08:40:40.100.
        const veltrune::LocalDateTime t{2026, 1 + i % 12, 1 + i % 28, 8, i % 60, i % 60, i % 1000};
        veltrune::test::WriteItem(
            folder, veltrune::test::ItemFile(std::to_string(20260000000000000LL + i))
                        .Date(veltrune::LongTimestamp(t))
                        .Show(veltrune::CompactTimestamp(t))
                        .Priority(std::to_string(1 + i % 5))
                        .Submitter("editor" + std::to_string(i % 7))
                        .Expiry("2027-01-01|00:00:00:000")
                        .Popup(i % 10 == 0 ? "yes" : "no")
                        .Text("News item number " + std::to_string(i) +
                              ": the canteen on the third floor is closed for renovation this "
                              "week.")
                        .Link("http://intranet.example.com/news/" + std::to_string(i)));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed. A platform the caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    const veltrune::test::TempDir temp;
    const std::filesystem::path& root = temp.path();
    const std::filesystem::path folder = root / "news";
    WriteFolder(folder);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the data module loads.
    std::ofstream(root / "configServer.ini")
        << "[directories]\r\ndir1Name=News\r\ndir1Path=" << folder.string() << "\r\n";

    // Each run builds its own NewsList, so none starts with the rows of the run before; that
    // construction is part of the time.
    const double lists = veltrune::test::MedianMilliseconds(kRuns, [&] {
        veltrune::manager::NewsList list;
        list.putEmptyTittleGrid();
        list.FileSearch(folder);
    });

    veltrune::manager::Tdm dm(root.string());
    dm.Load();
    veltrune::manager::TFormMain form(dm);
    // The folders are looked at off the UI thread; the list fills as they answer.
    if (!QTest::qWaitFor([&form] { return !form.waitingForShares(); }))
        return 1;
    // The folder is selected outside the timed part. The runs below then reload this same window
    // again and again, unlike the fresh lists above.
    form.cbWorkDir->setCurrentIndex(0);
    const double window =
        veltrune::test::MedianMilliseconds(kRuns, [&] { form.cbWorkDirChange(); });
    const int listed = form.newsList().itemCount();

    std::printf("manager listing of %d items (median of %d runs)\n", listed, kRuns);
    // The medians are in milliseconds: 450 prints as 0.450 s.
    std::printf("  FileSearch into the lists:        %.3f s\n", lists / 1000);
    std::printf("  cbWorkDirChange with the grid:    %.3f s  (bar: under 0.5 s)\n", window / 1000);

    // The figures are printed even when items are missing, but the run then fails, so times for a
    // partial listing don't pass as a result.
    return listed == kItems ? 0 : 1;
}
