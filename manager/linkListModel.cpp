// links.ini for the link list editor.
#include "manager/linkListModel.h"

#include "common/iniFile.h"

#include <algorithm>
#include <system_error>

namespace veltrune::manager {

// Reads, creates and replaces the numbered link entries behind the editor. Load() hands out a list
// without gaps and counts what it left out; Save() strips line breaks and writes the rows back, so
// loading and then saving can renumber links and drop the rest.
LinkListModel::LinkListModel(std::filesystem::path linksFile) : file_(std::move(linksFile)) {}

bool LinkListModel::EnsureFile() const
{
    std::error_code error;
    if (!std::filesystem::exists(file_, error))
        WriteLinkList(file_, DefaultLinkList());
    // Looks again instead of relying on the write's result, so a file that exists by now counts.
    return std::filesystem::exists(file_, error);
}

LinkListModel::Loaded LinkListModel::Load() const
{
    Loaded loaded;
    const std::optional<IniDocument> d = IniDocument::Load(file_);
    if (!d)
        return loaded;
    for (int n = 1; n <= kMaxLinkNumber; ++n) {
        const std::string number = std::to_string(n);
        std::string name = d->Value("links", "linkName" + number);
        std::string url = d->Value("links", "linkURL" + number);
        // A name without an address only raises leftOut; an address without a name is skipped
        // uncounted.
        if (n <= kEditorLinks && !name.empty() && !url.empty())
            loaded.rows.push_back({std::move(name), std::move(url)});
        else if (!name.empty())
            ++loaded.leftOut;
    }
    return loaded;
}

bool LinkListModel::Save(std::vector<LinkEntry> rows) const
{
    if (rows.empty()) {
        std::error_code error;
        // Removing a file that is already gone sets no error, so this too returns true.
        std::filesystem::remove(file_, error);
        return !error;
    }
    for (LinkEntry& row : rows) {
        row.name = WithoutLineBreaks(std::move(row.name));
        row.url = WithoutLineBreaks(std::move(row.url));
    }
    return WriteLinkList(file_, rows);
}

std::string LinkListModel::WithoutLineBreaks(std::string text)
{
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

} // namespace veltrune::manager
