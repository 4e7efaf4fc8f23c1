// The settings every desk shares from the configuration folder (the colour mode in
// backcolor.ini, the Links menu in links.ini), read again only when a file changed.
#pragma once

#include "common/serverConfig.h"
#include "ticker/collection/cacheMirror.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

namespace veltrune::ticker {

// What one metadata request says of a configuration file.
struct SettingsFileState
{
    int error = 0; // why it could not be looked up; 0 when it was
    std::uintmax_t size = 0;
    timespec modified{};
    timespec changed{};

    bool SameAs(const SettingsFileState& other) const;
};

SettingsFileState ReadSettingsFileState(const std::string& file);

// What this run has seen of a configuration file. As for news items, equal size and times
// prove an unchanged file only once its content was read at least a tick of the server's clock
// after that state was first seen: an edit within the tick leaves them as they were.
struct SettingsFileLook
{
    std::string file;
    SettingsFileState state;
    LookTime seen{};
    bool known = false;
    bool verified = false;

    // Takes in the state of now and tells whether the file must be read.
    bool Renew(const std::string& path, const SettingsFileState& now, LookTime at);
};

// What the configuration folder held at the last look, and what it cost to know.
struct SharedSettings
{
    bool answered = false; // the configuration folder's server answered
    int colourMode = 0;
    std::vector<LinkEntry> links;
    std::error_code linksFailure;
    SettingsFileLook colourLook, linksLook;
    int filesRead = 0; // of the two files, at this look
};

// The settings of now: `previous` (what the last look found) where a file is unchanged, the
// file read again where it changed or is not yet trusted; `at` is the moment of this look.
// Asks the server; owns what it touches.
SharedSettings ReadSharedSettings(const std::string& backcolorFile, const std::string& linksFile,
                                  SharedSettings previous,
                                  LookTime at = std::chrono::steady_clock::now());

// What a restart keeps of the settings, in the cache folder: the files' states and the values
// read from them, once both files are trusted. Empty when they are not, or when a value holds
// what a line cannot.
std::string SharedSettingsRecord(const SharedSettings& settings);
// The settings a record gives for these two files, trusted as of `now`; none when the record is
// damaged, from another version or of other files.
std::optional<SharedSettings> SharedSettingsFromRecord(std::string_view record,
                                                       const std::string& backcolorFile,
                                                       const std::string& linksFile, LookTime now);
// The record's file in the cache folder.
inline constexpr std::string_view kSettingsRecordName = ".veltrune-settings-seen";

} // namespace veltrune::ticker
