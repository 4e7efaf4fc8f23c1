// Drive mapping through a symbolic link; the paths stay data and never reach a shell.
#include "platform/driveMapping.h"

#include "platform/linkOpener.h"

#include <QDir>
#include <QString>

namespace veltrune {

namespace {

namespace fs = std::filesystem;

// Maps a drive to a folder by making, checking and removing one symbolic link. Map and Unmap both
// rely on IsMappedTo to tell the wanted link from anything else at that name. File system errors
// are collected in an error_code and come back as the text of a Result. Open passes the link's own
// path on, not the folder behind it.
std::string Quoted(const fs::path& path)
{
    return "\"" + path.string() + "\"";
}

} // namespace

DriveMapping::DriveMapping(fs::path linkPath) : link_(std::move(linkPath)) {}

DriveMapping DriveMapping::ForDriveV()
{
    return DriveMapping(fs::path(QDir::homePath().toStdString()) / "V");
}

bool DriveMapping::IsMappedTo(const fs::path& target) const
{
    std::error_code error;
    // symlink_status looks at the link itself; a plain status would follow it and report the
    // folder.
    if (!fs::is_symlink(fs::symlink_status(link_, error)))
        return false;
    const fs::path pointsAt = fs::read_symlink(link_, error);
    if (error)
        return false;
    // Comparing the stored text first also recognises a link whose folder has since gone, where
    // equivalent would fail. Unmap can therefore still remove it.
    if (pointsAt == target)
        return true;
    // The same folder spelled another way (a relative link, "..", a link on the way).
    return fs::equivalent(link_, target, error) && !error;
}

DriveMapping::Result DriveMapping::Map(const fs::path& target) const
{
    std::error_code error;
    if (!fs::is_directory(target, error))
        return {false,
                "ERROR - Cannot map drive V: the folder " + Quoted(target) + " does not exist."};
    // Must come before the symlink test below, which would report a repeated Map as a link to
    // another folder.
    if (IsMappedTo(target))
        return {true, {}};
    const fs::file_status status = fs::symlink_status(link_, error);
    if (fs::is_symlink(status))
        return {false, "ERROR - Cannot map drive V: " + Quoted(link_) +
                           " already links to another folder."};
    if (fs::exists(status))
        return {false, "ERROR - Cannot map drive V: " + Quoted(link_) +
                           " already exists and is not a drive link."};
    fs::create_directory_symlink(target, link_, error);
    if (error)
        return {false, "ERROR - Cannot map drive V: " + Quoted(link_) + ": " + error.message()};
    return {true, {}};
}

DriveMapping::Result DriveMapping::Unmap(const fs::path& target) const
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(link_, error);
    if (!fs::exists(status) && !fs::is_symlink(status))
        return {true, {}};
    if (!IsMappedTo(target))
        return {false, "ERROR - Cannot remove drive V: " + Quoted(link_) + " is not a link to " +
                           Quoted(target) + "."};
    // Removes the link only; the folder it leads to keeps its contents.
    fs::remove(link_, error);
    if (error)
        return {false, "ERROR - Cannot remove drive V: " + Quoted(link_) + ": " + error.message()};
    return {true, {}};
}

bool DriveMapping::Open() const
{
    return OpenLink(QString::fromStdString(link_.string()));
}

} // namespace veltrune
