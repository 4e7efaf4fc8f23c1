// How long the manager takes to list a news folder of 2000 items: the lists alone, and the
// whole reload of the main window (lists, grid and details pane). Prints its figures.
#include "common/newsItem.h"
#include "common/timestamp.h"
#include "manager/dataModule.h"
#include "manager/mainForm.h"
#include "manager/newsList.h"
#include "tests/support/newsFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QtCore/qtestsupport_core.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kItems = 2000;
constexpr int kRuns = 7;

double MedianSeconds(const std::function<void()>& run)
{
    std::vector<double> seconds;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

void WriteFolder(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kItems; ++i) {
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    std::random_device random;
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("veltrune-manager-bench-" + std::to_string(random()));
    const std::filesystem::path folder = root / "news";
    WriteFolder(folder);
    std::ofstream(root / "configServer.ini")
        << "[directories]\r\ndir1Name=News\r\ndir1Path=" << folder.string() << "\r\n";

    const double lists = MedianSeconds([&] {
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
    form.cbWorkDir->setCurrentIndex(0);
    const double window = MedianSeconds([&] { form.cbWorkDirChange(); });
    const int listed = form.newsList().itemCount();

    std::printf("manager listing of %d items (median of %d runs)\n", listed, kRuns);
    std::printf("  FileSearch into the lists:        %.3f s\n", lists);
    std::printf("  cbWorkDirChange with the grid:    %.3f s  (bar: under 0.5 s)\n", window);

    std::error_code error;
    std::filesystem::remove_all(root, error);
    return listed == kItems ? 0 : 1;
}
