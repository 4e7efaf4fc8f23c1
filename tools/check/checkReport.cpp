// The report of veltrune-check.
#include "tools/check/checkReport.h"

#include "common/version.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace veltrune::check {

// Turns the collected findings into either plain text or one indented JSON document, and reduces
// them to a worst level. Both forms spell a level through LevelName, so changing its words changes
// what a monitor reads. The JSON status comes from Worst, the same value that decides the exit
// code, though a Note is reported there as "ok".
QString LevelName(Level level)
{
    switch (level) {
    case Level::Ok:
        return QStringLiteral("ok");
    case Level::Note:
        return QStringLiteral("note");
    case Level::Warning:
        return QStringLiteral("warning");
    case Level::Error:
        // Error leaves the switch for the return below it, so a value outside the enumeration also
        // yields a string.
        break;
    }
    return QStringLiteral("error");
}

Level CheckReport::Worst() const
{
    Level worst = Level::Ok;
    // std::max compares by the order of the enumerators, so reordering Level changes the result.
    // Note, Error and Warning together give Error; an empty report gives Ok.
    for (const Finding& finding : findings_)
        worst = std::max(worst, finding.level);
    return worst;
}

QString CheckReport::Text() const
{
    QString text;
    for (const Finding& finding : findings_)
        text += LevelName(finding.level) + QStringLiteral(": ") + finding.subject +
                QStringLiteral(": ") + finding.message + QLatin1Char('\n');
    return text;
}

QByteArray CheckReport::Json() const
{
    QJsonArray findings;
    for (const Finding& finding : findings_) {
        findings.append(QJsonObject{
            {QStringLiteral("level"), LevelName(finding.level)},
            {QStringLiteral("code"), QString::fromStdString(finding.code)},
            {QStringLiteral("subject"), finding.subject},
            {QStringLiteral("path"), QString::fromStdString(finding.path)},
            {QStringLiteral("message"), finding.message},
        });
    }
    QJsonArray folders;
    for (const QJsonObject& folder : folders_)
        folders.append(folder);
    // "ok" unless a warning or an error: notes are for the reader, not for an alarm.
    const Level worst = Worst();
    const QJsonObject document{
        {QStringLiteral("program"), QStringLiteral("veltrune-check")},
        {QStringLiteral("version"), QLatin1String(kVersion)},
        {QStringLiteral("status"), worst == Level::Note ? LevelName(Level::Ok) : LevelName(worst)},
        {QStringLiteral("timeLimitSeconds"), timeLimit_},
        {QStringLiteral("folders"), folders},
        {QStringLiteral("configuration"), configuration_},
        {QStringLiteral("findings"), findings},
    };
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

} // namespace veltrune::check
