// The report of veltrune-check.
#include "tools/check/checkReport.h"

#include "common/version.h"

#include <QDateTime>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace veltrune::check {

namespace {

// Turns the findings of a check into one status line, a plain text listing or a JSON document. The
// worst finding level is mapped to a plug-in state, and that state heads the status line and fills
// the JSON status field. The text listing and the JSON summary both reuse the status line, so the
// forms agree on the outcome. Nothing is cached: each call works from the findings held at that
// moment, so a report should be filled before it is printed.
constexpr QLatin1String kService("VELTRUNE");

// "|" opens the performance data of a plug-in's output, on any of its lines: a monitor would
// cut the text there (the store's long timestamps hold one).
QString PlainOutput(QString text)
{
    // One character replaces one, so the text keeps its length and still reads much the same.
    return text.replace(QLatin1Char('|'), QChar(0x00A6));
}

// The line still holds any "|" of the subject or message; Text passes it through PlainOutput.
QString LineOf(const Finding& finding)
{
    return LevelName(finding.level) + QStringLiteral(": ") + finding.subject +
           QStringLiteral(": ") + finding.message;
}

} // namespace

// The switch has no default, so a compiler can warn when a new code gets no name here. Count, or a
// value outside the enumeration, gives an empty view.
std::string_view CodeName(Code code)
{
    switch (code) {
    case Code::Ok:
        return "ok";
    case Code::Settings:
        return "settings";
    case Code::SettingsMissing:
        return "settings-missing";
    case Code::SettingsUnreadable:
        return "settings-unreadable";
    case Code::NoFolders:
        return "no-folders";
    case Code::DuplicateName:
        return "duplicate-name";
    case Code::Hung:
        return "hung";
    case Code::Missing:
        return "missing";
    case Code::NotAFolder:
        return "not-a-folder";
    case Code::Unreachable:
        return "unreachable";
    case Code::Unreadable:
        return "unreadable";
    case Code::NoLastUpdate:
        return "no-lastupdate";
    case Code::NothingCurrent:
        return "nothing-current";
    case Code::DamagedItems:
        return "damaged-items";
    case Code::OtherEntries:
        return "other-entries";
    case Code::ReadOnly:
        return "read-only";
    case Code::Clock:
        return "clock";
    case Code::NoConfiguration:
        return "no-configuration";
    case Code::NoLinks:
        return "no-links";
    case Code::NoBackColor:
        return "no-backcolor";
    case Code::BadBackColor:
        return "bad-backcolor";
    case Code::Count:
        break;
    }
    return {};
}

// Critical shares the final return with any value not listed, so an unexpected level reads as the
// gravest one.
QString LevelName(Level level)
{
    switch (level) {
    case Level::Ok:
        return QStringLiteral("ok");
    case Level::Note:
        return QStringLiteral("note");
    case Level::Unknown:
        return QStringLiteral("unknown");
    case Level::Warning:
        return QStringLiteral("warning");
    case Level::Critical:
        break;
    }
    return QStringLiteral("critical");
}

QString StateName(PluginState state)
{
    switch (state) {
    case PluginState::Ok:
        return QStringLiteral("OK");
    case PluginState::Warning:
        return QStringLiteral("WARNING");
    case PluginState::Critical:
        return QStringLiteral("CRITICAL");
    case PluginState::Unknown:
        break;
    }
    return QStringLiteral("UNKNOWN");
}

// Has the shape of FirstLine but needs no report: "no a|b" gives "VELTRUNE UNKNOWN - no a¦b".
QString UnknownLine(const QString& why)
{
    return PlainOutput(kService + QLatin1Char(' ') + StateName(PluginState::Unknown) +
                       QStringLiteral(" - ") + why);
}

// Anything finer than a millisecond is cut off. The offset is the one in force at that moment,
// daylight saving included, such as "+02:00".
QString IsoTime(std::chrono::system_clock::time_point when)
{
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
    // An offset spelt out, so that a reader elsewhere knows the moment.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// An empty `folderTimeout` is kept as such, and Json writes it as null.
void CheckReport::SetTimeLimit(double seconds, std::optional<int> folderTimeout)
{
    timeLimit_ = seconds;
    folderTimeout_ = folderTimeout;
}

// The numeric order of the Level values is the ranking, so reordering them changes the outcome.
// Without findings the result is Ok.
Level CheckReport::Worst() const
{
    Level worst = Level::Ok;
    for (const Finding& finding : findings_)
        worst = std::max(worst, finding.level);
    return worst;
}

// A note does not raise the state: a report of notes alone is still Ok.
PluginState CheckReport::State() const
{
    switch (Worst()) {
    case Level::Ok:
    case Level::Note:
        return PluginState::Ok;
    case Level::Unknown:
        return PluginState::Unknown;
    case Level::Warning:
        return PluginState::Warning;
    case Level::Critical:
        break;
    }
    return PluginState::Critical;
}

QString CheckReport::FirstLine() const
{
    const Level worst = Worst();
    QString summary = okSummary_;
    // A finding of the worst level exists here, since without one Worst would have returned Ok;
    // the search result can be dereferenced.
    if (worst > Level::Note) {
        // The first finding of the worst level, in the report's order (settings first).
        const auto first = std::find_if(findings_.begin(), findings_.end(),
                                        [worst](const Finding& f) { return f.level == worst; });
        summary = first->subject + QStringLiteral(": ") + first->message;
        // Counts all levels above Note, not just the worst: one critical, two warnings and a note
        // give 3, shown as "(and 2 more)".
        const auto others = std::count_if(findings_.begin(), findings_.end(),
                                          [](const Finding& f) { return f.level > Level::Note; });
        if (others > 1)
            summary += QStringLiteral(" (and %1 more)").arg(others - 1);
    }
    return PlainOutput(kService + QLatin1Char(' ') + StateName(State()) + QStringLiteral(" - ") +
                       summary);
}

QString CheckReport::Text() const
{
    QString text = FirstLine() + QLatin1Char('\n');
    for (const Finding& finding : findings_)
        text += PlainOutput(LineOf(finding)) + QLatin1Char('\n');
    return text;
}

// Findings keep their "|" here, as only the summary comes from FirstLine.
QByteArray CheckReport::Json() const
{
    QJsonArray findings;
    for (const Finding& finding : findings_) {
        findings.append(QJsonObject{
            {QStringLiteral("level"), LevelName(finding.level)},
            {QStringLiteral("code"), QString::fromUtf8(CodeName(finding.code))},
            {QStringLiteral("subject"), finding.subject},
            {QStringLiteral("path"), QString::fromStdString(finding.path)},
            {QStringLiteral("message"), finding.message},
        });
    }
    QJsonArray folders;
    for (const QJsonObject& folder : folders_)
        folders.append(folder);
    // The time limit is rounded to one decimal: 12.34 becomes 123.4, then 123, then 12.3.
    const QJsonObject document{
        {QStringLiteral("schemaVersion"), kJsonSchemaVersion},
        {QStringLiteral("program"), QStringLiteral("veltrune-check")},
        {QStringLiteral("version"), QLatin1String(kVersion)},
        {QStringLiteral("checkedAt"), IsoTime(checkedAt_)},
        {QStringLiteral("status"), StateName(State()).toLower()},
        {QStringLiteral("exitCode"), ExitCode()},
        {QStringLiteral("summary"), FirstLine()},
        {QStringLiteral("timeLimitSeconds"), std::round(timeLimit_ * 10) / 10},
        {QStringLiteral("folderTimeoutSeconds"),
         folderTimeout_ ? QJsonValue(*folderTimeout_) : QJsonValue()},
        {QStringLiteral("settingsFiles"), settingsFiles_},
        {QStringLiteral("folders"), folders},
        {QStringLiteral("configuration"), configuration_},
        {QStringLiteral("findings"), findings},
    };
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

} // namespace veltrune::check
