// A ticker's program folder and its news folders in a temporary folder, for veltrune-check.
#pragma once

#include "tests/support/newsFixture.h"
#include "tests/support/testSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace veltrune::check::test {

class CheckNetwork
{
public:
    // Both settings files in program/, the ticker giving each folder `timeout` seconds; a
    // configuration folder config/ with links.ini and backcolor.ini. Points XDG_DATA_HOME and
    // XDG_CONFIG_HOME into the folder.
    explicit CheckNetwork(int timeout = 1);

    // A news folder with lastupdate.txt under news/, named in configServer.ini.
    std::filesystem::path AddNewsFolder(const std::string& name);
    // Names a folder in configServer.ini as it is, whatever is there.
    void Configure(const std::string& name, const std::filesystem::path& path);
    void SetConfigurationFolder(const std::string& path);

    std::filesystem::path path() const { return dir_.path(); }
    std::filesystem::path programFolder() const { return dir_ / "program"; }
    std::filesystem::path configFolder() const { return dir_ / "config"; }
    std::filesystem::path tickerIni() const { return programFolder() / "configTicker.ini"; }

private:
    void WriteServerSettings() const;

    veltrune::test::TempDir dir_;
    veltrune::test::EnvironmentOverride dataHome_{
        "XDG_DATA_HOME", QByteArray::fromStdString((dir_ / "data").string())};
    veltrune::test::EnvironmentOverride configHome_{
        "XDG_CONFIG_HOME", QByteArray::fromStdString((dir_ / "config-home").string())};
    std::vector<veltrune::test::ServerFolder> folders_;
    std::string configuration_;
};

} // namespace veltrune::check::test
