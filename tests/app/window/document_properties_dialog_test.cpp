// The Document Properties dialog of the program, opened for a real document the first time in a
// run: it is big enough for all its rows (every control lies inside its parent's client area) and
// opens centred on the main window.
#include "options/dialogs/tree_panes_dialog.h"
#include "tests/app/window/application_fixture.h"
#include "tests/support/pdf_maker.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/internal_commands.h"

#include <gtest/gtest.h>
#include <wx/timer.h>

namespace {

using penvale::test::WaitFor;
using tarvo::ui::dialogs::TreePanesDialog;

// The shown controls below the window that do not lie wholly inside their parent's client area,
// with where they lie; counts every shown control.
void CollectCutControls(wxWindow* window, std::vector<wxString>& cut, std::size_t& count) {
    const wxRect inside(wxPoint(0, 0), window->GetClientSize());
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        ++count;
        const wxRect r = child->GetRect();
        if (!inside.Contains(r))
            cut.push_back(wxString::Format("%s \"%s\" at %d,%d %dx%d in %dx%d", child->GetName(),
                                           child->GetLabel(), r.x, r.y, r.width, r.height, inside.width,
                                           inside.height));
        CollectCutControls(child, cut, count);
    }
}

class DocumentPropertiesDialog : public penvale::test::ApplicationFixture {};

TEST_F(DocumentPropertiesDialog, ShowsEveryRowAndOpensCentredOnTheMainWindow) {
    ASSERT_NO_FATAL_FAILURE(StartWithDocument(scope_.Home() / "two.pdf"));
    PdfMainFrame* frame = PdfMainFrame::Instance();

    // The dialog runs modally: a timer inside its loop looks at it once the window manager has
    // placed it (the same place three ticks running) and closes it.
    std::vector<wxString> cut;
    std::size_t controls = 0;
    wxRect dialogRect, frameRect;
    wxPoint last(-1, -1);
    int still = 0;
    bool seen = false;
    penvale::test::AllowModalDialogs modal;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        TreePanesDialog* dialog = TreePanesDialog::GetOpenDialog();
        if (!dialog || !dialog->IsShownOnScreen())
            return;
        const wxPoint now = dialog->GetScreenPosition();
        still = now == last ? still + 1 : 0;
        last = now;
        if (still < 3)
            return;
        dialogRect = dialog->GetScreenRect();
        frameRect = frame->GetScreenRect();
        CollectCutControls(dialog, cut, controls);
        seen = true;
        timer.Stop();
        dialog->EndModal(wxID_CANCEL);
    });
    timer.Start(100);
    frame->CallAfter([] { tarvo::ui::commands::ExecuteCommandByName("DocumentProperties.command"); });
    ASSERT_TRUE(WaitFor([&] { return seen; }));

    EXPECT_GE(controls, 14u) << "the seven rows' labels and fields";
    for (const wxString& control : cut)
        ADD_FAILURE() << "cut off: " << control;
    const wxPoint centre = dialogRect.GetPosition() + dialogRect.GetSize() / 2;
    const wxPoint frameCentre = frameRect.GetPosition() + frameRect.GetSize() / 2;
    EXPECT_LE(std::abs(centre.x - frameCentre.x), 30) << centre.x << " vs " << frameCentre.x;
    EXPECT_LE(std::abs(centre.y - frameCentre.y), 30) << centre.y << " vs " << frameCentre.y;
}

}  // namespace
