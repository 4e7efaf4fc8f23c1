// The grid of the news list.
#include "manager/newsGrid.h"

#include "manager/columnFit.h"
#include "manager/newsListModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>
#include <array>

namespace veltrune::manager {

namespace {

// Shows the news list as a table and translates between grid rows, which start at 0, and list
// entries, which start at 1 and use 0 for none. Selection goes through Qt's selection model in
// both directions. Resizes of the viewport, caught by the event filter, lead to FormResize, and
// Enter becomes the entryChosen signal.
constexpr int kColumns = NewsListModel::kColumns;
// In the column order of NewsListModel::Cell. A column added to kColumns without a width here
// would start at 0.
constexpr std::array<int, kColumns> kInitialColumnWidths = {176, 58, 129, 175, 67};

} // namespace

NewsGrid::NewsGrid(NewsListModel& model, QWidget* parent) : QTableView(parent), model_(model)
{
    setObjectName(QStringLiteral("sgNewsList"));
    setModel(&model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(18);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int column = 0; column < kColumns; ++column)
        setColumnWidth(column, kInitialColumnWidths[static_cast<std::size_t>(column)]);
    viewport()->installEventFilter(this);
}

int NewsGrid::currentEntry() const
{
    const int row = currentIndex().row();
    // Without a current index row() is -1, which gives 0; row 0 gives entry 1.
    return (row >= 0 && row < model_.rowCount()) ? row + 1 : 0;
}

std::pair<int, int> NewsGrid::selectedEntries() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return {currentEntry(), currentEntry()};
    // selectedRows promises no order, so the ends are searched for: rows 4, 2 and 3 give entries 3
    // and 5.
    const auto [top, bottom] = std::minmax_element(
        rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.row() < b.row(); });
    return {top->row() + 1, bottom->row() + 1};
}

void NewsGrid::selectEntries(int first, int last)
{
    const int items = model_.rowCount();
    if (first < 1 || first > items)
        return;
    // The check above ensures first <= items, which std::clamp needs. With 5 items, 3 to 9 becomes
    // 3 to 5, and a `last` of 0 selects `first` alone.
    last = std::clamp(last, first, items);
    // NoUpdate moves only the current index; the selection is replaced in the next step.
    selectionModel()->setCurrentIndex(model_.index(first - 1, 0), QItemSelectionModel::NoUpdate);
    selectionModel()->select(
        QItemSelection(model_.index(first - 1, 0), model_.index(last - 1, kColumns - 1)),
        QItemSelectionModel::ClearAndSelect);
}

bool NewsGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The grid fills its panel, so the resize of its visible area follows the window's; it
    // also follows the vertical scroll bar coming and going, which would otherwise push the
    // last column out of sight.
    if (watched == viewport() && event->type() == QEvent::Resize)
        FormResize();
    return QTableView::eventFilter(watched, event);
}

void NewsGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The signal is sent even when no item is current, so a receiver has to allow for
        // currentEntry() being 0.
        emit entryChosen();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void NewsGrid::FormResize()
{
    std::vector<int> widths;
    for (int column = 0; column < kColumns; ++column)
        widths.push_back(columnWidth(column));
    // The fit starts from the present widths, so columns dragged by hand enter into it.
    widths = FitColumnWidths(std::move(widths), viewport()->width());
    for (int column = 0; column < kColumns; ++column)
        setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
}

} // namespace veltrune::manager
