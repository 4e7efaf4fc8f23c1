// Requests whose refusal matters.
#include "platform/xcb/xcbReply.h"

#include "platform/logging.h"

namespace veltrune {

bool XcbAccepted(xcb_connection_t* connection, xcb_void_cookie_t cookie, const char* what)
{
    // xcb_request_check gives null when the server accepted the request, so an empty pointer means
    // success; otherwise the wrapper frees the error once its code is logged.
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
    if (!error)
        return true;
    qCWarning(lcDocking).nospace()
        << "the X server refused " << what << " (X error " << int{error->error_code} << ")";
    return false;
}

} // namespace veltrune
