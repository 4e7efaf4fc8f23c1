// Posting one news item from a script.
#include "tools/post/newsPoster.h"

#include "common/changeJournal.h"
#include "common/numbers.h"
#include "common/serverConfig.h"
#include "common/shareJobs.h"
#include "manager/newsWriter.h"
#include "platform/systemPaths.h"
#include "platform/textCodec.h"
#include "tools/post/postRequest.h"

#include <algorithm>
#include <istream>
#include <iterator>
#include <ostream>
#include <sys/stat.h>
#include <system_error>

namespace veltrune::post {

// Turns a script's arguments, and standard input when they hold no text, into one item file in a
// configured news folder. RunPost validates the text, settings, folder, stored size and expiry
// before it writes, so a refusal up to that point leaves the folder unchanged. ChooseNewsFolder
// and the write itself touch the share on other threads under a time limit; when that runs out,
// the exit code is kNoAnswer and the caller may be told that a thread still waits. Only the path
// of a posted item goes to `output`, while failures and warnings go to the log.
Q_LOGGING_CATEGORY(lcPost, "veltrune.post", QtInfoMsg)

namespace {

namespace fs = std::filesystem;

// For messages only: bytes that are not UTF-8 are replaced, so the result must not be turned back
// into a path.
QString Text(const std::string& bytes)
{
    return QString::fromStdString(bytes);
}

QString Describe(const NewsFolder& folder)
{
    return QStringLiteral("\"%1\" (%2)").arg(Text(folder.name), Text(folder.path));
}

// A path as written, without "." and ".." steps or a trailing slash: no request to any share.
fs::path Normal(const std::string& path)
{
    fs::path p = fs::path(path).lexically_normal();
    // A trailing slash leaves a path without a file name, and parent_path() removes it:
    // "/srv/news/x/.." becomes "/srv/news/" and then "/srv/news". The root stays, as it has
    // nothing above it to fall back to.
    return p.has_filename() || p == p.root_path() ? p : p.parent_path();
}

// What tells one folder from another, whatever path names it.
struct Identity
{
    // Both numbers are needed, since an inode number is unique only within its device.
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
};

std::optional<Identity> IdentityOf(const std::string& path)
{
    struct stat status
    {
    };
    // stat() follows symbolic links, so a link to a folder gives the identity of the folder
    // itself. A missing path, a failed lookup and a plain file all give no identity.
    if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return Identity{status.st_dev, status.st_ino};
}

// The bytes a field is stored as, or the message that refuses it.
std::optional<std::string> StoredBytes(const QString& field, const QString& text, QString& error)
{
    // `error` is written only when a value is refused.
    const std::optional<std::string> bytes = BytesToStore(text);
    if (!bytes) {
        error = CannotStoreMessage(field, text);
        return std::nullopt;
    }
    // Counts the encoded bytes, not characters, since a character may take more than one. Exactly
    // kMaxTextBytes still passes.
    if (bytes->size() > kMaxTextBytes) {
        error = QStringLiteral("the %1 is %2 bytes long; a news item holds at most %3, and "
                               "tickers and the manager would read it cut short")
                    .arg(field.toLower())
                    .arg(bytes->size())
                    .arg(kMaxTextBytes);
        return std::nullopt;
    }
    return bytes;
}

// Logs the message and hands the code back, so that a caller can refuse in a single return
// statement.
int Fail(int code, const QString& message)
{
    qCCritical(lcPost).noquote() << message;
    return code;
}

} // namespace

// Tries the display name, then the path as written, then the folder's identity, each step only
// when the ones before found nothing. A name therefore wins over a path, and the share is asked
// only in the last step.
FolderChoice ChooseNewsFolder(const std::vector<NewsFolder>& configured, const std::string& given,
                              std::chrono::milliseconds limit)
{
    std::vector<const NewsFolder*> named;
    for (const NewsFolder& folder : configured) {
        if (folder.name == given)
            named.push_back(&folder);
    }
    // A path as configured matches without a request, so that a folder that cannot be reached
    // still matches its own path; any other path of a folder matches by the folder itself.
    for (const NewsFolder& folder : configured) {
        // The test for an empty list also ends the search at the first match, so two entries with
        // the same path do not count as ambiguous here. Equal names, collected above, do.
        if (named.empty() && Normal(folder.path) == Normal(given))
            named.push_back(&folder);
    }
    if (named.empty() && !given.empty()) {
        // Every folder is asked at once, each under the one limit; a folder that does not
        // answer in time is not the one given (unless the given path itself does not answer).
        using Answer = std::optional<Identity>;
        ShareJobs<Answer> jobs;
        // One deadline for all the waits below, so their number does not lengthen the run.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        const auto givenTicket = jobs.Start("", [given] { return IdentityOf(given); });
        std::vector<ShareJobs<Answer>::Ticket> tickets;
        for (std::size_t j = 0; j < configured.size(); ++j) {
            const std::string path = configured[j].path;
            tickets.push_back(jobs.Start(std::to_string(j), [path] { return IdentityOf(path); }));
        }
        // Two levels of optional: the outer one is empty when the time ran out, the inner one when
        // the path answered but is no folder.
        const std::optional<Answer> wanted = ShareJobs<Answer>::Wait(givenTicket, deadline);
        if (!wanted) {
            return {std::nullopt,
                    QStringLiteral("%1 does not answer within %2 s")
                        .arg(Text(given))
                        .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count()),
                    true};
        }
        // When the given path is no folder, the loop does not run and the list of known folders is
        // reported below. A configured path without an identity cannot match, because `*wanted`
        // holds a value here.
        for (std::size_t j = 0; *wanted && j < configured.size(); ++j) {
            const std::optional<Answer> found = ShareJobs<Answer>::Wait(tickets[j], deadline);
            if (found && *found == *wanted)
                named.push_back(&configured[j]);
        }
    }
    // The folder is copied into the result, since `named` points into the caller's list and
    // RunPost passes a temporary one.
    if (named.size() == 1)
        return {*named.front(), {}};
    if (named.size() > 1) {
        QStringList both;
        for (const NewsFolder* folder : named)
            both << Describe(*folder);
        return {std::nullopt,
                QStringLiteral("\"%1\" names more than one news folder: %2; name one by its path")
                    .arg(Text(given), both.join(QStringLiteral(", ")))};
    }
    QStringList known;
    for (const NewsFolder& folder : configured)
        known << Describe(folder);
    return {std::nullopt,
            QStringLiteral("no news folder is named \"%1\" or lies there; "
                           "configServer.ini names %2")
                .arg(Text(given),
                     known.isEmpty() ? QStringLiteral("none") : known.join(QStringLiteral(", ")))};
}

// The user's own settings file is not among the layers, so the limit does not depend on who posts.
std::chrono::seconds FolderTimeLimit(const fs::path& programFolder, const fs::path& adminFolder)
{
    // As the ticker reads folder_timeout: shipped, then the administrator's, then mandatory.
    IniLayers layers;
    for (const fs::path& folder : {programFolder, adminFolder, adminFolder / "mandatory"})
        layers.Add(folder / "configTicker.ini");
    const std::optional<std::int32_t> seconds =
        ParseWholeNumber(layers.Value("settings", "folder_timeout"));
    // A missing value or one that is no whole number gives the default, and anything below 1 is
    // raised to 1: "0" gives 1 s.
    return std::chrono::seconds(seconds ? std::max(*seconds, 1) : kDefaultFolderTimeout);
}

QString OneLine(QString text)
{
    // Trailing breaks are removed first, so that the newline echo adds does not become a space at
    // the end.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    // Pairs go before single characters, otherwise "\r\n" would give two spaces. "a\r\nb\n"
    // becomes "a b", while an empty line between two others still leaves two spaces.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

// Each refusal returns through Fail with its own exit code. `abandonedWork` may be null and is set
// to true only when a folder did not answer in time.
int RunPost(const QStringList& arguments, const fs::path& programFolder, std::istream& input,
            std::ostream& output, bool* abandonedWork)
{
    const ParsedRequest parsed = ParsePostArguments(arguments, CurrentClock().instant());
    if (!parsed.request)
        return Fail(kBadInput, parsed.error + QStringLiteral(" (see veltrune-post --help)"));
    const PostRequest& request = *parsed.request;

    QString text;
    // Text given as an argument wins, and standard input is then not read at all.
    if (request.text) {
        text = *request.text;
    } else {
        const std::string bytes{std::istreambuf_iterator<char>(input), {}};
        // Checked before the conversion, which would silently replace bad bytes and post an
        // altered text.
        if (!IsValidUtf8(bytes))
            return Fail(kBadInput, QStringLiteral("the text on standard input is not UTF-8"));
        text = QString::fromStdString(bytes);
    }
    text = OneLine(text);
    QString link = OneLine(request.link);
    // Comes after OneLine, so that "a\nb" has already become "a b" and does not shrink to "ab",
    // and before the test below, which would refuse what is removed here.
    if (request.stripControl) {
        text = WithoutControlCharacters(text);
        link = WithoutControlCharacters(link);
    }
    for (const auto& [field, value] : {std::pair{QStringLiteral("message"), text},
                                       std::pair{QStringLiteral("link"), link}}) {
        if (const QString control = FirstControlCharacter(value); !control.isEmpty()) {
            return Fail(kBadInput, QStringLiteral("the %1 holds a control character, %2: give "
                                                  "--strip-control to have such characters "
                                                  "removed")
                                       .arg(field, control));
        }
    }
    // Tested last, so a text made only of line breaks or of stripped characters is refused too.
    if (text.isEmpty())
        return Fail(kBadInput, QStringLiteral("the message is empty"));

    // The manager's configServer.ini (the administrator's over the shipped one), and the code
    // page it writes typed text in.
    const IniLayers serverIni = ReadServerConfig(programFolder, GetAdminSettingsFolder());
    // One of the files is enough; only when none could be read does the run end here.
    if (!serverIni.AnyRead()) {
        QStringList places;
        for (const LayerFile& looked : serverIni.Files())
            places << Text(looked.file.string());
        return Fail(kNoSettings, QStringLiteral("cannot find %1").arg(places.join(" or ")));
    }
    const TextSettingsRead textSettings = ReadTextSettings(serverIni);
    // Must come before StoredBytes: BytesToStore is given only the text, so the code page has to
    // be in place by then.
    SetTextSettings(textSettings.settings);
    if (!textSettings.problem.isEmpty())
        qCWarning(lcPost).noquote() << textSettings.problem;

    // A limit given with the request replaces folder_timeout. It applies to the choice of the
    // folder and again, in full, to the write.
    const std::chrono::seconds limit =
        request.timeoutSeconds ? std::chrono::seconds(*request.timeoutSeconds)
                               : FolderTimeLimit(programFolder, GetAdminSettingsFolder());
    const FolderChoice choice =
        ChooseNewsFolder(TickerFolderList(serverIni), request.folder, limit);
    if (!choice.folder) {
        if (choice.noAnswer && abandonedWork)
            *abandonedWork = true;
        return Fail(choice.noAnswer ? kNoAnswer : kBadInput, choice.error);
    }
    const NewsFolder& folder = *choice.folder;

    QString refused;
    const std::optional<std::string> message =
        StoredBytes(QStringLiteral("Message"), text, refused);
    // The link is converted only once the message has passed, so `refused` holds the reason for
    // the first field that failed.
    const std::optional<std::string> storedLink =
        message ? StoredBytes(QStringLiteral("Link address"), link, refused) : std::nullopt;
    if (!message || !storedLink)
        return Fail(kBadInput, refused);

    manager::NewsDraft draft;
    draft.submitter = GetLoginName();
    // Requests count priorities from 1 and the draft from 0: priority 1 becomes index 0.
    draft.priorityIndex = request.priority - 1;
    draft.show = request.show;
    draft.expiry = request.expiry;
    draft.message = *message;
    draft.link = *storedLink;
    draft.popup = request.popup;
    if (const std::string invalid = manager::ValidationMessage(draft); !invalid.empty())
        return Fail(kBadInput, Text(invalid));

    // Read once, so that the expiry test and SaveNew work with the same moment.
    const LocalDateTime now = CurrentClock().now();
    if (manager::ExpiredOnSave(draft, now, true)) {
        return Fail(kBadInput,
                    QStringLiteral("the expiry %1 is not after now (%2): no ticker would show "
                                   "the item")
                        .arg(Text(LongTimestamp(draft.expiry)), Text(LongTimestamp(now))));
    }

    // As the add dialog saves: the item, then the change marker, then the item read back; all
    // of it on the share, so all of it under the time limit.
    struct Posting
    {
        bool folderExists = false;
        manager::NewsWriter::Saved saved;
        bool stamped = false;
        bool confirmed = false;
    };
    // Folder, draft and time are captured by copy, because the thread may go on writing after
    // RunPost has returned.
    const std::optional<Posting> posting = CallWithin<Posting>(limit, [folder, draft, now] {
        Posting p;
        std::error_code missing;
        // The error_code overload does not throw; a lookup that fails gives false and is reported
        // like a folder that does not exist.
        p.folderExists = fs::is_directory(folder.path, missing);
        if (!p.folderExists)
            return p;
        const manager::NewsWriter writer(folder.path);
        // Opened before the item is written and committed only when one was, with the name of its
        // file.
        JournalledChange change(folder.path);
        p.saved = writer.SaveNew(draft, now);
        if (p.saved.written) {
            // Tickers notice an item through this marker, so it follows the item: set earlier, it
            // could bring them before there is anything to read. If it fails, the item is still
            // read back.
            p.stamped = writer.TouchLastUpdate(p.saved);
            change.Commit({p.saved.fileName});
            p.confirmed = writer.Confirm(p.saved);
        }
        return p;
    });
    // Time ran out, but the thread was not stopped and may yet finish the write, so a script that
    // posts again at once could post the item twice.
    if (!posting) {
        if (abandonedWork)
            *abandonedWork = true;
        return Fail(kNoAnswer, QStringLiteral("the news folder %1 does not answer within %2 s; "
                                              "the item may still appear once it does")
                                   .arg(Describe(folder))
                                   .arg(limit.count()));
    }
    if (!posting->folderExists) {
        return Fail(kNotWritten,
                    QStringLiteral("the news folder %1 does not exist").arg(Describe(folder)));
    }
    const manager::NewsWriter::Saved& saved = posting->saved;
    if (!saved.written) {
        // Without a system error to quote, the message names the usual causes instead.
        const QString reason = saved.failure
                                   ? QString::fromStdString(saved.failure.message())
                                   : QStringLiteral("make sure user %1 may write there and the "
                                                    "disk has room")
                                         .arg(Text(draft.submitter));
        return Fail(kNotWritten, QStringLiteral("cannot write into the news folder %1: %2")
                                     .arg(Describe(folder), reason));
    }
    // Only a warning, since the item itself is there; the exit code is left to the read-back
    // below.
    if (!posting->stamped) {
        qCWarning(lcPost).noquote()
            << QStringLiteral("the item is written, but %1 in %2 is not: tickers will not "
                              "notice it until the next change")
                   .arg(Text(std::string(kLastUpdateFileName)), Describe(folder));
    }
    if (!posting->confirmed) {
        return Fail(kNotWritten, QStringLiteral("the item written into the news folder %1 does "
                                                "not read back")
                                     .arg(Describe(folder)));
    }
    // Printed only after the item has been read back, so a script can take a path on standard
    // output as proof of a posted item.
    output << (fs::path(folder.path) / saved.fileName).string() << '\n';
    return kPosted;
}

} // namespace veltrune::post
