// What the settings dialog edits, checked, saved to configTicker.ini and read back; and the
// separator picture beside the program.
#pragma once

#include "ticker/settings/dataModule.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace veltrune::ticker {

// The dialog's controls as the text each one writes to its key of configTicker.ini: a check
// box "1" or "0", the case buttons their word or empty when none is selected. Keyed by the
// key's name; a key the administrator has fixed is absent.
using SettingsValues = std::map<std::string, std::string, std::less<>>;

// The largest Windows colour integer, 0x00FFFFFF.
inline constexpr int kMaxColor = 0xFFFFFF;

// A colour box's text as a Windows colour integer; empty unless it is a whole number in
// 0 .. kMaxColor.
std::optional<int> ColorFromText(std::string_view text);

// The controls as LoadSettingsControls fills them from the running configuration; a case word
// other than the three known ones selects none.
SettingsValues SettingsFromConfig(const tConfigSet& config);

// What "Set Default" shows: the values this user would have without a file of their own (the
// shipped defaults, the administrator's over them, the mandatory keys fixed). The interval box
// keeps the running interval.
SettingsValues DefaultSettings(const tConfigSet& config);

// The message that stops OK before anything is written, or empty when OK may go on: font size
// and update interval must be whole numbers within their bounds, every colour box a colour
// integer.
std::optional<std::string> CheckSettings(const SettingsValues& values);

// Writes the values that differ from the running configuration to the user's configTicker.ini
// key by key, in the dialog's order, and reads them back through the layers into `config`, so
// that the record ends up holding what the files hold. A key that "Set Default" reset
// (`defaultsShown`, as DefaultSettings gave it) and that still holds that value is removed from
// the user's file instead, so that later changes of the defaults reach the user again. False
// when any write failed. The values must have passed CheckSettings.
bool SaveSettings(tConfigSet& config, const SettingsValues& values,
                  const SettingsValues& defaultsShown = {});

// "iconseparator.bmp": the user's own in the user's settings folder, else the administrator's
// beside the program; and the factory pictures shipped beside the program. Names are matched
// without regard to case, as the strip does when it loads the picture. Only the user's folder is
// ever written.
class SeparatorFile
{
public:
    SeparatorFile(std::filesystem::path programFolder, std::filesystem::path userFolder);
    // The folders a loaded configuration names.
    explicit SeparatorFile(const tConfigSet& config);

    // The separator picture in effect, or empty when there is none.
    std::optional<std::filesystem::path> Current() const;
    std::optional<std::filesystem::path> FactoryData() const;    // defaultseparator.dat
    std::optional<std::filesystem::path> FactoryPreview() const; // defaultseparator.bmp

    // Copies `source` over the user's separator picture, creating the folder. False when the copy
    // failed.
    bool Replace(const std::filesystem::path& source) const;
    // Deletes the user's separator picture. True when no picture is left in effect; false when
    // it could not be deleted or the administrator's picture beside the program remains.
    bool Remove() const;

    // Where a new separator picture is written.
    std::filesystem::path Target() const;

private:
    std::optional<std::filesystem::path> FindIn(const std::filesystem::path& folder,
                                                std::string_view name) const;

    std::filesystem::path programFolder_;
    std::filesystem::path userFolder_;
};

} // namespace veltrune::ticker
