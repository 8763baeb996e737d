// Renaming a document window through the client application, on real windows.
#include "app/client/client_app.h"
#include "tests/support/temp_scope.h"
#include "tests/support/window_record.h"
#include "tests/support/window_test.h"

#include "ui/framework/frame/window_registry.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

using namespace tarvo::ui::layout;

namespace {

// Stands in for the program's creator of document windows: a record around a real panel, titled by
// GetFileNamePart of its parameter.
class PanelCreator final : public WindowCreator {
public:
    WindowCreateInfo* CreateWindowInfo(wxWindow* parent, const wxString& id, const wxString& param) override {
        // The panel belongs to its wxWidgets parent, while the record goes to the caller.
        auto* record = new penvale::test::WindowRecord(id, param, new wxPanel(parent));
        record->SetTitle(tarvo::objects::GetFileNamePart(param));
        return record;
    }
};

class RenameTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        // The registry is shared by the whole process, so it is cleared on both sides of a test.
        // Afterwards it would otherwise keep a pointer to creator_, which ends with the fixture.
        Tests_ResetWindowRegistry();
        frame_ = new wxFrame(nullptr, wxID_ANY, "rename");
        RegisterWindowCreator("PdfDocument", &creator_);
        object_ = new tarvo::objects::CTarvoClientApp();
        object_->addRef();
    }
    void TearDown() override {
        object_->release();
        Tests_ResetWindowRegistry();
        // A frame's Destroy only schedules the deletion, so events are pumped to carry it out
        // before the next test.
        frame_->Destroy();
        penvale::test::PumpEvents();
    }

    wxFrame* frame_ = nullptr;
    PanelCreator creator_;
    tarvo::objects::CTarvoClientApp* object_ = nullptr;
};

TEST_F(RenameTest, TheRecordTakesTheNewNameAndItsWindowTheNewTitle) {
    WindowCreateInfo* a = CreateWindowById(frame_, "PdfDocument", "/docs/a.pdf");
    WindowCreateInfo* b = CreateWindowById(frame_, "PdfDocument", "/docs/b.pdf");
    ASSERT_TRUE(a && b);

    EXPECT_EQ(object_->renameDocumentWindow(L"/docs/a.pdf", L"/saved/Report.pdf"), S_OK);
    EXPECT_EQ(a->GetParam(), "/saved/Report.pdf");
    EXPECT_EQ(a->GetTitle(), "Report.pdf");
    // The label is read from the panel itself: the title has to reach the real window, not just
    // its record.
    EXPECT_EQ(a->GetWindow()->GetLabel(), "Report.pdf");

    // A name another document window has already: nothing changes.
    EXPECT_EQ(object_->renameDocumentWindow(L"/saved/Report.pdf", L"/docs/b.pdf"), E_FAIL);
    // The refusal must come before the record is touched, or two windows would answer to one name.
    EXPECT_EQ(a->GetParam(), "/saved/Report.pdf");
    // A name no window has: nothing to do.
    EXPECT_EQ(object_->renameDocumentWindow(L"/docs/none.pdf", L"/docs/other.pdf"), S_OK);
    EXPECT_EQ(b->GetParam(), "/docs/b.pdf");
    // A null old name matches no window and counts as nothing to do.
    EXPECT_EQ(object_->renameDocumentWindow(nullptr, L"/docs/c.pdf"), S_OK);
}

}  // namespace
