// What xcb hands back, and requests whose refusal matters.
#pragma once

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace veltrune {

// Replies, events and errors come from malloc() and go back with free().
struct XcbFree
{
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

// Waits for the X server's answer to a checked request. False when it refused the request,
// after a warning that names `what` was refused, for a user who sees the consequence.
bool XcbAccepted(xcb_connection_t* connection, xcb_void_cookie_t cookie, const char* what);

// A connection of its own to the display of $DISPLAY, for a watch whose events never pass
// through Qt's and whose event masks cannot disturb the ones Qt keeps: its default screen's
// number and root window. No connection when the display cannot be reached.
struct XcbOwnConnection
{
    xcb_connection_t* connection = nullptr;
    int screenNumber = 0;
    xcb_window_t root = XCB_NONE;
};
XcbOwnConnection XcbConnectOwn();

} // namespace veltrune
