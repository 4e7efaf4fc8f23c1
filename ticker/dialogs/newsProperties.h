// The news properties window: details of one strip item and a list of all of them, read from a
// copy of the strip item table taken when the bar was double-clicked.
#pragma once

#include "ticker/news/newsRow.h"
#include "ticker/settings/dataModule.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace veltrune::ticker {

// A copy of the strip's rows, in strip order, without their images. The window reads only this
// copy, so a reload while it is open changes nothing it shows.
struct NewsPropertiesSnapshot
{
    std::vector<NewsRow> rows;

    int rowCount() const { return static_cast<int>(rows.size()); }
};

NewsPropertiesSnapshot TakePropertiesSnapshot(const std::vector<NewsRow>& rows);

// The row whose span encloses strip x strictly on both edges (itemStartX < x < itemEndX), or
// -1. Rows do not overlap, so the first hit is the only one.
int HitTestStrip(const std::vector<NewsRow>& rows, int stripX);

// The snapshot row a double click on the bar refers to, or -1 when it refers to none.
// Horizontal: -1 when the mouse has left the bar (lastMouseX -1), else the row hit at strip x
// lastMouseX + scrollOffset. Vertical: row currentLine - 1 when that is a row of the snapshot.
int FindClickedRow(const NewsPropertiesSnapshot& snapshot, ScrollingModel model, int lastMouseX,
                   int scrollOffset, int currentLine);

class TFormNewsProperties : public QDialog
{
    Q_OBJECT

public:
    // Keeps its own copy of the snapshot; opens in the short form with "Advanced >>".
    explicit TFormNewsProperties(NewsPropertiesSnapshot snapshot, QWidget* parent = nullptr);

    // Steps 1 and 2 of showing a row: detail fields, link target and "Read More" visibility.
    void FillDetails(int row);
    // Fills the details from `row`, the list (nothing selected) and the list group's caption.
    void FillFromSnapshot(int row);

    const NewsPropertiesSnapshot& snapshot() const { return snapshot_; }
    // The hidden target of "Read More".
    const std::string& linkTarget() const { return link_; }

    // Opens a link without blocking the window; defaults to the links menu's background opener,
    // which refuses a link that would start a program and says so.
    std::function<void(const std::string&)> openLink;

    QLineEdit* edNewsSource = nullptr;
    QPlainTextEdit* MemoNewsMessage = nullptr;
    QLabel* lbLink = nullptr;
    // Where "Read More" leads, shown beside it before it is followed.
    QLabel* lbLinkTarget = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnPull = nullptr;
    QLineEdit* edNewsDate = nullptr;
    QLineEdit* edShowDateTime = nullptr;
    QLineEdit* edExpiredDateTime = nullptr;
    QLineEdit* edSubmitterName = nullptr;
    QGroupBox* gbTips = nullptr;
    QPlainTextEdit* MemoTips = nullptr;
    QGroupBox* gbNewsList = nullptr;
    QListWidget* ListNews = nullptr;

    void btnPullClick();
    void lbLinkClick();
    void ListNewsClick();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetOuterHeight(int height);

    NewsPropertiesSnapshot snapshot_;
    std::string link_;
    bool centred_ = false;
    bool movedUp_ = false;
};

// Creates the window owned by `owner`, fills it from `row` of the snapshot, shows it modally and
// destroys it when it closes. Does nothing for a row outside the snapshot.
void ShowNewsProperties(const NewsPropertiesSnapshot& snapshot, int row, QWidget* owner);

} // namespace veltrune::ticker
