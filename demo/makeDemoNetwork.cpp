// Lays out the demo news network: configuration beside the programs, three news folders with
// items of every priority (a pop-up, an expired and a future one among them), a shared link
// list with nested menus, the colour mode, and the Applications folder of DriveMapper.
// Usage: makeDemoNetwork PROGRAM_FOLDER NETWORK_FOLDER
#include "common/iniFile.h"
#include "common/newsItem.h"
#include "common/serverConfig.h"
#include "common/timestamp.h"
#include "manager/newsWriter.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <vector>

namespace fs = std::filesystem;
using namespace veltrune;

namespace {

// Turns the item tables in main into files through WriteFolder, which makes each row a draft and
// saves it with NewsWriter. The show and expiry hours are offsets from the time of the run, so the
// demo holds current, expired and future items whenever it is built. A failed write clears `ok`,
// which the later writes test before they start, and main then returns 1.
struct DemoItem
{
    int priority;
    const char* submitter;
    const char* text;
    const char* link;
    bool popup;
    int showInHours;   // show date relative to now
    int expireInHours; // expiry relative to now
};

// Saves every item as the manager's editor does, then marks the folder changed.
bool WriteFolder(const fs::path& folder, const std::vector<DemoItem>& items, int& serial)
{
    fs::create_directories(folder);
    const manager::NewsWriter writer(folder);
    const auto now = std::chrono::system_clock::now();
    for (const DemoItem& demo : items) {
        // Distinct milliseconds give every item its own file name and key.
        ++serial;
        // The 11 items in main bring serial * 37 to at most 407, less than a second, so no two
        // offsets share their millisecond digits. Item 2 is dated 14 minutes back plus 74 ms.
        const auto saved =
            now - std::chrono::minutes(7 * serial) + std::chrono::milliseconds(serial * 37);
        manager::NewsDraft draft;
        draft.submitter = demo.submitter;
        // The draft counts priorities from 0 and the table from 1, so priority 1 becomes index 0.
        draft.priorityIndex = demo.priority - 1;
        // Negative hours lie in the past: the row with -48 and -24 appeared two days ago and
        // expired yesterday.
        draft.show = ToLocalDateTime(now + std::chrono::hours(demo.showInHours));
        draft.expiry = ToLocalDateTime(now + std::chrono::hours(demo.expireInHours));
        draft.message = demo.text;
        draft.link = demo.link;
        draft.popup = demo.popup;
        // Leaves before the folder is marked changed; items saved up to here stay on disk.
        if (!writer.SaveNew(draft, ToLocalDateTime(saved)).written)
            return false;
    }
    // Comes after the last item, so the marker does not announce items that are still to be
    // written.
    return WriteLastUpdate(folder, CompactTimestamp(CurrentClock().now()));
}

} // namespace

int main(int argc, char** argv)
{
    // Returns before the disk is touched. Exit code 2 means wrong usage, 1 a failed write.
    if (argc != 3) {
        std::cerr << "usage: makeDemoNetwork PROGRAM_FOLDER NETWORK_FOLDER\n";
        return 2;
    }
    const fs::path programFolder = fs::absolute(argv[1]);
    // Made absolute because paths below it are stored in the server settings, where a relative one
    // would depend on the folder a program is started from.
    const fs::path network = fs::absolute(argv[2]);
    const fs::path news = network / "news";
    const fs::path config = network / "config";
    // Removes the whole news folder of an earlier run, with anything else kept in it, so that old
    // items do not pile up beside the new ones.
    fs::remove_all(news);
    fs::create_directories(config);
    fs::create_directories(programFolder);

    // Passed by reference and carried on from folder to folder: company takes 1 to 5, it 6 to 8
    // and facilities 9 to 11. The && below keeps that order and stops at the first folder that
    // fails.
    int serial = 0;
    bool ok =
        WriteFolder(
            news / "company",
            {{1, "Front Desk", "Fire drill today at 14:00 - please leave by the nearest exit",
              "https://www.example.com/safety", true, -1, 8},
             {2, "HR", "Open enrolment for the health plan ends on Friday",
              "https://www.example.com/benefits", false, -2, 72},
             {3, "Communications", "Welcome to our new colleagues in Sales", "", false, -3, 72},
             {5, "Communications", "This item expired yesterday", "", false, -48, -24},
             {2, "HR", "This item appears tomorrow", "", false, 24, 96}},
            serial) &&
        WriteFolder(news / "it",
                    {{1, "IT Service Desk", "Mail server maintenance tonight from 22:00 to 23:00",
                      "https://status.example.org/", false, -1, 24},
                     {3, "IT Service Desk", "New printers on the second floor are ready", "", false,
                      -5, 120},
                     {4, "IT Security", "Never share your password - not even with IT",
                      "https://www.example.org/security", false, -10, 240}},
                    serial) &&
        WriteFolder(news / "facilities",
                    {{4, "Facilities", "The canteen opens at 11:30 this week", "", false, -2, 100},
                     {5, "Facilities", "Bike racks moved to the east entrance", "", false, -6, 200},
                     {3, "Facilities", "Car park B closed for resurfacing on Monday",
                      "https://www.example.net/parking", false, -4, 150}},
                    serial);

    // The demo links are added to the default ones. The slashes in a name separate menu levels.
    std::vector<LinkEntry> links = DefaultLinkList();
    links.push_back({"Intranet/HR/Holiday calendar", "https://intranet.example.org/hr/holidays"});
    links.push_back({"Intranet/HR/Forms", "https://intranet.example.org/hr/forms"});
    links.push_back({"Intranet/IT/Service desk", "https://intranet.example.org/it"});
    // WriteIniValue takes the value before the key, so this stores "0" under backcolor, the "Per
    // Message" mode. Set, used below, takes the key first.
    ok = ok && WriteLinkList(config / "links.ini", links) &&
         WriteIniValue(config / "backcolor.ini", "settings", "0", "backcolor");

    // One whole new file, written through a link where the program folder links its settings.
    IniDocument server;
    ok = ok && server.Set("directories", "connection_name", "Demo Office") &&
         server.Set("directories", "configuration", config.string());
    const char* names[] = {"Company", "IT", "Facilities"};
    const char* folders[] = {"company", "it", "facilities"};
    // The keys count from 1 and the arrays from 0: n = 1 sets dir1Name to "Company" and dir1Path
    // to the company folder. The test of `ok` ends the loop at the first failure.
    for (int n = 1; n <= 3 && ok; ++n) {
        ok = server.Set("directories", "dir" + std::to_string(n) + "Name", names[n - 1]) &&
             server.Set("directories", "dir" + std::to_string(n) + "Path",
                        (news / folders[n - 1]).string());
    }
    // Saved once, when the settings are complete, and only if each Set worked.
    ok = ok && server.Save(programFolder / kServerIniName);
    // The folder DriveMapper maps to drive V:.
    fs::create_directories(programFolder / "Applications");

    const fs::path ticker = programFolder / "configTicker.ini";
    // An existing file is left alone, so ticker settings changed since an earlier run survive.
    if (!fs::exists(ticker)) {
        // The first row names the tuple type and the other braces take it over. Rows hold section,
        // key and value; the last two change places in the call.
        for (const auto& [section, key, value] : {std::tuple{"settings", "update_interval", "60"},
                                                  {"settings", "speed", "medium"},
                                                  {"settings", "location", "bottom"},
                                                  {"settings", "case", "byposter"},
                                                  {"settings", "scrollingModel", "horizontal"},
                                                  {"ticker_label", "font", "Verdana"},
                                                  {"ticker_label", "size", "14"}}) {
            ok = ok && WriteIniValue(ticker, section, value, key);
        }
    }
    // One report covers all the writes above. Files written before the failure are not removed.
    if (!ok) {
        std::cerr << "makeDemoNetwork: could not write the demo network into " << network << "\n";
        return 1;
    }
    std::cout << "Demo news network in " << network << ", configuration beside the programs in "
              << programFolder << "\n";
    return 0;
}
