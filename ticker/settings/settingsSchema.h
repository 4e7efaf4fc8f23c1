// configTicker.ini described once: every key with its section, default, field, bounds, writer
// and whether "Set Default" resets it. Loading, saving, "Set Default" and the bar menu's writes all read this table.
#pragma once

#include "ticker/settings/dataModule.h"

#include <climits>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace veltrune::ticker {

enum class SettingKind
{
    Text,
    Number, // a whole number, held to the entry's bounds
    Flag,   // "1" or "0", loaded as a whole number
    Colour  // a Windows colour integer in decimal
};

// Who writes a key into the user's file. The administrator's files are never written.
enum class SettingWriter
{
    Administrator, // nobody: only the administrator's files set it
    Menu,          // the bar menu
    Dialog         // the Settings dialog
};

// The field of tConfigSet a key loads into; none for the scroll direction, which the scroll
// engine holds.
using SettingField = std::variant<std::monostate, int tConfigSet::*, std::string tConfigSet::*>;

struct TickerSetting
{
    std::string_view section;
    std::string_view key;
    SettingKind kind;
    SettingWriter writer;
    // What a missing or empty value reads as.
    std::string_view startDefault;
    SettingField field;
    // The dialog's "Set Default" gives the key back to the defaults of a user without a file of
    // their own; false keeps the running value in the control.
    bool setDefault = false;
    // How the dialog names the value when it refuses it.
    const char* caption = nullptr;
    // Loading holds a number to these; the dialog refuses a number outside them.
    int min = INT_MIN;
    int max = INT_MAX;
};

// Every key, in the order the dialog writes them.
std::span<const TickerSetting> TickerSettings();
// The entry of `key`; every key the code names is in the table.
const TickerSetting& Setting(std::string_view key);

// The field's value as the key's text: what the dialog shows and compares before writing.
std::string FieldText(const tConfigSet& config, const TickerSetting& setting);

// The six background or text colour keys: entry 0 the global pair, entries 1 .. 5 the
// priorities.
std::span<const TickerSetting, 6> BackColourSettings();
std::span<const TickerSetting, 6> FontColourSettings();

} // namespace veltrune::ticker
