// The names of the temporaries a file is written under before it replaces the old one, and the
// mode that files of this process get.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace veltrune {

// A fresh temporary name for a file called `name`: ".", the first 200 bytes of the name, ".",
// six random letters or digits. It starts with a dot and does not end in the file's own
// extension, so that no reader of the folder takes it for the file while it is being written.
std::string TemporaryName(const std::string& name);

// The name that a temporary was made for (its first 200 bytes), when `name` has the form
// TemporaryName gives. Empty otherwise.
std::optional<std::string_view> TemporaryFileStem(std::string_view name);

// The mode a new file of this process gets: 0666 less the umask (0644 when the umask cannot be
// read). Never set-user-ID, set-group-ID or executable.
mode_t OrdinaryFileMode();

} // namespace veltrune
