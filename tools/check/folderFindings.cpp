// The findings of one folder.
#include "tools/check/folderFindings.h"

#include "common/timestamp.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <cmath>

namespace veltrune::check {

namespace {

using Presence = FolderInspection::Presence;

// Limits the names in a finding's message only; the JSON document gets the full list through
// Array.
constexpr int kNamesListed = 5;

// Reads the bytes as UTF-8. File names on disk can hold other bytes, which turn into replacement
// characters, so the result is for showing and not for opening the file again.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// A few names, then how many more there are.
QString Names(const std::vector<std::string>& names)
{
    // With seven names the loop stops after five and the tail reads "and 2 more"; with exactly
    // five there is no tail. An empty list gives an empty text, so callers test for that before
    // they add a finding.
    QStringList listed;
    for (std::size_t k = 0; k < names.size() && k < kNamesListed; ++k)
        listed << Q(names[k]);
    QString text = listed.join(QStringLiteral(", "));
    if (names.size() > kNamesListed)
        text += QStringLiteral(" and %1 more").arg(names.size() - kNamesListed);
    return text;
}

// Keeps the order and the full length. An empty list becomes [], which a reader of the JSON can
// tell from the null that stands there when the folder could not be listed.
QJsonArray Array(const std::vector<std::string>& names)
{
    QJsonArray array;
    for (const std::string& name : names)
        array.append(Q(name));
    return array;
}

// The finding that says why a folder could not be listed, and the state a monitor keys on
// (the code's name); none when it could be listed.
struct Trouble
{
    Code code;
    QString message;
};

// Goes from the outside in: no answer, not there, not listable. Callers choose the level and add
// what the trouble means for tickers. An empty result also promises that the inspection exists and
// is readable, and both callers dereference it on the strength of that.
std::optional<Trouble> Reachability(const std::optional<FolderInspection>& inspection,
                                    const FindingContext& context)
{
    if (!inspection) {
        // When --timeout cut the wait short, both times are told, since a ticker might still get
        // its answer: 3 and 10 give "the 3 s of --timeout (tickers wait 10 s)". Otherwise the two
        // waits do not differ in that way and folder_timeout alone is named.
        const QString within = context.checkTimeout
                                   ? QStringLiteral("the %1 s of --timeout (tickers wait %2 s)")
                                         .arg(*context.checkTimeout)
                                         .arg(context.folderTimeout)
                                   : QStringLiteral("%1 s").arg(context.folderTimeout);
        return Trouble{Code::Hung,
                       QStringLiteral("no answer within %1: its server or the mount does not "
                                      "respond")
                           .arg(within)};
    }
    switch (inspection->presence) {
    case Presence::Missing:
        // For a missing /srv/news/it with /srv/news in place, the message names /srv/news, so the
        // reader sees which part of the path is wrong.
        return Trouble{Code::Missing,
                       inspection->existingAncestor.empty()
                           ? QStringLiteral("does not exist")
                           : QStringLiteral("does not exist, though %1 does (a mistyped path "
                                            "in configServer.ini?)")
                                 .arg(Q(inspection->existingAncestor))};
    // Also the answer when a part of the path above the last one is a file: LookUp turns ENOTDIR
    // into this presence.
    case Presence::NotAFolder:
        return Trouble{Code::NotAFolder, QStringLiteral("is not a folder")};
    case Presence::Unreachable:
        return Trouble{Code::Unreachable,
                       QStringLiteral("cannot be reached: %1").arg(Q(inspection->problem))};
    case Presence::Present:
        break;
    }
    // A folder can be present and still refuse to be opened or listed; `problem` then holds the
    // error of that step, not of the lookup.
    if (!inspection->readable) {
        return Trouble{Code::Unreadable,
                       QStringLiteral("cannot be read: %1").arg(Q(inspection->problem))};
    }
    return std::nullopt;
}

QString StateOf(Code code)
{
    return QString::fromUtf8(CodeName(code));
}

// The keys both kinds of folder have, whatever their state; what is not known is null.
QJsonObject CommonJson(const std::string& path, const std::optional<FolderInspection>& inspection)
{
    // False as well when there is no inspection, which is what lets the "writable" line below
    // dereference it. "readable" itself has three values: null without an answer, false when
    // listing failed, true otherwise.
    const bool readable = inspection && inspection->readable;
    return QJsonObject{
        {QStringLiteral("path"), Q(path)},
        {QStringLiteral("answered"), inspection.has_value()},
        {QStringLiteral("readable"), inspection ? QJsonValue(readable) : QJsonValue()},
        {QStringLiteral("writable"), readable ? QJsonValue(inspection->writable) : QJsonValue()},
        {QStringLiteral("writeTested"), inspection && inspection->writeTested},
        {QStringLiteral("clockOffsetSeconds"), QJsonValue()},
    };
}

// What both kinds of folder report once they could be listed: who may write, and the clock.
void AddCommonFindings(CheckReport& report, const QString& subject, const std::string& path,
                       const FolderInspection& inspection, const FindingContext& context,
                       const QString& editorsNeed, QJsonObject& json)
{
    // Only a note, because reading is all a ticker needs. The text says whether a real test file
    // was refused or the access rights alone gave the answer, as the latter is weaker evidence on
    // a share.
    if (!inspection.writable) {
        report.Add({Level::Note, Code::ReadOnly, subject, path,
                    QStringLiteral("user %1 cannot write here (%2: %3); editors need to, to %4")
                        .arg(Q(context.userName),
                             inspection.writeTested ? QStringLiteral("a test file was refused")
                                                    : QStringLiteral("by its rights"),
                             Q(inspection.writeProblem), editorsNeed)});
    }
    // The time of a fresh test file decides when there is one, and can show a clock that is ahead
    // or behind. Without it, only a newest time in the future counts. An offset within the
    // tolerance comes back empty, so "clockOffsetSeconds" stays null rather than showing a small
    // number.
    const std::optional<double> offset = ServerClockOffset(
        inspection.freshFileOffset, inspection.newestModified, context.now, context.clockTolerance);
    if (offset) {
        // The message carries the direction in words and the JSON in the sign: an offset of -300.4
        // reads "about 300 s behind" here and is stored as -300.
        report.Add({Level::Warning, Code::Clock, subject, path,
                    QStringLiteral("the server's clock is about %1 s %2 this desk's (%3)")
                        .arg(std::llround(std::abs(*offset)))
                        .arg(*offset > 0 ? QStringLiteral("ahead of") : QStringLiteral("behind"),
                             inspection.freshFileOffset
                                 ? QStringLiteral("the time of a file made just now")
                                 : QStringLiteral("its newest file is dated in the future"))});
        json[QStringLiteral("clockOffsetSeconds")] = std::round(*offset);
    }
}

// The newest item: its file, when it was saved (ISO 8601) and how long ago, in seconds.
QJsonValue NewestItem(const FolderInspection& seen, const FindingContext& context)
{
    // No usable item was found, so the whole entry is null instead of an object with empty fields.
    if (seen.newestFile.empty())
        return {};
    QJsonObject newest{{QStringLiteral("file"), Q(seen.newestFile)},
                       {QStringLiteral("savedAt"), QJsonValue()},
                       {QStringLiteral("ageSeconds"), QJsonValue()}};
    // If the date does not parse as a long timestamp, the file is still named and the two time
    // fields stay null.
    if (const std::optional<LocalDateTime> saved = ParseLongTimestamp(seen.newestNewsDate)) {
        const auto moment = FromLocalDateTime(*saved);
        newest[QStringLiteral("savedAt")] = IsoTime(moment);
        // Measured from checkedAt, not from context.now, so that the age follows the clock that
        // decides which items are current. An item dated 30 seconds after that moment gives -30.
        newest[QStringLiteral("ageSeconds")] = static_cast<qint64>(
            std::llround(std::chrono::duration<double>(context.checkedAt - moment).count()));
    }
    return newest;
}

// "2026-03-12 08:00:00" of a long timestamp, or the text as it is when it is not one.
QString Readable(const std::string& newsDate)
{
    const std::optional<LocalDateTime> t = ParseLongTimestamp(newsDate);
    if (!t)
        return Q(newsDate);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t->year, t->month, t->day, t->hour,
                             t->minute, t->second);
}

} // namespace

void AddNewsFolderFindings(CheckReport& report, const NewsFolder& folder,
                           const std::optional<FolderInspection>& inspection,
                           const FindingContext& context)
{
    // Name and path go in with one arg call: chained calls would take a "%2" inside a folder's
    // name for a placeholder.
    const QString subject =
        QStringLiteral("news folder \"%1\" (%2)").arg(Q(folder.name), Q(folder.path));
    QJsonObject json = CommonJson(folder.path, inspection);
    json[QStringLiteral("name")] = Q(folder.name);
    // Set to null up front so that a folder that could not be listed has the same keys as one that
    // could.
    for (const char* key :
         {"online", "items", "currentItems", "newestItem", "damagedItems", "otherEntries"})
        json[QLatin1String(key)] = QJsonValue();
    // Hands over a copy of `json` as it stands at the call, so it has to come last on each way
    // out; a key set afterwards would not reach the report.
    const auto finish = [&](const QString& state) {
        json[QStringLiteral("state")] = state;
        report.AddFolder(json);
    };
    if (const std::optional<Trouble> trouble = Reachability(inspection, context)) {
        report.Add(
            {Level::Critical, trouble->code, subject, folder.path,
             trouble->message + QStringLiteral("; tickers show the news they copied before, marked "
                                               "offline")});
        return finish(StateOf(trouble->code));
    }
    const FolderInspection& seen = *inspection;
    json[QStringLiteral("online")] = seen.tickersSeeOnline;
    json[QStringLiteral("items")] = seen.items;
    json[QStringLiteral("currentItems")] = seen.currentItems;
    json[QStringLiteral("newestItem")] = NewestItem(seen, context);
    json[QStringLiteral("damagedItems")] = Array(seen.damagedItems);
    json[QStringLiteral("otherEntries")] = Array(seen.otherEntries);

    // An offline folder gets this in place of the Ok finding, but the checks below still run, so
    // its damaged items and clock are reported too.
    if (!seen.tickersSeeOnline) {
        report.Add({Level::Critical, Code::NoLastUpdate, subject, folder.path,
                    QStringLiteral("holds no lastupdate.txt: tickers take it for offline and show "
                                   "only the news they copied before (the manager writes it at "
                                   "every save)")});
    } else {
        // The count leaves out damaged files: a folder with nothing but two damaged ones reads "no
        // news items" here and gets the warning below as well.
        report.Add({Level::Ok, Code::Ok, subject, folder.path,
                    seen.items == 0
                        ? QStringLiteral("no news items")
                        : QStringLiteral("%1 news items, %2 shown now, the newest saved %3 (%4)")
                              .arg(seen.items)
                              .arg(seen.currentItems)
                              .arg(Readable(seen.newestNewsDate), Q(seen.newestFile))});
    }
    // The test for items keeps an empty folder from being reported twice; the finding above has
    // already said that it holds none.
    if (seen.items > 0 && seen.currentItems == 0) {
        report.Add({Level::Note, Code::NothingCurrent, subject, folder.path,
                    QStringLiteral("no item is shown now: every one has expired or waits for its "
                                   "show time")});
    }
    // Each entry already carries its reason in brackets, put there by the inspection.
    if (!seen.damagedItems.empty()) {
        report.Add({Level::Warning, Code::DamagedItems, subject, folder.path,
                    QStringLiteral("item files that tickers and the manager skip: %1")
                        .arg(Names(seen.damagedItems))});
    }
    if (!seen.otherEntries.empty()) {
        report.Add({Level::Note, Code::OtherEntries, subject, folder.path,
                    QStringLiteral("entries that are not news items, which tickers leave "
                                   "alone: %1")
                        .arg(Names(seen.otherEntries))});
    }
    AddCommonFindings(report, subject, folder.path, seen, context, QStringLiteral("save news"),
                      json);
    // Depends on lastupdate.txt alone: damaged items or a wrong clock add warnings, yet the
    // folder's state remains "ok".
    finish(seen.tickersSeeOnline ? QStringLiteral("ok") : QStringLiteral("offline"));
}

void AddConfigurationFindings(CheckReport& report, const std::string& path,
                              const std::optional<FolderInspection>& inspection,
                              const FindingContext& context)
{
    const QString subject = QStringLiteral("configuration folder (%1)").arg(Q(path));
    QJsonObject json = CommonJson(path, inspection);
    for (const char* key : {"linksFile", "links", "backcolorFile", "colourMode"})
        json[QLatin1String(key)] = QJsonValue();
    const auto finish = [&](const QString& state) {
        json[QStringLiteral("state")] = state;
        report.SetConfiguration(json);
    };
    // Has to come before Reachability, which would take the absent inspection of an unconfigured
    // folder for a hung server.
    if (path.empty()) {
        json[QStringLiteral("answered")] = false;
        report.Add({Level::Warning,
                    Code::NoConfiguration,
                    QStringLiteral("configuration folder"),
                    {},
                    QStringLiteral("configServer.ini names none (configuration=): tickers have "
                                   "no links and use colour mode 0")});
        return finish(QStringLiteral("none"));
    }
    // Tickers start and show news without it: whatever keeps it away is a warning.
    if (const std::optional<Trouble> trouble = Reachability(inspection, context)) {
        // The two endings differ because tickers do: a folder that answers with an error leaves
        // them without links, while one that does not answer lets them keep what they read before.
        report.Add({Level::Warning, trouble->code, subject, path,
                    trouble->message +
                        (inspection ? QStringLiteral("; tickers have no links and use colour mode "
                                                     "0, and editors cannot change them")
                                    : QStringLiteral("; tickers go on with the links and colour "
                                                     "mode they read before (none, for a ticker "
                                                     "that starts now) until it answers"))});
        return finish(StateOf(trouble->code));
    }
    const FolderInspection& seen = *inspection;
    json[QStringLiteral("linksFile")] = seen.hasLinksFile;
    json[QStringLiteral("links")] = seen.linkCount;
    json[QStringLiteral("backcolorFile")] = seen.hasBackColorFile;
    json[QStringLiteral("colourMode")] =
        seen.colourMode ? QJsonValue(*seen.colourMode) : QJsonValue();

    // Added even when a file is missing or unreadable; the findings after it say what is wrong.
    report.Add({Level::Ok, Code::Ok, subject, path,
                QStringLiteral("%1 links, colour mode %2")
                    .arg(seen.linkCount)
                    .arg(seen.colourMode ? QString::number(*seen.colourMode)
                                         : QStringLiteral("unreadable"))});
    if (!seen.hasLinksFile) {
        report.Add({Level::Note, Code::NoLinks, subject, path,
                    QStringLiteral("holds no links.ini: the Links menu stays empty until an "
                                   "editor opens the link list in the manager")});
    }
    // A missing file is a note and a present one without a number a warning, though tickers use
    // mode 0 in both cases. The order matters: the mode is judged only once the file is known to
    // be there.
    if (!seen.hasBackColorFile) {
        report.Add({Level::Note, Code::NoBackColor, subject, path,
                    QStringLiteral("holds no backcolor.ini: tickers use colour mode 0")});
    } else if (!seen.colourMode) {
        report.Add({Level::Warning, Code::BadBackColor, subject, path,
                    QStringLiteral("backcolor.ini holds no whole number: tickers use colour "
                                   "mode 0")});
    }
    // Writes the clock offset into `json`, so it must run before finish passes the object on.
    AddCommonFindings(report, subject, path, seen, context,
                      QStringLiteral("change the links or the colour mode"), json);
    finish(QStringLiteral("ok"));
}

} // namespace veltrune::check
