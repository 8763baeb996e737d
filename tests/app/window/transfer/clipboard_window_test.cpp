// Clipboard transfer through the real clipboard, and the tracking of the current clipboard
// target and selection set as the focus moves.
#include "app/transfer/clipboard.h"
#include "app/transfer/data_object.h"
#include "app/transfer/selection.h"
#include "app/hooks/window_hooks.h"

#include "tests/support/window_test.h"
#include "ui/framework/controls/tooltip.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <string>

using namespace shared::dnd;
using tarvo::ui::clipboard::ClipboardTargetChangedDelegate;
using tarvo::ui::clipboard::CopyToClipboard;
using tarvo::ui::clipboard::DataExchange;
using tarvo::ui::clipboard::GetCurrentClipboardTarget;
using tarvo::ui::selection::GetCurrentSelectionSet;
using tarvo::ui::selection::SelectionSet;

namespace {

// Holds one counted reference to a heap DataObject for the length of a test. The destructor's
// Release pairs with the constructor's AddRef, so a failed ASSERT that leaves the test early still
// gives the reference up. Hand on p rather than a copy of the struct: a copy would call Release
// without an AddRef of its own.
struct Owned {
    DataObject* p = new DataObject;
    Owned() { p->AddRef(); }
    ~Owned() { p->Release(); }
    DataObject* operator->() { return p; }
};

// A failed ASSERT here returns from this helper only; the calling test is marked as failed but
// runs on.
void EmptyClipboard() {
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->Clear();
    wxTheClipboard->Close();
}

TEST(ClipboardTransfer, TextAndDropDirectiveRoundTrip) {
    wxDataObjectComposite source;
    // The composite takes ownership of both parts added to it, so they are made with new and never
    // deleted here. The true marks the text as the preferred format.
    source.Add(new wxTextDataObject(wxString::FromUTF8("Grüße, clipboard")), true);
    auto* directive = new wxCustomDataObject(DropDirectiveFormat());
    const DataBlock block = EncodeDropDirective("Tarvo.Insert.as.Watermark");
    directive->SetData(block.size(), block.data());
    source.Add(directive);
    ASSERT_EQ(CopyToClipboard(nullptr, &source), S_OK);

    Owned pasted;
    ASSERT_EQ(pasted->FillFromClipboard(), S_OK);
    EXPECT_EQ(ReadDropDirective(pasted.p), "Tarvo.Insert.as.Watermark");
    DataBlock text;
    ASSERT_TRUE(ReadFormat(*pasted.p, wxDataFormat(wxDF_UNICODETEXT), text, 1 << 20));
    // The raw bytes go back through the toolkit's own text object, so the test need not know how
    // this platform encodes the format. The ü and ß would come out wrong if the bytes had been
    // recoded on the way.
    wxTextDataObject received;
    received.SetData(wxDataFormat(wxDF_UNICODETEXT), text.size(), text.data());
    EXPECT_EQ(received.GetText(), wxString::FromUTF8("Grüße, clipboard"));

    // The toolkit's own reader sees the same text.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject viaToolkit;
    EXPECT_TRUE(wxTheClipboard->GetData(viaToolkit));
    wxTheClipboard->Close();
    EXPECT_EQ(viaToolkit.GetText(), wxString::FromUTF8("Grüße, clipboard"));
}

TEST(ClipboardTransfer, FileListAndBitmapRoundTrip) {
    Owned source;
    wxFileDataObject files;
    files.AddFile("/tmp/a b.pdf");
    DataBlock list;
    // The list's bytes are taken from a real file object, so the source holds just what the
    // toolkit would offer. The space in the name checks that it comes back as one unbroken path.
    ASSERT_TRUE(ReadFormat(files, wxDataFormat(wxDF_FILENAME), list, 1 << 20));
    source->AppendData(wxDataFormat(wxDF_FILENAME), list.data(), list.size());
    wxBitmap bitmap(8, 6);
    {
        // The inner scope ends the drawing context before the bitmap is used: while it is selected
        // into the context, its pixels should not be read elsewhere.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
    }
    ASSERT_TRUE(source->AppendBitmap(bitmap));
    ASSERT_EQ(CopyToClipboard(nullptr, source.p), S_OK);

    Owned pasted;
    ASSERT_EQ(pasted->FillFromClipboard(), S_OK);
    EXPECT_EQ(GetDroppedFileNames(pasted.p), std::vector<wxString>{"/tmp/a b.pdf"});
    DataBlock png;
    ASSERT_TRUE(ReadFormat(*pasted.p, wxDataFormat(wxDF_BITMAP), png, 1 << 20));
    wxMemoryInputStream stream(png.data(), png.size());
    // The bitmap entry travels as PNG data, so it is decoded as an image before its size and a
    // pixel inside the red area are compared.
    wxImage image(stream, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetSize(), wxSize(8, 6));
    EXPECT_EQ(image.GetRed(3, 3), 255);
}

// Text is put on the clipboard first, so that the S_FALSE at the end can only come from the empty
// object having replaced it. Copying an object without entries counts as success, and reading an
// empty clipboard gives S_FALSE rather than an error.
TEST(ClipboardTransfer, EmptyObjectEmptiesTheClipboard) {
    wxTextDataObject text("something");
    ASSERT_EQ(CopyToClipboard(nullptr, &text), S_OK);
    Owned empty;
    EXPECT_EQ(CopyToClipboard(nullptr, empty.p), S_OK);
    Owned pasted;
    EXPECT_EQ(pasted->FillFromClipboard(), S_FALSE);
    EXPECT_TRUE(pasted->GetEntries().empty());
}

TEST(ClipboardTransfer, ReportsAClipboardHeldOpenAsFailure) {
    EmptyClipboard();
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text("blocked");
    EXPECT_EQ(CopyToClipboard(nullptr, &text), E_ACCESSDENIED);
    Owned pasted;
    EXPECT_EQ(pasted->FillFromClipboard(), E_ACCESSDENIED);
    wxTheClipboard->Close();
    // Tested after the clipboard is closed, so the result comes from the null object and not from
    // the clipboard being held.
    EXPECT_EQ(CopyToClipboard(nullptr, nullptr), E_POINTER);
}

// A window that takes part in cut, copy and paste and holds a selection.
class Carrier : public wxPanel, public DataExchange, public SelectionSet {
public:
    explicit Carrier(wxWindow* parent) : wxPanel(parent) {
        // The focus tests aim at this inner text control, not at the panel, so the tracking has to
        // find the carrier from a window inside it. The panel deletes the control as its parent.
        child = new wxTextCtrl(this, wxID_ANY, "", wxPoint(5, 5), wxSize(100, 30));
    }
    bool CanCut() override { return false; }
    bool CanCopy() override { return true; }
    bool CanPaste(const wxDataFormat&) override { return false; }
    void Cut() override {}
    void Copy() override { ++copies; }
    void Paste() override {}
    bool CanSelectAll() override { return true; }
    void SelectAll() override { ++selectAlls; }
    bool CanDeselectAll() override { return true; }
    void DeselectAll() override {}
    bool CanDeleteSelection() override { return true; }
    void DeleteSelection() override { ++deletes; }

    wxTextCtrl* child;
    // Commands only raise these counts, which lets a test tell which carrier was reached and how
    // often.
    int copies = 0, selectAlls = 0, deletes = 0;
};

class Popup : public tarvo::ui::widgets::DesktopChild {
public:
    void DrawContents(wxDC&) override {}
};

class TrackingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hooks go in before any window exists, so the focus changes made during the set-up
        // already pass through them.
        InstallFocusHooks();
        frame_ = new wxFrame(nullptr, wxID_ANY, "tracking", wxPoint(40, 40), wxSize(400, 300));
        auto* root = new wxPanel(frame_);
        left_ = new Carrier(root);
        left_->SetSize(0, 0, 150, 100);
        right_ = new Carrier(root);
        right_->SetSize(160, 0, 150, 100);
        plain_ = new wxTextCtrl(root, wxID_ANY, "", wxPoint(0, 120), wxSize(100, 30));
        toolbar_ = new wxToolBar(root, wxID_ANY, wxPoint(0, 170), wxSize(200, 40));
        toolText_ = new wxTextCtrl(toolbar_, wxID_ANY, "", wxDefaultPosition, wxSize(80, 25));
        toolbar_->AddControl(toolText_);
        toolbar_->Realize();
        frame_->Show();
        ASSERT_TRUE(penvale::test::WaitFor([&] { return frame_->IsShownOnScreen(); }));
        // Each test starts with the focus outside both carriers. The delegate is added after that,
        // and pending events are run before the count is zeroed, so set-up notices are not
        // counted.
        plain_->SetFocus();
        ASSERT_TRUE(penvale::test::WaitFor([&] { return wxWindow::FindFocus() == plain_; }));
        ClipboardTargetChangedDelegate.Add(
            new tarvo::ui::events::CMethodDelegate0<TrackingTest>(this, &TrackingTest::OnTargetChanged));
        penvale::test::PumpEvents();
        changes_ = 0;
    }
    void TearDown() override {
        // The delegate holds a pointer to this fixture, so it must go before the fixture does.
        // TearDown also runs after a failed ASSERT in SetUp, hence the test of frame_. A frame's
        // Destroy is deferred, so events are pumped while the hooks are still in place.
        ClipboardTargetChangedDelegate.Remove(this);
        if (frame_)
            frame_->Destroy();
        penvale::test::PumpEvents();
        RemoveFocusHooks();
    }

    // Gives false if either wait fails. The second wait matters when the expected target is
    // already current: the first then passes at once and says nothing about where the focus is.
    bool FocusAndWait(wxWindow* w, DataExchange* expected) {
        w->SetFocus();
        return penvale::test::WaitFor([&] { return GetCurrentClipboardTarget() == expected; }) &&
               penvale::test::WaitFor([&] { return wxWindow::FindFocus() == w; });
    }

    void OnTargetChanged() { ++changes_; }

    wxFrame* frame_ = nullptr;
    Carrier* left_ = nullptr;
    Carrier* right_ = nullptr;
    wxTextCtrl* plain_ = nullptr;
    wxToolBar* toolbar_ = nullptr;
    wxTextCtrl* toolText_ = nullptr;
    int changes_ = 0;
};

TEST_F(TrackingTest, FocusInsideACarrierMakesItCurrent) {
    ASSERT_TRUE(FocusAndWait(left_->child, left_));
    EXPECT_EQ(GetCurrentSelectionSet(), left_);
    // At least one notice is asked for, not an exact number, since a single focus move may raise
    // several.
    EXPECT_GE(changes_, 1);
    ASSERT_TRUE(FocusAndWait(right_->child, right_));
    EXPECT_EQ(GetCurrentSelectionSet(), right_);
}

TEST_F(TrackingTest, SelectAllAndDeleteReachTheFocusedWindowsSelection) {
    ASSERT_TRUE(FocusAndWait(right_->child, right_));
    SelectionSet* current = GetCurrentSelectionSet();
    ASSERT_EQ(current, right_);
    if (current->CanSelectAll())
        current->SelectAll();
    if (current->CanDeleteSelection())
        current->DeleteSelection();
    // The commands go through the tracked pointers, never through right_ itself, so the counts
    // below show where the tracking really led.
    GetCurrentClipboardTarget()->Copy();
    EXPECT_EQ(right_->selectAlls, 1);
    EXPECT_EQ(right_->deletes, 1);
    EXPECT_EQ(right_->copies, 1);
    EXPECT_EQ(left_->selectAlls + left_->deletes + left_->copies, 0);
}

TEST_F(TrackingTest, ToolbarAndPopupKeepTheTargetWithoutNotice) {
    ASSERT_TRUE(FocusAndWait(left_->child, left_));
    // Runs notices left over from the focus move before zeroing; a late one would otherwise be
    // counted against the toolbar.
    penvale::test::PumpEvents();
    changes_ = 0;
    toolText_->SetFocus();
    // The target is expected to stay the same, so it offers nothing to wait for; the focus itself
    // is awaited, and the pump then lets any wrong notice arrive before the checks.
    ASSERT_TRUE(penvale::test::WaitFor([&] { return wxWindow::FindFocus() == toolText_; }));
    penvale::test::PumpEvents();
    EXPECT_EQ(GetCurrentClipboardTarget(), left_);
    EXPECT_EQ(GetCurrentSelectionSet(), left_);
    EXPECT_EQ(changes_, 0);

    // A desktop child takes the same road; its focus event is given directly, since a popup
    // cannot take the keyboard focus on X11.
    auto* popup = new Popup;
    HookEvent event{kHookFocusSet, popup};
    Tests_DeliverHookEvent(event);
    EXPECT_EQ(GetCurrentClipboardTarget(), left_);
    EXPECT_EQ(changes_, 0);
    popup->Destroy();
}

TEST_F(TrackingTest, PlainWindowClearsTheTargetWithNotice) {
    ASSERT_TRUE(FocusAndWait(left_->child, left_));
    penvale::test::PumpEvents();
    changes_ = 0;
    ASSERT_TRUE(FocusAndWait(plain_, nullptr));
    EXPECT_EQ(GetCurrentSelectionSet(), nullptr);
    EXPECT_GE(changes_, 1);
}

TEST_F(TrackingTest, DestroyingTheCurrentCarrierClearsBoth) {
    ASSERT_TRUE(FocusAndWait(left_->child, left_));
    // A child window is deleted at once by Destroy, so both pointers are checked without pumping
    // events. Left uncleared, they would point to freed memory, and left_ itself must not be used
    // from here on.
    left_->Destroy();
    EXPECT_EQ(GetCurrentClipboardTarget(), nullptr);
    EXPECT_EQ(GetCurrentSelectionSet(), nullptr);
}

TEST_F(TrackingTest, StopTrackingForgetsTheTargetAndIgnoresLaterFocus) {
    ASSERT_TRUE(FocusAndWait(left_->child, left_));
    DataExchange::StopTracking();
    EXPECT_EQ(GetCurrentClipboardTarget(), nullptr);
    right_->child->SetFocus();
    // Stopping ends the clipboard tracking only; the selection set still follows the focus.
    // Waiting for it proves that the focus change was handled, so the null target below is not
    // just an event still on its way.
    ASSERT_TRUE(penvale::test::WaitFor([&] { return GetCurrentSelectionSet() == right_; }))
        << "the focus did not make the right carrier the selection";
    EXPECT_EQ(GetCurrentClipboardTarget(), nullptr);
    // A later carrier starts the tracking again.
    auto* again = new Carrier(frame_);
    again->child->SetFocus();
    EXPECT_TRUE(penvale::test::WaitFor([&] { return GetCurrentClipboardTarget() == again; }));
}

}  // namespace
