// The program's drop targets on real windows: registration and its end, and a drag with a file
// list and a drop directive made inside the process.
#include "app/transfer/drop_target.h"

#include "tests/app/window/pointer_drag.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

using namespace shared::dnd;

namespace {

class PanelTarget : public DropTarget {
public:
    // Default member initialisers run before the constructor body, so registered = false cannot
    // overwrite the result stored here.
    explicit PanelTarget(wxWindow* window) { registered = RegisterDragDrop(window); }
    bool RegisterAgain(wxWindow* window) { return RegisterDragDrop(window); }

    bool registered = false;
    int enters = 0, drops = 0;
    bool directiveOfferedWhileDragging = false;
    std::vector<wxString> files;
    wxString directive;
    wxPoint dropPoint;

protected:
    // Notes during the drag that the directive's format is on offer, without reading its data. The
    // base call is still needed, as it narrows effect to a single choice.
    void OnDragOver(DWORD keys, int x, int y, DWORD* effect) override {
        if (GetDraggedData() && HasDataFormat(GetDraggedData(), DropDirectiveFormat()))
            directiveOfferedWhileDragging = true;
        DropTarget::OnDragOver(keys, x, y, effect);
    }
    HRESULT OnDrop(DWORD, int x, int y, DWORD* effect) override {
        ++drops;
        files = GetDroppedFileNames(GetDraggedData());
        directive = ReadDropDirective(GetDraggedData());
        // x and y are screen coordinates, which is why the drag test converts its point with
        // ClientToScreen before comparing.
        dropPoint = wxPoint(x, y);
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
};

// Two panels on one shown frame, with a gap between them that a drag has to cross: source ends at
// x 150 and target starts at x 200. frame is declared first because the panels' initialisers use
// it as their parent.
struct Frame {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "drop", wxPoint(30, 30), wxSize(400, 200));
    wxPanel* source = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(150, 150));
    wxPanel* target = new wxPanel(frame, wxID_ANY, wxPoint(200, 0), wxSize(150, 150));
    Frame() {
        frame->Show();
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(penvale::test::WaitFor([&] { return frame->IsShownOnScreen(); }))
            << "the frame did not show";
    }
    ~Frame() {
        if (frame)
            frame->Destroy();
        // Destroy puts off the deletion of a frame, so events are pumped to let it happen before
        // the next test.
        penvale::test::PumpEvents();
    }
};

TEST(DropTargetWindow, ReleasingTheTargetUnregistersItsWindow) {
    Frame f;
    auto* target = new PanelTarget(f.target);
    target->AddRef();
    EXPECT_TRUE(target->registered);
    EXPECT_FALSE(target->RegisterAgain(f.source));  // one window per target
    EXPECT_NE(f.target->GetDropTarget(), nullptr);
    EXPECT_EQ(target->GetRegisteredWindow(), f.target);
    // The last reference goes here, so the target must take itself off a window that still exists.
    target->Release();
    EXPECT_EQ(f.target->GetDropTarget(), nullptr);
}

TEST(DropTargetWindow, TargetOutlivesItsWindow) {
    Frame f;
    auto* target = new PanelTarget(f.target);
    target->AddRef();
    f.target->Destroy();
    penvale::test::PumpEvents();
    // The window went first. The target has to forget it, so that the Release below does not reach
    // for a deleted window.
    EXPECT_EQ(target->GetRegisteredWindow(), nullptr);
    target->Release();
}

TEST(DropTargetWindow, DragWithinTheProgramDropsTheFileList) {
    Frame f;
    auto* target = new PanelTarget(f.target);
    target->AddRef();
    // wxDragError also means not finished yet: the wait below needs both a counted drop and
    // another result from the drag.
    wxDragResult result = wxDragError;
    f.source->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) {
        wxDataObjectComposite data;
        auto* files = new wxFileDataObject;
        files->AddFile("/tmp/dragged file.pdf");
        // The composite owns what is added to it, so nothing is deleted here. true makes the file
        // list the preferred format.
        data.Add(files, true);
        auto* directive = new wxCustomDataObject(DropDirectiveFormat());
        const DataBlock block = EncodeDropDirective("Tarvo.Insert.as.Pages");
        directive->SetData(block.size(), block.data());
        data.Add(directive);
        wxDropSource source(data, f.source);
        result = penvale::test::DragWithPointer(source, f.target, wxPoint(40, 30));
    });
    ASSERT_TRUE(penvale::test::MovePointerTo(f.source, wxPoint(20, 20)));
    wxUIActionSimulator sim;
    sim.MouseDown();
    EXPECT_TRUE(penvale::test::WaitFor([&] { return target->drops > 0 && result != wxDragError; }));
    sim.MouseUp();  // in case the drag never started
    penvale::test::PumpEvents();
    const wxPoint to = f.target->ClientToScreen(wxPoint(40, 30));
    EXPECT_EQ(target->drops, 1);
    EXPECT_EQ(target->files, std::vector<wxString>{"/tmp/dragged file.pdf"});
    EXPECT_TRUE(target->directiveOfferedWhileDragging);
    // Only one format arrives with a drop: the directive is known as offered, its text is not.
    EXPECT_EQ(target->directive, "");
    // Allows 3 pixels each way: for an expected x of 240, 237 to 243 pass.
    EXPECT_TRUE(wxRect(to - wxPoint(3, 3), wxSize(7, 7)).Contains(target->dropPoint)) << target->dropPoint.x;
    EXPECT_EQ(result, wxDragCopy);
    EXPECT_EQ(target->GetDraggedData(), nullptr);
    target->Release();
}

}  // namespace
