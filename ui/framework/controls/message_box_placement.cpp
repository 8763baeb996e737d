// The toolkit's message boxes are GTK's own dialogs, which wxWidgets neither places nor lets
// move: GTK maps them at the screen's origin, where the window manager leaves them. A hook on
// every GTK widget being shown places each message box before it maps. GTK is already loaded by
// the toolkit; its functions are looked up once.
#include "ui/framework/controls/framework_utils.h"

#include <wx/app.h>
#include <wx/nonownedwnd.h>
#include <wx/toplevel.h>

#include <dlfcn.h>

namespace tarvo::ui {

namespace {

struct Requisition {
    int width;
    int height;
};

struct GtkMessageBoxApi {
    using GetType = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using ClassRef = void* (*)(unsigned long);
    using Lookup = unsigned (*)(const char*, unsigned long);
    using Hook = int (*)(void*, unsigned, const void*, void*);
    using AddHook = unsigned long (*)(unsigned, unsigned, Hook, void*, void (*)(void*));
    using GetObject = void* (*)(const void*);
    using GetTransientFor = void* (*)(void*);
    using PreferredSize = void (*)(void*, Requisition*, Requisition*);
    using Move = void (*)(void*, int, int);

    template <typename T>
    static T Find(const char* name) {
        return reinterpret_cast<T>(dlsym(RTLD_DEFAULT, name));
    }

    GetType widgetType = Find<GetType>("gtk_widget_get_type");
    GetType messageDialogType = Find<GetType>("gtk_message_dialog_get_type");
    IsA isA = Find<IsA>("g_type_check_instance_is_a");
    ClassRef classRef = Find<ClassRef>("g_type_class_ref");
    Lookup lookup = Find<Lookup>("g_signal_lookup");
    AddHook addHook = Find<AddHook>("g_signal_add_emission_hook");
    GetObject getObject = Find<GetObject>("g_value_get_object");
    GetTransientFor transientFor = Find<GetTransientFor>("gtk_window_get_transient_for");
    PreferredSize preferredSize = Find<PreferredSize>("gtk_widget_get_preferred_size");
    Move move = Find<Move>("gtk_window_move");

    bool Ok() const {
        return widgetType && messageDialogType && isA && classRef && lookup && addHook && getObject &&
               transientFor && preferredSize && move;
    }
};

const GtkMessageBoxApi& Gtk() {
    static const GtkMessageBoxApi api;
    return api;
}

// The window of the program whose native window is the given one.
wxWindow* WindowOfNative(void* native) {
    if (!native)
        return nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (window->GetHandle() == native)
            return window;
    return nullptr;
}

// The message box's owner: the window it is transient for, else the active window, else the
// application's top window.
wxWindow* OwnerOf(void* dialog) {
    if (wxWindow* owner = WindowOfNative(Gtk().transientFor(dialog)))
        return owner;
    if (wxWindow* active = wxGetActiveWindow())
        return wxGetTopLevelParent(active);
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

int PlaceMessageBox(void*, unsigned count, const void* values, void*) {
    const GtkMessageBoxApi& gtk = Gtk();
    void* widget = count > 0 ? gtk.getObject(values) : nullptr;
    if (!widget || !gtk.isA(widget, gtk.messageDialogType()))
        return 1;
    wxWindow* owner = OwnerOf(widget);
    if (!owner)
        return 1;
    Requisition natural{0, 0};
    gtk.preferredSize(widget, nullptr, &natural);
    const wxPoint at = CentredOnOwner(owner, wxSize(natural.width, natural.height));
    gtk.move(widget, at.x, at.y);
    return 1;  // stays installed
}

}  // namespace

void CentreMessageBoxesOnOwner() {
    static bool installed = false;
    const GtkMessageBoxApi& gtk = Gtk();
    if (installed || !gtk.Ok())
        return;
    // Signals are known once their class exists.
    gtk.classRef(gtk.widgetType());
    const unsigned show = gtk.lookup("show", gtk.widgetType());
    if (!show)
        return;
    gtk.addHook(show, 0, &PlaceMessageBox, nullptr, nullptr);
    installed = true;
}

}  // namespace tarvo::ui
