// Posting one news item from a script.
#include "tools/post/newsPoster.h"

#include "common/serverConfig.h"
#include "manager/newsWriter.h"
#include "platform/systemPaths.h"
#include "platform/textCodec.h"
#include "tools/post/postRequest.h"

#include <istream>
#include <iterator>
#include <ostream>
#include <system_error>

namespace veltrune::post {

Q_LOGGING_CATEGORY(lcPost, "veltrune.post", QtInfoMsg)

namespace {

namespace fs = std::filesystem;

QString Text(const std::string& bytes)
{
    return QString::fromStdString(bytes);
}

QString Describe(const NewsFolder& folder)
{
    return QStringLiteral("\"%1\" (%2)").arg(Text(folder.name), Text(folder.path));
}

bool SameFolder(const std::string& configured, const std::string& given)
{
    // Compared as written first, so that a folder that cannot be reached still matches its
    // own path; then as the folder itself, for any other path of it.
    const auto normal = [](const std::string& path) {
        fs::path p = fs::path(path).lexically_normal();
        return p.has_filename() || p == p.root_path() ? p : p.parent_path();
    };
    if (normal(configured) == normal(given))
        return true;
    std::error_code error;
    return fs::equivalent(configured, given, error);
}

// The bytes a field is stored as, or the message that refuses it.
std::optional<std::string> StoredBytes(const QString& field, const QString& text, QString& error)
{
    const std::optional<std::string> bytes = BytesToStore(text);
    if (!bytes) {
        error = CannotStoreMessage(field, text);
        return std::nullopt;
    }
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

int Fail(int code, const QString& message)
{
    qCCritical(lcPost).noquote() << message;
    return code;
}

} // namespace

FolderChoice ChooseNewsFolder(const std::vector<NewsFolder>& configured, const std::string& given)
{
    std::vector<const NewsFolder*> named;
    for (const NewsFolder& folder : configured) {
        if (folder.name == given)
            named.push_back(&folder);
    }
    if (named.empty()) {
        for (const NewsFolder& folder : configured) {
            if (SameFolder(folder.path, given))
                named.push_back(&folder);
        }
    }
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

QString OneLine(QString text)
{
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

int RunPost(const QStringList& arguments, const fs::path& programFolder, std::istream& input,
            std::ostream& output)
{
    const ParsedRequest parsed = ParsePostArguments(arguments, CurrentClock().instant());
    if (!parsed.request)
        return Fail(kBadInput, parsed.error + QStringLiteral(" (see veltrune-post --help)"));
    const PostRequest& request = *parsed.request;

    QString text;
    if (request.text) {
        text = *request.text;
    } else {
        const std::string bytes{std::istreambuf_iterator<char>(input), {}};
        if (!IsValidUtf8(bytes))
            return Fail(kBadInput, QStringLiteral("the text on standard input is not UTF-8"));
        text = QString::fromStdString(bytes);
    }
    text = OneLine(text);
    if (text.isEmpty())
        return Fail(kBadInput, QStringLiteral("the message is empty"));

    // The manager's configServer.ini (the administrator's over the shipped one), and the code
    // page it writes typed text in.
    const IniLayers serverIni = ReadServerConfig(programFolder, GetAdminSettingsFolder());
    if (!serverIni.AnyRead()) {
        QStringList places;
        for (const LayerFile& looked : serverIni.Files())
            places << Text(looked.file.string());
        return Fail(kNoSettings, QStringLiteral("cannot find %1").arg(places.join(" or ")));
    }
    std::error_code error;
    const TextSettingsRead textSettings = ReadTextSettings(serverIni);
    SetTextSettings(textSettings.settings);
    if (!textSettings.problem.isEmpty())
        qCWarning(lcPost).noquote() << textSettings.problem;

    const FolderChoice choice = ChooseNewsFolder(TickerFolderList(serverIni), request.folder);
    if (!choice.folder)
        return Fail(kBadInput, choice.error);
    const NewsFolder& folder = *choice.folder;
    if (!fs::is_directory(folder.path, error)) {
        return Fail(kNotWritten,
                    QStringLiteral("the news folder %1 does not exist").arg(Describe(folder)));
    }

    QString refused;
    const std::optional<std::string> message =
        StoredBytes(QStringLiteral("Message"), text, refused);
    const std::optional<std::string> link =
        message ? StoredBytes(QStringLiteral("Link address"), OneLine(request.link), refused)
                : std::nullopt;
    if (!message || !link)
        return Fail(kBadInput, refused);

    manager::NewsDraft draft;
    draft.submitter = GetLoginName();
    draft.priorityIndex = request.priority - 1;
    draft.show = request.show;
    draft.expiry = request.expiry;
    draft.message = *message;
    draft.link = *link;
    draft.popup = request.popup;
    if (const std::string invalid = manager::ValidationMessage(draft); !invalid.empty())
        return Fail(kBadInput, Text(invalid));

    const LocalDateTime now = CurrentClock().now();
    if (manager::ExpiredOnSave(draft, now, true)) {
        return Fail(kBadInput,
                    QStringLiteral("the expiry %1 is not after now (%2): no ticker would show "
                                   "the item")
                        .arg(Text(LongTimestamp(draft.expiry)), Text(LongTimestamp(now))));
    }

    // As the add dialog saves: the item, then the change marker, then the item read back.
    const manager::NewsWriter writer(folder.path);
    const manager::NewsWriter::Saved saved = writer.SaveNew(draft, now);
    const QString cannotWrite =
        QStringLiteral("cannot write into the news folder %1: make sure user %2 may write there "
                       "and the disk has room")
            .arg(Describe(folder), Text(draft.submitter));
    if (!saved.written)
        return Fail(kNotWritten, cannotWrite);
    if (!writer.TouchLastUpdate(saved)) {
        qCWarning(lcPost).noquote()
            << QStringLiteral("the item is written, but %1 in %2 is not: tickers will not "
                              "notice it until the next change")
                   .arg(Text(std::string(kLastUpdateFileName)), Describe(folder));
    }
    if (!writer.Confirm(saved))
        return Fail(kNotWritten, cannotWrite);
    output << (fs::path(folder.path) / saved.fileName).string() << '\n';
    return kPosted;
}

} // namespace veltrune::post
