// The docked desktop bar.
#include "AppBar.h"

namespace veltrune::ticker {

// Keeps the docking edge in two fields: the applied edge, and a proposal that GetEdge prefers
// while one is set. Entering a size-move records the current edge as the proposal, and leaving it
// turns the proposal into the applied edge.
TAppBar::TAppBar(QWidget* parent) : QWidget(parent), shell_(CurrentAppBarShell()) {}

TAppBar::~TAppBar() = default;

TAppBarEdge TAppBar::GetEdge() const
{
    return proposedEdge_ != abeUnknown ? proposedEdge_ : appliedEdge_;
}

void TAppBar::SetEdge(TAppBarEdge value)
{
    appliedEdge_ = value;
}

void TAppBar::UpdateBar()
{
    SetEdge(GetEdge());
}

void TAppBar::AdjustWindowStyle(TAppBarEdge) {}

void TAppBar::WMEnterSizeMove()
{
    proposedEdge_ = GetEdge();
}

void TAppBar::WMExitSizeMove()
{
    const TAppBarEdge e = proposedEdge_;
    // Cleared before SetEdge, so that GetEdge answers with the applied edge again.
    proposedEdge_ = abeUnknown;
    SetEdge(e);
}

bool TAppBar::event(QEvent* e)
{
    return QWidget::event(e);
}

unsigned TAppBar::AppBarMessage(AppBarShellMessage, TAppBarEdge, AppBarRect*)
{
    return 0;
}

void TAppBar::WMCreate() {}
void TAppBar::WMDestroy() {}
void TAppBar::WMActivate() {}
void TAppBar::WMWindowPosChanged() {}
void TAppBar::WMGetMinMaxInfo() {}

AppBarRect TAppBar::QueryDockRect(TAppBarEdge)
{
    return {};
}

void TAppBar::PlaceOnMonitor(const AppBarRect&) {}

} // namespace veltrune::ticker
