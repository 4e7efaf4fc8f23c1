// The command line of veltrune-post.
#include "tools/post/postRequest.h"

#include <QCommandLineParser>
#include <QDate>
#include <QTime>
#include <QRegularExpression>

namespace veltrune::post {

// Turns a run's arguments into either a checked request or one error sentence, without printing
// anything or asking any folder. ParsePostArguments stops at the first value that fails and passes
// each WHEN to ParseWhen with the same `now`, so the relative times of one run agree. ParseWhen
// hands spans to Span, and both finish in FourDigitYear. Parsing only records the stripControl
// choice and leaves text and link as typed; the two control character functions at the end work on
// whatever text they are given and share one test of what counts as a control character.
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
    "  -t, --timeout SECONDS   how long the news folder may take to answer (default: the\n"
    "                          ticker's folder_timeout, 10 unless the administrator set it)\n"
    "      --strip-control     remove terminal colour sequences and other control characters\n"
    "                          from the text instead of refusing it"
    "\n"
    "WHEN is a local time: 2099-12-31 18:00 (seconds optional), 2099-12-31, now, or a span\n"
    "from now: +90m, +2h (real time), +1d (the same time tomorrow).\n"
    "\n"
    "Exit status:\n"
    "  0  the item was written and reads back\n"
    "  1  the news folder is missing or the item could not be written\n"
    "  2  bad input: an option, a value, the folder or the text is not acceptable\n"
    "  3  configServer.ini is missing\n"
    "  4  the news folder did not answer within the time limit\n"
    "\n"
    "Standard options:\n",
};

namespace {

// Both timestamp forms hold the year in four digits.
std::optional<LocalDateTime> FourDigitYear(const LocalDateTime& t)
{
    // The comparison of expiry and show time in ParsePostArguments also relies on this: a fifth
    // year digit would break the equal length that makes text order time order.
    if (t.year < 1 || t.year > 9999)
        return std::nullopt;
    return t;
}

// Expects a match of the pattern in ParseWhen: group 1 the digits, group 2 exactly one of m, h or
// d, so at(0) has a character to read.
std::optional<LocalDateTime> Span(const QRegularExpressionMatch& match,
                                  std::chrono::system_clock::time_point now)
{
    bool ok = false;
    const qint64 count = match.captured(1).toLongLong(&ok);
    // A span past the last four-digit year is no moment either; the bound keeps the sums small.
    if (!ok || count > 10'000'000)
        return std::nullopt;
    const QChar unit = match.captured(2).at(0);
    if (unit == QLatin1Char('d')) {
        // Only the date moves and the clock fields stay: +1d at 2027-01-31 18:00:30 gives
        // 2027-02-01 18:00:30, even if a clock change makes that day 23 or 25 hours long.
        LocalDateTime later = ToLocalDateTime(now);
        const QDate date = QDate(later.year, later.month, later.day).addDays(count);
        if (!date.isValid())
            return std::nullopt;
        later.year = date.year();
        later.month = date.month();
        later.day = date.day();
        // Still needed after the bound on count: 10000000 days pass it but reach some 27,000 years
        // ahead.
        return FourDigitYear(later);
    }
    // Both branches meet in their common type, minutes, so +2h becomes 120 minutes. The sum is
    // made on the clock before the conversion to local time, which is what makes it real time.
    const auto span = unit == QLatin1Char('h') ? std::chrono::hours(count)
                                                : std::chrono::minutes(count);
    return FourDigitYear(ToLocalDateTime(now + span));
}

} // namespace

std::optional<LocalDateTime> ParseWhen(const QString& text,
                                       std::chrono::system_clock::time_point now)
{
    const QString when = text.trimmed();
    if (when == QStringLiteral("now"))
        return ToLocalDateTime(now);
    static const QRegularExpression span(QStringLiteral("^\\+(\\d{1,9})([mhd])$"));
    if (const QRegularExpressionMatch match = span.match(when); match.hasMatch())
        return Span(match, now);

    // Each single blank or T splits, so two blanks between date and time give three parts and are
    // refused. Empty text still gives one empty part, so parts[0] exists and fails as a date.
    const QStringList parts = when.split(QRegularExpression(QStringLiteral("[ T]")));
    if (parts.size() > 2)
        return std::nullopt;
    const QDate date = QDate::fromString(parts[0], QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (parts.size() == 2) {
        // A default QTime is invalid, unlike the midnight set above. Without this reset the loop
        // would see a valid time, try no format and read "18:00" as 00:00.
        time = QTime();
        // A format must fit the whole text: "18:00:30" fails the first, fits the second, and the
        // third is then not tried.
        for (const char* format : {"HH:mm", "HH:mm:ss", "HH:mm:ss.zzz"}) {
            if (!time.isValid())
                time = QTime::fromString(parts[1], QLatin1String(format));
        }
        if (!time.isValid())
            return std::nullopt;
    }
    // The digits as they are: no QDateTime, which would move a time the zone skips.
    return FourDigitYear({date.year(), date.month(), date.day(), time.hour(), time.minute(),
                          time.second(), time.msec()});
}

ParsedRequest ParsePostArguments(const QStringList& arguments,
                                 std::chrono::system_clock::time_point now)
{
    QCommandLineParser parser;
    // A value name makes an option take a value; those without one are plain switches. The
    // descriptions stay empty because the help text is kPostUsage, which must be changed along
    // with this list.
    const QCommandLineOption folder({"f", "folder"}, {}, "folder");
    const QCommandLineOption priority({"p", "priority"}, {}, "priority");
    const QCommandLineOption expires({"e", "expires"}, {}, "when");
    const QCommandLineOption show({"s", "show"}, {}, "when");
    const QCommandLineOption link({"l", "link"}, {}, "address");
    const QCommandLineOption popup("popup");
    const QCommandLineOption timeout({"t", "timeout"}, {}, "seconds");
    const QCommandLineOption stripControl("strip-control");
    parser.addOptions({folder, priority, expires, show, link, popup, timeout, stripControl});
    // The parser expects the program's name first.
    if (!parser.parse(QStringList{QString()} + arguments))
        return {std::nullopt, parser.errorText()};

    PostRequest request;
    // A missing option and an empty value both arrive as an empty string, so one check covers
    // both. Whether the folder is configured is not checked here.
    request.folder = parser.value(folder).toStdString();
    if (request.folder.empty())
        return {std::nullopt, QStringLiteral("name the news folder with --folder NAME|PATH")};

    if (!parser.isSet(priority))
        return {std::nullopt, QStringLiteral("choose a priority with --priority 1..5")};
    bool number = false;
    // toInt clears `number` for text such as "3x" or a value too large for an int.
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
                                                 "\"2099-12-31 18:00\", \"now\" or \"+2h\"")
                                      .arg(QLatin1String(what), value)};
        }
        return {when, {}};
    };
    const auto [expiry, expiryError] = readWhen(parser.value(expires), "expiry");
    if (!expiry)
        return {std::nullopt, expiryError};
    request.expiry = *expiry;
    // With no --show, an expiry already past is refused by the comparison below. Equal times pass,
    // so "--expires now" is accepted.
    request.show = ToLocalDateTime(now);
    if (parser.isSet(show)) {
        const auto [showAt, showError] = readWhen(parser.value(show), "show");
        if (!showAt)
            return {std::nullopt, showError};
        request.show = *showAt;
    }
    // Both compact forms have 17 digits, so text order is time order.
    if (CompactTimestamp(request.expiry) < CompactTimestamp(request.show)) {
        return {std::nullopt, QStringLiteral("the expiry %1 is before the show time %2")
                                  .arg(QString::fromStdString(LongTimestamp(request.expiry)),
                                       QString::fromStdString(LongTimestamp(request.show)))};
    }

    if (parser.isSet(timeout)) {
        const int seconds = parser.value(timeout).toInt(&number);
        if (!number || seconds < 1) {
            return {std::nullopt,
                    QStringLiteral("the time limit must be a whole number of seconds, 1 or more, "
                                   "not \"%1\"")
                        .arg(parser.value(timeout))};
        }
        request.timeoutSeconds = seconds;
    }
    request.stripControl = parser.isSet(stripControl);
    request.link = parser.value(link);
    request.popup = parser.isSet(popup);
    // Only a lone "-" means standard input; next to other words it is part of the message. An
    // empty argument counts as a word, so it gives an empty text rather than a read from standard
    // input.
    const QStringList words = parser.positionalArguments();
    if (!words.isEmpty() && words != QStringList{QStringLiteral("-")})
        request.text = words.join(QLatin1Char(' '));
    return {std::move(request), {}};
}

namespace {

bool IsLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool IsControl(QChar c)
{
    return c.category() == QChar::Other_Control && !IsLineBreak(c);
}

} // namespace

QString FirstControlCharacter(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsControl(text[i])) {
            const QString code =
                QString::number(text[i].unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
            // The position counts UTF-16 units from 1, so an emoji earlier in the text counts as
            // two.
            return QStringLiteral("U+%1 at character %2").arg(code).arg(i + 1);
        }
    }
    return {};
}

QString WithoutControlCharacters(QString text)
{
    // ECMA-48: a control sequence is ESC [ (or the C1 CSI), parameter and intermediate bytes,
    // and one final byte from @ to ~; other escape sequences are ESC, intermediate bytes and
    // one final byte (ESC ( B).
    static const QRegularExpression sequences(QStringLiteral(
        "(?:\\x1B\\[|\\x{9B})[\\x30-\\x3F]*[\\x20-\\x2F]*[\\x40-\\x7E]?|\\x1B[\\x20-\\x2F]*[\\x30-\\x7E]?"));
    // Whole sequences go first, while their ESC still marks them: ESC [31mRed becomes "Red", but
    // with the ESC removed earlier "[31m" would stay in the text. The final byte is optional, so a
    // sequence cut off at the end goes too.
    text.remove(sequences);
    // A tab is itself a control character, so it must become a blank before the removal below, or
    // the words on either side would run together.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.removeIf(IsControl);
    return text;
}

} // namespace veltrune::post
