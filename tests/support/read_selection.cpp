// Prints the text of the X server's PRIMARY selection (what a user last selected, as a middle
// click would paste it), as UTF-8, and ends with 0; ends with 1 when nobody owns the selection or
// its owner gives no text. The tests that drive the real program read a message box's text so:
// the box's label selects all of it when it takes the focus.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <poll.h>

namespace {

// Waits for the owner's answer; an owner that never answers leaves the selection unread.
bool WaitForNotify(Display* display, Window window, XEvent& event) {
    constexpr int kPatienceMs = 5000;
    constexpr int kStepMs = 50;
    for (int waited = 0; waited < kPatienceMs; waited += kStepMs) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (event.type == SelectionNotify && event.xselection.requestor == window)
                return true;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, kStepMs);
    }
    return false;
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "read_selection: no X display\n");
        return 2;
    }
    int status = 1;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "READ_SELECTION", False);
    if (XGetSelectionOwner(display, XA_PRIMARY) != None) {
        // A window of our own to receive the text; never mapped.
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XConvertSelection(display, XA_PRIMARY, utf8, property, window, CurrentTime);
        XFlush(display);
        XEvent event;
        if (WaitForNotify(display, window, event) && event.xselection.property != None) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &type,
                                   &format, &count, &left, &data) == Success &&
                data && format == 8 && type == utf8) {
                std::fwrite(data, 1, count, stdout);
                status = 0;
            }
            if (data)
                XFree(data);
        }
        XDestroyWindow(display, window);
    }
    XCloseDisplay(display);
    return status;
}
