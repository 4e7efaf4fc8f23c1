// Fitting the news grid's columns to its width after the window was resized.
#pragma once

#include <vector>

namespace veltrune::manager {

// Widens or narrows every column by the same step so that the columns follow the grid's
// width; the 11 pixels are the grid's frame and the room before a scroll bar would show.
std::vector<int> FitColumnWidths(std::vector<int> widths, int gridWidth);

} // namespace veltrune::manager
