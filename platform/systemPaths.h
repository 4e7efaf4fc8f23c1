// Where the user's data, cache and settings live, where the administrator's settings live, and
// who the user is.
#pragma once

#include <string>

namespace veltrune {

// The local application data folder ($XDG_DATA_HOME, else ~/.local/share), created when
// missing; empty when it is unknown or cannot be created.
std::string GetSpecialFolder();
// The user's configuration folder ($XDG_CONFIG_HOME, else ~/.config), not created here: only a
// write needs it.
std::string GetUserConfigFolder();
// Where the local application data folder and the user's cache folder belong, whether or not
// they exist: for saying which folder could not be made.
std::string DataFolderLocation();
std::string CacheFolderLocation();
// The user's cache folder ($XDG_CACHE_HOME, else ~/.cache), created when missing; empty when it
// is unknown or cannot be created.
std::string GetUserCacheFolder();
// The folder of the administrator's settings: $VELTRUNE_SYSCONFDIR when it is set, else the
// folder the build was configured with (/etc/veltrune in the package). Not created here.
std::string GetAdminSettingsFolder();
// The login name of the effective user; "UNKNOWN" when it cannot be found.
std::string GetLoginName();
// The folder of the running program, with a trailing slash.
std::string ProgramFolder();

} // namespace veltrune
