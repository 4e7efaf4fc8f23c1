// News item files for tests and benchmarks.
#include "tests/support/newsFixture.h"

#include "common/timestamp.h"
#include "tests/support/testSupport.h"

#include <gtest/gtest.h>
#include <optional>

namespace veltrune::test {

ItemFile::ItemFile(std::string stem) : fileName_(stem + ".txt")
{
    // The stem is a compact timestamp like showDate below, while newsDate and expiredDate take the
    // long form with separators.
    plain_.newsDate = ExpandTimestamp(stem);
    static_assert(kFixedNow.year == 2026 && kFixedNow.month == 3 && kFixedNow.day == 14,
                  "the defaults below are current for the fixed clock's usual moment");
    plain_.showDate = "20260301080000000";
    plain_.priority = "3";
    plain_.submitterName = "alice";
    plain_.expiredDate = "2026-12-31|00:00:00:000";
    plain_.popup = "no";
    plain_.text = "news";
    plain_.link = "http://intranet/" + stem;
}

// For 2026-03-14 12:00 the item shows from 2026-03-13 12:00 and expires on 2027-03-14 12:00. The
// two fields differ in form: compact for the show date, long for the expiry.
ItemFile& ItemFile::CurrentAt(const LocalDateTime& now)
{
    Show(CompactTimestamp(AddDays(now, -1)));
    return Expiry(LongTimestamp(AddDays(now, 365)));
}

// Turning encipher_ off makes Stored() hand back plain_ untouched, whatever encryption value is
// named here.
ItemFile& ItemFile::Plain(std::string encryption)
{
    encipher_ = false;
    return Set(plain_.encryption, std::move(encryption));
}

NewsItem ItemFile::Stored() const
{
    if (!encipher_)
        return plain_;
    return EncipheredNewsItem(plain_).value_or(plain_);
}

std::string ItemFile::Contents() const
{
    return NewsItemFileText(Stored()).value_or("");
}

std::filesystem::path WriteItem(const std::filesystem::path& folder, const ItemFile& item)
{
    // An error here is not looked at: if the folder is missing, the write below fails and reports
    // it.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path file = folder / item.fileName();
    EXPECT_TRUE(WriteNewsItem(file, item.Stored())) << "could not write " << file;
    return file;
}

// Numbering starts at 1, so folders[0] becomes dir1Name and dir1Path. No section line comes before
// moreLines, which is why they still belong to [directories]; they must bring their own line ends.
std::string ServerSettings(const std::string& configuration,
                           const std::vector<ServerFolder>& folders, const std::string& moreLines)
{
    std::string text = "[directories]\r\nconfiguration=" + configuration + "\r\n";
    for (std::size_t j = 0; j < folders.size(); ++j) {
        const std::string n = std::to_string(j + 1);
        text += "dir" + n + "Name=" + folders[j].name + "\r\ndir" + n +
                "Path=" + folders[j].path.string() + "\r\n";
    }
    return text + moreLines;
}

} // namespace veltrune::test
