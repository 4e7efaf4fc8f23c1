// A ticker's program folder and its news folders, for veltrune-check.
#include "tests/tools/check/checkNetwork.h"

#include "common/newsItem.h"

namespace veltrune::check::test {

// The initialiser of configuration_ can use dir_ because the class declares dir_ first, so the
// temporary folder already exists.
CheckNetwork::CheckNetwork(int timeout) : configuration_((dir_ / "config").string())
{
    dir_.write("program/configTicker.ini",
               "[settings]\r\nfolder_timeout=" + std::to_string(timeout) + "\r\n");
    dir_.write("config/links.ini",
               "[links]\r\nlinkName1=Intranet\r\nlinkURL1=http://intranet/\r\n");
    dir_.write("config/backcolor.ini", "[settings]\r\nbackcolor=0\r\n");
    // No folder has been added yet, so this first configServer.ini is written from an empty folder
    // list.
    WriteServerSettings();
}

std::filesystem::path CheckNetwork::AddNewsFolder(const std::string& name)
{
    const std::filesystem::path folder = dir_ / "news" / name;
    std::filesystem::create_directories(folder);
    WriteLastUpdate(folder, "20260101120000000");
    Configure(name, folder);
    return folder;
}

void CheckNetwork::Configure(const std::string& name, const std::filesystem::path& path)
{
    // A name is appended without a check: configuring it twice gives two entries, in call order,
    // and does not replace the first.
    folders_.push_back({name, path});
    WriteServerSettings();
}

void CheckNetwork::SetConfigurationFolder(const std::string& path)
{
    configuration_ = path;
    WriteServerSettings();
}

// Rewrites the file from both members, so each change to either must be followed by this call.
void CheckNetwork::WriteServerSettings() const
{
    dir_.write("program/configServer.ini",
               veltrune::test::ServerSettings(configuration_, folders_));
}

} // namespace veltrune::check::test
