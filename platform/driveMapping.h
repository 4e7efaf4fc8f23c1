// Drive V: on Linux: a symbolic link named V in the user's home folder.
#pragma once

#include <filesystem>
#include <string>

namespace veltrune {

class DriveMapping
{
public:
    struct Result
    {
        bool ok = false;
        std::string error; // what failed, for the user; empty when ok
    };

    explicit DriveMapping(std::filesystem::path linkPath);

    // The mapping of drive V: for the current user: $HOME/V.
    static DriveMapping ForDriveV();

    const std::filesystem::path& linkPath() const { return link_; }

    // Makes the link point at `target`, which must be an existing folder. A link that already
    // points there counts as done. Whatever else stands at the link's name (a file, a real
    // folder, a link to somewhere else) is left alone and reported.
    Result Map(const std::filesystem::path& target) const;

    // Removes the link, but only while it is a symbolic link pointing at `target`. Nothing at
    // the link's name counts as done.
    Result Unmap(const std::filesystem::path& target) const;

    // True when the link is a symbolic link that leads to `target`.
    bool IsMappedTo(const std::filesystem::path& target) const;

    // Hands the link to the link opener (the desktop's file manager).
    bool Open() const;

private:
    std::filesystem::path link_;
};

} // namespace veltrune
