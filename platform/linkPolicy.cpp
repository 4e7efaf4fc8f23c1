// Which links the programs open.
#include "platform/linkPolicy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <array>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrune {

namespace {

// Handed to a browser or a mail program, which show pages and never run what they fetch.
const std::array kWebSchemes = {QLatin1String("http"), QLatin1String("https"),
                                QLatin1String("mailto")};
// Folders and files on other machines: the file manager opens a file there by its type, which
// only its name tells before it is fetched.
const std::array kRemoteSchemes = {QLatin1String("smb"), QLatin1String("sftp"),
                                   QLatin1String("ftp")};

// Types whose handler runs the file: executables and every kind of script (shared-mime-info
// derives them all from application/x-executable), desktop entries, and Windows programs and
// Java archives, which a compatibility layer or a Java runtime may be set up to run.
const std::array kProgramTypes = {
    QLatin1String("application/x-executable"),
    QLatin1String("application/x-sharedlib"),
    QLatin1String("application/x-pie-executable"),
    QLatin1String("application/x-desktop"),
    QLatin1String("application/x-ms-dos-executable"),
    QLatin1String("application/x-msdownload"),
    QLatin1String("application/vnd.microsoft.portable-executable"),
    QLatin1String("application/x-msi"),
    QLatin1String("application/x-ms-shortcut"),
    QLatin1String("application/x-bat"),
    QLatin1String("text/vbscript"),
    QLatin1String("application/x-java-archive"),
    QLatin1String("application/x-java-jnlp-file"),
};

// Enough of a file for the magic numbers shared-mime-info looks for.
constexpr qsizetype kHeadBytes = 4096;

template <std::size_t N> bool OneOf(const QString& scheme, const std::array<QLatin1String, N>& set)
{
    for (const QLatin1String& name : set) {
        if (scheme == name)
            return true;
    }
    return false;
}

bool IsProgram(const QMimeType& type)
{
    for (const QLatin1String& name : kProgramTypes) {
        if (type.inherits(name))
            return true;
    }
    return false;
}

LinkVerdict Refused(const QString& reason)
{
    return {false, reason};
}

LinkVerdict ProgramRefused(const QMimeType& type)
{
    return Refused(QStringLiteral("It would start a program (%1).").arg(type.comment()));
}

// The program type a file name stands for, if any of the types it may stand for is one.
std::optional<QMimeType> ProgramByName(const QString& fileName)
{
    const QMimeDatabase mimes;
    for (const QMimeType& type : mimes.mimeTypesForFileName(fileName)) {
        if (IsProgram(type))
            return type;
    }
    return std::nullopt;
}

// The first bytes of a regular file, without waiting on a FIFO put where the file was.
std::optional<QByteArray> ReadHead(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray head;
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        head.resize(kHeadBytes);
        const ssize_t n = ::read(fd, head.data(), static_cast<std::size_t>(kHeadBytes));
        head.resize(n > 0 ? static_cast<qsizetype>(n) : 0);
    }
    ::close(fd);
    return head;
}

LinkVerdict CheckLocalFile(const QString& path)
{
    if (const auto type = ProgramByName(QFileInfo(path).fileName()))
        return ProgramRefused(*type);
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {}; // nothing there: the desktop's handler says so
    if (S_ISDIR(st.st_mode))
        return {};
    if (!S_ISREG(st.st_mode))
        return Refused(QStringLiteral("It is neither a document nor a folder."));
    // A symbolic link may give a program a document's name.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (const auto type = ProgramByName(QFileInfo(real).fileName()))
        return ProgramRefused(*type);
    const std::optional<QByteArray> head = ReadHead(path);
    if (!head)
        return {}; // unreadable: no handler can run it either
    // Any "#!" file is run by the interpreter it names, whatever its name says.
    if (head->startsWith("#!"))
        return Refused(QStringLiteral("It would start a program (a script)."));
    const QMimeType type = QMimeDatabase().mimeTypeForData(*head);
    if (IsProgram(type))
        return ProgramRefused(type);
    return {};
}

} // namespace

QUrl LinkUrl(const QString& target)
{
    return QUrl::fromUserInput(target.trimmed(), QDir::currentPath(), QUrl::AssumeLocalFile);
}

LinkVerdict CheckLink(const QString& target)
{
    if (target.trimmed().isEmpty())
        return {};
    const QUrl url = LinkUrl(target);
    if (!url.isValid())
        return Refused(QStringLiteral("It is no address."));
    const QString scheme = url.scheme().toLower();
    if (url.isLocalFile())
        return CheckLocalFile(url.toLocalFile());
    if (OneOf(scheme, kWebSchemes))
        return {};
    if (OneOf(scheme, kRemoteSchemes)) {
        if (const auto type = ProgramByName(url.fileName()))
            return ProgramRefused(*type);
        return {};
    }
    if (scheme == QLatin1String("javascript"))
        return Refused(QStringLiteral("A javascript: link runs code."));
    if (scheme == QLatin1String("data"))
        return Refused(QStringLiteral("A data: link carries a page or a program of its own."));
    return Refused(QStringLiteral("Links of the kind \"%1:\" may start a program.").arg(scheme));
}

QString LinkDestination(const QString& target, int maxLength)
{
    // A file by its path; any other link as written, which is how its author and its reader
    // know it.
    const QUrl url = LinkUrl(target);
    QString text = url.isLocalFile() ? url.toLocalFile() : target.trimmed();
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QChar::ReplacementCharacter;
    }
    if (text.size() > maxLength) {
        const qsizetype half = (maxLength - 1) / 2;
        text = text.left(half) + QChar(0x2026) + text.right(maxLength - 1 - half);
    }
    return text;
}

QString RefusedLinkMessage(const QString& target, const LinkVerdict& verdict)
{
    return QStringLiteral("This link was not opened:\n\n%1\n\n%2 Only web pages, documents and "
                          "folders are opened.")
        .arg(LinkDestination(target), verdict.reason);
}

} // namespace veltrune
