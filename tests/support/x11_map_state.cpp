// Kept apart from the other test helpers: Xlib's macros (None, Status, Bool ...) clash with them.
#include "tests/support/x11_map_state.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace penvale::test {

namespace {

// Looked up at run time so the helpers link no toolkit library of their own.
template <typename T>
T Find(const char* name) {
    // dlsym gives null for a name that no loaded library exports, so each caller tests its
    // pointers before the first call through them.
    return reinterpret_cast<T>(dlsym(RTLD_DEFAULT, name));
}

// The X display and window of a GDK window; false where the display is not X11.
bool XWindowOf(void* gdkWindow, Display** display, Window* window) {
    using Fn1 = void* (*)(void*);
    // The static pointers are looked up once, on the first call, and a null result is kept as
    // well: a toolkit loaded later would not be noticed.
    static const auto getDisplay = Find<Fn1>("gdk_window_get_display");
    static const auto x11Type = Find<unsigned long (*)()>("gdk_x11_display_get_type");
    static const auto xdisplay = Find<Fn1>("gdk_x11_display_get_xdisplay");
    static const auto xid = Find<unsigned long (*)(void*)>("gdk_x11_window_get_xid");
    static const auto typeCheck = Find<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    if (!gdkWindow || !getDisplay || !x11Type || !xdisplay || !xid || !typeCheck)
        return false;
    void* gdkDisplay = getDisplay(gdkWindow);
    // The GDK X11 calls below accept only an X11 display. Under another backend such as Wayland
    // the type check fails here, before the display is cast, and both outputs stay untouched.
    if (!gdkDisplay || !typeCheck(gdkDisplay, x11Type()))
        return false;
    *display = static_cast<Display*>(xdisplay(gdkDisplay));
    *window = xid(gdkWindow);
    return true;
}

// GTK returns no GDK window for a widget that is not realized yet; XWindowOf turns that null into
// false, so callers need no check of their own.
bool XWindowOfWidget(void* widget, Display** display, Window* window) {
    static const auto gdkWindow = Find<void* (*)(void*)>("gtk_widget_get_window");
    return widget && gdkWindow && XWindowOf(gdkWindow(widget), display, window);
}

}  // namespace

bool MappedOnServer(void* gdkWindow) {
    static const auto attributes =
        Find<Status (*)(Display*, Window, XWindowAttributes*)>("XGetWindowAttributes");
    Display* display = nullptr;
    Window window = 0;
    // A null window handle also ends here and counts as mapped, just like a missing Xlib function.
    if (!attributes || !XWindowOf(gdkWindow, &display, &window))
        return true;
    XWindowAttributes attrs{};
    if (!attributes(display, window, &attrs))
        return false;
    // IsViewable needs the window and all its ancestors mapped. A window mapped inside a frame
    // that is still unmapped reports IsUnviewable, which gives false.
    return attrs.map_state == IsViewable;
}

bool SendConfigureAt(void* widget, int x, int y) {
    static const auto attributes =
        Find<Status (*)(Display*, Window, XWindowAttributes*)>("XGetWindowAttributes");
    static const auto send = Find<Status (*)(Display*, Window, int, long, XEvent*)>("XSendEvent");
    static const auto flush = Find<int (*)(Display*)>("XFlush");
    Display* display = nullptr;
    Window window = 0;
    XWindowAttributes attrs{};
    // The order matters: XWindowOfWidget fills in display and window, which the attributes call
    // then uses.
    if (!attributes || !send || !flush || !XWindowOfWidget(widget, &display, &window) ||
        !attributes(display, window, &attrs))
        return false;
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = window;
    event.xconfigure.window = window;
    event.xconfigure.x = x;
    event.xconfigure.y = y;
    // The event repeats the current size, so a handler sees a change of position alone.
    event.xconfigure.width = attrs.width;
    event.xconfigure.height = attrs.height;
    // The event goes to the clients that selected StructureNotifyMask on this window. A nonzero
    // result means that Xlib accepted the request, not that anyone has received the event.
    const bool sent = send(display, window, 0, StructureNotifyMask, &event) != 0;
    // Xlib only queues the request; without the flush it could sit in the output buffer while the
    // test waits for its effect.
    flush(display);
    return sent;
}

// Reads the property and writes the same value back. The state does not change, but the server
// still announces the write with a PropertyNotify event.
bool RewriteWmState(void* widget) {
    static const auto intern = Find<Atom (*)(Display*, const char*, int)>("XInternAtom");
    static const auto get =
        Find<int (*)(Display*, Window, Atom, long, long, int, Atom, Atom*, int*, unsigned long*,
                     unsigned long*, unsigned char**)>("XGetWindowProperty");
    static const auto change =
        Find<int (*)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int)>("XChangeProperty");
    static const auto release = Find<int (*)(void*)>("XFree");
    static const auto flush = Find<int (*)(Display*)>("XFlush");
    Display* display = nullptr;
    Window window = 0;
    if (!intern || !get || !change || !release || !flush || !XWindowOfWidget(widget, &display, &window))
        return false;
    const Atom wmState = intern(display, "WM_STATE", 0);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads at most two 32-bit units and leaves the property in place. A window without WM_STATE
    // yields format 0 and so returns false.
    if (get(display, window, wmState, 0, 2, 0, wmState, &type, &format, &items, &after, &data) != Success ||
        !data || format != 32) {
        if (data)
            release(data);
        return false;
    }
    // For format 32 Xlib both returns and expects an array of long, so the buffer can go back
    // unconverted.
    change(display, window, wmState, type, format, PropModeReplace, data, static_cast<int>(items));
    release(data);
    flush(display);
    return true;
}

unsigned long XWindowIdOf(void* widget) {
    Display* display = nullptr;
    Window window = 0;
    // X never uses 0 as a window id, so it can stand for failure.
    return XWindowOfWidget(widget, &display, &window) ? window : 0;
}

int StackingIndexOf(void* widget) {
    static const auto query =
        Find<Status (*)(Display*, Window, Window*, Window*, Window**, unsigned*)>("XQueryTree");
    static const auto release = Find<int (*)(void*)>("XFree");
    Display* display = nullptr;
    Window window = 0;
    if (!query || !release || !XWindowOfWidget(widget, &display, &window))
        return -1;
    // Up from the window to the root's child that holds it: the window manager's frame.
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    for (;;) {
        // Each turn overwrites the child list, so it is freed at once; only the parent is needed
        // on the way up. For a window in one frame, the first turn moves to the frame and the
        // second finds the root as parent and stops.
        if (!query(display, window, &root, &parent, &children, &count))
            return -1;
        if (children)
            release(children);
        if (parent == root || parent == 0)
            break;
        window = parent;
    }
    // XQueryTree lists children from bottom to top, so the position in the array is the stacking
    // index.
    if (!query(display, root, &root, &parent, &children, &count))
        return -1;
    int index = -1;
    for (unsigned i = 0; i < count; ++i)
        if (children[i] == window)
            index = static_cast<int>(i);
    if (children)
        release(children);
    return index;
}

}  // namespace penvale::test
