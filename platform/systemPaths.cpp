// The user's and the administrator's folders, and the login name.
#include "platform/systemPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace veltrune {

namespace {

// The folder the desktop promises may not exist yet on a new account: it is made here, and
// callers make only their own folders below it. Empty when it is unknown or cannot be made.
std::string MadeFolder(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    return folder.toStdString();
}

} // namespace

std::string GetSpecialFolder()
{
    return MadeFolder(QStandardPaths::GenericDataLocation);
}

std::string DataFolderLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
}

std::string CacheFolderLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString();
}

std::string GetUserCacheFolder()
{
    return MadeFolder(QStandardPaths::GenericCacheLocation);
}

std::string GetAdminSettingsFolder()
{
    if (!qEnvironmentVariableIsEmpty("VELTRUNE_SYSCONFDIR"))
        return qEnvironmentVariable("VELTRUNE_SYSCONFDIR").toStdString();
    return VELTRUNE_CONFIG_DIR;
}

std::string GetUserConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
}

std::string GetLoginName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_name || !*found->pw_name) {
        return "UNKNOWN";
    }
    return found->pw_name;
}

std::string ProgramFolder()
{
    return QCoreApplication::applicationDirPath().toStdString() + "/";
}

} // namespace veltrune
