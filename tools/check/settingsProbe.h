// The settings as the ticker loads them, read through its own data module, with what it would
// have told the user collected instead of shown.
#pragma once

#include "common/serverConfig.h"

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

    struct Message
    {
        bool error = false; // an error box, else a warning
        QString text;
    };
    // What the ticker would have shown in message boxes while loading.
    std::vector<Message> messages;
};

// Loads the settings of the ticker in `programFolder` as it does at start-up. Reads the
// configuration folder (backcolor.ini), so it may wait on that folder's server.
TickerSettings LoadTickerSettings(const std::filesystem::path& programFolder);

} // namespace veltrune::check
