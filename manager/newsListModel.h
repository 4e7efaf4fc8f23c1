// The grid's view of the news list: five columns over entries 1 .. n, titled from entry 0.
#pragma once

#include "manager/newsList.h"

#include <QAbstractTableModel>

namespace veltrune::manager {

class NewsListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kColumns = 5;

    explicit NewsListModel(const NewsList& list, QObject* parent = nullptr)
        : QAbstractTableModel(parent), list_(list)
    {
    }

    // Tells the views that the list was read again.
    void Refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Model row r shows list entry r + 1: submit date, priority, submitter, expiry and pop-up.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString Cell(int entry, int column) const;

    const NewsList& list_;
};

} // namespace veltrune::manager
