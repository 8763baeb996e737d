// The toolkit's message box that the program hands to platform::ShowMessageBox: a question's own
// labels on GTK's buttons, and each button's answer in wxMessageBox's terms (wxYES, wxNO, wxCANCEL).
#include "ui/framework/controls/framework_utils.h"

#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/timer.h>

#include <dlfcn.h>

#include <string>

using penvale::test::WaitFor;

namespace {

// Mirrors the start of GLib's list node, so `data` and `next` must keep this order. The walk only
// goes forward, which is why `prev` is left out. Nodes are allocated by GLib and reached by
// pointer, so the shorter size does no harm.
struct GList {
    void* data;
    GList* next;
};

// Looks the name up among the libraries already loaded into the process, so the test needs no GTK
// headers. An unknown name gives null, and the cast is unchecked: `Fn` has to match the C
// signature exactly.
template <typename Fn>
Fn Find(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

struct Gtk {
    GList* (*toplevels)() = Find<GList* (*)()>("gtk_window_list_toplevels");
    void (*freeList)(GList*) = Find<void (*)(GList*)>("g_list_free");
    unsigned long (*dialogType)() = Find<unsigned long (*)()>("gtk_dialog_get_type");
    int (*isA)(void*, unsigned long) = Find<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    int (*visible)(void*) = Find<int (*)(void*)>("gtk_widget_get_visible");
    void* (*forResponse)(void*, int) = Find<void* (*)(void*, int)>("gtk_dialog_get_widget_for_response");
    const char* (*label)(void*) = Find<const char* (*)(void*)>("gtk_button_get_label");
    void (*respond)(void*, int) = Find<void (*)(void*, int)>("gtk_dialog_response");
    // Has to hold before the two methods below are used, as they call through the pointers without
    // checking them.
    bool Ok() const {
        return toplevels && freeList && dialogType && isA && visible && forResponse && label && respond;
    }
    // Returns the last visible top-level window that is a GtkDialog, or null while there is none.
    void* ShownDialog() const {
        void* found = nullptr;
        GList* windows = toplevels();
        for (GList* w = windows; w; w = w->next)
            if (isA(w->data, dialogType()) && visible(w->data))
                found = w->data;
        // The caller owns the list nodes but not the windows they point to, so only the nodes are
        // freed and `found` stays valid.
        freeList(windows);
        return found;
    }
    // A response without a button, or a button without a label, reads as an empty string; building
    // a std::string from null would be undefined.
    std::string LabelOf(void* dialog, int response) const {
        void* button = forResponse(dialog, response);
        const char* text = button ? label(button) : nullptr;
        return text ? text : "";
    }
};

// GTK's own response ids, spelled out because no GTK header is included.
constexpr int kGtkYes = -8, kGtkNo = -9, kGtkCancel = -6;

// Shows the box, and from inside its loop reads its buttons' labels and presses `press`.
int ShowAndPress(const platform::MessageBoxLabels& labels, int press, std::string (&seen)[3]) {
    const Gtk gtk;
    wxTimer timer;
    // The message box blocks in its own event loop until it is answered, so the reading and
    // pressing have to happen in a timer handler that this loop dispatches.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        void* dialog = gtk.ShownDialog();
        // The box may not be up at this tick; the timer keeps running and looks again 20 ms later.
        if (!dialog)
            return;
        // Stopped before responding, so that no later tick answers a second time.
        timer.Stop();
        // The labels are read before the response is sent, because the response ends the dialog.
        seen[0] = gtk.LabelOf(dialog, kGtkYes);
        seen[1] = gtk.LabelOf(dialog, kGtkNo);
        seen[2] = gtk.LabelOf(dialog, kGtkCancel);
        gtk.respond(dialog, press);
    });
    timer.Start(20);
    const int answer = tarvo::ui::ShowToolkitMessageBox(
        "Save the changes to one.pdf?", "Penvale", wxYES_NO | wxCANCEL | wxICON_QUESTION, nullptr, labels);
    timer.Stop();
    return answer;
}

TEST(ToolkitMessageBox, AQuestionsLabelsAreOnItsButtonsAndEachButtonAnswersAsItsKind) {
    if (!Gtk().Ok())
        GTEST_SKIP() << "GTK's dialog functions are not loaded";
    penvale::test::AllowModalDialogs modal;
    const platform::MessageBoxLabels labels{"Save", "Don't Save", "Keep Open"};
    // Each row pairs the GTK response sent with the answer expected back: sending -9 has to return
    // wxNO, for example.
    const struct {
        int press;
        int answer;
    } cases[] = {{kGtkYes, wxYES}, {kGtkNo, wxNO}, {kGtkCancel, wxCANCEL}};
    for (const auto& c : cases) {
        std::string seen[3];
        EXPECT_EQ(ShowAndPress(labels, c.press, seen), c.answer) << c.press;
        EXPECT_EQ(seen[0], "Save");
        EXPECT_EQ(seen[1], "Don't Save");
        EXPECT_EQ(seen[2], "Keep Open");
    }
    // Without labels it is the toolkit's plain box, answering the same way.
    std::string seen[3];
    // The toolkit's own wording is not fixed here, so the label of the No button only has to be
    // present.
    EXPECT_EQ(ShowAndPress({}, kGtkNo, seen), wxNO);
    EXPECT_FALSE(seen[1].empty());
}

}  // namespace
