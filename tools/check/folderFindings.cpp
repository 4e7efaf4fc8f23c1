// The findings of one folder.
#include "tools/check/folderFindings.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <cmath>

namespace veltrune::check {

namespace {

using Presence = FolderInspection::Presence;

// Translates what an inspection saw into findings for the report and one JSON object for the
// folder. Both public functions ask Reachability whether there is anything to judge; if not, they
// add one finding and return with that state. Otherwise they add the folder's own fields and
// findings, then the write and clock findings common to both kinds. Every path ends in the local
// finish, which stores the state and hands the object over, so all other fields must be set before
// it.
constexpr int kNamesListed = 5;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// A few names, then how many more there are.
QString Names(const std::vector<std::string>& names)
{
    QStringList listed;
    for (std::size_t k = 0; k < names.size() && k < kNamesListed; ++k)
        listed << Q(names[k]);
    QString text = listed.join(QStringLiteral(", "));
    // Seven names give the first five followed by "and 2 more"; exactly five give no tail.
    if (names.size() > kNamesListed)
        text += QStringLiteral(" and %1 more").arg(names.size() - kNamesListed);
    return text;
}

QJsonArray Array(const std::vector<std::string>& names)
{
    QJsonArray array;
    for (const std::string& name : names)
        array.append(Q(name));
    return array;
}

// The state a monitor keys on, and the finding that says why it is not "ok"; none when the
// folder could be listed.
struct Trouble
{
    QString state;
    std::string code;
    QString message;
};

// The first test that fails decides: no answer, then presence, then whether the listing succeeded.
// The code and the state of a Trouble are the same word, one for the finding and one for the
// folder's JSON entry.
std::optional<Trouble> Reachability(const std::optional<FolderInspection>& inspection,
                                    const FindingContext& context)
{
    // Must stay first, because everything below dereferences the inspection.
    if (!inspection) {
        return Trouble{QStringLiteral("hung"), "hung",
                       QStringLiteral("no answer within %1 s: its server or the mount does not "
                                      "respond")
                           .arg(context.timeLimit)};
    }
    switch (inspection->presence) {
    case Presence::Missing:
        // For /srv/news/it where only /srv exists, the ancestor is /srv and the message names it,
        // which points to the part of the path that is wrong.
        return Trouble{QStringLiteral("missing"), "missing",
                       inspection->existingAncestor.empty()
                           ? QStringLiteral("does not exist")
                           : QStringLiteral("does not exist, though %1 does (a mistyped path "
                                            "in configServer.ini?)")
                                 .arg(Q(inspection->existingAncestor))};
    case Presence::NotAFolder:
        return Trouble{QStringLiteral("not-a-folder"), "not-a-folder",
                       QStringLiteral("is not a folder")};
    case Presence::Unreachable:
        return Trouble{QStringLiteral("unreachable"), "unreachable",
                       QStringLiteral("cannot be reached: %1").arg(Q(inspection->problem))};
    // Being present is not yet a verdict: a folder can exist and still refuse to be listed, which
    // is tested next.
    case Presence::Present:
        break;
    }
    if (!inspection->readable) {
        return Trouble{QStringLiteral("unreadable"), "unreadable",
                       QStringLiteral("cannot be read: %1").arg(Q(inspection->problem))};
    }
    return std::nullopt;
}

// What both kinds of folder report once they could be listed: who may write, and the clock.
void AddCommonFindings(CheckReport& report, const QString& subject, const std::string& path,
                       const FolderInspection& inspection, const FindingContext& context,
                       const QString& editorsNeed, QJsonObject& json)
{
    // Only a Note, so a folder that can be read but not written leaves both the JSON status and
    // the exit code as they were.
    if (!inspection.writable) {
        report.Add({Level::Note, "read-only", subject, path,
                    QStringLiteral("user %1 cannot write here (%2); editors need to, to %3")
                        .arg(Q(context.userName),
                             inspection.writeTested ? QStringLiteral("a test file was refused")
                                                    : QStringLiteral("by its rights"),
                             editorsNeed)});
    }
    // With a newest time of 1300, now at 1000 and a tolerance of 120, the offset is 300 and is
    // reported. A newest time of 1090 gives 90, which is within the tolerance, so there is no
    // finding.
    const std::optional<double> offset = ServerClockOffset(
        inspection.freshFileOffset, inspection.newestModified, context.now, context.clockTolerance);
    if (offset) {
        // The sign picks the wording and the size is rounded: -150.4 reads as about 150 s behind.
        // A negative offset can come only from a fresh file, so "behind" needs the write test.
        report.Add({Level::Warning, "clock", subject, path,
                    QStringLiteral("the server's clock is about %1 s %2 this desk's (%3)")
                        .arg(std::llround(std::abs(*offset)))
                        .arg(*offset > 0 ? QStringLiteral("ahead of") : QStringLiteral("behind"),
                             inspection.freshFileOffset
                                 ? QStringLiteral("the time of a file made just now")
                                 : QStringLiteral("its newest file is dated in the future"))});
    }
    json[QStringLiteral("readable")] = inspection.readable;
    json[QStringLiteral("writable")] = inspection.writable;
    // Null covers both a clock within tolerance and one that could not be judged, so a reader must
    // not take it for a measured 0.
    json[QStringLiteral("clockOffsetSeconds")] =
        offset ? QJsonValue(std::round(*offset)) : QJsonValue();
}

} // namespace

// One folder can give several findings: without lastupdate.txt, with expired items and a damaged
// file, it gets an error, a note and a warning.
void AddNewsFolderFindings(CheckReport& report, const NewsFolder& folder,
                           const std::optional<FolderInspection>& inspection,
                           const FindingContext& context)
{
    // Both strings go in through one arg call, so a folder named "A%2" keeps its "%2" instead of
    // having the path put there.
    const QString subject =
        QStringLiteral("news folder \"%1\" (%2)").arg(Q(folder.name), Q(folder.path));
    QJsonObject json{{QStringLiteral("name"), Q(folder.name)},
                     {QStringLiteral("path"), Q(folder.path)},
                     {QStringLiteral("answered"), inspection.has_value()}};
    // The report gets a copy of the object, so a field set after this call would not reach the
    // document.
    const auto finish = [&](const QString& state) {
        json[QStringLiteral("state")] = state;
        report.AddFolder(json);
    };
    if (const std::optional<Trouble> trouble = Reachability(inspection, context)) {
        report.Add(
            {Level::Error, trouble->code, subject, folder.path,
             trouble->message + QStringLiteral("; tickers show the news they copied before, marked "
                                               "offline")});
        // The entry now holds only name, path, answered and state; counts are left out rather than
        // given as 0. For a folder found missing in time, answered is still true.
        return finish(trouble->state);
    }
    // Reaching this line means that the inspection exists and the folder was listed, since
    // Reachability found no trouble.
    const FolderInspection& seen = *inspection;
    json[QStringLiteral("online")] = seen.tickersSeeOnline;
    json[QStringLiteral("items")] = seen.items;
    json[QStringLiteral("currentItems")] = seen.currentItems;
    json[QStringLiteral("newestItem")] =
        seen.newestFile.empty() ? QJsonValue()
                                : QJsonObject{{QStringLiteral("file"), Q(seen.newestFile)},
                                              {QStringLiteral("newsDate"), Q(seen.newestNewsDate)}};
    json[QStringLiteral("damagedItems")] = Array(seen.damagedItems);
    json[QStringLiteral("otherEntries")] = Array(seen.otherEntries);

    // Does not end the function: an offline folder still gets its item, write and clock findings,
    // and its state becomes "offline" at the end.
    if (!seen.tickersSeeOnline) {
        report.Add({Level::Error, "no-lastupdate", subject, folder.path,
                    QStringLiteral("holds no lastupdate.txt: tickers take it for offline and show "
                                   "only the news they copied before (the manager writes it at "
                                   "every save)")});
    } else {
        report.Add({Level::Ok, "ok", subject, folder.path,
                    seen.items == 0
                        ? QStringLiteral("no news items")
                        : QStringLiteral("%1 news items, %2 shown now, the newest saved %3 (%4)")
                              .arg(seen.items)
                              .arg(seen.currentItems)
                              .arg(Q(seen.newestNewsDate), Q(seen.newestFile))});
    }
    // Without the test for items, an empty folder would be told that its items have expired.
    if (seen.items > 0 && seen.currentItems == 0) {
        report.Add({Level::Note, "nothing-current", subject, folder.path,
                    QStringLiteral("no item is shown now: every one has expired or waits for its "
                                   "show time")});
    }
    // Damaged files are not counted in items, so a folder holding nothing else gets "no news
    // items" and this warning together.
    if (!seen.damagedItems.empty()) {
        report.Add({Level::Warning, "damaged-items", subject, folder.path,
                    QStringLiteral("item files that tickers and the manager skip: %1")
                        .arg(Names(seen.damagedItems))});
    }
    if (!seen.otherEntries.empty()) {
        report.Add({Level::Note, "other-entries", subject, folder.path,
                    QStringLiteral("entries that are not news items, which tickers leave "
                                   "alone: %1")
                        .arg(Names(seen.otherEntries))});
    }
    // Has to run before finish, because it adds the readable, writable and clock fields to the
    // same object.
    AddCommonFindings(report, subject, folder.path, seen, context, QStringLiteral("save news"),
                      json);
    finish(seen.tickersSeeOnline ? QStringLiteral("ok") : QStringLiteral("offline"));
}

void AddConfigurationFindings(CheckReport& report, const std::string& path,
                              const std::optional<FolderInspection>& inspection,
                              const FindingContext& context)
{
    const QString subject = QStringLiteral("configuration folder (%1)").arg(Q(path));
    QJsonObject json{{QStringLiteral("path"), Q(path)},
                     {QStringLiteral("answered"), inspection.has_value()}};
    const auto finish = [&](const QString& state) {
        json[QStringLiteral("state")] = state;
        report.SetConfiguration(json);
    };
    // Tested before Reachability: no inspection is made when no folder is configured, and the
    // missing result would otherwise be reported as a folder that hangs.
    if (path.empty()) {
        report.Add({Level::Warning,
                    "no-configuration",
                    QStringLiteral("configuration folder"),
                    {},
                    QStringLiteral("configServer.ini names none (configuration=): tickers have "
                                   "no links and use colour mode 0")});
        return finish(QStringLiteral("none"));
    }
    if (const std::optional<Trouble> trouble = Reachability(inspection, context)) {
        // Tickers start without it; their collections give it one time limit each.
        const bool hung = !inspection;
        // Only the hung case is an Error and leads to exit code 1. A missing configuration folder
        // gives a Warning, which alone leaves the exit code at 0.
        report.Add({hung ? Level::Error : Level::Warning, trouble->code, subject, path,
                    trouble->message +
                        (hung ? QStringLiteral("; tickers go without its links and colour mode "
                                               "until it answers")
                              : QStringLiteral("; tickers have no links and use colour mode "
                                               "0, and editors cannot change them"))});
        return finish(trouble->state);
    }
    const FolderInspection& seen = *inspection;
    json[QStringLiteral("linksFile")] = seen.hasLinksFile;
    json[QStringLiteral("links")] = seen.linkCount;
    json[QStringLiteral("backcolorFile")] = seen.hasBackColorFile;
    json[QStringLiteral("colourMode")] =
        seen.colourMode ? QJsonValue(*seen.colourMode) : QJsonValue();

    // Added for every folder that could be listed, even when a note or warning about its files
    // follows, so an "ok" line does not rule out others.
    report.Add({Level::Ok, "ok", subject, path,
                QStringLiteral("%1 links, colour mode %2")
                    .arg(seen.linkCount)
                    .arg(seen.colourMode ? QString::number(*seen.colourMode)
                                         : QStringLiteral("unreadable"))});
    if (!seen.hasLinksFile) {
        report.Add({Level::Note, "no-links", subject, path,
                    QStringLiteral("holds no links.ini: the Links menu stays empty until an "
                                   "editor opens the link list in the manager")});
    }
    // The missing file is tested first, so that an absent colour mode is blamed on the content
    // only when there is a file to blame.
    if (!seen.hasBackColorFile) {
        report.Add({Level::Note, "no-backcolor", subject, path,
                    QStringLiteral("holds no backcolor.ini: tickers use colour mode 0")});
    } else if (!seen.colourMode) {
        report.Add({Level::Warning, "bad-backcolor", subject, path,
                    QStringLiteral("backcolor.ini holds no whole number: tickers use colour "
                                   "mode 0")});
    }
    AddCommonFindings(report, subject, path, seen, context,
                      QStringLiteral("change the links or the colour mode"), json);
    // The state tells whether the folder could be reached and listed; it stays "ok" beside a
    // bad-backcolor warning, which shows only among the findings.
    finish(QStringLiteral("ok"));
}

} // namespace veltrune::check
