// Settings values: checks, saving with read-back, and the separator picture file.
#include "ticker/settings/settingsModel.h"

#include "common/iniFile.h"
#include "common/numbers.h"
#include "ticker/settings/tickerSettingsFiles.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace veltrune::ticker {

namespace {

constexpr std::array<const char*, 6> kBoxNames = {"Global",     "Priority 1", "Priority 2",
                                                  "Priority 3", "Priority 4", "Priority 5"};

bool IsCaseWord(std::string_view word)
{
    return word == "lowercase" || word == "uppercase" || word == "byposter";
}

// Reads an integer key back; a value that is not a whole number keeps the field as it was,
// since the file then does not hold a usable number.
void ReadBackInt(const TickerSettingsLayers& file, std::string_view section, std::string_view key,
                 std::string_view fallback, int& field)
{
    if (auto n = ParseWholeNumber(file.Value(section, key, fallback)))
        field = *n;
}

void ReadBackFlag(const TickerSettingsLayers& file, std::string_view key, int& field)
{
    const std::string word = file.Value("settings", key, "1");
    if (word == "1")
        field = 1;
    else if (word == "0")
        field = 0;
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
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
    SettingsValues v;
    for (std::size_t i = 0; i < 6; ++i) {
        v.backColors[i] = std::to_string(config.*kBackColourSettings[i].field);
        v.fontColors[i] = std::to_string(config.*kFontColourSettings[i].field);
    }
    v.updateInterval = std::to_string(config.updateInterval);
    v.letterCase = IsCaseWord(config.letterCase) ? config.letterCase : std::string();
    v.fontName = config.fontName;
    v.fontSize = std::to_string(config.fontSize);
    v.pauseOnOver = config.pauseOnOver == 1;
    v.showNewsDate = config.showNewsDate == 1;
    v.showOfflineNews = config.showOfflineNews == 1;
    v.showOfflineNewsText = config.showOfflineNewsText;
    return v;
}

SettingsValues FactorySettings(int runningUpdateInterval)
{
    SettingsValues v;
    v.backColors = {"0", "255", "26367", "65535", "16711680", "65280"};
    v.fontColors = {"16777215", "16777215", "16777215", "0", "16777215", "0"};
    v.updateInterval = std::to_string(runningUpdateInterval);
    v.letterCase = "byposter";
    v.fontName = "Verdana";
    v.fontSize = "12";
    v.pauseOnOver = true;
    v.showNewsDate = false;
    v.showOfflineNews = true;
    v.showOfflineNewsText = "{Offline News}";
    return v;
}

std::optional<std::string> CheckSettings(const SettingsValues& values)
{
    const std::optional<std::int32_t> fontSize = ParseWholeNumber(values.fontSize);
    if (!fontSize || *fontSize != BoundedFontSize(*fontSize))
        return "Error Font Size, check your input !";
    if (!ParseWholeNumber(values.updateInterval))
        return "Error Update Interval, check your input !";
    // A colour that is not a number would be written as typed and then fail to read back, so
    // it is refused before anything reaches the file.
    for (std::size_t i = 0; i < 6; ++i) {
        if (!ColorFromText(values.backColors[i]))
            return std::string("Error Background Color ") + kBoxNames[i] +
                   ", enter a number from 0 to 16777215 !";
    }
    for (std::size_t i = 0; i < 6; ++i) {
        if (!ColorFromText(values.fontColors[i]))
            return std::string("Error Font Color ") + kBoxNames[i] +
                   ", enter a number from 0 to 16777215 !";
    }
    return std::nullopt;
}

bool SaveSettings(tConfigSet& config, const SettingsValues& values)
{
    const TickerSettingsFiles files(config);
    const SettingsValues was = SettingsFromConfig(config);
    bool written = true;
    // Only a value the user changed becomes the user's own: every other key keeps following the
    // administrator's file, so a default changed there later still reaches this user.
    const auto write = [&](std::string_view section, std::string_view key, const std::string& value,
                           const std::string& previous) {
        if (value != previous)
            written = files.WriteIniValue(section, value, key) && written;
    };
    const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };

    write("settings", "update_interval", values.updateInterval, was.updateInterval);
    if (!values.letterCase.empty())
        write("settings", "case", values.letterCase, was.letterCase);
    write("ticker_label", "font", values.fontName, was.fontName);
    write("ticker_label", "size", values.fontSize, was.fontSize);
    write("settings", "pauseOnOver", flag(values.pauseOnOver), flag(was.pauseOnOver));
    write("settings", "showNewsDate", flag(values.showNewsDate), flag(was.showNewsDate));
    write("settings", "showOfflineNews", flag(values.showOfflineNews), flag(was.showOfflineNews));
    write("settings", "showOfflineNewsText", values.showOfflineNewsText, was.showOfflineNewsText);

    for (std::size_t i = 0; i < 6; ++i)
        write(kColourSection, kBackColourSettings[i].key, values.backColors[i], was.backColors[i]);
    for (std::size_t i = 0; i < 6; ++i)
        write(kColourSection, kFontColourSettings[i].key, values.fontColors[i], was.fontColors[i]);

    // The running configuration takes what the files now hold, read in one pass.
    const TickerSettingsLayers saved = files.Load();
    ReadBackInt(saved, "settings", "update_interval", "60", config.updateInterval);
    config.speed = saved.Value("settings", "speed", "");
    const std::string caseWord = saved.Value("settings", "case", "byposter");
    if (IsCaseWord(caseWord))
        config.letterCase = caseWord;

    // A missing key reads back as its start-up default.
    for (const auto* table : {&kBackColourSettings, &kFontColourSettings}) {
        for (const ColourSetting& setting : *table)
            ReadBackInt(saved, kColourSection, setting.key, std::to_string(setting.startDefault),
                        config.*setting.field);
    }
    config.fontName = saved.Value("ticker_label", "font", "Verdana");
    ReadBackInt(saved, "ticker_label", "size", "14", config.fontSize);
    config.fontSize = BoundedFontSize(config.fontSize);

    ReadBackFlag(saved, "pauseOnOver", config.pauseOnOver);
    ReadBackFlag(saved, "showNewsDate", config.showNewsDate);
    ReadBackFlag(saved, "showOfflineNews", config.showOfflineNews);
    config.showOfflineNewsText = values.showOfflineNewsText;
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
    const std::string wanted = Lower(name);
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (Lower(it->path().filename().string()) == wanted && it->is_regular_file(ec))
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
            return !ec;
        }
        ec.clear();
        if (!std::filesystem::remove(*existing, ec) || ec)
            return false;
    }
    if (std::filesystem::equivalent(source, Target(), ec))
        return true;
    ec.clear();
    std::filesystem::copy_file(source, Target(), std::filesystem::copy_options::overwrite_existing,
                               ec);
    return !ec;
}

bool SeparatorFile::Remove() const
{
    while (auto existing = FindIn(userFolder_, "iconseparator.bmp")) {
        std::error_code ec;
        if (!std::filesystem::remove(*existing, ec) || ec)
            return false;
    }
    return !Current();
}

} // namespace veltrune::ticker
