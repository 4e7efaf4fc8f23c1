// The command line of veltrune-post.
#include "tools/post/postRequest.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QRegularExpression>

namespace veltrune::post {

// Reads the options of a post into a request, or returns the message that says what is wrong.
// ParsePostArguments stops at the first problem and uses ParseWhen for both times, handing it the
// same `now`, so that relative times in one command line agree with each other. Spans and written
// dates both pass through QDateTime and back, and that way back is where invalid moments and years
// outside four digits are refused. The folder and the text are taken over unchecked for the caller
// to judge.
const ProgramUsage kPostUsage{
    "veltrune-post",
    "Writes one news item into a news folder named in configServer.ini, as the manager saves "
    "one.\nThe TEXT arguments, joined by blanks, are the message; without them (or with -) it "
    "is read\nfrom standard input.",
    "--folder NAME|PATH --priority 1..5 --expires WHEN [OPTION]... [TEXT]...",
    "Options:\n"
    "  -f, --folder NAME|PATH  the news folder: its display name or its path\n"
    "  -p, --priority 1..5     the priority; 1 blinks and beeps\n"
    "  -e, --expires WHEN      when tickers stop showing the item\n"
    "  -s, --show WHEN         when tickers start showing it (default: now)\n"
    "  -l, --link ADDRESS      the address \"Read More\" opens\n"
    "      --popup             also show it in the breaking news window\n"
    "\n"
    "WHEN is a local time: 2026-03-20 18:00 (seconds optional), 2026-03-20, now, or a span\n"
    "from now: +90m, +2h, +1d.\n"
    "\n"
    "Exit status:\n"
    "  0  the item was written and reads back\n"
    "  1  the news folder is missing or the item could not be written\n"
    "  2  bad input: an option, a value, the folder or the text is not acceptable\n"
    "  3  configServer.ini is missing\n"
    "\n"
    "Standard options:\n",
};

namespace {

QDateTime ToDateTime(const LocalDateTime& t)
{
    return QDateTime(QDate(t.year, t.month, t.day),
                     QTime(t.hour, t.minute, t.second, t.millisecond));
}

std::optional<LocalDateTime> FromDateTime(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // Both timestamp forms hold the year in four digits.
    if (!when.isValid() || d.year() < 1 || d.year() > 9999)
        return std::nullopt;
    return LocalDateTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
}

std::optional<LocalDateTime> Span(const QRegularExpressionMatch& match, const LocalDateTime& now)
{
    bool ok = false;
    // The count is 64 bits wide, which the hours need: 10,000,000 * 3600 is 36,000,000,000
    // seconds, more than an int holds.
    const qint64 count = match.captured(1).toLongLong(&ok);
    // A span past the last four-digit year is no moment either; the bound keeps the sums small.
    if (!ok || count > 10'000'000)
        return std::nullopt;
    const QDateTime from = ToDateTime(now);
    const QChar unit = match.captured(2).at(0);
    // Days are added on the calendar and keep the time of day, while hours and minutes are elapsed
    // time. From 12:00 on the day before clocks go forward an hour, "+1d" gives 12:00 and "+24h"
    // gives 13:00.
    if (unit == QLatin1Char('d'))
        return FromDateTime(from.addDays(count));
    return FromDateTime(from.addSecs(count * (unit == QLatin1Char('h') ? 3600 : 60)));
}

} // namespace

std::optional<LocalDateTime> ParseWhen(const QString& text, const LocalDateTime& now)
{
    const QString when = text.trimmed();
    if (when == QStringLiteral("now"))
        return now;
    // Group 1 is the count and group 2 the unit that Span reads. A sign and a unit are both
    // required, so "2h" and "+2" fall through to the date forms and fail there.
    static const QRegularExpression span(QStringLiteral("^\\+(\\d{1,9})([mhd])$"));
    if (const QRegularExpressionMatch match = span.match(when); match.hasMatch())
        return Span(match, now);

    // Splitting yields at least one part even for an empty text, so parts[0] exists. Two blanks
    // between date and time make three parts, which is refused.
    const QStringList parts = when.split(QRegularExpression(QStringLiteral("[ T]")));
    if (parts.size() > 2)
        return std::nullopt;
    const QDate date = QDate::fromString(parts[0], QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (parts.size() == 2) {
        // Midnight stands only for a date given alone. With a time part the value is made invalid
        // first, since the loop tries formats only until one fits: "18:00:30" fails "HH:mm", fits
        // "HH:mm:ss", and the last format is skipped.
        time = QTime();
        for (const char* format : {"HH:mm", "HH:mm:ss", "HH:mm:ss.zzz"}) {
            if (!time.isValid())
                time = QTime::fromString(parts[1], QLatin1String(format));
        }
        if (!time.isValid())
            return std::nullopt;
    }
    return FromDateTime(QDateTime(date, time));
}

ParsedRequest ParsePostArguments(const QStringList& arguments, const LocalDateTime& now)
{
    // Uses parse(), which reports an error to the caller, rather than process(), which would print
    // it and end the program itself.
    QCommandLineParser parser;
    const QCommandLineOption folder({"f", "folder"}, {}, "folder");
    const QCommandLineOption priority({"p", "priority"}, {}, "priority");
    const QCommandLineOption expires({"e", "expires"}, {}, "when");
    const QCommandLineOption show({"s", "show"}, {}, "when");
    const QCommandLineOption link({"l", "link"}, {}, "address");
    const QCommandLineOption popup("popup");
    parser.addOptions({folder, priority, expires, show, link, popup});
    // The parser expects the program's name first.
    if (!parser.parse(QStringList{QString()} + arguments))
        return {std::nullopt, parser.errorText()};

    PostRequest request;
    // The value is empty both when the option is absent and when it is given as "", so one test
    // covers both.
    request.folder = parser.value(folder).toStdString();
    if (request.folder.empty())
        return {std::nullopt, QStringLiteral("name the news folder with --folder NAME|PATH")};

    if (!parser.isSet(priority))
        return {std::nullopt, QStringLiteral("choose a priority with --priority 1..5")};
    // The flag tells a failed conversion from a number: "2.5" and "3x" clear it, and the message
    // then quotes what was typed.
    bool number = false;
    request.priority = parser.value(priority).toInt(&number);
    if (!number || request.priority < 1 || request.priority > 5) {
        return {std::nullopt,
                QStringLiteral("the priority must be a whole number from 1 to 5, not \"%1\"")
                    .arg(parser.value(priority))};
    }

    if (!parser.isSet(expires))
        return {std::nullopt, QStringLiteral("say when the item expires with --expires WHEN")};
    const auto readWhen =
        [&now](const QString& value,
               const char* what) -> std::pair<std::optional<LocalDateTime>, QString> {
        std::optional<LocalDateTime> when = ParseWhen(value, now);
        if (!when) {
            return {std::nullopt, QStringLiteral("the %1 time \"%2\" is not a local time such as "
                                                 "\"2026-03-20 18:00\", \"now\" or \"+2h\"")
                                      .arg(QLatin1String(what), value)};
        }
        return {when, {}};
    };
    const auto [expiry, expiryError] = readWhen(parser.value(expires), "expiry");
    if (!expiry)
        return {std::nullopt, expiryError};
    request.expiry = *expiry;
    // Starting now is the default, so without --show an expiry in the past is caught by the
    // comparison below.
    request.show = now;
    if (parser.isSet(show)) {
        const auto [showAt, showError] = readWhen(parser.value(show), "show");
        if (!showAt)
            return {std::nullopt, showError};
        request.show = *showAt;
    }
    // Both compact forms have 17 digits, so text order is time order.
    if (CompactTimestamp(request.expiry) < CompactTimestamp(request.show)) {
        // Only an expiry strictly earlier than the show time ends here; equal times pass, as with
        // "now" given for both.
        return {std::nullopt, QStringLiteral("the expiry %1 is before the show time %2")
                                  .arg(QString::fromStdString(LongTimestamp(request.expiry)),
                                       QString::fromStdString(LongTimestamp(request.show)))};
    }

    request.link = parser.value(link);
    request.popup = parser.isSet(popup);
    // A lone "-" or no words leaves the text unset, which sends the caller to standard input. A
    // "-" among other words is part of the message, and a single "" argument sets an empty text
    // rather than asking for input.
    const QStringList words = parser.positionalArguments();
    if (!words.isEmpty() && words != QStringList{QStringLiteral("-")})
        request.text = words.join(QLatin1Char(' '));
    return {std::move(request), {}};
}

} // namespace veltrune::post
