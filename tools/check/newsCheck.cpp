// veltrune-check.
#include "tools/check/newsCheck.h"

#include "common/shareJobs.h"
#include "common/timestamp.h"
#include "platform/systemPaths.h"
#include "ticker/collection/cacheFolderName.h"
#include "ticker/collection/folderSync.h"
#include "tools/check/folderFindings.h"
#include "tools/check/folderInspection.h"
#include "tools/check/settingsProbe.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <ostream>
#include <system_error>

namespace veltrune::check {

// Finds out whether users at this desk see news, by loading the ticker's settings and inspecting
// its folders on worker threads that can be given up on. RunCheckProgram turns arguments into
// CheckOptions and hands them to RunCheck, which loads the settings first, since they name the
// folders and their time limit. The folder jobs then run side by side, while the calling thread
// collects their answers and adds findings to one CheckReport. Unless the settings loaded, no
// folder is inspected. Jobs still running at the end are flagged, so that the caller can exit
// without waiting.
const ProgramUsage kCheckUsage{
    "veltrune-check",
    "Checks the ticker's settings, every news folder and the configuration folder as a ticker "
    "on\nthis desk sees them, giving each folder the ticker's time limit (folder_timeout), "
    "and\nprints a first line for monitoring, then one line per finding.",
    "[OPTION]...",
    "Options:\n"
    "      --json           print one JSON document instead, for monitoring\n"
    "  -t, --timeout=SECONDS  end within SECONDS, giving each folder no more than is left\n"
    "      --write-test     make and remove a file in each folder, to test the rights and\n"
    "                       the server's clock (tickers then list each folder again)\n"
    "\n"
    "Exit status (the monitoring plug-in convention):\n"
    "  0  OK: users see news (there may be notes)\n"
    "  1  WARNING: something is off, but users see news\n"
    "  2  CRITICAL: something keeps users from seeing news: settings missing, a folder\n"
    "     missing, unreadable, without lastupdate.txt or not answering in time\n"
    "  3  UNKNOWN: bad usage, or a settings file the check cannot read\n"
    "\n"
    "Standard options:\n",
};

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using ticker::SettingsFile;
using ticker::SettingsLayer;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Serves constants such as kServerIniName. A view need not end in a zero byte, so its length is
// passed along.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "1 news folder", "3 news folders".
QString Count(std::size_t n, const QString& thing)
{
    // Only 1 takes the singular, so zero reads "0 news folders".
    return QStringLiteral("%1 %2%3").arg(n).arg(thing, n == 1 ? QString() : QStringLiteral("s"));
}

// Wall-clock time, because it is compared with file times. Deadlines use the steady clock instead,
// which does not jump when the system time is set.
double SecondsSinceEpoch()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

QString StateName(LayerFile::State state)
{
    // There is no default label, so a compiler can warn when a state is added. Read leaves the
    // switch for the final return, which gives every path a value.
    switch (state) {
    case LayerFile::State::Missing:
        return QStringLiteral("missing");
    case LayerFile::State::Unreadable:
        return QStringLiteral("unreadable");
    case LayerFile::State::Read:
        break;
    }
    return QStringLiteral("read");
}

QJsonArray SettingsFilesJson(const std::vector<SettingsFile>& files)
{
    QJsonArray array;
    for (const SettingsFile& f : files) {
        // Each object carries the same keys: `problem` is JSON null unless the file is unreadable,
        // so a reader need not test whether the key exists.
        const bool unreadable = f.looked.state == LayerFile::State::Unreadable;
        array.append(QJsonObject{
            {QStringLiteral("file"), Q(f.name)},
            {QStringLiteral("layer"), Q(ticker::LayerName(f.layer))},
            {QStringLiteral("path"), Q(f.looked.file.string())},
            {QStringLiteral("state"), StateName(f.looked.state)},
            {QStringLiteral("problem"),
             unreadable ? QJsonValue(Q(f.looked.error.message())) : QJsonValue()},
        });
    }
    return array;
}

// What a ticker does without a settings file it cannot read.
QString WithoutIt(const SettingsFile& file)
{
    // Decided by name before the layer is looked at: the consequence is the same whichever layer
    // the file belongs to, and the switch below deals with the other names only.
    if (file.name == kServerIniName)
        return QStringLiteral("tickers that cannot read it either do not start");
    switch (file.layer) {
    case SettingsLayer::Mandatory:
        return QStringLiteral("tickers that cannot read it either apply none of their users' own "
                              "settings: every key holds the administrator's defaults");
    case SettingsLayer::User:
        return QStringLiteral("this user's own settings are not applied");
    case SettingsLayer::Shipped:
    case SettingsLayer::Administrator:
        break;
    }
    return QStringLiteral("tickers that cannot read it either go without its defaults");
}

// Adds what the settings alone can tell. A failed load ends once the missing files are named. A
// good load always gives an Ok finding with the files read, even when a Critical one about having
// no folders follows it.
void AddSettingsFindings(CheckReport& report, const TickerSettings& settings)
{
    const QString subject = QStringLiteral("settings");
    // What the ticker warns of as it starts: values that are no numbers, an unusable code page.
    for (const TickerSettings::Message& message : settings.messages) {
        // Errors are passed over because the block for a failed load below names the missing files
        // itself, with the places looked in. Line breaks become "; " since a finding takes one
        // line of the report.
        if (!message.error) {
            report.Add({Level::Warning,
                        Code::Settings,
                        subject,
                        {},
                        QString(message.text).replace(QLatin1Char('\n'), QStringLiteral("; "))});
        }
    }
    // Whether users who run tickers here can read a file is theirs to know, not the check's.
    for (const SettingsFile& file : settings.files) {
        // A Missing file is no finding here: a layer may lack its file as long as another one has
        // it.
        if (file.looked.state == LayerFile::State::Unreadable) {
            report.Add({Level::Unknown, Code::SettingsUnreadable, subject,
                        file.looked.file.string(),
                        QStringLiteral("cannot read %1: %2; %3")
                            .arg(Q(file.looked.file.string()), Q(file.looked.error.message()),
                                 WithoutIt(file))});
        }
    }
    if (!settings.loaded) {
        // Only layers other than the user's and the mandatory one count as places for these two
        // files. An unreadable file counts as found: with the shipped configTicker.ini missing and
        // the administrator's unreadable, nothing is added here, as the loop above has already
        // reported the unreadable one.
        for (const std::string_view name : {kServerIniName, ticker::kTickerIniName}) {
            QStringList places;
            std::string first;
            bool found = false;
            for (const SettingsFile& file : settings.files) {
                if (file.name != name || file.layer == SettingsLayer::User ||
                    file.layer == SettingsLayer::Mandatory)
                    continue;
                found = found || file.looked.state != LayerFile::State::Missing;
                // The finding has room for one path, so the first place looked in stands for them
                // all; the text lists every one.
                if (first.empty())
                    first = file.looked.file.string();
                places << Q(file.looked.file.string());
            }
            if (!found) {
                report.Add({Level::Critical, Code::SettingsMissing, subject, first,
                            QStringLiteral("cannot find %1 (looked for %2): the ticker does not "
                                           "start")
                                .arg(Q(name), places.join(QStringLiteral(", ")))});
            }
        }
        return;
    }
    QStringList read;
    for (const SettingsFile& file : settings.files) {
        if (file.looked.state == LayerFile::State::Read)
            read << QStringLiteral("%1 (%2)").arg(Q(file.looked.file.string()),
                                                  Q(ticker::LayerName(file.layer)));
    }
    // The file paths go in last: a later arg() call would take a "%1" inside a path for a place to
    // fill.
    report.Add({Level::Ok, Code::Ok, subject, settings.serverIniFile,
                QStringLiteral("%1, tickers give each %2 s; read %3")
                    .arg(Count(settings.folders.size(), QStringLiteral("news folder")))
                    .arg(settings.folderTimeout)
                    .arg(read.join(QStringLiteral(", ")))});
    if (settings.folders.empty()) {
        report.Add({Level::Critical, Code::NoFolders, subject, settings.serverIniFile,
                    QStringLiteral("configServer.ini names no news folder (dirNPath=): tickers "
                                   "show no news")});
    }
}

// Two display names that give one cache subfolder: each ticker copies both folders into it in
// turn and collects it once per folder.
void AddSharedNameFindings(CheckReport& report, const std::vector<NewsFolder>& folders)
{
    for (std::size_t j = 0; j < folders.size(); ++j) {
        // Each folder is compared with earlier ones only, and the first match ends the search. If
        // folders 0, 1 and 2 share a name, that gives two findings, 1 against 0 and 2 against 0,
        // not three.
        for (std::size_t k = 0; k < j; ++k) {
            if (ticker::CacheFolderName(folders[j].name) !=
                ticker::CacheFolderName(folders[k].name))
                continue;
            report.Add({Level::Critical, Code::DuplicateName,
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

// Works in two rounds, the settings under a limit of their own and then all folders under a shared
// one. It returns early with the findings so far when the settings do not answer or do not load.
// News folder findings follow the configured order, whichever folder answers first.
CheckRun RunCheck(const fs::path& programFolder, const CheckOptions& options)
{
    CheckRun run;
    CheckReport& report = run.report;
    const auto start = Clock::now();
    report.SetCheckedAt(CurrentClock().instant());
    // Under --timeout every wait below stops short of its end, leaving time to report.
    const auto end = options.timeoutSeconds
                         ? start + std::chrono::seconds(*options.timeoutSeconds) - kReportMargin
                         : Clock::time_point::max();
    // Clamped at zero, since reading the settings may use up the time and put `end` before the
    // moment the folders are asked.
    const auto secondsBetween = [](Clock::time_point from, Clock::time_point to) {
        return std::max(0.0, std::chrono::duration<double>(to - from).count());
    };

    ShareJobs<TickerSettings> settingsJob;
    // The lambda holds its own copy of the path, because the thread may still be running after
    // this function has returned.
    const auto settingsTicket = settingsJob.Start(
        "settings", [programFolder] { return LoadTickerSettings(programFolder); });
    const auto settingsDeadline =
        std::min(start + std::chrono::seconds(kSettingsTimeLimitSeconds), end);
    const double settingsTime = secondsBetween(start, settingsDeadline);
    const std::optional<TickerSettings> loaded =
        ShareJobs<TickerSettings>::Wait(settingsTicket, settingsDeadline);
    // An empty result means that the deadline passed. A load that ended but found no settings
    // comes back with `loaded` false and is handled further down.
    if (!loaded) {
        report.SetTimeLimit(settingsTime, std::nullopt);
        // The option is dereferenced only when `end` set the deadline, which cannot happen without
        // --timeout. The text gives the limit as the user knows it: 5 s for --timeout=5, though
        // the wait was 4.75 s, and 10 s for --timeout=30.
        report.Add({Level::Critical,
                    Code::Hung,
                    QStringLiteral("settings"),
                    {},
                    QStringLiteral("not read within %1 s: the folder of a settings file does "
                                   "not answer, and tickers that start now wait for it")
                        .arg(settingsDeadline == end ? *options.timeoutSeconds
                                                     : kSettingsTimeLimitSeconds)});
        run.abandonedWork = true;
        return run;
    }
    const TickerSettings& settings = *loaded;
    report.SetSettingsFiles(SettingsFilesJson(settings.files));
    AddSettingsFindings(report, settings);
    // The settings job has finished here, so abandonedWork stays false.
    if (!settings.loaded) {
        report.SetTimeLimit(settingsTime, std::nullopt);
        return run;
    }
    AddSharedNameFindings(report, settings.folders);

    // Every folder is asked at once and given the same time, as a collection gives them.
    const std::string nowCompact = CompactTimestamp(CurrentClock().now());
    ShareJobs<FolderInspection> jobs;
    std::vector<ShareJobs<FolderInspection>::Ticket> tickets;
    for (std::size_t j = 0; j < settings.folders.size(); ++j) {
        // Jobs are named by index, not by display name, because two folders may share a name.
        // Path, time and options are captured by copy: a job stuck on a dead server outlives these
        // locals.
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
    // The clock starts once all jobs are under way. If the settings took 3 s, folder_timeout is 10
    // and --timeout is 12, the folders would have until 13 s but `end` is at 11.75 s, which leaves
    // them 8.75 s.
    const auto asked = Clock::now();
    const auto deadline = std::min(asked + std::chrono::seconds(settings.folderTimeout), end);

    FindingContext context;
    context.timeLimit = secondsBetween(asked, deadline);
    context.folderTimeout = settings.folderTimeout;
    // Set only when --timeout cut the wait short, so that the findings can tell that limit from
    // the ticker's own.
    if (deadline == end)
        context.checkTimeout = options.timeoutSeconds;
    context.checkedAt = CurrentClock().instant();
    context.userName = GetLoginName();
    context.clockTolerance = kClockToleranceSeconds;
    report.SetTimeLimit(context.timeLimit, settings.folderTimeout);
    std::size_t answered = 0;
    int shown = 0;
    // Waiting in turn does not add up the limits, as every wait has the same deadline: three hung
    // folders cost 10 s together, not 30. An answer that arrived during an earlier wait is picked
    // up here.
    for (std::size_t j = 0; j < settings.folders.size(); ++j) {
        const auto inspection = ShareJobs<FolderInspection>::Wait(tickets[j], deadline);
        // Read again after each wait, which may have lasted seconds, so that file times are
        // compared with the present.
        context.now = SecondsSinceEpoch();
        AddNewsFolderFindings(report, settings.folders[j], inspection, context);
        // A folder that answered but could not be listed in full is left out of both sums in the
        // summary.
        if (inspection && inspection->readable) {
            ++answered;
            shown += inspection->currentItems;
        }
    }
    // No inspection can mean either that no folder is configured or that it did not answer. The
    // path handed to AddConfigurationFindings, empty or not, tells the two apart.
    const auto configuration =
        configured ? ShareJobs<FolderInspection>::Wait(configurationTicket, deadline)
                   : std::nullopt;
    context.now = SecondsSinceEpoch();
    AddConfigurationFindings(report, settings.configFolder, configuration, context);
    // Said only when no folder is in trouble.
    report.SetOkSummary(QStringLiteral("all is well: %1 answered, %2 shown now")
                            .arg(Count(answered, QStringLiteral("news folder")),
                                 Count(static_cast<std::size_t>(shown), QStringLiteral("item"))));
    // Asked after the last wait, so it covers news folders and the configuration folder alike.
    run.abandonedWork = jobs.AnyRunning();
    return run;
}

// Sets `abandonedWork` only after a run. Bad usage returns before any thread starts and leaves the
// caller's value as it was.
int RunCheckProgram(const QStringList& arguments, const fs::path& programFolder,
                    std::ostream& output, bool& abandonedWork)
{
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption writeTest(QStringLiteral("write-test"));
    // The options carry no descriptions because kCheckUsage holds the help text; a new option
    // needs an entry there too.
    const QCommandLineOption timeout({QStringLiteral("t"), QStringLiteral("timeout")}, QString(),
                                     QStringLiteral("SECONDS"));
    parser.addOptions({json, writeTest, timeout});
    // Bad usage is UNKNOWN to a monitor, which reads the first line of standard output.
    const auto badUsage = [&output](const QString& why) {
        output << UnknownLine(why + QStringLiteral(" (see veltrune-check --help)")).toStdString()
               << std::endl;
        return kUnknown;
    };
    // The parser expects the program's name first.
    if (!parser.parse(QStringList{QString()} + arguments)) {
        QString why = parser.errorText();
        // Drops the full stop that ends Qt's message, since the hint about --help is appended to
        // it.
        if (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        return badUsage(why);
    }
    if (!parser.positionalArguments().isEmpty()) {
        return badUsage(
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().front()));
    }
    // Filled by position, so the values must keep the order in which CheckOptions declares its
    // members.
    CheckOptions options{parser.isSet(json), parser.isSet(writeTest), std::nullopt};
    if (parser.isSet(timeout)) {
        bool number = false;
        const int seconds = parser.value(timeout).toInt(&number);
        // toInt() clears `number` for text such as "5s", for an empty value and for one too large
        // for an int; 0 and negative numbers fail the second test.
        if (!number || seconds < 1) {
            return badUsage(
                QStringLiteral("--timeout takes a whole number of seconds, 1 or more, not \"%1\"")
                    .arg(parser.value(timeout)));
        }
        options.timeoutSeconds = seconds;
    }
    const CheckRun run = RunCheck(programFolder, options);
    abandonedWork = run.abandonedWork;
    if (options.json)
        output << run.report.Json().toStdString();
    else
        output << run.report.Text().toStdString();
    // Flushed here because main may end through std::_Exit, which need not write out buffered
    // streams.
    output.flush();
    return run.report.ExitCode();
}

} // namespace veltrune::check
