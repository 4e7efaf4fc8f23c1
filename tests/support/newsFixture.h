// News item files for tests and benchmarks, written as the manager writes them.
#pragma once

#include "common/newsItem.h"
#include "common/timestamp.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace veltrune::test {

// One news item file, built as `ItemFile("20260301080000001").Priority("1").Popup("yes")`.
// The stem names the file and, as in a save, gives `newsDate` (its long form). Unless told
// otherwise the item is current for the tests' fixed clock at its usual moment (`kFixedNow`,
// 2026-03-14 12:00:00.500), and for no other: priority 3 by "alice", shown from 2026-03-01
// 08:00, expiring on 2026-12-31 00:00, text "news", link "http://intranet/<stem>", text and
// link enciphered under the item key. An item for another clock takes `CurrentAt`.
class ItemFile
{
public:
    explicit ItemFile(std::string stem);

    ItemFile& Date(std::string newsDate) { return Set(plain_.newsDate, std::move(newsDate)); }
    ItemFile& Show(std::string compact) { return Set(plain_.showDate, std::move(compact)); }
    ItemFile& Expiry(std::string longForm) { return Set(plain_.expiredDate, std::move(longForm)); }
    ItemFile& Priority(std::string priority) { return Set(plain_.priority, std::move(priority)); }
    ItemFile& Submitter(std::string name) { return Set(plain_.submitterName, std::move(name)); }
    ItemFile& Popup(std::string popup) { return Set(plain_.popup, std::move(popup)); }
    ItemFile& Text(std::string text) { return Set(plain_.text, std::move(text)); }
    ItemFile& Link(std::string link) { return Set(plain_.link, std::move(link)); }
    // Shown from a day before `now` and expiring a year after it.
    ItemFile& CurrentAt(const LocalDateTime& now);
    // Stored as typed, under this `encryption` value, as a file written by hand would be.
    ItemFile& Plain(std::string encryption = "");
    // Written under this name instead of "<stem>.txt".
    ItemFile& Named(std::string fileName) { return Set(fileName_, std::move(fileName)); }

    const std::string& fileName() const { return fileName_; }
    // The values as typed.
    const NewsItem& plain() const { return plain_; }
    // The values as the file holds them. An item whose `newsDate` gives no key is stored as
    // typed, as a damaged file would be.
    NewsItem Stored() const;
    // The bytes of the file; empty when a value holds a line break.
    std::string Contents() const;

private:
    ItemFile& Set(std::string& field, std::string value)
    {
        field = std::move(value);
        return *this;
    }

    std::string fileName_;
    NewsItem plain_;
    bool encipher_ = true;
};

// Writes the item into `folder` (created when missing) with the manager's atomic replace and
// returns the file. A failed write is a non-fatal test failure, so that a writer thread or a
// loop over rows goes on.
std::filesystem::path WriteItem(const std::filesystem::path& folder, const ItemFile& item);

// A news folder as configServer.ini names it: the name users see and its path.
struct ServerFolder
{
    std::string name;
    std::filesystem::path path;
};

// The text of a configServer.ini naming `configuration` as the configuration folder and the
// folders as dir1, dir2 and so on, with CRLF line ends; `moreLines` go at the end of the
// [directories] section.
std::string ServerSettings(const std::string& configuration,
                           const std::vector<ServerFolder>& folders,
                           const std::string& moreLines = {});

} // namespace veltrune::test
