// What one save of a news item costs when the folder's lastupdate.txt has grown huge: the item
// is written and the change marker rewritten, as the add dialog does. Run it under
// `/usr/bin/time -v` for the peak memory. Prints its figures.
//
//   manager_lastupdate_bench [megabytes of lastupdate.txt, default 500]
#include "common/newsItem.h"
#include "common/timestamp.h"
#include "manager/newsWriter.h"
#include "tests/support/stopwatch.h"
#include "tests/support/testSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 500;
    veltrune::test::TempDir dir;
    const std::filesystem::path marker = dir.path() / std::string(veltrune::kLastUpdateFileName);
    {
        // A marker that something other than the manager has filled with lines of its own.
        std::ofstream out(marker, std::ios::binary);
        out << "[info]\r\ndate=20260314120000000\r\n";
        const std::string line = "filler=" + std::string(90, 'x') + "\r\n";
        for (long written = 0; written < megabytes * 1024 * 1024;
             written += static_cast<long>(line.size()))
            out << line;
    }
    const auto before = std::filesystem::file_size(marker);

    veltrune::manager::NewsDraft draft;
    draft.submitter = "editor";
    draft.priorityIndex = 2;
    draft.show = {2026, 3, 14, 12, 0, 0, 0};
    draft.expiry = {2026, 4, 14, 12, 0, 0, 0};
    draft.message = "The canteen is closed today.";
    const veltrune::manager::NewsWriter writer(dir.path());

    bool marked = false;
    const double seconds = veltrune::test::Milliseconds([&] {
                               const veltrune::manager::NewsWriter::Saved saved =
                                   writer.SaveNew(draft, {2026, 3, 14, 12, 30, 0, 0});
                               marked = saved.written && writer.TouchLastUpdate(saved);
                           }) /
                           1000;

    std::printf("save into a folder whose lastupdate.txt holds %.1f MB\n",
                static_cast<double>(before) / (1024.0 * 1024.0));
    std::printf("  item written and marker rewritten: %s in %.3f s\n", marked ? "yes" : "NO",
                seconds);
    // Read back only when small: parsing a huge marker here would count in the peak memory.
    const auto after = std::filesystem::file_size(marker);
    const std::string date = after < 1024 * 1024
                                 ? veltrune::ReadIniValue(marker, "info", "date", "")
                                 : std::string("(not read back)");
    std::printf("  lastupdate.txt afterwards:         %.1f MB, date=%s\n",
                static_cast<double>(after) / (1024.0 * 1024.0), date.c_str());
    return marked ? 0 : 1;
}
