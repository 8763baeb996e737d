#pragma once
// The GTK, GDK, GLib, GIO and Pango functions the window code calls. wxWidgets' GUI library brings
// the toolkit into the process, so they are found there by name rather than linked: a library of
// ours links no GTK of its own, and a program without the toolkit (a headless one) maps none. Each
// entry has the type the toolkit's own headers give its function, so a call is checked as a linked
// one would be. The program looks up nothing of the toolkit anywhere else (the test toolkit_calls).
//
// For window code only: it includes the toolkit's headers, which the target platform_toolkit adds.

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <vector>

namespace platform::toolkit {

// A few entries are deprecated in GTK 3 and still the only way to what they do (a message box's image).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// Named as the toolkit names them; null when the running process has no such function.
struct Functions {
    // GLib and GObject
    decltype(&::g_free) g_free;
    decltype(&::g_error_free) g_error_free;
    decltype(&::g_filename_to_uri) g_filename_to_uri;
    decltype(&::g_list_free) g_list_free;
    decltype(&::g_object_get) g_object_get;
    decltype(&::g_object_unref) g_object_unref;
    decltype(&::g_signal_add_emission_hook) g_signal_add_emission_hook;
    decltype(&::g_signal_connect_data) g_signal_connect_data;
    decltype(&::g_signal_lookup) g_signal_lookup;
    decltype(&::g_type_check_instance_is_a) g_type_check_instance_is_a;
    decltype(&::g_type_class_ref) g_type_class_ref;
    decltype(&::g_value_get_object) g_value_get_object;
    // GIO
    decltype(&::g_app_info_get_default_for_type) g_app_info_get_default_for_type;
    decltype(&::g_app_info_launch_default_for_uri) g_app_info_launch_default_for_uri;
    decltype(&::g_content_type_guess) g_content_type_guess;
    decltype(&::g_desktop_app_info_get_type) g_desktop_app_info_get_type;
    decltype(&::g_desktop_app_info_launch_uris_as_manager_with_fds)
        g_desktop_app_info_launch_uris_as_manager_with_fds;
    // Pango
    decltype(&::pango_cairo_font_map_get_default) pango_cairo_font_map_get_default;
    // GDK
    decltype(&::gdk_atom_intern_static_string) gdk_atom_intern_static_string;
    decltype(&::gdk_window_get_frame_extents) gdk_window_get_frame_extents;
    decltype(&::gdk_window_get_height) gdk_window_get_height;
    decltype(&::gdk_window_get_origin) gdk_window_get_origin;
    decltype(&::gdk_window_get_width) gdk_window_get_width;
    decltype(&::gdk_window_is_viewable) gdk_window_is_viewable;
    decltype(&::gdk_window_raise) gdk_window_raise;
    // GTK
    decltype(&::gtk_accel_label_get_accel) gtk_accel_label_get_accel;
    decltype(&::gtk_accel_label_get_type) gtk_accel_label_get_type;
    decltype(&::gtk_accel_label_set_accel) gtk_accel_label_set_accel;
    decltype(&::gtk_bin_get_child) gtk_bin_get_child;
    decltype(&::gtk_dialog_get_type) gtk_dialog_get_type;
    decltype(&::gtk_dialog_response) gtk_dialog_response;
    decltype(&::gtk_icon_info_get_filename) gtk_icon_info_get_filename;
    decltype(&::gtk_icon_theme_get_default) gtk_icon_theme_get_default;
    decltype(&::gtk_icon_theme_lookup_icon) gtk_icon_theme_lookup_icon;
    decltype(&::gtk_image_new_from_icon_name) gtk_image_new_from_icon_name;
    decltype(&::gtk_message_dialog_get_image) gtk_message_dialog_get_image;
    decltype(&::gtk_message_dialog_get_type) gtk_message_dialog_get_type;
    decltype(&::gtk_message_dialog_set_image) gtk_message_dialog_set_image;
    decltype(&::gtk_widget_get_preferred_height) gtk_widget_get_preferred_height;
    decltype(&::gtk_widget_get_type) gtk_widget_get_type;
    decltype(&::gtk_widget_get_visible) gtk_widget_get_visible;
    decltype(&::gtk_widget_get_window) gtk_widget_get_window;
    decltype(&::gtk_widget_realize) gtk_widget_realize;
    decltype(&::gtk_widget_show) gtk_widget_show;
    decltype(&::gtk_window_get_decorated) gtk_window_get_decorated;
    decltype(&::gtk_window_get_modal) gtk_window_get_modal;
    decltype(&::gtk_window_get_position) gtk_window_get_position;
    decltype(&::gtk_window_get_resizable) gtk_window_get_resizable;
    decltype(&::gtk_window_get_size) gtk_window_get_size;
    decltype(&::gtk_window_get_transient_for) gtk_window_get_transient_for;
    decltype(&::gtk_window_get_type) gtk_window_get_type;
    decltype(&::gtk_window_list_toplevels) gtk_window_list_toplevels;
    decltype(&::gtk_window_move) gtk_window_move;
    decltype(&::gtk_window_set_transient_for) gtk_window_set_transient_for;
};

#pragma GCC diagnostic pop

// The functions, looked up in the running process on the first call. Any thread.
const Functions& Toolkit();

// Each entry's name and the address it was found at (null: not found), in the order above.
struct Entry {
    const char* name;
    void* address;
};
std::vector<Entry> Tests_Entries();

}  // namespace platform::toolkit
