// Docking on Wayland compositors through the layer-shell protocol (zwlr_layer_shell_v1), where
// this build has it: layer-shell-qt is an optional dependency, found when the tree is configured.
#pragma once

#include "platform/desktopDock.h"

#include <memory>

namespace veltrune {

// Whether this build docks natively on Wayland.
bool LayerShellBuilt();

// Whether the compositor that WAYLAND_DISPLAY names offers the layer-shell protocol. Asked of
// the compositor's registry once, over a connection of its own, the first time it is called, so
// that it can be called before the application object exists; the answer is kept. False in a
// build without layer-shell, and when no compositor answers.
bool CompositorOffersLayerShell();

// The layer-shell dock on Qt's Wayland connection; none when this build has no layer-shell or the
// compositor does not offer it.
std::unique_ptr<DesktopDock> LayerShellDockForApplication();

} // namespace veltrune
