// A build without layer-shell-qt: the bar docks on Wayland only through Xwayland.
#include "platform/layerShell.h"

namespace veltrune {

bool LayerShellBuilt()
{
    return false;
}

bool CompositorOffersLayerShell()
{
    return false;
}

std::unique_ptr<DesktopDock> LayerShellDockForApplication()
{
    return nullptr;
}

} // namespace veltrune
