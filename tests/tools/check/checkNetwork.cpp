// A ticker's program folder and its news folders, for veltrune-check.
#include "tests/tools/check/checkNetwork.h"

#include "common/newsItem.h"

#include <QtGlobal>

namespace veltrune::check::test {

CheckNetwork::CheckNetwork(int timeout) : configuration_((dir_ / "config").string())
{
    previousDataHome_ = qgetenv("XDG_DATA_HOME");
    previousConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", (dir_ / "data").string().c_str());
    qputenv("XDG_CONFIG_HOME", (dir_ / "config-home").string().c_str());
    dir_.write("program/configTicker.ini",
               "[settings]\r\nfolder_timeout=" + std::to_string(timeout) + "\r\n");
    dir_.write("config/links.ini",
               "[links]\r\nlinkName1=Intranet\r\nlinkURL1=http://intranet/\r\n");
    dir_.write("config/backcolor.ini", "[settings]\r\nbackcolor=0\r\n");
    WriteServerSettings();
}

CheckNetwork::~CheckNetwork()
{
    for (const auto& [name, previous] : {std::pair{"XDG_DATA_HOME", previousDataHome_},
                                         {"XDG_CONFIG_HOME", previousConfigHome_}}) {
        if (previous.isNull())
            qunsetenv(name);
        else
            qputenv(name, previous);
    }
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
    folders_.push_back({name, path});
    WriteServerSettings();
}

void CheckNetwork::SetConfigurationFolder(const std::string& path)
{
    configuration_ = path;
    WriteServerSettings();
}

void CheckNetwork::WriteServerSettings() const
{
    std::string text = "[directories]\r\nconfiguration=" + configuration_ + "\r\n";
    for (std::size_t j = 0; j < folders_.size(); ++j) {
        const std::string n = std::to_string(j + 1);
        text += "dir" + n + "Name=" + folders_[j].first + "\r\ndir" + n +
                "Path=" + folders_[j].second.string() + "\r\n";
    }
    dir_.write("program/configServer.ini", text);
}

} // namespace veltrune::check::test
