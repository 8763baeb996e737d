// The Document Properties dialog of the program, opened for a real document the first time in a
// run: it is big enough for all its rows (every control lies inside its parent's client area) and
// opens centred on the main window.
#include "options/dialogs/tree_panes_dialog.h"
#include "tests/app/window/application_fixture.h"
#include "tests/support/modal_visit.h"
#include "tests/support/pdf_maker.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/internal_commands.h"

#include <gtest/gtest.h>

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

    std::vector<wxString> cut;
    std::size_t controls = 0;
    wxRect dialogRect, frameRect;
    penvale::test::AllowModalDialogs modal;
    ASSERT_TRUE(penvale::test::ModalVisit().Run(
        [] { tarvo::ui::commands::ExecuteCommandByName("DocumentProperties.command"); },
        [&](wxDialog& dialog) {
            dialogRect = dialog.GetScreenRect();
            frameRect = frame->GetScreenRect();
            CollectCutControls(&dialog, cut, controls);
        }));

    EXPECT_GE(controls, 14u) << "the seven rows' labels and fields";
    for (const wxString& control : cut)
        ADD_FAILURE() << "cut off: " << control;
    const wxPoint centre = dialogRect.GetPosition() + dialogRect.GetSize() / 2;
    const wxPoint frameCentre = frameRect.GetPosition() + frameRect.GetSize() / 2;
    EXPECT_LE(std::abs(centre.x - frameCentre.x), 30) << centre.x << " vs " << frameCentre.x;
    EXPECT_LE(std::abs(centre.y - frameCentre.y), 30) << centre.y << " vs " << frameCentre.y;
}

}  // namespace
