#pragma once
// Looking at one of GTK's own dialogs (a message box, a file chooser) from inside its own loop.
// They are GTK windows that wxWidgets keeps no window object for: they are found among GTK's
// top-level windows.
#include "tests/support/window_test.h"
#include "tests/support/x11_map_state.h"

#include <wx/timer.h>

#include <dlfcn.h>

#include <functional>
#include <set>
#include <string>

namespace penvale::test {

// Opens a GTK dialog and looks at it while it runs. `open` makes the dialog run and returns once
// it has ended; a timer inside its loop finds the new GTK dialog, waits until the X server shows
// its frame and the frame holds still, hands the frame and the dialog's title to `inside` and
// cancels the dialog.
class GtkDialogVisit {
public:
    bool Run(const std::function<void()>& open,
             const std::function<void(const wxRect& frame, const wxString& title)>& inside) {
        return Visit(open, [&](void* dialog, const wxRect& frame) {
            const char* title = Api().title(dialog);
            text_ = MessageText(dialog);
            inside(frame, wxString::FromUTF8(title ? title : ""));
            constexpr int kGtkResponseCancel = -6;
            Api().respond(dialog, kGtkResponseCancel);
        });
    }
    // The same for a message box that `answer` answers itself, as a user does (with a key, say),
    // once it has the focus; it is given the box's text. False when no box came or it never got
    // the focus.
    bool RunAnswered(const std::function<void()>& open,
                     const std::function<void(const wxString& text)>& answer) {
        bool active = false;
        const bool seen = Visit(open, [&](void* dialog, const wxRect&) {
            active = WaitFor([&] { return Api().active(dialog) != 0; });
            const wxString shown = MessageText(dialog);
            if (active)
                answer(shown);
            else
                Api().respond(dialog, -6);
        });
        return seen && active;
    }
    // The text of the message box the last Run looked at (empty for another kind of dialog).
    const wxString& Text() const { return text_; }
    // Inside `inside`: the GTK dialog looked at (a GtkWidget).
    void* Dialog() const { return shown_; }
    // Inside `inside`: the label of the dialog's button for a GTK response (-6 cancel, -8 yes, -9
    // no), its mnemonic marked "_"; empty when it has none.
    wxString ButtonLabel(int response) const {
        using ForResponse = void* (*)(void*, int);
        using Label = const char* (*)(void*);
        static const auto forResponse =
            reinterpret_cast<ForResponse>(dlsym(RTLD_DEFAULT, "gtk_dialog_get_widget_for_response"));
        static const auto label = reinterpret_cast<Label>(dlsym(RTLD_DEFAULT, "gtk_button_get_label"));
        void* button = shown_ && forResponse ? forResponse(shown_, response) : nullptr;
        const char* text = button && label ? label(button) : nullptr;
        return wxString::FromUTF8(text ? text : "");
    }

private:
    wxString text_;
    void* shown_ = nullptr;

    bool Visit(const std::function<void()>& open,
               const std::function<void(void* dialog, const wxRect&)>& inside) {
        if (!Api().Ok())
            return false;
        const std::set<void*> before = Dialogs();
        bool seen = false;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            void* dialog = nullptr;
            for (void* d : Dialogs())
                if (!before.count(d))
                    dialog = d;
            void* gdk = dialog ? Api().widgetWindow(dialog) : nullptr;
            if (!gdk || !Api().viewable(gdk) || !MappedOnServer(gdk))
                return;
            timer.Stop();
            wxRect frame, previous;
            int still = 0;
            seen = WaitFor([&] {
                frame = FrameOf(gdk);
                still = frame == previous ? still + 1 : 0;
                previous = frame;
                return still >= 20;
            });
            shown_ = dialog;
            inside(dialog, frame);
            shown_ = nullptr;
        });
        timer.Start(50);
        open();
        timer.Stop();
        return seen;
    }
    struct GList {
        void* data;
        GList* next;
        GList* prev;
    };
    struct GdkRect {
        int x, y, width, height;
    };
    struct Calls {
        template <typename Fn>
        static Fn Find(const char* name) {
            return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
        }
        GList* (*toplevels)() = Find<GList* (*)()>("gtk_window_list_toplevels");
        void (*freeList)(GList*) = Find<void (*)(GList*)>("g_list_free");
        unsigned long (*dialogType)() = Find<unsigned long (*)()>("gtk_dialog_get_type");
        int (*isA)(void*, unsigned long) = Find<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
        int (*visible)(void*) = Find<int (*)(void*)>("gtk_widget_get_visible");
        void* (*widgetWindow)(void*) = Find<void* (*)(void*)>("gtk_widget_get_window");
        int (*viewable)(void*) = Find<int (*)(void*)>("gdk_window_is_viewable");
        void (*extents)(void*, GdkRect*) = Find<void (*)(void*, GdkRect*)>("gdk_window_get_frame_extents");
        const char* (*title)(void*) = Find<const char* (*)(void*)>("gtk_window_get_title");
        void (*respond)(void*, int) = Find<void (*)(void*, int)>("gtk_dialog_response");
        unsigned long (*messageType)() = Find<unsigned long (*)()>("gtk_message_dialog_get_type");
        int (*active)(void*) = Find<int (*)(void*)>("gtk_window_is_active");
        void (*get)(void*, const char*, ...) = Find<void (*)(void*, const char*, ...)>("g_object_get");
        void (*free)(void*) = Find<void (*)(void*)>("g_free");
        bool Ok() const {
            return toplevels && freeList && dialogType && isA && visible && widgetWindow && viewable &&
                   extents && title && respond && active && get && free;
        }
    };
    static const Calls& Api() {
        static const Calls calls;
        return calls;
    }
    // The shown GTK dialogs.
    static std::set<void*> Dialogs() {
        std::set<void*> found;
        GList* windows = Api().toplevels();
        for (GList* w = windows; w; w = w->next)
            if (Api().isA(w->data, Api().dialogType()) && Api().visible(w->data))
                found.insert(w->data);
        Api().freeList(windows);
        return found;
    }
    static wxString MessageText(void* dialog) {
        if (!Api().messageType || !Api().isA(dialog, Api().messageType()))
            return wxString();
        // The main text, and below it the secondary text where the box has one.
        char* text = nullptr;
        char* secondary = nullptr;
        Api().get(dialog, "text", &text, "secondary-text", &secondary, nullptr);
        wxString result = wxString::FromUTF8(text ? text : "");
        if (secondary && *secondary)
            result += "\n" + wxString::FromUTF8(secondary);
        Api().free(text);
        Api().free(secondary);
        return result;
    }
    static wxRect FrameOf(void* gdk) {
        GdkRect r{};
        Api().extents(gdk, &r);
        return wxRect(r.x, r.y, r.width, r.height);
    }
};

}  // namespace penvale::test
