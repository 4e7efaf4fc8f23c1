// Requests whose refusal matters.
#include "platform/xcb/xcbReply.h"

#include "platform/logging.h"

#include <QByteArray>

namespace veltrune {

// Turns xcb's answers into results a caller can test: a refused request becomes a logged false, an
// unreachable display a null connection.
bool XcbAccepted(xcb_connection_t* connection, xcb_void_cookie_t cookie, const char* what)
{
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
    if (!error)
        return true;
    qCWarning(lcDocking).nospace()
        << "the X server refused " << what << " (X error " << int{error->error_code} << ")";
    return false;
}

XcbOwnConnection XcbConnectOwn()
{
    XcbOwnConnection own;
    const QByteArray display = qgetenv("DISPLAY");
    own.connection =
        xcb_connect(display.isEmpty() ? nullptr : display.constData(), &own.screenNumber);
    // xcb_connect returns an object even when it fails, and that object still has to be released.
    if (xcb_connection_has_error(own.connection)) {
        xcb_disconnect(own.connection);
        return {};
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(own.connection));
    // Stops on the last screen if the number is too high, so data stays valid.
    for (int i = 0; i < own.screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    own.root = screens.data->root;
    return own;
}

} // namespace veltrune
