// Settings values: checks, saving with read-back, and the separator picture file.
#include "ticker/settings/settingsModel.h"

#include "common/asciiCase.h"
#include "common/numbers.h"
#include "ticker/settings/settingsSchema.h"
#include "ticker/settings/tickerSettingsFiles.h"

#include <algorithm>
#include <system_error>

namespace veltrune::ticker {

namespace {

bool IsCaseWord(std::string_view word)
{
    return word == "lowercase" || word == "uppercase" || word == "byposter";
}

bool InDialog(const TickerSetting& setting)
{
    return setting.writer == SettingWriter::Dialog;
}

std::string ValueOf(const SettingsValues& values, std::string_view key)
{
    const auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

// A separator picture that could not be written or removed: said on standard error; false.
bool Failed(const std::filesystem::path& file, const std::error_code& error)
{
    ReportWriteFailure(file, error ? error.message() : "it is still there");
    return false;
}

// Reads one key back into its field. A number is taken only when it is a whole number (held to
// its bounds), a flag only when it is "1" or "0", the case only when it is one of its three
// words: otherwise the field keeps what it had, since the files do not hold a usable value.
void ReadBack(tConfigSet& config, const TickerSetting& setting, const TickerSettingsLayers& saved)
{
    const std::string value = saved.Value(setting.section, setting.key, setting.startDefault);
    if (auto* number = std::get_if<int tConfigSet::*>(&setting.field)) {
        if (setting.kind == SettingKind::Flag) {
            if (value == "1" || value == "0")
                config.** number = value == "1" ? 1 : 0;
        } else if (const std::optional<std::int32_t> n = ParseWholeNumber(value)) {
            config.** number = std::clamp(*n, setting.min, setting.max);
        }
    } else if (auto* text = std::get_if<std::string tConfigSet::*>(&setting.field)) {
        if (setting.key != "case" || IsCaseWord(value))
            config.** text = value;
    }
}

} // namespace

std::optional<int> ColorFromText(std::string_view text)
{
    const auto n = ParseWholeNumber(text);
    if (!n || *n < 0 || *n > kMaxColor)
        return std::nullopt;
    return *n;
}

SettingsValues SettingsFromConfig(const tConfigSet& config)
{
    SettingsValues values;
    for (const TickerSetting& setting : TickerSettings()) {
        if (!InDialog(setting))
            continue;
        std::string text = FieldText(config, setting);
        // Built as a string: assigning the literal trips GCC 12's -Wrestrict (a false
        // positive, GCC bug 105329).
        if (setting.kind == SettingKind::Flag)
            text = std::string(text == "1" ? "1" : "0");
        else if (setting.key == "case" && !IsCaseWord(text))
            text.clear();
        values.emplace(setting.key, std::move(text));
    }
    return values;
}

SettingsValues DefaultSettings(const tConfigSet& config)
{
    // Loaded as a start-up without the user's file would load them, bounds and all.
    tConfigSet defaults = config;
    LoadTickerSettings(defaults, TickerSettingsFiles(config).LoadDefaults());
    SettingsValues values = SettingsFromConfig(config);
    for (auto& [key, text] : SettingsFromConfig(defaults)) {
        if (Setting(key).setDefault)
            values[key] = std::move(text);
    }
    return values;
}

std::optional<std::string> CheckSettings(const SettingsValues& values)
{
    // OK asks about the font size first, then the interval, then each colour box.
    for (std::string_view key : {"size", "update_interval"}) {
        const TickerSetting& setting = Setting(key);
        const std::optional<std::int32_t> n = ParseWholeNumber(ValueOf(values, key));
        if (!n || *n < setting.min || *n > setting.max)
            return std::string("Error ") + setting.caption + ", check your input !";
    }
    // A colour that is not a number would be written as typed and then fail to read back, so
    // it is refused before anything reaches the file.
    for (const TickerSetting& setting : TickerSettings()) {
        if (setting.kind == SettingKind::Colour && !ColorFromText(ValueOf(values, setting.key)))
            return std::string("Error ") + setting.caption +
                   ", enter a number from 0 to 16777215 !";
    }
    return std::nullopt;
}

bool SaveSettings(tConfigSet& config, const SettingsValues& values,
                  const SettingsValues& defaultsShown)
{
    const SettingsValues was = SettingsFromConfig(config);
    bool written = true;
    // Only a value the user changed becomes the user's own: every other key keeps following the
    // administrator's file, so a default changed there later still reaches this user.
    for (const TickerSetting& setting : TickerSettings()) {
        const auto value = values.find(setting.key);
        if (!InDialog(setting) || value == values.end())
            continue;
        const auto shown = defaultsShown.find(setting.key);
        if (setting.setDefault && shown != defaultsShown.end() && shown->second == value->second) {
            written = RemoveSetting(config, setting.key) && written;
            continue;
        }
        if ((setting.key == "case" && value->second.empty()) ||
            value->second == ValueOf(was, setting.key))
            continue;
        written = WriteSetting(config, setting.key, value->second) && written;
    }

    // The running configuration takes what the files now hold, read in one pass; the speed,
    // which the dialog does not edit, is read again too.
    const TickerSettingsLayers saved = TickerSettingsFiles(config).Load();
    for (const TickerSetting& setting : TickerSettings()) {
        if (InDialog(setting) || setting.key == "speed")
            ReadBack(config, setting, saved);
    }
    // The offline tag is taken as typed, not as the files give it back.
    if (!config.IsFixed("showOfflineNewsText"))
        config.showOfflineNewsText = ValueOf(values, "showOfflineNewsText");
    return written;
}

SeparatorFile::SeparatorFile(std::filesystem::path programFolder, std::filesystem::path userFolder)
    : programFolder_(std::move(programFolder)), userFolder_(std::move(userFolder))
{
}

SeparatorFile::SeparatorFile(const tConfigSet& config)
    : SeparatorFile(config.programFolder, config.userSettingsFolder)
{
}

std::filesystem::path SeparatorFile::Target() const
{
    return userFolder_ / "iconseparator.bmp";
}

std::optional<std::filesystem::path> SeparatorFile::FindIn(const std::filesystem::path& folder,
                                                           std::string_view name) const
{
    std::error_code ec;
    if (folder.empty())
        return std::nullopt;
    if (std::filesystem::is_regular_file(folder / name, ec))
        return folder / name;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (SameNameIgnoringCase(it->path().filename().string(), name) &&
            it->is_regular_file(ec))
            return it->path();
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> SeparatorFile::Current() const
{
    if (auto own = FindIn(userFolder_, "iconseparator.bmp"))
        return own;
    return FindIn(programFolder_, "iconseparator.bmp");
}

std::optional<std::filesystem::path> SeparatorFile::FactoryData() const
{
    return FindIn(programFolder_, "defaultseparator.dat");
}

std::optional<std::filesystem::path> SeparatorFile::FactoryPreview() const
{
    return FindIn(programFolder_, "defaultseparator.bmp");
}

bool SeparatorFile::Replace(const std::filesystem::path& source) const
{
    std::error_code ec;
    std::filesystem::create_directories(userFolder_, ec);
    // A picture under another spelling of the name would be found before ours by a reader
    // that ignores case, so it goes first.
    if (auto existing = FindIn(userFolder_, "iconseparator.bmp");
        existing && existing->filename() != Target().filename()) {
        if (std::filesystem::equivalent(*existing, source, ec)) {
            std::filesystem::rename(*existing, Target(), ec);
            return !ec || Failed(Target(), ec);
        }
        ec.clear();
        if (!std::filesystem::remove(*existing, ec) || ec)
            return Failed(*existing, ec);
    }
    if (std::filesystem::equivalent(source, Target(), ec))
        return true;
    ec.clear();
    std::filesystem::copy_file(source, Target(), std::filesystem::copy_options::overwrite_existing,
                               ec);
    return !ec || Failed(Target(), ec);
}

bool SeparatorFile::Remove() const
{
    while (auto existing = FindIn(userFolder_, "iconseparator.bmp")) {
        std::error_code ec;
        if (!std::filesystem::remove(*existing, ec) || ec)
            return Failed(*existing, ec);
    }
    if (auto remaining = Current()) {
        ReportWriteFailure(*remaining, "the administrator's picture beside the program stays in "
                                       "effect; only the user's own can be removed");
        return false;
    }
    return true;
}

} // namespace veltrune::ticker
