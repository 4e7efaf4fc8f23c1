// veltrune-check.
#include "tools/check/newsCheck.h"

#include "common/timestamp.h"
#include "platform/systemPaths.h"
#include "ticker/collection/cacheFolderName.h"
#include "ticker/collection/folderSync.h"
#include "tools/check/folderFindings.h"
#include "tools/check/folderInspection.h"
#include "tools/check/settingsProbe.h"

#include <QCommandLineParser>
#include <chrono>
#include <ostream>
#include <system_error>

namespace veltrune::check {

Q_LOGGING_CATEGORY(lcCheck, "veltrune.check", QtInfoMsg)

const ProgramUsage kCheckUsage{
    "veltrune-check",
    "Checks the ticker's settings, every news folder and the configuration folder as a ticker "
    "on\nthis desk sees them, giving each folder the ticker's time limit (folder_timeout), "
    "and\nprints one line per finding.",
    "[OPTION]...",
    "Options:\n"
    "      --json        print one JSON document instead, for monitoring\n"
    "      --write-test  make and remove a file in each folder, to test the rights and\n"
    "                    the server's clock (tickers then list each folder again)\n"
    "\n"
    "Exit status:\n"
    "  0  users see news (there may be warnings)\n"
    "  1  something keeps users from seeing news: settings missing, a folder missing,\n"
    "     unreadable, without lastupdate.txt or not answering in time\n"
    "  2  bad usage\n"
    "\n"
    "Standard options:\n",
};

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

double SecondsSinceEpoch()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool FileExists(const std::string& file)
{
    std::error_code error;
    return fs::is_regular_file(file, error);
}

void AddSettingsFindings(CheckReport& report, const TickerSettings& settings)
{
    const QString subject = QStringLiteral("settings");
    for (const TickerSettings::Message& message : settings.messages) {
        // The box that ends the ticker when a file is missing is told below, with the paths.
        if (message.error && !settings.loaded)
            continue;
        report.Add({message.error ? Level::Error : Level::Warning,
                    "settings",
                    subject,
                    {},
                    QString(message.text).replace(QLatin1Char('\n'), QStringLiteral("; "))});
    }
    if (!settings.loaded) {
        for (const std::string& file : {settings.serverIniFile, settings.tickerIniFile}) {
            if (!FileExists(file)) {
                report.Add(
                    {Level::Error, "settings-missing", subject, file,
                     QStringLiteral("cannot find %1: the ticker does not start").arg(Q(file))});
            }
        }
        return;
    }
    report.Add({Level::Ok, "ok", subject, settings.serverIniFile,
                QStringLiteral("%1, %2 (each user's own: %3); %4 news folders, each given %5 s")
                    .arg(Q(settings.serverIniFile), Q(settings.tickerIniFile),
                         Q(settings.userTickerIniFile))
                    .arg(settings.folders.size())
                    .arg(settings.folderTimeout)});
    if (settings.folders.empty()) {
        report.Add({Level::Error, "no-folders", subject, settings.serverIniFile,
                    QStringLiteral("configServer.ini names no news folder (dirNPath=): tickers "
                                   "show no news")});
    }
}

// Two display names that give one cache subfolder: each ticker copies both folders into it in
// turn and collects it once per folder.
void AddSharedNameFindings(CheckReport& report, const std::vector<NewsFolder>& folders)
{
    for (std::size_t j = 0; j < folders.size(); ++j) {
        for (std::size_t k = 0; k < j; ++k) {
            if (ticker::CacheFolderName(folders[j].name) !=
                ticker::CacheFolderName(folders[k].name))
                continue;
            report.Add({Level::Error, "duplicate-name",
                        QStringLiteral("news folder \"%1\" (%2)")
                            .arg(Q(folders[j].name), Q(folders[j].path)),
                        folders[j].path,
                        QStringLiteral("has the display name of news folder \"%1\" (%2): the two "
                                       "share one cache subfolder, so tickers show one folder's "
                                       "news twice and never the other's")
                            .arg(Q(folders[k].name), Q(folders[k].path))});
            break;
        }
    }
}

} // namespace

CheckRun RunCheck(const fs::path& programFolder, const CheckOptions& options)
{
    CheckRun run;
    CheckReport& report = run.report;

    ShareJobs<TickerSettings> settingsJob;
    const auto settingsTicket = settingsJob.Start(
        "settings", [programFolder] { return LoadTickerSettings(programFolder); });
    const std::optional<TickerSettings> loaded = ShareJobs<TickerSettings>::Wait(
        settingsTicket, Clock::now() + std::chrono::seconds(kSettingsTimeLimitSeconds));
    if (!loaded) {
        report.Add({Level::Error,
                    "hung",
                    QStringLiteral("settings"),
                    {},
                    QStringLiteral("not read within %1 s: the folder of a settings file does "
                                   "not answer, and tickers that start now wait for it")
                        .arg(kSettingsTimeLimitSeconds)});
        run.abandonedWork = true;
        return run;
    }
    const TickerSettings& settings = *loaded;
    report.SetTimeLimit(settings.folderTimeout);
    AddSettingsFindings(report, settings);
    if (!settings.loaded)
        return run;
    AddSharedNameFindings(report, settings.folders);

    // Every folder is asked at once and given the same time, as a collection gives them.
    const std::string nowCompact = CompactTimestamp(CurrentClock().now());
    ShareJobs<FolderInspection> jobs;
    std::vector<ShareJobs<FolderInspection>::Ticket> tickets;
    for (std::size_t j = 0; j < settings.folders.size(); ++j) {
        tickets.push_back(jobs.Start(
            "news " + std::to_string(j), [path = settings.folders[j].path, nowCompact, options] {
                return InspectNewsFolder(path, nowCompact, options.writeTest);
            }));
    }
    const bool configured = !settings.configFolder.empty();
    ShareJobs<FolderInspection>::Ticket configurationTicket;
    if (configured) {
        configurationTicket = jobs.Start("configuration", [path = settings.configFolder, options] {
            return InspectConfigurationFolder(path, options.writeTest);
        });
    }
    const auto deadline = Clock::now() + std::chrono::seconds(settings.folderTimeout);

    FindingContext context;
    context.timeLimit = settings.folderTimeout;
    context.userName = GetLoginName();
    context.clockTolerance = kClockToleranceSeconds;
    for (std::size_t j = 0; j < settings.folders.size(); ++j) {
        const auto inspection = ShareJobs<FolderInspection>::Wait(tickets[j], deadline);
        context.now = SecondsSinceEpoch();
        AddNewsFolderFindings(report, settings.folders[j], inspection, context);
    }
    const auto configuration =
        configured ? ShareJobs<FolderInspection>::Wait(configurationTicket, deadline)
                   : std::nullopt;
    context.now = SecondsSinceEpoch();
    AddConfigurationFindings(report, settings.configFolder, configuration, context);
    run.abandonedWork = jobs.AnyRunning();
    return run;
}

int RunCheckProgram(const QStringList& arguments, const fs::path& programFolder,
                    std::ostream& output, bool& abandonedWork)
{
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption writeTest(QStringLiteral("write-test"));
    parser.addOptions({json, writeTest});
    // The parser expects the program's name first.
    if (!parser.parse(QStringList{QString()} + arguments) ||
        !parser.positionalArguments().isEmpty()) {
        const QString error = parser.positionalArguments().isEmpty()
                                  ? parser.errorText()
                                  : QStringLiteral("unexpected argument \"%1\"")
                                        .arg(parser.positionalArguments().front());
        qCCritical(lcCheck).noquote() << error + QStringLiteral(" (see veltrune-check --help)");
        return kBadUsage;
    }
    const CheckOptions options{parser.isSet(json), parser.isSet(writeTest)};
    const CheckRun run = RunCheck(programFolder, options);
    abandonedWork = run.abandonedWork;
    if (options.json)
        output << run.report.Json().toStdString();
    else
        output << run.report.Text().toStdString();
    output.flush();
    return run.report.ExitCode();
}

} // namespace veltrune::check
