// Where the user's local application data lives, and who the user is.
#pragma once

#include <string>

namespace veltrune {

// The local application data folder ($XDG_DATA_HOME, else ~/.local/share), created when
// missing; empty when it is unknown or cannot be created.
std::string GetSpecialFolder();
// The user's configuration folder ($XDG_CONFIG_HOME, else ~/.config), not created here: only a
// write needs it.
std::string GetUserConfigFolder();
// The login name of the effective user; "UNKNOWN" when it cannot be found.
std::string GetLoginName();
// The folder of the running program, with a trailing slash.
std::string ProgramFolder();

} // namespace veltrune
