// The ticker's layered settings files.
#include "ticker/settings/tickerSettingsFiles.h"

#include "common/iniFile.h"
#include "platform/logging.h"
#include "platform/systemPaths.h"
#include "ticker/settings/dataModule.h"
#include "ticker/settings/settingsSchema.h"

#include <algorithm>
#include <system_error>

namespace veltrune::ticker {

// Answers each lookup from files layered by priority and sends every change to the user's file
// alone. TickerSettingsFiles turns the folders into four paths, and TickerSettingsLayers reads
// those files when it is constructed, so a later write shows only after another Load. WriteSetting
// and RemoveSetting find a key's section in the settings table and pass it on to a load, change
// and save of the whole user file. Failures met while loading, changing or saving that file go
// through ReportWriteFailure and come back as false.
void ReportWriteFailure(const std::filesystem::path& file, const std::string& why)
{
    // Both strings go into one arg call, so a path that itself contains "%2" is not filled in a
    // second time.
    qCWarning(lcSettings).noquote()
        << QStringLiteral("cannot write %1: %2")
               .arg(QString::fromStdString(file.string()), QString::fromStdString(why));
}

namespace {

// Why the user's file could not be read for an update, in the system's words.
std::string WhyUnreadable(const std::filesystem::path& file)
{
    // Reads the file again only for its error code, because the failed load gives no reason; if
    // this read succeeds, the general text below is used.
    std::error_code error;
    ReadFileBounded(file, kAnyFileSize, error);
    return error ? error.message() : std::string("the file cannot be read");
}

} // namespace

std::filesystem::path UserSettingsFolder()
{
    return std::filesystem::path(GetUserConfigFolder()) / "veltrune";
}

std::string_view LayerName(SettingsLayer layer)
{
    switch (layer) {
    case SettingsLayer::Shipped:
        return "shipped";
    case SettingsLayer::Administrator:
        return "administrator";
    case SettingsLayer::User:
        return "user";
    case SettingsLayer::Mandatory:
        // A layer added to the enum without a case here would also be named "mandatory".
        break;
    }
    return "mandatory";
}

TickerSettingsLayers::TickerSettingsLayers(const TickerSettingsFiles& files, bool withUserFile)
{
    // A folder that is not known (empty) has no file to look for.
    const auto add = [this](IniLayers& layers, const std::filesystem::path& file,
                            SettingsLayer layer) {
        if (file.empty())
            return;
        layers.Add(file);
        // Files().back() is the entry Add has just appended; files_ keeps its own copy of it.
        files_.push_back({kTickerIniName, layer, layers.Files().back()});
    };
    // Shipped goes in before administrator because the later file overrides the earlier. The user
    // and mandatory layers are kept apart so that Value can leave out the user's.
    add(defaults_, files.ShippedFile(), SettingsLayer::Shipped);
    add(defaults_, files.AdminFile(), SettingsLayer::Administrator);
    if (withUserFile)
        add(user_, files.UserFile(), SettingsLayer::User);
    add(mandatory_, files.MandatoryFile(), SettingsLayer::Mandatory);
}

bool TickerSettingsLayers::MandatoryUnreadable() const
{
    // With no administrator folder the list is empty, so this is false and no key counts as fixed.
    return std::any_of(mandatory_.Files().begin(), mandatory_.Files().end(),
                       [](const LayerFile& f) { return f.state == LayerFile::State::Unreadable; });
}

std::string TickerSettingsLayers::Value(std::string_view section, std::string_view key,
                                        std::string_view fallback) const
{
    if (std::optional<std::string> fixed = mandatory_.Find(section, key))
        return std::move(*fixed);
    // For example, with a user size of 20 and an administrator size of 16, an unreadable mandatory
    // file makes the result 16.
    if (!MandatoryUnreadable()) {
        if (std::optional<std::string> own = user_.Find(section, key))
            return std::move(*own);
    }
    return defaults_.Value(section, key, fallback);
}

bool TickerSettingsLayers::IsFixed(std::string_view section, std::string_view key) const
{
    return MandatoryUnreadable() || mandatory_.Find(section, key).has_value();
}

TickerSettingsFiles::TickerSettingsFiles(const std::filesystem::path& programFolder,
                                         const std::filesystem::path& adminFolder,
                                         const std::filesystem::path& userFolder)
{
    const auto in = [](const std::filesystem::path& folder, const std::filesystem::path& name) {
        // An empty folder must stay empty: joined with the name it would become a relative path,
        // looked up in the working directory.
        return folder.empty() ? std::filesystem::path() : folder / name;
    };
    shippedFile_ = in(programFolder, kTickerIniName);
    adminFile_ = in(adminFolder, kTickerIniName);
    userFile_ = in(userFolder, kTickerIniName);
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

TickerSettingsLayers TickerSettingsFiles::LoadDefaults() const
{
    return TickerSettingsLayers(*this, false);
}

std::string TickerSettingsFiles::ReadIniValue(std::string_view section, std::string_view key,
                                              std::string_view fallback) const
{
    // Reads the layers afresh on each call, so it sees a write just made; for several keys, one
    // Load does the work once.
    return Load().Value(section, key, fallback);
}

bool TickerSettingsFiles::WriteIniValue(std::string_view section, std::string_view value,
                                        std::string_view key) const
{
    if (userFile_.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(userFile_.parent_path(), error);
    // The error is tested, not the return value, which is also false when the folder already
    // exists.
    if (error) {
        ReportWriteFailure(userFile_, error.message());
        return false;
    }
    // The whole document is loaded so that the user's other keys survive the save. If that fails,
    // writing stops before the existing file is replaced.
    std::optional<IniDocument> document =
        IniDocument::LoadForUpdate(userFile_, LinkPolicy::Replace);
    if (!document) {
        ReportWriteFailure(userFile_, WhyUnreadable(userFile_));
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

bool TickerSettingsFiles::RemoveIniValue(std::string_view section, std::string_view key) const
{
    std::error_code error;
    // A missing file leaves the error clear and gives true; a failed check, such as a folder that
    // may not be searched, gives false.
    if (userFile_.empty() || !std::filesystem::exists(userFile_, error))
        return !error;
    std::optional<IniDocument> document =
        IniDocument::LoadForUpdate(userFile_, LinkPolicy::Replace);
    if (!document) {
        ReportWriteFailure(userFile_, WhyUnreadable(userFile_));
        return false;
    }
    // The key was not there, so the file is not rewritten.
    if (!document->Remove(section, key))
        return true;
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
    // The value comes before the key here, the reverse of this function's own order, and both are
    // string views, so the compiler would not notice a swap. Key "size" with "16" ends up under
    // ticker_label. Setting throws for a key outside the table.
    return TickerSettingsFiles(config).WriteIniValue(Setting(key).section, value, key);
}

bool RemoveSetting(const tConfigSet& config, std::string_view key)
{
    if (config.IsFixed(key))
        return true;
    return TickerSettingsFiles(config).RemoveIniValue(Setting(key).section, key);
}

} // namespace veltrune::ticker
