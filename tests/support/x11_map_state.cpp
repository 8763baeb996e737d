// Kept apart from the other test helpers: Xlib's macros (None, Status, Bool ...) clash with them.
#include "tests/support/x11_map_state.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace penvale::test {

bool MappedOnServer(void* gdkWindow) {
    using Fn1 = void* (*)(void*);
    using Xid = unsigned long (*)(void*);
    using Attributes = Status (*)(Display*, Window, XWindowAttributes*);
    // Looked up at run time so the helpers link no toolkit library of their own.
    static const auto getDisplay = reinterpret_cast<Fn1>(dlsym(RTLD_DEFAULT, "gdk_window_get_display"));
    static const auto x11Type =
        reinterpret_cast<unsigned long (*)()>(dlsym(RTLD_DEFAULT, "gdk_x11_display_get_type"));
    static const auto xdisplay = reinterpret_cast<Fn1>(dlsym(RTLD_DEFAULT, "gdk_x11_display_get_xdisplay"));
    static const auto xid = reinterpret_cast<Xid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    static const auto attributes = reinterpret_cast<Attributes>(dlsym(RTLD_DEFAULT, "XGetWindowAttributes"));
    static const auto typeCheck =
        reinterpret_cast<int (*)(void*, unsigned long)>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    if (!gdkWindow || !getDisplay || !x11Type || !xdisplay || !xid || !attributes || !typeCheck)
        return true;
    void* display = getDisplay(gdkWindow);
    if (!display || !typeCheck(display, x11Type()))
        return true;
    XWindowAttributes attrs{};
    if (!attributes(static_cast<Display*>(xdisplay(display)), xid(gdkWindow), &attrs))
        return false;
    return attrs.map_state == IsViewable;
}

}  // namespace penvale::test
