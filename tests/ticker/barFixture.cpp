// A small news network in a temporary folder for the bar's tests.
#include "tests/ticker/barFixture.h"

#include "common/iniFile.h"
#include "common/newsItem.h"
#include "tests/support/newsFixture.h"

#include "ticker/bar/mainForm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtGlobal>
#include <fstream>
#include <gtest/gtest.h>

namespace veltrune::ticker::test {

// Builds on disk what a bar reads, changes it while a test runs and waits until the bar has taken
// the change up. The server settings are written whole from folders_ and configFolder_, so
// whatever changes one of these must call WriteServerSettings afterwards. A new item counts as
// news only once MarkChanged has renewed the folder's stamp. The two free functions at the end
// drive the event loop until the bar's reload count has risen.
BarNetwork::BarNetwork(const std::string& settingsLines)
{
    std::filesystem::create_directories(dataHome());
    std::filesystem::create_directories(newsFolder());
    std::filesystem::create_directories(dir_ / "config");
    folders_.push_back({"Office", newsFolder()});
    WriteServerSettings();
    // The next section follows settingsLines directly, so a caller's text must end with its own
    // line break.
    dir_.write("program/configTicker.ini", "[settings]\r\n" + settingsLines +
                                               "[ticker_label]\r\nfont=DejaVu Sans\r\nsize=12\r\n");
    WriteLastUpdate(newsFolder(), "20260101120000000");
}

// Neither creates the folder nor gives it a lastupdate.txt; AddItem and MarkChanged keep working
// on the first folder only.
void BarNetwork::AddNewsFolder(const std::string& name, const std::filesystem::path& folder)
{
    folders_.push_back({name, folder});
    WriteServerSettings();
}

void BarNetwork::WriteServerSettings()
{
    dir_.write("program/configServer.ini",
               veltrune::test::ServerSettings(configFolder_.string(), folders_,
                                              "connection_name=Test\r\n"));
}

// SetBackColor writes into the new folder from here on, so the folder must exist by then.
void BarNetwork::SetConfigurationFolder(const std::filesystem::path& folder)
{
    configFolder_ = folder;
    WriteServerSettings();
}

void BarNetwork::AddItem(int number, int priority, const std::string& text, bool popup)
{
    char stem[32];
    // Gives 17 digits for a number of up to nine: 7 becomes 20260101000000007.
    std::snprintf(stem, sizeof stem, "20260101%09d", number);
    // The milliseconds are the number's last three digits, padded with zeros: 7 gives 007 and 1042
    // gives 042, so items 1000 apart share a date. The number must not be negative, because a
    // remainder such as -123 has four characters and 3 - 4 wraps round to a huge padding length.
    veltrune::test::WriteItem(newsFolder(),
                              veltrune::test::ItemFile(stem)
                                  .Date("2026-01-01|10:00:00:" +
                                        std::string(3 - std::to_string(number % 1000).size(), '0') +
                                        std::to_string(number % 1000))
                                  .CurrentAt(clock_.now())
                                  .Priority(std::to_string(priority))
                                  .Submitter("editor")
                                  .Popup(popup ? "yes" : "no")
                                  .Text(text)
                                  .Link("")
                                  .Plain("0"));
    // Comes after the item is written, so that a bar which sees the new stamp also finds the item.
    MarkChanged();
}

void BarNetwork::MarkChanged()
{
    // A new last-write time on the stamp makes the ticker copy the folder again.
    ++changes_;
    // The suffix stays between 100 and 999 and so keeps three digits: change 1 gives 101, change
    // 900 gives 100 again.
    WriteLastUpdate(newsFolder(), "20260101120000" + std::to_string(100 + changes_ % 900));
    // Must follow the write above, which sets the time itself. The growing offset keeps two quick
    // changes apart even where the file system stores coarse times.
    std::filesystem::last_write_time(newsFolder() / "lastupdate.txt",
                                     std::filesystem::file_time_type::clock::now() +
                                         std::chrono::seconds(changes_));
}

void BarNetwork::SetBackColor(int mode)
{
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    std::ofstream(configFolder_ / "backcolor.ini", std::ios::binary | std::ios::trunc)
        << "[settings]\r\nbackcolor=" << mode << "\r\n";
}

QString BarNetwork::DeployProgram() const
{
    // VELTRUNE_BIN_DIR must name the build's program folder; copy_file throws when it finds no
    // program there.
    const std::filesystem::path built =
        std::filesystem::path(qEnvironmentVariable("VELTRUNE_BIN_DIR").toStdString()) / "Veltrune";
    const std::filesystem::path copy = programFolder() / "Veltrune";
    std::filesystem::copy_file(built, copy, std::filesystem::copy_options::overwrite_existing);
    return QString::fromStdString(copy.string());
}

bool WaitForReloads(const TFormMain& bar, int count, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (bar.reloadCount() < count && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Reads the count again, so a reload that ends in the last round before the timeout still
    // counts.
    return bar.reloadCount() >= count;
}

void ReloadAndWait(TFormMain& bar)
{
    // Taken before the request, because the count runs from the bar's start and is not reset.
    const int before = bar.reloadCount();
    bar.ReloadNews();
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(WaitForReloads(bar, before + 1)) << "the collection did not end";
}

} // namespace veltrune::ticker::test
