// The desktop-toolbar shell on X11: EWMH dock windows and struts, through xcb.
#pragma once

#include "platform/appBarShell.h"
#include "platform/appBarShellStruts.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace veltrune {

// Registration is the window's own business on X11: a dock window with a strut is honoured by
// any EWMH window manager. Query-position reads the struts of the other managed windows;
// set-position writes _NET_WM_STRUT_PARTIAL and _NET_WM_STRUT; remove deletes them.
class X11AppBarShell final : public AppBarShell
{
public:
    // The connection stays the caller's (Qt's own, for a running application).
    explicit X11AppBarShell(xcb_connection_t* connection);

    bool newBar(const AppBarData& data) override;
    void remove(const AppBarData& data) override;
    void queryPosition(AppBarData& data) override;
    void setPosition(AppBarData& data) override;
    void activate(const AppBarData& data) override;
    void windowPositionChanged(const AppBarData& data) override;
    void applyWindowStyle(WId window, const AppBarWindowStyle& style) override;
    void placeWindow(WId window, const AppBarRect& rc) override;

private:
    std::uint32_t atom(const char* name);
    std::uint32_t root() const;
    QSize rootSize();
    std::vector<StrutPartial> strutsOfOthers(std::uint32_t self);
    std::vector<std::uint32_t> readCardinals(std::uint32_t window, std::uint32_t property,
                                             std::uint32_t type);
    void writeCardinals(std::uint32_t window, std::uint32_t property, std::uint32_t type,
                        const std::uint32_t* values, std::uint32_t count);
    bool isMapped(std::uint32_t window);
    void sendToRoot(std::uint32_t window, std::uint32_t messageType,
                    const std::array<std::uint32_t, 5>& data);

    xcb_connection_t* connection_;
    std::map<std::string, std::uint32_t> atoms_;
};

} // namespace veltrune
