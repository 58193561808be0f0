// Kept apart: Xlib's macros (None, Bool, Status) clash with the test framework's names.
#include "tests/client/X11Close.h"

#include <X11/Xlib.h>

namespace clienttest {

bool askToClose(const std::string& title) {
    ::Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return false;
    bool sent = false;
    ::Window root = DefaultRootWindow(d), parent = 0, *kids = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, root, &root, &parent, &kids, &n) != 0) {
        for (unsigned int i = 0; i < n && !sent; ++i) {
            char* name = nullptr;
            if (XFetchName(d, kids[i], &name) != 0 && name != nullptr) {
                if (title == name) {
                    XEvent e{};
                    e.xclient.type = ClientMessage;
                    e.xclient.window = kids[i];
                    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
                    e.xclient.format = 32;
                    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
                    e.xclient.data.l[1] = CurrentTime;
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
