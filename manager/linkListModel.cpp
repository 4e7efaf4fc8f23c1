// links.ini for the link list editor.
#include "manager/linkListModel.h"

#include <algorithm>
#include <system_error>

namespace veltrune::manager {

LinkListModel::LinkListModel(std::filesystem::path linksFile) : file_(std::move(linksFile)) {}

bool LinkListModel::EnsureFile() const
{
    std::error_code error;
    if (!std::filesystem::exists(file_, error))
        WriteLinkList(file_, DefaultLinkList());
    return std::filesystem::exists(file_, error);
}

std::vector<LinkEntry> LinkListModel::Load() const
{
    return ReadLinkList(file_);
}

bool LinkListModel::Save(std::vector<LinkEntry> rows) const
{
    if (rows.empty()) {
        std::error_code error;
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
