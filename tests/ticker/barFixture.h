// A small news network in a temporary folder for the bar's tests: program folder with both
// settings files, one news folder, a configuration folder and a private data folder.
#pragma once

#include "tests/support/newsFixture.h"
#include "tests/support/testSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace veltrune::ticker {
class TFormMain;
}

namespace veltrune::ticker::test {

class BarNetwork
{
public:
    // Writes configServer.ini (one news folder "Office") and configTicker.ini with the given
    // [settings] lines (such as "speed=fast\r\n") and points XDG_DATA_HOME and XDG_CONFIG_HOME
    // into the folder. Until it goes, the process's clock stands at the moment it was made, so
    // that a bar in the test and a ticker program started beside it agree on what is current.
    explicit BarNetwork(const std::string& settingsLines = "speed=medium\r\nlocation=bottom\r\n");

    // Adds a news folder after "Office".
    void AddNewsFolder(const std::string& name, const std::filesystem::path& folder);
    // Adds an item current at `clock()` to the news folder and marks the folder changed.
    void AddItem(int number, int priority, const std::string& text, bool popup = false);
    // Gives the folder's lastupdate.txt a new last-write time.
    void MarkChanged();
    // Sets the colour mode every ticker reads from backcolor.ini.
    void SetBackColor(int mode);
    // Names another configuration folder (links.ini, backcolor.ini) in configServer.ini.
    void SetConfigurationFolder(const std::filesystem::path& folder);
    // Copies the built Veltrune program into the program folder, as an administrator deploys
    // it, and returns the copy.
    QString DeployProgram() const;

    const veltrune::test::FixedClock& clock() const { return clock_; }
    std::filesystem::path programFolder() const { return dir_ / "program"; }
    std::filesystem::path newsFolder() const { return dir_ / "news"; }
    std::filesystem::path tickerIni() const { return programFolder() / "configTicker.ini"; }
    std::filesystem::path configHome() const { return dir_ / "config-home"; }
    // The user's own settings, which every write of the ticker goes to.
    std::filesystem::path userIni() const { return configHome() / "veltrune" / "configTicker.ini"; }
    std::filesystem::path dataHome() const { return dir_ / "data"; }
    std::filesystem::path configFolder() const { return configFolder_; }
    // The program folder as Tdm expects it, with a trailing slash.
    std::string programFolderText() const { return programFolder().string() + "/"; }

private:
    void WriteServerSettings();

    veltrune::test::FixedClock clock_ = veltrune::test::FixedClock::AtStart();
    veltrune::test::ClockOverride clockOverride_{clock_};
    veltrune::test::TempDir dir_;
    std::filesystem::path configFolder_ = dir_ / "config";
    veltrune::test::EnvironmentOverride dataHomeVariable_{
        "XDG_DATA_HOME", QByteArray::fromStdString(dataHome().string())};
    veltrune::test::EnvironmentOverride configHomeVariable_{
        "XDG_CONFIG_HOME", QByteArray::fromStdString(configHome().string())};
    std::vector<veltrune::test::ServerFolder> folders_;
    int changes_ = 0;
};

// Runs the event loop until the bar has shown `count` collections since it started, for at most
// `timeoutMs`. False when it has not by then.
bool WaitForReloads(const TFormMain& bar, int count, int timeoutMs = 10000);
// Asks the bar for a reload and waits until its strip shows the result.
void ReloadAndWait(TFormMain& bar);

} // namespace veltrune::ticker::test
