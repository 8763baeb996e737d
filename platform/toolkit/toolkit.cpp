// The toolkit's functions (toolkit.h), found by name in the running process.
#include "platform/toolkit/toolkit.h"

#include <dlfcn.h>

namespace platform::toolkit {

namespace {

// The result of one lookup pass: the typed pointers for callers, and the same addresses with their
// names for the tests.
struct Found {
    Functions functions{};
    std::vector<Entry> entries;
};

// T is deduced from the member passed in, so the cast gives the address that member's type. The
// compiler cannot compare the name with the member: a wrong string would put another function's
// address behind this signature.
template <typename T>
void Find(Found& found, const char* name, T& entry) {
    // Searches what is already loaded with global visibility and loads nothing itself. A library
    // opened with RTLD_LOCAL is not searched.
    void* address = dlsym(RTLD_DEFAULT, name);
    entry = reinterpret_cast<T>(address);
    // Recorded even when null, so a missing function still shows up in the list.
    found.entries.push_back({name, address});
}

const Found& TheFound() {
    // A static local is initialised once, and other threads calling meanwhile wait for it. The
    // answers are final: a toolkit library loaded after the first call leaves its entries null, so
    // the first call must come once the toolkit is in the process.
    static const Found found = [] {
        Found made;
        // Refers into made, so each Find below fills both halves of the same object.
        Functions& f = made.functions;
        // One line for each member of Functions, in the header's order, which Tests_Entries
        // promises. A new member needs its line here too; without one it compiles but stays null,
        // as functions{} starts it.
        Find(made, "g_free", f.g_free);
        Find(made, "g_error_free", f.g_error_free);
        Find(made, "g_filename_to_uri", f.g_filename_to_uri);
        Find(made, "g_list_free", f.g_list_free);
        Find(made, "g_object_get", f.g_object_get);
        Find(made, "g_object_unref", f.g_object_unref);
        Find(made, "g_signal_add_emission_hook", f.g_signal_add_emission_hook);
        Find(made, "g_signal_connect_data", f.g_signal_connect_data);
        Find(made, "g_signal_lookup", f.g_signal_lookup);
        Find(made, "g_type_check_instance_is_a", f.g_type_check_instance_is_a);
        Find(made, "g_type_class_ref", f.g_type_class_ref);
        Find(made, "g_value_get_object", f.g_value_get_object);
        Find(made, "g_app_info_get_default_for_type", f.g_app_info_get_default_for_type);
        Find(made, "g_app_info_launch_default_for_uri", f.g_app_info_launch_default_for_uri);
        Find(made, "g_content_type_guess", f.g_content_type_guess);
        Find(made, "g_desktop_app_info_get_type", f.g_desktop_app_info_get_type);
        Find(made, "g_desktop_app_info_launch_uris_as_manager_with_fds",
             f.g_desktop_app_info_launch_uris_as_manager_with_fds);
        Find(made, "pango_cairo_font_map_get_default", f.pango_cairo_font_map_get_default);
        Find(made, "gdk_atom_intern_static_string", f.gdk_atom_intern_static_string);
        Find(made, "gdk_window_get_frame_extents", f.gdk_window_get_frame_extents);
        Find(made, "gdk_window_get_height", f.gdk_window_get_height);
        Find(made, "gdk_window_get_origin", f.gdk_window_get_origin);
        Find(made, "gdk_window_get_width", f.gdk_window_get_width);
        Find(made, "gdk_window_is_viewable", f.gdk_window_is_viewable);
        Find(made, "gdk_window_raise", f.gdk_window_raise);
        Find(made, "gtk_accel_label_get_accel", f.gtk_accel_label_get_accel);
        Find(made, "gtk_accel_label_get_type", f.gtk_accel_label_get_type);
        Find(made, "gtk_accel_label_set_accel", f.gtk_accel_label_set_accel);
        Find(made, "gtk_bin_get_child", f.gtk_bin_get_child);
        Find(made, "gtk_dialog_get_type", f.gtk_dialog_get_type);
        Find(made, "gtk_dialog_response", f.gtk_dialog_response);
        Find(made, "gtk_icon_info_get_filename", f.gtk_icon_info_get_filename);
        Find(made, "gtk_icon_theme_get_default", f.gtk_icon_theme_get_default);
        Find(made, "gtk_icon_theme_lookup_icon", f.gtk_icon_theme_lookup_icon);
        Find(made, "gtk_image_new_from_icon_name", f.gtk_image_new_from_icon_name);
        Find(made, "gtk_message_dialog_get_image", f.gtk_message_dialog_get_image);
        Find(made, "gtk_message_dialog_get_type", f.gtk_message_dialog_get_type);
        Find(made, "gtk_message_dialog_set_image", f.gtk_message_dialog_set_image);
        Find(made, "gtk_widget_get_preferred_height", f.gtk_widget_get_preferred_height);
        Find(made, "gtk_widget_get_type", f.gtk_widget_get_type);
        Find(made, "gtk_widget_get_visible", f.gtk_widget_get_visible);
        Find(made, "gtk_widget_get_window", f.gtk_widget_get_window);
        Find(made, "gtk_widget_realize", f.gtk_widget_realize);
        Find(made, "gtk_widget_show", f.gtk_widget_show);
        Find(made, "gtk_window_get_decorated", f.gtk_window_get_decorated);
        Find(made, "gtk_window_get_modal", f.gtk_window_get_modal);
        Find(made, "gtk_window_get_position", f.gtk_window_get_position);
        Find(made, "gtk_window_get_resizable", f.gtk_window_get_resizable);
        Find(made, "gtk_window_get_size", f.gtk_window_get_size);
        Find(made, "gtk_window_get_transient_for", f.gtk_window_get_transient_for);
        Find(made, "gtk_window_get_type", f.gtk_window_get_type);
        Find(made, "gtk_window_list_toplevels", f.gtk_window_list_toplevels);
        Find(made, "gtk_window_move", f.gtk_window_move);
        Find(made, "gtk_window_set_transient_for", f.gtk_window_set_transient_for);
        // The entries keep pointers to string literals, so the names stay valid after this
        // function returns.
        return made;
    }();
    return found;
}

}  // namespace

// The reference is to the static result, so callers may keep it and later calls cost no lookup. A
// member may be null and has to be tested before it is called wherever the toolkit may be absent.
const Functions& Toolkit() {
    return TheFound().functions;
}

// Runs the lookup if nothing has yet, then returns a copy, so a test can sort or change the list
// without touching the shared one.
std::vector<Entry> Tests_Entries() {
    return TheFound().entries;
}

}  // namespace platform::toolkit
