// The ticker's layered settings files.
#include "ticker/settings/tickerSettingsFiles.h"

#include "common/iniFile.h"
#include "platform/logging.h"
#include "platform/systemPaths.h"
#include "ticker/settings/dataModule.h"
#include "ticker/settings/settingsSchema.h"

#include <system_error>

namespace veltrune::ticker {

// Works out where the four settings files lie, reads them into ranked layers and answers lookups
// from the strongest layer down. TickerSettingsFiles holds just the paths; each Load builds a
// TickerSettingsLayers from them, which then serves the lookups. Writes take a separate path, from
// WriteSetting through WriteIniValue to the user's file, and do not update layers loaded earlier,
// so call Load again to see them.
void ReportWriteFailure(const std::filesystem::path& file, const std::string& why)
{
    qCWarning(lcSettings).noquote()
        << QStringLiteral("cannot write %1: %2")
               .arg(QString::fromStdString(file.string()), QString::fromStdString(why));
}

std::filesystem::path UserSettingsFolder()
{
    return std::filesystem::path(GetUserConfigFolder()) / "veltrune";
}

TickerSettingsLayers::TickerSettingsLayers(const TickerSettingsFiles& files)
{
    // A folder that is not known (empty) has no file to look for.
    const auto add = [](IniLayers& layers, const std::filesystem::path& file) {
        if (!file.empty())
            layers.Add(file);
    };
    // The order ranks the two files that share this layer: the administrator's has to follow the
    // shipped one to override it.
    add(defaults_, files.ShippedFile());
    add(defaults_, files.AdminFile());
    add(user_, files.UserFile());
    add(mandatory_, files.MandatoryFile());
}

std::string TickerSettingsLayers::Value(std::string_view section, std::string_view key,
                                        std::string_view fallback) const
{
    if (std::optional<std::string> fixed = mandatory_.Find(section, key))
        return std::move(*fixed);
    if (std::optional<std::string> own = user_.Find(section, key))
        return std::move(*own);
    return defaults_.Value(section, key, fallback);
}

bool TickerSettingsLayers::IsFixed(std::string_view section, std::string_view key) const
{
    return mandatory_.Find(section, key).has_value();
}

std::vector<LayerFile> TickerSettingsLayers::Files() const
{
    std::vector<LayerFile> files = defaults_.Files();
    // Pointers, because a braced list of the layers themselves would copy them.
    for (const IniLayers* layer : {&user_, &mandatory_})
        files.insert(files.end(), layer->Files().begin(), layer->Files().end());
    return files;
}

TickerSettingsFiles::TickerSettingsFiles(const std::filesystem::path& programFolder,
                                         const std::filesystem::path& adminFolder,
                                         const std::filesystem::path& userFolder)
{
    const auto in = [](const std::filesystem::path& folder, const std::filesystem::path& name) {
        // Without this test an empty folder would give the bare file name, which is looked up in
        // the working directory.
        return folder.empty() ? std::filesystem::path() : folder / name;
    };
    shippedFile_ = in(programFolder, kTickerIniName);
    adminFile_ = in(adminFolder, kTickerIniName);
    userFile_ = in(userFolder, kTickerIniName);
    // Built from the administrator's folder too, so leaving that folder empty drops both of its
    // files.
    mandatoryFile_ = in(adminFolder, std::filesystem::path("mandatory") / kTickerIniName);
}

TickerSettingsFiles::TickerSettingsFiles(const tConfigSet& config)
    : TickerSettingsFiles(config.programFolder, config.adminSettingsFolder,
                          config.userSettingsFolder)
{
}

TickerSettingsLayers TickerSettingsFiles::Load() const
{
    return TickerSettingsLayers(*this);
}

// Loads all the layers for one value; to read several, call Load once and ask its result.
std::string TickerSettingsFiles::ReadIniValue(std::string_view section, std::string_view key,
                                              std::string_view fallback) const
{
    return Load().Value(section, key, fallback);
}

// `value` comes before `key` here, the reverse of IniDocument::Set. Both are string views, so a
// swapped call still compiles.
bool TickerSettingsFiles::WriteIniValue(std::string_view section, std::string_view value,
                                        std::string_view key) const
{
    if (userFile_.empty())
        return false;
    std::error_code error;
    // A folder that already exists makes this return false without an error, so `error` is tested
    // and not the result.
    std::filesystem::create_directories(userFile_.parent_path(), error);
    if (error) {
        ReportWriteFailure(userFile_, error.message());
        return false;
    }
    // Read again for each write, so that the one key is changed in the file as it stands now.
    std::optional<IniDocument> document =
        IniDocument::LoadForUpdate(userFile_, LinkPolicy::Replace);
    if (!document) {
        ReportWriteFailure(userFile_, "the file cannot be read");
        return false;
    }
    if (!document->Set(section, key, value)) {
        ReportWriteFailure(userFile_, "a value cannot hold a line break");
        return false;
    }
    if (!document->Save(userFile_, LinkPolicy::Replace, &error)) {
        ReportWriteFailure(userFile_, error.message());
        return false;
    }
    return true;
}

bool WriteSetting(const tConfigSet& config, std::string_view key, std::string_view value)
{
    if (config.IsFixed(key))
        return true;
    // The section comes from the settings table, so `key` has to be one of its entries.
    return TickerSettingsFiles(config).WriteIniValue(Setting(key).section, value, key);
}

} // namespace veltrune::ticker
