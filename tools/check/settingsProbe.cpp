// The ticker's settings, loaded by the ticker's own code.
#include "tools/check/settingsProbe.h"

#include "common/replaceable.h"
#include "platform/prompt.h"
#include "ticker/settings/dataModule.h"

#include <mutex>

namespace veltrune::check {

namespace {

// Takes the ticker's message boxes down as text; no box is ever shown.
class RecordingPrompt final : public Prompt
{
public:
    void information(const QString&, const QString&) override {}
    void warning(const QString& text, const QString&) override { Record(false, text); }
    bool confirm(const QString&, const QString&) override { return false; }
    void error(const QString& text, const QString&) override { Record(true, text); }
    void confirmOk(const QString& text, const QString&) override { Record(false, text); }
    bool warningYesNo(const QString& text, const QString&) override
    {
        Record(false, text);
        return false;
    }

    std::vector<TickerSettings::Message> Take()
    {
        std::lock_guard lock(mutex_);
        return std::move(messages_);
    }

private:
    void Record(bool error, const QString& text)
    {
        std::lock_guard lock(mutex_);
        messages_.push_back({error, text});
    }

    std::mutex mutex_;
    std::vector<TickerSettings::Message> messages_;
};

} // namespace

TickerSettings LoadTickerSettings(const std::filesystem::path& programFolder)
{
    RecordingPrompt prompt;
    const ScopedReplacement<Prompt> installed{prompt};
    ticker::Tdm dm(programFolder.string());
    TickerSettings settings;
    settings.loaded = dm.LoadConfiguration();
    const ticker::tConfigSet& c = dm.config;
    settings.serverIniFile = c.serverIniFile;
    settings.tickerIniFile = c.tickerIniFile;
    settings.userTickerIniFile = c.userTickerIniFile;
    settings.configFolder = c.configFolder;
    for (int j = 0; j < c.dirCount; ++j)
        settings.folders.push_back(
            {c.dirNames[static_cast<std::size_t>(j)], c.dirPaths[static_cast<std::size_t>(j)]});
    settings.folderTimeout = c.folderTimeout;
    settings.messages = prompt.Take();
    return settings;
}

} // namespace veltrune::check
