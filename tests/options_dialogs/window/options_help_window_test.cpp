// Help from the Options dialog of the running program: F1 on a page and a page's help button
// open the help window at that page of the help file that ships beside the program.
#include "app/help/help_controller.h"

#include "tests/options_dialogs/window/options_program_fixture.h"

#include <gtest/gtest.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/timer.h>

#include <functional>

using penvale::test::OptionsDialogTest;
using penvale::test::WaitFor;
using tarvo::ui::dialogs::TreePanesDialog;

namespace {

wxString ShownHelpTitle() {
    wxCHMTarvoHelpController* help = GetProgramHelpController();
    wxHtmlHelpWindow* window = help ? help->GetHelpWindow() : nullptr;
    wxHtmlWindow* html = window ? window->GetHtmlWindow() : nullptr;
    return html ? html->GetOpenedPageTitle() : wxString();
}

// Runs `ask` and answers the title of the page the help window shows. Over a modal dialog the
// help window holds a grab, and the request returns only when it closes: a timer reads the
// page and closes the window, as the user would.
wxString AskAndReadHelp(const std::function<void()>& ask) {
    wxString shown;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const wxString title = ShownHelpTitle();
        if (title.empty())
            return;
        shown = title;
        poll.Stop();
        // Closed as by its close box, which lets the grab go.
        if (wxCHMTarvoHelpController* help = GetProgramHelpController())
            if (wxWindow* frame = help->GetFrame())
                frame->Close();
    });
    poll.Start(50);
    ask();
    EXPECT_TRUE(WaitFor([&] { return !shown.empty(); })) << "no help page was shown";
    poll.Stop();
    return shown;
}

// A window inside the dialog's page panel of that name, to focus.
wxWindow* FocusableIn(TreePanesDialog& dialog, const wxString& panel, const wxString& control) {
    wxWindow* page = dialog.FindWindow(panel);
    return page ? page->FindWindow(control) : nullptr;
}

struct PageHelp {
    const char* panel;    // the page's panel
    const char* control;  // a control on it that takes the focus
    const char* title;    // the help page's title
};

class OptionsHelpTest : public OptionsDialogTest, public testing::WithParamInterface<PageHelp> {};

TEST_P(OptionsHelpTest, F1OnAPageOpensItsHelpPage) {
    ASSERT_NE(GetProgramHelpController(), nullptr);
    ASSERT_NE(GetProgramHelpController()->GetBook(), nullptr) << "no help file beside the program";
    const PageHelp page = GetParam();
    wxString shown;
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        wxWindow* control = FocusableIn(dialog, page.panel, page.control);
        ASSERT_NE(control, nullptr);
        ShowPageOf(dialog, control);
        ASSERT_TRUE(WaitFor([&] { return control->IsShownOnScreen(); }));
        control->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == control; }));
        shown = AskAndReadHelp([] {
            wxUIActionSimulator keyboard;
            keyboard.Char(WXK_F1);
        });
        dialog.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(shown, page.title);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, OptionsHelpTest,
    testing::Values(PageHelp{"ID_OPTIONS_PANEL", "ID_COMBOBOX_LANG", "The Options dialog"},
                    PageHelp{"DocumentViewOptions", "OpenPagesPane", "Document view options"},
                    PageHelp{"ID_PANEL_COMPLIANCE", "ID_RADIOBUTTON2", "Compliance options"},
                    PageHelp{"ID_PANEL_SECURITY", "ID_REQ_USERPWD_CHECKBOX", "Security options"}));

TEST_F(OptionsDialogTest, APagesHelpButtonOpensItsHelpPage) {
    wxString shown;
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        wxWindow* panel = dialog.FindWindow("ID_PANEL_COMPLIANCE");
        ASSERT_NE(panel, nullptr);
        ShowPageOf(dialog, panel);
        wxWindow* strip = panel->FindWindow("wxID_STATIC_TOOL");
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(WaitFor([&] { return strip->IsShownOnScreen(); }));
        shown = AskAndReadHelp([&] { Click(strip); });
        dialog.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(shown, "Compliance options");
}

}  // namespace
