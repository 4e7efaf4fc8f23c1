// What one run of veltrune-post is asked to write, read from its command line.
#pragma once

#include "common/timestamp.h"
#include "platform/commandLine.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <string>

namespace veltrune::post {

// How the program ends; --help and the manual page list them.
enum ExitCode : int
{
    kPosted = 0,     // the item was written and reads back
    kNotWritten = 1, // the news folder is missing, or the item could not be written
    kBadInput = 2,   // a value on the command line or the text is not acceptable
    kNoSettings = 3, // configServer.ini is missing
    kNoAnswer = 4,   // the news folder's share did not answer within the time limit
};

extern const ProgramUsage kPostUsage;

struct PostRequest
{
    std::string folder; // a display name or a path, as given
    int priority = 0;   // 1 .. 5
    LocalDateTime show;
    LocalDateTime expiry;
    std::optional<QString> text; // none: the text comes from standard input
    QString link;
    bool popup = false;
    // Seconds the news folder's share may take; none: the ticker's folder_timeout.
    std::optional<int> timeoutSeconds;
    // Terminal colour sequences and other control characters are removed from the text and the
    // link, instead of refused.
    bool stripControl = false;
};

struct ParsedRequest
{
    std::optional<PostRequest> request;
    QString error; // what is wrong, when there is no request
};

// Reads the arguments that follow the program's name. Times given relative to now ("+2h")
// count from `now`.
ParsedRequest ParsePostArguments(const QStringList& arguments,
                                 std::chrono::system_clock::time_point now);

// A local date and time as a script writes it: "2027-03-20 18:00", with seconds and
// milliseconds optional ("18:00:30.250") and "T" allowed in place of the blank; a date alone
// ("2027-03-20", midnight); "now"; or a span from now: "+90m", "+2h", "+1d". Empty when the
// text is none of these or the moment has no four-digit year.
//
// A date and time is taken as the digits given, as the manager's pickers take them and the
// store holds them, even where the zone skips them (a spring-forward gap, or a midnight that a
// zone moves its clocks at). Minutes and hours count real time from `now`, so "+30m" is thirty
// minutes later in the autumn's repeated hour too; days count on the calendar (the same time
// of day, "+1d" tomorrow).
std::optional<LocalDateTime> ParseWhen(const QString& text,
                                       std::chrono::system_clock::time_point now);

// Where `text` holds a control character other than a line break (NUL, BEL, the ESC of a
// terminal colour sequence, a tab, DEL, C1 controls): "U+001B at character 5". Empty when none.
QString FirstControlCharacter(const QString& text);
// The text without terminal escape sequences (ESC [ ... m and the like), with a tab as a blank
// and without any other control character; line breaks stay.
QString WithoutControlCharacters(QString text);

} // namespace veltrune::post
