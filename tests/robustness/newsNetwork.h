// A ticker on a temporary news network: server folders, its local cache, a fixed clock
// (2026-03-14 12:00:00.500), a counting beeper and a strip composed offscreen.
#pragma once

#include "common/newsItem.h"
#include "platform/beeper.h"
#include "tests/support/newsFixture.h"
#include "tests/support/testDoubles.h"
#include "tests/support/testSupport.h"
#include "ticker/collection/newsCollection.h"
#include "ticker/strip/tickerStrip.h"

#include <filesystem>
#include <set>
#include <string>

namespace veltrune::robust {

// Item files as the manager saves them.
using test::ItemFile;
using test::WriteItem;

struct TickerNetwork
{
    TickerNetwork();

    // Configures one more news folder and creates it on the "server".
    std::filesystem::path AddFolder(const std::string& name);
    std::filesystem::path Cached(const std::string& name) const;
    // Writes the change marker with a last-write time `minute` minutes into a day two days
    // back, so that each stamp differs from the last and from the cached copy's time.
    void Stamp(const std::filesystem::path& serverFolder, int minute);

    // One reload as the bar runs it: collection, then composition of the strip.
    void Reload();
    // The texts the strip draws, without regard to order.
    std::multiset<std::string> Shown() const;
    // The cached file names of the current items of one folder.
    std::set<std::string> CollectedFrom(const std::string& name) const;

    veltrune::test::TempDir root;
    ticker::Tdm dm;
    veltrune::test::FixedClock clock;
    CountingBeeper beeper;
    ticker::NewsCollection news{&clock};
    int colourMode = 0; // of the latest collection whose configuration folder answered
    int foldersToRetry = 0; // of the latest collection
    ticker::TickerStrip strip;
    std::filesystem::file_time_type base;
};

} // namespace veltrune::robust
