// A manager saving items while a ticker collects and composes them, and while another manager
// lists the folder: nobody may ever take a torn or half-written item.
#include "manager/newsList.h"
#include "manager/newsWriter.h"
#include "tests/robustness/newsNetwork.h"

#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>

using namespace veltrune;
using namespace veltrune::manager;
using namespace veltrune::robust;
namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 240;
// Rounds that rewrite the standing item under its own name instead of saving a new one.
constexpr int kEditEvery = 3;
// New items older than this many rounds are deleted, so the folder stays small.
constexpr int kKeptNewItems = 8;

const LocalDateTime kShow{2026, 3, 1, 8, 0, 0, 0};
const LocalDateTime kExpiry{2026, 12, 31, 23, 59, 0, 0};

// What one save put on disk, keyed by its newsDate.
struct Save
{
    std::string fileName;
    std::string text;
    std::string priority;
    std::string show;
    std::string expiry;
};

LocalDateTime SaveMoment(int round)
{
    return LocalDateTime{2026, 3, 14, 10, round / 60, round % 60, 100 + round % 900};
}

// Lengths vary from save to save, so a copy cut short or mixed from two saves shows.
NewsDraft Draft(int round)
{
    NewsDraft draft;
    draft.submitter = "editor";
    draft.priorityIndex = round % 5;
    draft.show = kShow;
    draft.expiry = kExpiry;
    draft.message = "save " + std::to_string(round) + " " +
                    std::string(static_cast<std::size_t>(5 + (round * 37) % 600),
                                static_cast<char>('a' + round % 26));
    draft.link = "http://intranet/" + std::to_string(round);
    draft.popup = round % 2 == 0;
    return draft;
}

bool IsEdit(int round)
{
    return round % kEditEvery == 0;
}

class Failures
{
public:
    void Add(std::string what)
    {
        const std::lock_guard lock(mutex_);
        if (list_.size() < 20)
            list_.push_back(std::move(what));
    }
    std::vector<std::string> Take()
    {
        const std::lock_guard lock(mutex_);
        return list_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> list_;
};

TEST(ConcurrentSave, ReadersOnlyEverSeeWholeItemsAsTheyWereSaved)
{
    TickerNetwork net;
    const fs::path server = net.AddFolder("Main");
    const NewsWriter writer(server);
    const std::string standing = CompactTimestamp(LocalDateTime{2026, 3, 14, 9, 0, 0, 0}) + ".txt";

    // Every save the writer will make, worked out before it starts.
    std::map<std::string, Save> saves;
    std::vector<std::string> fileNames(kRounds);
    for (int round = -1; round < kRounds; ++round) {
        const bool edit = round >= 0 && IsEdit(round);
        const LocalDateTime now =
            round < 0 ? LocalDateTime{2026, 3, 14, 9, 0, 0, 0} : SaveMoment(round);
        const NewsDraft draft = Draft(std::max(round, 0));
        LocalDateTime expiry = kExpiry;
        if (!edit)
            expiry.millisecond = now.millisecond;
        const std::string fileName = edit ? standing : CompactTimestamp(now) + ".txt";
        if (round >= 0)
            fileNames[static_cast<std::size_t>(round)] = fileName;
        saves[LongTimestamp(now)] =
            Save{fileName, draft.message, std::to_string(draft.priorityIndex + 1),
                 CompactTimestamp(kShow), LongTimestamp(expiry)};
    }

    const NewsWriter::Saved first =
        writer.SaveNew(Draft(0), LocalDateTime{2026, 3, 14, 9, 0, 0, 0});
    ASSERT_TRUE(first.written);
    ASSERT_EQ(first.fileName, standing);
    ASSERT_TRUE(writer.TouchLastUpdate(first));

    Failures failures;
    std::atomic<bool> done{false};
    std::atomic<int> writeFailures{0};

    std::thread writing([&] {
        for (int round = 0; round < kRounds; ++round) {
            const NewsWriter::Saved saved =
                IsEdit(round) ? writer.Update(standing, Draft(round), SaveMoment(round))
                              : writer.SaveNew(Draft(round), SaveMoment(round));
            if (!saved.written || !writer.TouchLastUpdate(saved) || !writer.Confirm(saved))
                ++writeFailures;
            const int old = round - kKeptNewItems;
            if (old >= 0 && !IsEdit(old)) {
                std::error_code error;
                fs::remove(server / fileNames[static_cast<std::size_t>(old)], error);
            }
        }
        done = true;
    });

    std::atomic<int> listings{0};
    std::thread listing([&] {
        while (!done) {
            NewsList list;
            list.FileSearch(server);
            for (int k = 0; k < list.count(); ++k) {
                const auto found = saves.find(list.entry(k).submitDate);
                if (found == saves.end() || found->second.fileName != list.entry(k).fileName ||
                    found->second.text != list.entry(k).message ||
                    found->second.priority != list.entry(k).priority ||
                    found->second.expiry != list.entry(k).expiredDate) {
                    failures.Add("manager listed " + list.entry(k).fileName + " dated " +
                                 list.entry(k).submitDate);
                }
            }
            ++listings;
        }
    });

    // The ticker, on this thread as on the bar's UI thread. Each reload is made to synchronise
    // the folder, as one in a new two-second step of the change marker would.
    std::set<std::string> seen;
    int reloads = 0;
    while (!done || reloads < 3) {
        std::error_code error;
        fs::last_write_time(net.Cached("Main") / kLastUpdateFileName, net.base, error);
        net.Reload();
        ++reloads;
        for (const ticker::NewsRow& row : net.strip.rows()) {
            const std::string& newsDate = row.newsDate;
            const std::string fileName = fs::path(row.newsFile).filename().string();
            const auto found = saves.find(newsDate);
            const bool whole =
                found != saves.end() && found->second.fileName == fileName &&
                found->second.priority == row.newsPriority && found->second.text == row.newsText &&
                found->second.show == row.newsShowDate &&
                found->second.expiry == row.newsExpiredDate && row.newsSubmitter == "editor";
            if (!whole)
                failures.Add("ticker showed " + row.newsFile + " dated " + newsDate);
            seen.insert(newsDate);
        }
    }
    writing.join();
    listing.join();

    EXPECT_EQ(failures.Take(), std::vector<std::string>{});
    EXPECT_EQ(writeFailures, 0);
    // The readers really ran alongside the writer.
    EXPECT_GT(seen.size(), 10u);
    EXPECT_GT(listings, 10);
}

} // namespace
