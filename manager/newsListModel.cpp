// The grid's view of the news list.
#include "manager/newsListModel.h"

#include "platform/textCodec.h"

namespace veltrune::manager {

// Presents the NewsList to the grid without copying it: row r is entry r + 1, and entry 0 supplies
// the column headers. Refresh has to follow changes to the list, since its reset is what makes
// attached views read the rows again; they lose their current index and selection.
void NewsListModel::Refresh()
{
    beginResetModel();
    endResetModel();
}

int NewsListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : list_.itemCount();
}

int NewsListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant NewsListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= list_.itemCount())
        return {};
    return Cell(index.row() + 1, index.column());
}

QVariant NewsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // An empty list has no entry 0, and entry(0) would throw from at(), so Qt's default headers
    // are used.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || list_.count() == 0)
        return QAbstractTableModel::headerData(section, orientation, role);
    return Cell(0, section);
}

QString NewsListModel::Cell(int entry, int column) const
{
    const NewsEntry& e = list_.entry(entry);
    switch (column) {
    case 0:
        return DecodeText(e.submitDate);
    case 1:
        return DecodeText(e.priority);
    case 2:
        return DecodeText(e.submitter);
    case 3:
        return DecodeText(e.expiredDate);
    case 4:
        return DecodeText(e.popup);
    default:
        return {};
    }
}

} // namespace veltrune::manager
