// The grid of the news list: entries 1 .. n of the list as rows under a fixed title row, whole
// rows selected in one range, and columns that follow the grid's width.
#pragma once

#include <QTableView>
#include <utility>

namespace veltrune::manager {

class NewsListModel;

class NewsGrid : public QTableView
{
    Q_OBJECT

public:
    NewsGrid(NewsListModel& model, QWidget* parent = nullptr);

    // The list entry of the current row; 0 when no item is current.
    int currentEntry() const;
    // The first and last list entries of the selected range; the current entry twice when no
    // row is selected.
    std::pair<int, int> selectedEntries() const;
    // Makes entry `first` current and selects it and the entries down to `last`.
    void selectEntries(int first, int last);

signals:
    // Enter or Return in the grid.
    void entryChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Fits the columns to the visible width.
    void FormResize();

    NewsListModel& model_;
};

} // namespace veltrune::manager
