// What veltrune-check found: a first line in the monitoring plug-in convention, one finding per
// line after it, and the same as one JSON document (tools/check/checkReport.schema.json).
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrune::check {

// The schema version of the JSON document: raised whenever a key changes meaning or goes.
inline constexpr int kJsonSchemaVersion = 1;

// From least to most serious, in the order monitoring plug-ins rank states: a critical finding
// outweighs a warning, a warning outweighs an unknown.
enum class Level
{
    Ok,
    Note,     // worth knowing; the state stays OK
    Unknown,  // the check cannot tell what users get: a settings file it cannot read
    Warning,  // something is off, but users see news
    Critical, // something keeps users from seeing news
};

// The state and exit code of the monitoring plug-in convention.
enum class PluginState : int
{
    Ok = 0,
    Warning = 1,
    Critical = 2,
    Unknown = 3,
};

// Every finding's code: short and stable, for monitoring; the manual page lists each one.
enum class Code
{
    Ok,
    Settings,
    SettingsMissing,
    SettingsUnreadable,
    NoFolders,
    DuplicateName,
    Hung,
    Missing,
    NotAFolder,
    Unreachable,
    Unreadable,
    NoLastUpdate,
    NothingCurrent,
    DamagedItems,
    OtherEntries,
    ReadOnly,
    Clock,
    NoConfiguration,
    NoLinks,
    NoBackColor,
    BadBackColor,
    Count, // not a code: how many there are
};

// "ok", "settings-missing", "hung", ...
std::string_view CodeName(Code code);

struct Finding
{
    Level level = Level::Ok;
    Code code = Code::Ok;
    QString subject;  // what it is about: settings, a news folder, the configuration folder
    std::string path; // the file or folder at fault; empty when there is none
    QString message;
};

class CheckReport
{
public:
    void Add(Finding finding) { findings_.push_back(std::move(finding)); }
    // What the JSON document tells of each folder and of the settings files, beside the findings.
    void AddFolder(QJsonObject folder) { folders_.push_back(std::move(folder)); }
    void SetConfiguration(QJsonObject configuration) { configuration_ = std::move(configuration); }
    void SetSettingsFiles(QJsonArray files) { settingsFiles_ = std::move(files); }
    // The seconds each folder was given, and the ticker's own folder_timeout once known.
    void SetTimeLimit(double seconds, std::optional<int> folderTimeout);
    void SetCheckedAt(std::chrono::system_clock::time_point when) { checkedAt_ = when; }
    // What the first line says when there is nothing to report but notes.
    void SetOkSummary(QString summary) { okSummary_ = std::move(summary); }

    const std::vector<Finding>& findings() const { return findings_; }
    Level Worst() const;
    PluginState State() const;
    int ExitCode() const { return static_cast<int>(State()); }

    // "VELTRUNE CRITICAL - news folder "IT" (/srv/news/it): does not exist ... (and 2 more)".
    QString FirstLine() const;
    // The first line, then one line per finding: "critical: news folder "IT" (...): ...".
    QString Text() const;
    QByteArray Json() const;

private:
    std::vector<Finding> findings_;
    std::vector<QJsonObject> folders_;
    QJsonValue configuration_ = QJsonValue::Null;
    QJsonArray settingsFiles_;
    double timeLimit_ = 0;
    std::optional<int> folderTimeout_;
    std::chrono::system_clock::time_point checkedAt_{};
    QString okSummary_;
};

QString LevelName(Level level);
// "OK", "WARNING", "CRITICAL" or "UNKNOWN".
QString StateName(PluginState state);

// The first line of a run that could not start: bad usage.
QString UnknownLine(const QString& why);

// A moment as ISO 8601 in this desk's zone, with milliseconds and the offset from UTC.
QString IsoTime(std::chrono::system_clock::time_point when);

} // namespace veltrune::check
