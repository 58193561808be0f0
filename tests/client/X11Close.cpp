// Kept apart: Xlib's macros (None, Bool, Status) clash with the test framework's names.
#include "tests/client/X11Close.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace clienttest {

namespace {

// Reads the process id that a window carries in _NET_WM_PID; -1 when the property is absent or of
// another shape.
long ownerOf(::Display* d, ::Window w) {
    const Atom property = XInternAtom(d, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(d, w, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        // Xlib hands back format 32 items as longs, even where a long has 64 bits, so the value is
        // read through a long pointer.
        if (type == XA_CARDINAL && format == 32 && count == 1) pid = *reinterpret_cast<const long*>(data);
        XFree(data);
    }
    return pid;
}

}  // namespace

// Looks only at the root's direct children and asks the first match to close; false without a
// display or a match, so a caller can poll until the window exists.
bool askToClose(const std::string& title, long pid) {
    ::Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return false;
    bool sent = false;
    ::Window root = DefaultRootWindow(d), parent = 0, *kids = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, root, &root, &parent, &kids, &n) != 0) {
        for (unsigned int i = 0; i < n && !sent; ++i) {
            char* name = nullptr;
            if (XFetchName(d, kids[i], &name) != 0 && name != nullptr) {
                // Title and process id must both agree, so another process's window of the same
                // title is left alone.
                if (title == name && ownerOf(d, kids[i]) == pid) {
                    XEvent e{};
                    e.xclient.type = ClientMessage;
                    e.xclient.window = kids[i];
                    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
                    e.xclient.format = 32;
                    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
                    e.xclient.data.l[1] = CurrentTime;
                    // With an empty event mask the event goes to the client that created the
                    // window. True means it was sent, not that the window has closed.
                    sent = XSendEvent(d, kids[i], False, NoEventMask, &e) != 0;
                }
                XFree(name);
            }
        }
        if (kids) XFree(kids);
    }
    XFlush(d);
    XCloseDisplay(d);
    return sent;
}

}  // namespace clienttest
