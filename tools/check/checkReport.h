// What veltrune-check found: one finding per line of its report, and the same as one JSON
// document for monitoring.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <string>
#include <vector>

namespace veltrune::check {

// From least to most serious. An error is what keeps users from seeing news.
enum class Level
{
    Ok,
    Note,
    Warning,
    Error,
};

struct Finding
{
    Level level = Level::Ok;
    std::string code; // short and stable, for monitoring: "missing", "hung", ...
    QString subject;  // what it is about: settings, a news folder, the configuration folder
    std::string path; // the file or folder at fault; empty when there is none
    QString message;
};

class CheckReport
{
public:
    void Add(Finding finding) { findings_.push_back(std::move(finding)); }
    // What the JSON document tells of each folder, beside the findings.
    void AddFolder(QJsonObject folder) { folders_.push_back(std::move(folder)); }
    void SetConfiguration(QJsonObject configuration) { configuration_ = std::move(configuration); }
    void SetTimeLimit(int seconds) { timeLimit_ = seconds; }

    const std::vector<Finding>& findings() const { return findings_; }
    Level Worst() const;
    // 1 when something keeps users from seeing news, else 0.
    int ExitCode() const { return Worst() == Level::Error ? 1 : 0; }

    // One line per finding: "error: news folder "IT" (/srv/news/it): does not exist ...".
    QString Text() const;
    QByteArray Json() const;

private:
    std::vector<Finding> findings_;
    std::vector<QJsonObject> folders_;
    QJsonObject configuration_;
    int timeLimit_ = 0;
};

QString LevelName(Level level);

} // namespace veltrune::check
