// The breaking news window: the pop-up items that were new at the latest collection.
#pragma once

#include "ticker/settings/dataModule.h"

#include <QDialog>
#include <vector>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace veltrune::ticker {

class TFormCriticalNews : public QDialog
{
    Q_OBJECT

public:
    // Created hidden; lives until the program ends.
    explicit TFormCriticalNews(QWidget* parent = nullptr);

    // After each collection, the pop-up items that were new at it: some fill and show the
    // window, none hide it.
    void ShowBreakingNews(std::vector<tCriticalNews> criticalNews);
    // Fills the caption and MemoNews from the items of the latest collection; runs again at
    // every show.
    void FillBreakingNews();
    const std::vector<tCriticalNews>& criticalNews() const { return criticalNews_; }
    int criticalNewsCount() const { return static_cast<int>(criticalNews_.size()); }

    // Shown by a collection: on top, but the keyboard stays with the window the user is typing
    // in, as for a window of a program in the background. A click gives it the focus.
    void ShowWithoutActivating();
    // Shown on the user's request: on top and active.
    void ShowActivated();

    // Set only by the bar's shutdown: until then a close request merely hides the window.
    bool allowClose = false;

    QGroupBox* GroupBox2 = nullptr;
    QPlainTextEdit* MemoNews = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    // True when the close may go on; otherwise the window has been hidden instead.
    bool FormCloseQuery();
    void btnOKClick();

    std::vector<tCriticalNews> criticalNews_;
};

// The bar menu's "&Breaking News" command: says there is nothing to show, or shows the window
// (which refills it).
void popBreakingNewsClick(TFormCriticalNews& window);

} // namespace veltrune::ticker
