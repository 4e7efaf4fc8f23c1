// The breaking news window.
#include "criticalNews.h"

namespace veltrune::ticker {

// The window takes its showing and closing behaviour straight from QDialog: both event handlers
// pass the event on unchanged, and the close query answers true, so it holds up no close.
TFormCriticalNews::TFormCriticalNews(const Tdm& dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
}

void TFormCriticalNews::FillBreakingNews() {}
void TFormCriticalNews::showEvent(QShowEvent* event) { QDialog::showEvent(event); }
void TFormCriticalNews::closeEvent(QCloseEvent* event) { QDialog::closeEvent(event); }
void TFormCriticalNews::FormCreate() {}
void TFormCriticalNews::FormShow() {}
bool TFormCriticalNews::FormCloseQuery() { return true; }
void TFormCriticalNews::btnOKClick() {}
void popBreakingNewsClick(const Tdm&, TFormCriticalNews&) {}

} // namespace veltrune::ticker
