// links.ini as the link list editor reads and writes it.
#pragma once

#include "common/serverConfig.h"

#include <filesystem>
#include <vector>

namespace veltrune::manager {

class LinkListModel
{
public:
    explicit LinkListModel(std::filesystem::path linksFile);

    const std::filesystem::path& file() const { return file_; }

    // Writes the sample entries when the file is missing; true when the file exists afterwards.
    bool EnsureFile() const;

    // Every entry a ticker would show, in number order, none dropped.
    std::vector<LinkEntry> Load() const;

    // Replaces the file with the rows numbered 1, 2, 3 ..., line breaks taken out of every
    // cell first. No rows removes the file, so that the next "Links" brings back the samples.
    // False when the file was not written (or not removed).
    bool Save(std::vector<LinkEntry> rows) const;

    // The text with every CR and LF removed: a line break in a value would start a new line
    // of the INI file.
    static std::string WithoutLineBreaks(std::string text);

private:
    std::filesystem::path file_;
};

} // namespace veltrune::manager
