// The table of configTicker.ini.
#include "ticker/settings/settingsSchema.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace veltrune::ticker {

namespace {

using K = SettingKind;
using W = SettingWriter;
using C = tConfigSet;

constexpr std::string_view kSettings = "settings";
constexpr std::string_view kColour = "color";
constexpr std::string_view kLabel = "ticker_label";

// The dialog writes in this order (update interval, case, font, size, the flags, the offline
// tag, then the colours), so a new user's file lists the keys so too. "Set Default" resets every
// key the dialog shows but the update interval, which keeps the running value.
constexpr std::array kTable = std::to_array<TickerSetting>({
    {kSettings, "update_interval", K::Number, W::Dialog, "60", &C::updateInterval, false,
     "Update Interval"},
    // How long a collection waits for one news folder's server.
    {kSettings, "folder_timeout", K::Number, W::Administrator, "10", &C::folderTimeout, false,
     nullptr, 1},
    {kSettings, "speed", K::Text, W::Menu, "", &C::speed},
    {kSettings, "location", K::Text, W::Menu, "", &C::location},
    {kSettings, "case", K::Text, W::Dialog, "byposter", &C::letterCase, true},
    {kLabel, "font", K::Text, W::Dialog, "Verdana", &C::fontName, true},
    // The bar and every item image are as tall as the font: a size of 1000 made a bar of half
    // the screen and gigabytes of images.
    {kLabel, "size", K::Number, W::Dialog, "14", &C::fontSize, true, "Font Size", kMinFontSize,
     kMaxFontSize},
    {kSettings, "pauseOnOver", K::Flag, W::Dialog, "1", &C::pauseOnOver, true},
    {kSettings, "showNewsDate", K::Flag, W::Dialog, "1", &C::showNewsDate, true},
    {kSettings, "showOfflineNews", K::Flag, W::Dialog, "1", &C::showOfflineNews, true},
    {kSettings, "showOfflineNewsText", K::Text, W::Dialog, "{ Offline News }",
     &C::showOfflineNewsText, true},
    {kColour, "lbc_global", K::Colour, W::Dialog, "12632256", &C::lbc_global, true,
     "Background Color Global"},
    {kColour, "lbc_p1", K::Colour, W::Dialog, "255", &C::lbc_p1, true,
     "Background Color Priority 1"},
    {kColour, "lbc_p2", K::Colour, W::Dialog, "33023", &C::lbc_p2, true,
     "Background Color Priority 2"},
    {kColour, "lbc_p3", K::Colour, W::Dialog, "65535", &C::lbc_p3, true,
     "Background Color Priority 3"},
    {kColour, "lbc_p4", K::Colour, W::Dialog, "16711680", &C::lbc_p4, true,
     "Background Color Priority 4"},
    {kColour, "lbc_p5", K::Colour, W::Dialog, "65280", &C::lbc_p5, true,
     "Background Color Priority 5"},
    {kColour, "lfc_global", K::Colour, W::Dialog, "0", &C::lfc_global, true,
     "Font Color Global"},
    {kColour, "lfc_p1", K::Colour, W::Dialog, "0", &C::lfc_p1, true, "Font Color Priority 1"},
    {kColour, "lfc_p2", K::Colour, W::Dialog, "0", &C::lfc_p2, true, "Font Color Priority 2"},
    {kColour, "lfc_p3", K::Colour, W::Dialog, "0", &C::lfc_p3, true, "Font Color Priority 3"},
    {kColour, "lfc_p4", K::Colour, W::Dialog, "0", &C::lfc_p4, true, "Font Color Priority 4"},
    {kColour, "lfc_p5", K::Colour, W::Dialog, "0", &C::lfc_p5, true, "Font Color Priority 5"},
    {kSettings, "scrollingModel", K::Text, W::Menu, "horizontal", {}},
});

std::span<const TickerSetting, 6> SixFrom(std::string_view firstKey)
{
    const TickerSetting& first = Setting(firstKey);
    return std::span<const TickerSetting, 6>(&first, 6);
}

} // namespace

std::span<const TickerSetting> TickerSettings()
{
    return kTable;
}

const TickerSetting& Setting(std::string_view key)
{
    const auto found = std::find_if(kTable.begin(), kTable.end(),
                                    [key](const TickerSetting& s) { return s.key == key; });
    if (found == kTable.end())
        throw std::out_of_range("configTicker.ini has no key " + std::string(key));
    return *found;
}

std::span<const TickerSetting, 6> BackColourSettings()
{
    return SixFrom("lbc_global");
}

std::span<const TickerSetting, 6> FontColourSettings()
{
    return SixFrom("lfc_global");
}

std::string FieldText(const tConfigSet& config, const TickerSetting& setting)
{
    if (const auto* number = std::get_if<int tConfigSet::*>(&setting.field))
        return std::to_string(config.**number);
    if (const auto* text = std::get_if<std::string tConfigSet::*>(&setting.field))
        return config.**text;
    return {};
}

} // namespace veltrune::ticker
