// The colour rules of the strip: the colour mode that every ticker applies.
#pragma once

#include <filesystem>

namespace veltrune::ticker {

// The colour mode of backcolor.ini: 0 colours each item by its own priority, 1 .. 5 every item
// as if it had that priority. The manager writes only 0 .. 5; anything else, a value that is
// not a number, or no file, is mode 0.
int ReadColourMode(const std::filesystem::path& backcolorFile);
// A mode outside 0 .. 5 is mode 0.
int ValidColourMode(int mode);

} // namespace veltrune::ticker
