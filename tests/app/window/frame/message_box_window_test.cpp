// The toolkit's message boxes as the user sees them: each shows the icon of its kind, and a box
// raised while a toolbar floats over the main window lies above the toolbar's frame on the X
// server, its buttons in reach.
#include "app/frame/pdf_main_frame.h"
#include "app/startup/application.h"
#include "platform/desktop/message_box.h"
#include "tests/app/window/application_fixture.h"
#include "tests/support/gtk_dialog_visit.h"
#include "tests/support/window_test.h"
#include "tests/support/x11_map_state.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/toolbars/toolbar_frame.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <string>

namespace {

using penvale::test::GtkDialogVisit;
using penvale::test::WaitFor;

template <typename T>
T Find(const char* name) {
    return reinterpret_cast<T>(dlsym(RTLD_DEFAULT, name));
}

// The name of the icon a message box shows, with the icon theme holding it and the picture on the
// screen; empty where it shows none.
std::string ShownIconOf(void* box) {
    static const auto image = Find<void* (*)(void*)>("gtk_message_dialog_get_image");
    static const auto mapped = Find<int (*)(void*)>("gtk_widget_get_mapped");
    static const auto iconName = Find<void (*)(void*, const char**, int*)>("gtk_image_get_icon_name");
    static const auto theme = Find<void* (*)()>("gtk_icon_theme_get_default");
    static const auto hasIcon = Find<int (*)(void*, const char*)>("gtk_icon_theme_has_icon");
    if (!box || !image || !mapped || !iconName || !theme || !hasIcon)
        return "(no toolkit)";
    void* shown = image(box);
    if (!shown || !mapped(shown))
        return std::string();
    const char* name = nullptr;
    int size = 0;
    iconName(shown, &name, &size);
    return name && hasIcon(theme(), name) ? name : std::string();
}

class MessageBoxWindowTest : public penvale::test::ApplicationFixture {
protected:
    // Shows the program's own box (no test's stand-in) with `show` and hands it to `inside`.
    static bool Visit(const std::function<void()>& show, const std::function<void(void* box)>& inside) {
        penvale::test::AllowModalDialogs modal;
        platform::Tests_SetMessageBoxHook(nullptr);
        GtkDialogVisit visit;
        const bool seen = visit.Run(show, [&](const wxRect&, const wxString&) { inside(visit.Dialog()); });
        platform::Tests_SetMessageBoxHook([](const wxString&, const wxString&, long) { return wxOK; });
        return seen;
    }
};

// Fault pinned: GTK draws no picture of a box's kind, so the box that reports a failed hand-over
// (and every other) showed none.
TEST_F(MessageBoxWindowTest, EveryBoxShowsItsKindsIcon) {
    ASSERT_NO_FATAL_FAILURE(StartWithDocument(scope_.Home() / "one.pdf"));
    PdfMainFrame* main = PdfMainFrame::Instance();
    const auto box = [main](long style) {
        return [main, style] { platform::ShowMessageBox("A box of its kind.", wxString(), style, main); };
    };
    const struct {
        const char* what;
        std::function<void()> show;
        const char* icon;
    } rows[] = {
        {"failed hand-over", [this] { app_->ReportHandOverFailure("two.pdf: not a PDF file"); },
         "dialog-warning"},
        {"warning", box(wxOK | wxICON_WARNING), "dialog-warning"},
        {"error", box(wxOK | wxICON_ERROR), "dialog-error"},
        {"question", box(wxYES_NO | wxICON_QUESTION), "dialog-question"},
        {"information", box(wxOK | wxICON_INFORMATION), "dialog-information"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string icon = "(not looked at)";
        EXPECT_TRUE(Visit(row.show, [&](void* shown) {
            EXPECT_TRUE(WaitFor([&] { return !ShownIconOf(shown).empty(); })) << "the box showed no icon";
            icon = ShownIconOf(shown);
        }));
        EXPECT_EQ(icon, row.icon);
    }
}

// Fault pinned: a floating toolbar was raised over the box the main window's activation brought,
// covering its buttons.
TEST_F(MessageBoxWindowTest, ABoxLiesAboveAToolbarFloatingOverTheMainWindow) {
    ASSERT_NO_FATAL_FAILURE(StartWithDocument(scope_.Home() / "one.pdf"));
    PdfMainFrame* main = PdfMainFrame::Instance();
    tarvo::ui::layout::ToolBar* toolbar = nullptr;
    for (const wxString& name : tarvo::ui::layout::GetToolBarNames())
        if (auto* shown = tarvo::ui::layout::FindToolBar(name); !toolbar && shown && shown->IsShown())
            toolbar = shown;
    ASSERT_NE(toolbar, nullptr);
    toolbar->Float();
    tarvo::ui::toolbars::Frame* floating = toolbar->GetFloatingFrame();
    ASSERT_NE(floating, nullptr);
    floating->Show();
    // Over the middle of the main window, where the box opens; the user worked in it last.
    wxRect around;
    ASSERT_TRUE(WaitFor([&] { return penvale::test::ScreenFrameRect(main, &around); }));
    const wxPoint middle = around.GetPosition() + around.GetSize() / 2;
    floating->Move(middle - floating->GetSize() / 2);
    // Where the X server shows it is what covers a box.
    wxRect shownAt;
    ASSERT_TRUE(WaitFor([&] {
        return penvale::test::ScreenFrameRect(floating, &shownAt) && shownAt.Contains(middle);
    })) << "the floating toolbar never came over the main window's middle";
    floating->Raise();
    ASSERT_TRUE(WaitFor([&] { return floating->IsActive(); }));

    int boxAt = -1, toolbarAt = -1;
    wxRect boxFrame, toolbarFrame;
    EXPECT_TRUE(Visit(
        [main] {
            platform::ShowMessageBox("The file exists. Replace it?", wxString(), wxYES_NO | wxICON_QUESTION,
                                     main);
        },
        [&](void* box) {
            // The main window is activated as the box comes, as the toolkit does for its owner.
            wxActivateEvent activate(wxEVT_ACTIVATE, true, main->GetId());
            activate.SetEventObject(main);
            main->GetEventHandler()->ProcessEvent(activate);
            // The stacking once it stays the same a while.
            int still = 0;
            EXPECT_TRUE(WaitFor([&] {
                const int b = penvale::test::StackingIndexOf(box);
                const int t = penvale::test::StackingIndexOf(floating->GetHandle());
                still = b == boxAt && t == toolbarAt ? still + 1 : 0;
                boxAt = b;
                toolbarAt = t;
                return still >= 20;
            })) << "the stacking did not hold still: box at "
                << boxAt << ", toolbar at " << toolbarAt;
            penvale::test::ScreenFrameRect(floating, &toolbarFrame);
            static const auto gdkWindow = Find<void* (*)(void*)>("gtk_widget_get_window");
            static const auto extents = Find<void (*)(void*, int*)>("gdk_window_get_frame_extents");
            int r[4] = {};
            if (gdkWindow && extents)
                extents(gdkWindow(box), r);
            boxFrame = wxRect(r[0], r[1], r[2], r[3]);
        }));
    ASSERT_TRUE(boxFrame.Intersects(toolbarFrame)) << "the toolbar does not lie over the box";
    ASSERT_GE(boxAt, 0);
    ASSERT_GE(toolbarAt, 0);
    EXPECT_GT(boxAt, toolbarAt) << "the floating toolbar's frame lies above the box";
}

}  // namespace
