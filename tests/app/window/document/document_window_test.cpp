// Document windows on real windows: the panes strip, its sash and the aux panes holder.
#include "app/document/aux_pane.h"
#include "app/document/aux_panes_holder.h"
#include "app/document/document_window.h"
#include "app/document/navigation_bar.h"
#include "tests/app/window/document_fakes.h"
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"
#include "tests/ui_commands/window/fake_engine.h"

#include "brenwick/commands.h"
#include "ui/commands/core/external_command.h"
#include "ui/commands/toolbars/command_container.h"
#include "ui/commands/toolbars/toolbar_combo_box.h"
#include "ui/framework/docking/sash_control.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sashwin.h>

using namespace tarvo::ui::document;
using penvale::test::FakeModel;
using penvale::test::FakePanesState;
using penvale::test::FakePaneType;

namespace {

// A zoom command of the engine that offers a few factors.
class ZoomToCommand final : public penvale::test::FixedUiCommand<ITarvoOptionDrivenUiCommand> {
public:
    // The zoom box is found under this same name, ZoomTo.command, so the two must stay equal.
    ZoomToCommand() : FixedUiCommand("ZoomTo.command", "Zoom", wxString()) {}
    // The current option is option 0, which is why a new zoom box is expected to read 50%.
    HRESULT getCurrentOption(wxString& text, int32_t* value) override { return getOption(0, text, value); }
    HRESULT getCurrentOptionForContext(ITarvoUnknown*, wxString& text, int32_t* value) override {
        return getOption(0, text, value);
    }
    HRESULT getOptionCount(uint32_t* count) override {
        *count = 3;
        return S_OK;
    }
    HRESULT getOption(uint32_t index, wxString& text, int32_t* value) override {
        // The modulo keeps the index inside the three factors: index 4 yields 100 rather than
        // reading past the array.
        const int32_t factors[] = {50, 100, 200};
        *value = factors[index % 3];
        text = wxString::Format("%d%%", *value);
        return S_OK;
    }
};

// The least a concrete document window needs: a plain panel as its content and a close that
// reports success without doing anything.
class TestDocument : public DocumentWindow {
public:
    // CreateChildren runs in the constructor body, when the base window already exists and can be
    // the panel's parent.
    explicit TestDocument(wxWindow* parent) : DocumentWindow(parent) { CreateChildren(new wxPanel(this)); }
    HRESULT close() override { return S_OK; }
};

// Gives each test a shown frame with one document in it. Pane types and the model are not set up
// here: a test chooses them through Open, so it can first change the fakes.
class DocumentWindowTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "document", wxPoint(0, 0), wxSize(800, 600));
        // As the frame's only child, the document is stretched by wxFrame over the whole client
        // area, so the two sizes compared below do become equal.
        document_ = new TestDocument(frame_);
        document_->Show();
        frame_->Show();
        // The strip's widths are bounded by the document's width, which it has once the window
        // manager has shown the frame at its size.
        ASSERT_TRUE(penvale::test::WaitForPaint(frame_));
        ASSERT_TRUE(penvale::test::WaitFor([&] { return document_->GetSize() == frame_->GetClientSize(); }));
    }
    // The order matters. Destroy only schedules a top-level window for deletion, so events are
    // pumped to let it happen while the fakes still exist. The registry is emptied last, because
    // it outlives the test and would otherwise keep pointers to this fixture's members.
    void TearDown() override {
        frame_->Destroy();
        penvale::test::PumpEvents();
        ClearAuxPaneTypes();
    }
    // Registers the types before setting the model, since the panes are made from the types known
    // at that moment. The name is picked by address: pages_ becomes "Pages" and any other type
    // "Bookmarks", so passing two others would register the second over the first.
    void Open(const std::vector<FakePaneType*>& types) {
        for (FakePaneType* type : types) {
            wxString name;
            RegisterAuxPaneType(type == &pages_ ? "Pages" : "Bookmarks", type);
        }
        document_->setModel(ITarvoComPtr<ITarvoModelInfo>(&model_));
        penvale::test::PumpEvents();
    }
    int StripWidth() const { return document_->GetHolder()->GetSize().x; }

    wxFrame* frame_ = nullptr;
    // Owned by frame_ as its child window and destroyed with it.
    TestDocument* document_ = nullptr;
    // The fakes are members rather than locals of Open, so they live until the windows and
    // registry entries that refer to them are gone.
    FakeModel model_;
    FakePaneType pages_{"Pages"};
    FakePaneType bookmarks_{"Bookmarks"};
};

TEST_F(DocumentWindowTest, StartsWithTheStripClosedAndTheBarAlongTheBottom) {
    Open({&pages_, &bookmarks_});
    EXPECT_FALSE(document_->AreDocPanesShown());
    EXPECT_EQ(StripWidth(), 60);
    EXPECT_EQ(document_->GetHolder()->GetCreatedPanes().size(), 2u);
    NavigationBar* bar = document_->GetNavigationBar();
    ASSERT_TRUE(bar && bar->IsShown());
    const wxSize client = document_->GetClientSize();
    EXPECT_EQ(bar->GetRect(), wxRect(0, client.y - bar->GetSize().y, client.x, bar->GetSize().y));
    // The left margin of 5, the closed strip of 60 and the sash of 4 put the canvas at 69.
    EXPECT_EQ(document_->GetCanvas()->GetPosition().x, 69);
}

TEST_F(DocumentWindowTest, ShowingPanesOpensTheFirstByNameAndHidingClosesThemAll) {
    Open({&pages_, &bookmarks_});
    document_->ShowDocPanes();
    ASSERT_TRUE(document_->AreDocPanesShown());
    EXPECT_EQ(StripWidth(), 220);
    // "Bookmarks" sorts before "Pages", so it is the one shown although "Pages" was registered
    // first.
    EXPECT_TRUE(document_->IsDocPaneShown("Bookmarks"));
    EXPECT_FALSE(document_->IsDocPaneShown("Pages"));

    document_->HideDocPanes();
    EXPECT_FALSE(document_->AreDocPanesShown());
    EXPECT_FALSE(document_->GetHolder()->HasOpenPanes());
    EXPECT_EQ(StripWidth(), 60);
}

// Several panes can be open while one is shown. Here both are open and "Bookmarks" is in front;
// closing it brings "Pages" forward, and only closing that one too shrinks the strip to 60.
TEST_F(DocumentWindowTest, ClosingTheShownPaneShowsTheNextOpenOneAndTheLastClosesTheStrip) {
    Open({&pages_, &bookmarks_});
    document_->ShowDocPane("Pages");
    document_->ShowDocPane("Bookmarks");
    AuxPanesHolder* holder = document_->GetHolder();
    EXPECT_EQ(holder->GetOpenPanes().size(), 2u);
    // Activating an open pane again does not count it twice.
    document_->ShowDocPane("Bookmarks");
    EXPECT_EQ(holder->GetOpenPanes().size(), 2u);

    document_->CloseDocPane("Bookmarks");
    EXPECT_TRUE(document_->IsDocPaneShown("Pages"));
    EXPECT_TRUE(document_->AreDocPanesShown());
    document_->CloseDocPane("Pages");
    EXPECT_FALSE(document_->AreDocPanesShown());
    EXPECT_EQ(StripWidth(), 60);
}

TEST_F(DocumentWindowTest, WithoutPaneTypesTheStripStaysClosed) {
    Open({});
    document_->ShowDocPanes();
    EXPECT_FALSE(document_->AreDocPanesShown());
    EXPECT_EQ(StripWidth(), 60);
}

TEST_F(DocumentWindowTest, AppliesThePanesStateOfTheEngine) {
    Open({&pages_, &bookmarks_});
    FakePanesState open(2), closed(1);
    EXPECT_EQ(document_->applyPanesState(&open), S_OK);
    EXPECT_TRUE(document_->IsDocPaneShown("Bookmarks"));
    EXPECT_EQ(document_->applyPanesState(&closed), S_OK);
    EXPECT_FALSE(document_->AreDocPanesShown());
    EXPECT_EQ(document_->applyPanesState(nullptr), S_FALSE);
    // Back at the fake's own single reference: applying a state must not keep hold of it.
    EXPECT_EQ(open.refs, 1u);
}

TEST_F(DocumentWindowTest, TheSashDragIsClampedToTheWindow) {
    Open({&pages_});
    document_->ShowDocPanes();
    const int client = document_->GetClientSize().x;
    // Sends the event straight to the sash's handler, which runs before ProcessEvent returns, so
    // the checks need no waiting. The x of the drag rectangle is an offset added to the current
    // panes width, not a position.
    auto drag = [&](int x) {
        wxSashEvent event(DocumentWindow::kSashId, wxSASH_NONE);
        event.SetEventObject(document_->GetSash());
        event.SetDragRect(wxRect(x, 0, 0, 0));
        document_->GetSash()->GetEventHandler()->ProcessEvent(event);
    };
    // 220 - 170 gives 50, which is raised to the lower limit of 70.
    drag(-170);
    EXPECT_EQ(document_->GetPanesWidth(), 70);
    EXPECT_EQ(StripWidth(), 70);
    // This drag starts from the 70 left by the first one; 5070 is far past the right limit, so the
    // width becomes the client width less 10.
    drag(5000);
    EXPECT_EQ(document_->GetPanesWidth(), client - 10);
    // The sash stands right after the strip, which itself begins 5 pixels from the left edge.
    EXPECT_EQ(document_->GetSash()->GetPosition().x, client - 10 + 5);
}

TEST_F(DocumentWindowTest, APaneOpensFromItsButtonAndClosesFromTheCross) {
    Open({&pages_});
    AuxPanesHolder* holder = document_->GetHolder();
    AuxPane* pane = holder->FindPane("Pages");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetActivateCommand()->GetName(), "activate.aux.pane.Pages.");

    const wxRect top = holder->GetTopBar().GetBounds();
    ASSERT_TRUE(penvale::test::ClickAt(holder, wxPoint(top.x + 5, top.y + 5)));
    // The click takes effect through the event loop, so its result is polled for instead of being
    // checked at once.
    ASSERT_TRUE(penvale::test::WaitFor([&] { return document_->AreDocPanesShown(); }));
    EXPECT_TRUE(pane->IsShown());
    ASSERT_TRUE(penvale::test::WaitFor([&] { return StripWidth() == 220; }));
    EXPECT_TRUE(holder->GetCaptionBar().visible);

    const wxRect cross = holder->GetCaptionBar().GetBounds();
    ASSERT_TRUE(penvale::test::ClickAt(holder, wxPoint(cross.x + 6, cross.y + 6)));
    ASSERT_TRUE(penvale::test::WaitFor([&] { return !document_->AreDocPanesShown(); }));
    EXPECT_FALSE(pane->IsShown());
    EXPECT_EQ(StripWidth(), 60);
}

TEST_F(DocumentWindowTest, APaneShownAfterTheStripWasResizedFillsItsPlace) {
    Open({&pages_, &bookmarks_});
    // The strip opens and the window changes while "Pages" is hidden.
    document_->ShowDocPane("Bookmarks");
    frame_->SetClientSize(700, 500);
    ASSERT_TRUE(penvale::test::WaitFor([&] { return document_->GetSize() == frame_->GetClientSize(); }));
    AuxPanesHolder* holder = document_->GetHolder();
    // Taken after the resize from the pane that was visible during it, so it is the up-to-date
    // place that the hidden "Pages" has to take over when shown.
    const wxRect place = holder->FindPane("Bookmarks")->GetRect();
    document_->ShowDocPane("Pages");
    AuxPane* pages = holder->FindPane("Pages");
    ASSERT_TRUE(pages && pages->IsShown());
    EXPECT_EQ(pages->GetRect(), place);
    // The engine's own window inside the pane must follow as well, not just the pane around it.
    EXPECT_EQ(pages->GetEnginePane()->getWindow()->GetSize(), place.GetSize());
}

TEST_F(DocumentWindowTest, APaneTypeThatMakesNoPaneAddsNothing) {
    // Set before Open, because the panes are made during that call.
    pages_.fail = true;
    Open({&pages_});
    EXPECT_TRUE(document_->GetHolder()->GetCreatedPanes().empty());
    EXPECT_FALSE(document_->AddDocPane(ITarvoComPtr<ITarvoAuxPaneType>(&pages_)));
}

// Uses no fixture, so it has to empty the registry itself before the fakes on its stack go away.
TEST(AuxPaneTypeTest, NamesSortByCharacterCodeAndASecondRegistrationReplacesTheFirst) {
    FakePaneType upper("Pages"), lower("pages"), again("Pages");
    RegisterAuxPaneType("pages", &lower);
    RegisterAuxPaneType("Pages", &upper);
    // Capital P has a lower character code than small p, so "Pages" comes first even though it was
    // registered second.
    EXPECT_EQ(GetAuxPaneTypeNames(), (std::vector<wxString>{"Pages", "pages"}));
    // One reference is the fake's own and one is the registry's; replacing the entry below drops
    // the latter, leaving 1.
    EXPECT_EQ(upper.refs, 2u);
    RegisterAuxPaneType("Pages", &again);
    EXPECT_EQ(upper.refs, 1u);
    EXPECT_EQ(FindAuxPaneType("Pages").get(), &again);
    ClearAuxPaneTypes();
    EXPECT_TRUE(GetAuxPaneTypeNames().empty());
    EXPECT_EQ(FindAuxPaneType("pages").get(), nullptr);
    EXPECT_EQ(lower.refs, 1u);
}

TEST_F(DocumentWindowTest, TheZoomBoxOffersTheEngineCommandsFactors) {
    ZoomToCommand zoom;
    // The command has to be registered before the document is made, so the fixture's document_ is
    // of no use here and a second one is created.
    ASSERT_TRUE(tarvo::ui::commands::EmbedExternalCommand(&zoom));
    // The box finds its command when it is made, with its document window.
    auto* document = new TestDocument(frame_);
    document->setModel(ITarvoComPtr<ITarvoModelInfo>(&model_));
    auto* box = dynamic_cast<tarvo::ui::toolbars::items::ComboBox*>(
        document->GetNavigationBar()->GetZoomGroup()->FindItem("ZoomTo.command"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetEditor()->GetValue(), "50%");
    box->ShowDropDown();
    // Read while the list is still dropped down, then closed before the comparison so that a
    // mismatch leaves no popup behind.
    const std::vector<wxString> entries = tarvo::ui::toolbars::items::ComboBox::Tests_GetDropDownEntries();
    tarvo::ui::toolbars::items::ComboBox::CloseAllDropDowns();
    EXPECT_EQ(entries, (std::vector<wxString>{"50%", "100%", "200%"}));
    document->Destroy();
    penvale::test::PumpEvents();
    // The command lives on this test's stack, so it is unregistered before the test returns, and
    // only after the document whose box uses it has been destroyed.
    tarvo::ui::commands::DeleteCommandIfRegistered(tarvo::ui::commands::FindCommandByName("ZoomTo.command"));
}

}  // namespace
