// links.ini as the link list editor reads and writes it.
#pragma once

#include "common/serverConfig.h"

#include <filesystem>
#include <vector>

namespace veltrune::manager {

inline constexpr int kEditorLinks = 100;

class LinkListModel
{
public:
    explicit LinkListModel(std::filesystem::path linksFile);

    const std::filesystem::path& file() const { return file_; }

    // Writes the sample entries when the file is missing; true when the file exists afterwards.
    bool EnsureFile() const;

    // The rows the editor lists: entries 1 .. kEditorLinks that have both a name and an
    // address, in number order, gaps skipped. Tickers also show the others (past
    // kEditorLinks, or without an address); `leftOut` counts them, since saving the rows
    // removes them from the file.
    struct Loaded
    {
        std::vector<LinkEntry> rows;
        int leftOut = 0;
    };
    Loaded Load() const;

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
