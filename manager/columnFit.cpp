// Column fitting of the news grid.
#include "manager/columnFit.h"

#include <numeric>

namespace veltrune::manager {

// Spreads the gap between the columns' total width and the grid evenly, as one whole-pixel step
// per column, in plain integer arithmetic.
std::vector<int> FitColumnWidths(std::vector<int> widths, int gridWidth)
{
    const int columns = static_cast<int>(widths.size());
    if (columns == 0)
        return widths;
    const int sum = std::accumulate(widths.begin(), widths.end(), 0);
    int step = 0;
    if (sum + 11 < gridWidth && (gridWidth - sum) / columns >= 2) {
        // Four columns totalling 400 in a grid of 431 give 20 / 4 - 1 = 4 pixels each.
        const int k = (gridWidth - sum - 11) / columns - 1;
        step = k >= 1 ? k : 0;
    } else if (sum + 11 > gridWidth) {
        const int k = (sum + 11 - gridWidth) / columns - 1;
        step = k >= 1 ? -k : 0;
    }
    for (int& width : widths)
        width += step;
    return widths;
}

} // namespace veltrune::manager
