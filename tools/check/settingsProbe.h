// The settings as the ticker loads them, read through its own data module, with what it would
// have told the user.
#pragma once

#include "common/serverConfig.h"
#include "ticker/settings/tickerSettingsFiles.h"

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

namespace veltrune::check {

struct TickerSettings
{
    bool loaded = false; // both settings files were found
    std::string serverIniFile;
    std::string tickerIniFile;
    std::string userTickerIniFile;
    std::string configFolder;
    std::vector<NewsFolder> folders; // in the ticker's order
    int folderTimeout = 10;          // seconds
    // Every settings file looked at, with its layer and whether it could be read.
    std::vector<ticker::SettingsFile> files;

    struct Message
    {
        bool error = false; // an error box, else a warning
        QString text;
    };
    // What the ticker would have shown in message boxes at start-up.
    std::vector<Message> messages;
};

// Loads the settings of the ticker in `programFolder` as it does at start-up: the shipped files
// there under the administrator's and the user's. Reads nothing from a share and writes nothing
// (the ticker's cache folder is not made).
TickerSettings LoadTickerSettings(const std::filesystem::path& programFolder);

} // namespace veltrune::check
