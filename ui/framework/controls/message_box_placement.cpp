// The toolkit's own dialogs. GTK's message boxes and file choosers are GTK dialogs, which
// wxWidgets neither places nor lets move: GTK maps them where the window manager likes, or
// centred without the window manager's frame. A hook on every GTK widget being realized places
// each of them, with the frame its owner has, before it maps. wxWidgets' own dialogs (the password
// box) centre themselves before they know their final size and their frame; a modal dialog hook
// centres them again as they are shown. Whatever the first placing knew, every framed dialog is
// checked again once mapped, against the frames the X server holds for it and its owner, and
// moved there until it sits centred: on a busy machine the window manager's frame, and with it the
// size and place the first placing counted on, can come at any time.
#include "ui/framework/controls/framework_utils.h"
#include "platform/toolkit/toolkit.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/nonownedwnd.h>
#include <wx/textdlg.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace tarvo::ui {

namespace {

// The toolkit's functions this file calls; null entries when the process has no GTK.
struct GtkDialogApi {
    const platform::toolkit::Functions& gtk = platform::toolkit::Toolkit();

    bool Ok() const {
        return gtk.gtk_widget_get_type && gtk.gtk_dialog_get_type && gtk.gtk_window_get_type &&
               gtk.g_type_check_instance_is_a && gtk.g_type_class_ref && gtk.g_signal_lookup &&
               gtk.g_signal_add_emission_hook && gtk.g_value_get_object && gtk.gtk_window_get_transient_for &&
               gtk.gtk_window_get_size && gtk.gtk_window_move && gtk.g_signal_connect_data &&
               gtk.gtk_window_get_decorated && FramesOk();
    }
    bool IconsOk() const {
        return gtk.gtk_message_dialog_get_type && gtk.g_object_get && gtk.gtk_message_dialog_get_image &&
               gtk.gtk_message_dialog_set_image && gtk.gtk_image_new_from_icon_name && gtk.gtk_widget_show;
    }
    bool FramesOk() const {
        return gtk.gtk_widget_get_window && gtk.gdk_window_is_viewable && gtk.gdk_window_get_frame_extents &&
               gtk.gdk_window_get_origin && gtk.gdk_window_get_width && gtk.gdk_window_get_height;
    }
    bool IsA(GtkWidget* widget, GType type) const {
        return gtk.g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(widget), type);
    }
};

const GtkDialogApi& Gtk() {
    static const GtkDialogApi api;
    return api;
}

GtkWindow* AsWindow(GtkWidget* widget) {
    return reinterpret_cast<GtkWindow*>(widget);
}

// The GDK window of a shown top-level window; null while it is not on the screen.
GdkWindow* ShownGdkWindow(wxWindow* window) {
    const GtkDialogApi& api = Gtk();
    const platform::toolkit::Functions& gtk = api.gtk;
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    if (!api.FramesOk() || !top || !top->IsShownOnScreen() || !top->GetHandle())
        return nullptr;
    GdkWindow* gdk = gtk.gtk_widget_get_window(top->GetHandle());
    return gdk && gtk.gdk_window_is_viewable(gdk) ? gdk : nullptr;
}

// How much the window manager's frame adds around the owner's window: a dialog gets the same. The
// frame's corner and the window's origin are asked of the X server; GDK's idea of the window's
// size can lag behind (a window shown maximised), so the frame is taken as even on the other sides.
wxSize FrameAddsTo(wxWindow* owner) {
    const platform::toolkit::Functions& gtk = Gtk().gtk;
    GdkWindow* gdk = ShownGdkWindow(owner);
    if (!gdk)
        return wxSize(0, 0);
    GdkRectangle frame{};
    gtk.gdk_window_get_frame_extents(gdk, &frame);
    int x = 0, y = 0;
    gtk.gdk_window_get_origin(gdk, &x, &y);
    const int side = std::max(0, x - frame.x), top = std::max(0, y - frame.y);
    return wxSize(2 * side, top + side);
}

// What the window manager's frame added around the last dialog the X server held mapped, by
// whether the dialog can be resized (its frame may have a grip then). A dialog of the same kind
// gets the same frame; wxGTK's own idea of it can be wrong, learnt from another kind of window.
wxSize& SeenFrameAdds(bool resizable) {
    static wxSize adds[2];
    return adds[resizable ? 1 : 0];
}

bool IsResizable(GtkWidget* widget) {
    const platform::toolkit::Functions& gtk = Gtk().gtk;
    return gtk.gtk_window_get_resizable && gtk.gtk_window_get_resizable(reinterpret_cast<GtkWindow*>(widget));
}

// What the window manager's frame will add around the dialog: what it added to the last dialog of
// its kind, else what it adds to the owner.
wxSize FrameToCome(GtkWidget* widget, wxWindow* owner) {
    const wxSize seen = SeenFrameAdds(IsResizable(widget));
    return seen != wxSize() ? seen : FrameAddsTo(owner);
}

// The window of the program whose native window is the given one.
wxWindow* WindowOfNative(GtkWidget* native) {
    if (!native)
        return nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (window->GetHandle() == native)
            return window;
    return nullptr;
}

// The dialog's owner: the window it is transient for, else the active window, else the
// application's top window.
wxWindow* OwnerOf(GtkWidget* dialog) {
    GtkWindow* transientFor = Gtk().gtk.gtk_window_get_transient_for(AsWindow(dialog));
    if (wxWindow* owner = WindowOfNative(reinterpret_cast<GtkWidget*>(transientFor)))
        return owner;
    wxWindow* active = wxGetActiveWindow() ? wxGetTopLevelParent(wxGetActiveWindow()) : nullptr;
    if (active && active->GetHandle() != dialog)
        return active;
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && top->GetHandle() != dialog ? top : nullptr;
}

// The dialogs being placed: the size they were last centred for (before they map, their window's;
// after, their frame's), how often they were centred again, how often moved once mapped, whether
// they sit centred, whether they are GTK's own and watched for their events, where they sat
// centred, and whether the user has moved them since.
struct Placing {
    wxSize size;
    int again = 0;
    int moves = 0;
    bool settled = false;
    bool gtkDialog = false;
    bool watched = false;
    wxPoint at;
    bool byUser = false;
};
std::map<GtkWidget*, Placing>& Placings() {
    static std::map<GtkWidget*, Placing> dialogs;
    return dialogs;
}

// Centres the dialog of the size (its window, without the frame) on its owner.
void CentreGtkDialog(GtkWidget* widget, const wxSize& size) {
    wxWindow* owner = OwnerOf(widget);
    if (!owner)
        return;
    Placings()[widget].size = size;
    // The position asked for is where the frame's corner goes: the frame is centred.
    const wxPoint at = CentredOnOwner(owner, size + FrameToCome(widget, owner));
    Gtk().gtk.gtk_window_move(AsWindow(widget), at.x, at.y);
}

// A dialog that text wraps to the width it gets (a message box) or that the toolkit fits once it
// knows the window manager's frame takes a few sizes and places: the first few centre it again.
// Later ones, and any move made with a button down once it sat centred, are the user's.
constexpr int kMostCentredAgain = 3;
// The window manager may keep a dialog from its place (one larger than the work area): it is asked
// a few times only.
constexpr int kMostMoves = 10;

// The mapped dialog's frame as the X server holds it, checked against the place centred on its
// owner's frame; moved there when it is off.
void CheckPlace(GtkWidget* widget, Placing& placing) {
    const platform::toolkit::Functions& gtk = Gtk().gtk;
    GdkWindow* gdk = gtk.gtk_widget_get_window(widget);
    if (!gdk || !gtk.gdk_window_is_viewable(gdk))
        return;
    GdkRectangle r{};
    gtk.gdk_window_get_frame_extents(gdk, &r);
    const wxRect frame(r.x, r.y, r.width, r.height);
    // Mapped before the X server has the window's size (a 1x1 window): its next size is checked.
    int width = 0, height = 0;
    gtk.gtk_window_get_size(AsWindow(widget), &width, &height);
    if (frame.width < width || frame.height < height)
        return;
    if (frame.width > width || frame.height > height)
        SeenFrameAdds(IsResizable(widget)) = frame.GetSize() - wxSize(width, height);
    if (placing.byUser)
        return;
    if (placing.settled) {
        // Moved while a button is down: the user drags it. Moved otherwise, by the toolkit
        // catching up with an older place: centred again, as for another size.
        if (wxGetMouseState().LeftIsDown()) {
            placing.byUser = true;
            return;
        }
        if ((frame.GetSize() == placing.size && frame.GetPosition() == placing.at) ||
            ++placing.again > kMostCentredAgain)
            return;
        placing.settled = false;
    }
    wxWindow* owner = OwnerOf(widget);
    if (!owner)
        return;
    const wxPoint at = CentredOnOwner(owner, frame.GetSize());
    if (std::abs(frame.x - at.x) <= 1 && std::abs(frame.y - at.y) <= 1) {
        placing.settled = true;
        placing.size = frame.GetSize();
        placing.at = frame.GetPosition();
        return;
    }
    if (placing.moves++ < kMostMoves)
        gtk.gtk_window_move(AsWindow(widget), at.x, at.y);
}

gboolean OnDialogConfigured(GtkWidget* widget, GdkEventConfigure* event, gpointer) {
    const auto it = Placings().find(widget);
    if (it == Placings().end() || !event)
        return FALSE;
    Placing& placing = it->second;
    GdkWindow* gdk = Gtk().gtk.gtk_widget_get_window(widget);
    if (gdk && Gtk().gtk.gdk_window_is_viewable(gdk)) {
        CheckPlace(widget, placing);
        return FALSE;
    }
    // Not mapped yet: a GTK dialog is placed again for its new size before it shows.
    const wxSize size(event->width, event->height);
    if (placing.gtkDialog && size != placing.size && ++placing.again <= kMostCentredAgain)
        CentreGtkDialog(widget, size);
    return FALSE;
}
gboolean OnDialogMapped(GtkWidget* widget, GdkEvent*, gpointer) {
    if (const auto it = Placings().find(widget); it != Placings().end())
        CheckPlace(widget, it->second);
    return FALSE;
}
// Hidden and shown again, a dialog is checked afresh.
gboolean OnDialogUnmapped(GtkWidget* widget, GdkEvent*, gpointer) {
    if (const auto it = Placings().find(widget); it != Placings().end())
        it->second = Placing{wxSize(), 0, 0, false, it->second.gtkDialog, true, wxPoint(), false};
    return FALSE;
}
void OnDialogDestroyed(GtkWidget* widget, gpointer) {
    Placings().erase(widget);
}

void WatchPlace(GtkWidget* widget, bool gtkDialog) {
    const platform::toolkit::Functions& gtk = Gtk().gtk;
    Placing& placing = Placings()[widget];
    placing.gtkDialog = gtkDialog;
    if (std::exchange(placing.watched, true))
        return;
    const auto connect = [&](const char* signal, auto function) {
        gtk.g_signal_connect_data(widget, signal, reinterpret_cast<GCallback>(function), nullptr, nullptr,
                                  GConnectFlags(0));
    };
    connect("configure-event", &OnDialogConfigured);
    connect("map-event", &OnDialogMapped);
    connect("unmap-event", &OnDialogUnmapped);
    connect("destroy", &OnDialogDestroyed);
}

// GTK shows no picture of a message box's kind by itself: the box gets the desktop's icon for it.
void GiveKindsIcon(GtkWidget* widget) {
    const GtkDialogApi& api = Gtk();
    const platform::toolkit::Functions& gtk = api.gtk;
    auto* box = reinterpret_cast<GtkMessageDialog*>(widget);
    if (!api.IconsOk() || !api.IsA(widget, gtk.gtk_message_dialog_get_type()) ||
        gtk.gtk_message_dialog_get_image(box))
        return;
    int kind = GTK_MESSAGE_INFO;
    gtk.g_object_get(widget, "message-type", &kind, nullptr);
    const char* name = kind == GTK_MESSAGE_WARNING    ? "dialog-warning"
                       : kind == GTK_MESSAGE_QUESTION ? "dialog-question"
                       : kind == GTK_MESSAGE_ERROR    ? "dialog-error"
                       : kind == GTK_MESSAGE_INFO     ? "dialog-information"
                                                      : nullptr;
    if (!name)
        return;
    GtkWidget* image = gtk.gtk_image_new_from_icon_name(name, GTK_ICON_SIZE_DIALOG);
    gtk.gtk_message_dialog_set_image(box, image);
    gtk.gtk_widget_show(image);
}

// The program's own dialog with a window manager's frame behind the GTK window; null for any
// other window (a palette's, a floating toolbar's, the Ctrl+Tab pop-up).
wxDialog* FramedDialogOf(GtkWidget* widget) {
    auto* dialog = dynamic_cast<wxDialog*>(WindowOfNative(widget));
    return dialog && dialog->HasFlag(wxCAPTION) && !dialog->HasFlag(wxNO_BORDER) ? dialog : nullptr;
}

// Runs as a window is realized: GTK has its size by then (a file chooser's own default size,
// larger than the dialog asks for) and is about to send the window manager its first request for
// size and place, which a move now goes into. "show" and "map" run their class handlers, which map
// the window, before any hook. GTK's dialogs (also those behind wxWidgets' message and file
// dialogs) are placed here; the program's own dialogs placed themselves already.
gboolean PlaceDialog(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    const GtkDialogApi& api = Gtk();
    const platform::toolkit::Functions& gtk = api.gtk;
    auto* widget = count > 0 ? static_cast<GtkWidget*>(gtk.g_value_get_object(values)) : nullptr;
    if (!widget || !api.IsA(widget, gtk.gtk_window_get_type()) ||
        !gtk.gtk_window_get_decorated(AsWindow(widget)))
        return TRUE;
    if (api.IsA(widget, gtk.gtk_dialog_get_type())) {
        GiveKindsIcon(widget);
        int width = 0, height = 0;
        gtk.gtk_window_get_size(AsWindow(widget), &width, &height);
        CentreGtkDialog(widget, wxSize(width, height));
        WatchPlace(widget, true);
    } else if (FramedDialogOf(widget)) {
        WatchPlace(widget, false);
    }
    return TRUE;  // stays installed
}

// Centres wxWidgets' own dialogs on their owner, and widens every dialog of the program with a
// window manager's frame to hold its title, as each starts its modal loop.
class DialogPlacementHook : public wxModalDialogHook {
public:
    DialogPlacementHook() { Register(); }

protected:
    int Enter(wxDialog* dialog) override {
        if (IsNative(dialog) || dialog->IsShown())
            return wxID_NONE;
        KeepCentredOnceMapped(dialog);
        const bool widened = FitTitle(dialog);
        if (widened || IsToolkitDialog(dialog)) {
            FitAsShown(dialog);
            wxWindow* parent = dialog->GetParent();
            CentreOnOwner(dialog, parent ? wxGetTopLevelParent(parent) : nullptr);
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    // GTK's own dialogs behind wxWidgets classes: placed by the realize hook.
    static bool IsNative(wxDialog* dialog) {
        return IsKindOfAny(
            dialog, {"wxMessageDialog", "wxFileDialog", "wxDirDialog", "wxColourDialog", "wxFontDialog"});
    }
    // Dialogs wxWidgets makes of its own controls, which place themselves once, as they are made.
    static bool IsToolkitDialog(wxDialog* dialog) {
        return IsKindOfAny(dialog, {"wxTextEntryDialog", "wxSingleChoiceDialog", "wxMultiChoiceDialog",
                                    "wxNumberEntryDialog", "wxGenericMessageDialog"});
    }
};

}  // namespace

void KeepCentredOnceMapped(wxDialog* dialog) {
    if (!dialog || !dialog->GetHandle() || !Gtk().Ok() || !FramedDialogOf(dialog->GetHandle()))
        return;
    WatchPlace(dialog->GetHandle(), false);
    if (const auto it = Placings().find(dialog->GetHandle()); it != Placings().end())
        CheckPlace(dialog->GetHandle(), it->second);
}

bool IsKindOfAny(const wxObject* object, std::initializer_list<const char*> classNames) {
    for (const char* name : classNames)
        if (const wxClassInfo* info = wxClassInfo::FindClass(name); info && object->IsKindOf(info))
            return true;
    return false;
}

wxSize FrameToComeOf(wxDialog* dialog, wxWindow* owner) {
    if (!dialog || !dialog->GetHandle() || !Gtk().Ok())
        return wxSize(0, 0);
    return FrameToCome(dialog->GetHandle(), owner);
}

wxSize FrameDecorationsOf(wxWindow* window) {
    return FrameAddsTo(window);
}

bool ScreenFrameOf(wxWindow* window, wxRect* frame) {
    GdkWindow* gdk = ShownGdkWindow(window);
    if (!gdk || !frame)
        return false;
    GdkRectangle r{};
    Gtk().gtk.gdk_window_get_frame_extents(gdk, &r);
    *frame = wxRect(r.x, r.y, r.width, r.height);
    return r.width > 0 && r.height > 0;
}

bool FitTitle(wxTopLevelWindow* window) {
    if (!window || window->IsShown() || window->HasFlag(wxNO_BORDER) || !window->HasFlag(wxCAPTION))
        return false;
    const wxString title = window->GetTitle();
    if (title.empty())
        return false;
    // The window manager draws the title in a bold face no larger than the interface's, beside
    // its icon and buttons, which take about as much room as six lines of text are high.
    wxFont font = window->GetFont();
    font.MakeBold();
    int width = 0, height = 0;
    window->GetTextExtent(title, &width, &height, nullptr, nullptr, &font);
    const int need = width + 6 * window->GetCharHeight();
    wxSize size = window->GetSize();
    if (size.x >= need)
        return false;
    size.x = need;
    window->SetSize(size);
    wxSize least = window->GetMinSize();
    if (least.x < need) {
        least.x = need;
        window->SetMinSize(least);
    }
    window->Layout();
    return true;
}

int ShowToolkitMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent,
                          const platform::MessageBoxLabels& labels) {
    if (labels.yes.empty() && labels.no.empty() && labels.cancel.empty())
        return wxMessageBox(text, caption, style, parent);
    wxMessageDialog box(parent, text, caption, style);
    const auto label = [](const wxString& given, wxWindowID id) {
        return given.empty() ? wxMessageDialog::ButtonLabel(id) : wxMessageDialog::ButtonLabel(given);
    };
    box.SetYesNoCancelLabels(label(labels.yes, wxID_YES), label(labels.no, wxID_NO),
                             label(labels.cancel, wxID_CANCEL));
    switch (box.ShowModal()) {
        case wxID_YES:
            return wxYES;
        case wxID_NO:
            return wxNO;
        case wxID_OK:
            return wxOK;
        default:
            return wxCANCEL;
    }
}

void EndDialogAsCancelled(wxDialog* dialog) {
    const GtkDialogApi& api = Gtk();
    GtkWidget* widget = dialog ? dialog->GetHandle() : nullptr;
    if (widget && api.gtk.gtk_dialog_get_type && api.gtk.g_type_check_instance_is_a &&
        api.gtk.gtk_dialog_response && api.IsA(widget, api.gtk.gtk_dialog_get_type())) {
        api.gtk.gtk_dialog_response(reinterpret_cast<GtkDialog*>(widget), GTK_RESPONSE_CANCEL);
        return;
    }
    if (dialog && dialog->IsModal())
        dialog->EndModal(wxID_CANCEL);
}

void CentreToolkitDialogsOnOwner() {
    static bool installed = false;
    const GtkDialogApi& api = Gtk();
    const platform::toolkit::Functions& gtk = api.gtk;
    if (installed)
        return;
    installed = true;
    static DialogPlacementHook hook;
    if (!api.Ok())
        return;
    // Signals are known once their class exists.
    gtk.g_type_class_ref(gtk.gtk_widget_get_type());
    const guint realize = gtk.g_signal_lookup("realize", gtk.gtk_widget_get_type());
    if (!realize)
        return;
    gtk.g_signal_add_emission_hook(realize, 0, &PlaceDialog, nullptr, nullptr);
}

}  // namespace tarvo::ui
