// Whether the compositor offers the layer-shell protocol, asked of its registry.
#include "platform/layerShell.h"

#include <cstring>
#include <wayland-client.h>

namespace veltrune {

namespace {

bool AskTheRegistry()
{
    // WAYLAND_DISPLAY, else "wayland-0", in XDG_RUNTIME_DIR, as every client connects.
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool offered = false;
    static const wl_registry_listener listener = {
        [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
            if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0)
                *static_cast<bool*>(data) = true;
        },
        [](void*, wl_registry*, std::uint32_t) {},
    };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &offered);
    // The registry announces every global before it answers the round trip.
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return answered && offered;
}

} // namespace

bool LayerShellBuilt()
{
    return true;
}

bool CompositorOffersLayerShell()
{
    static const bool offered = AskTheRegistry();
    return offered;
}

} // namespace veltrune
