// The drag manager under a window manager: a tracker with fake sites records enter, leave,
// preview and dock calls along a scripted pointer path; the site search follows activation; the
// arrows go before sites; the pop-ups are shaped and the preview falls back to an opaque frame.
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"
#include "tests/ui_framework/docking/docking_fixture.h"
#include "ui/framework/docking/drag_manager.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

using namespace tarvo::ui;
using namespace tarvo::ui::layout;
using docking_test::ShowAt;
using penvale::test::PumpEvents;
using penvale::test::WaitFor;

namespace {

std::vector<std::string> g_log;

// A frame that is a site: each screen point gives the code of the first of its zones (screen
// rectangles) that holds it.
class FakeSite : public wxFrame, public DockingSite {
public:
    FakeSite(const std::string& name, const wxRect& rect)
        : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(name), rect.GetPosition(), rect.GetSize()),
          name_(name) {}

    bool CanDock(DraggedObject*) override { return canDock; }
    int HitTest(DraggedObject*, const wxPoint& p) override {
        for (const auto& [zone, code] : zones)
            if (zone.Contains(p))
                return code;
        return 0;
    }
    void ShowDockPreview(DraggedObject*, int code) override { Log("preview " + std::to_string(code)); }
    void HideDockPreview(DraggedObject*) override { Log("hide"); }
    void Dock(DraggedObject*) override { Log("dock"); }
    void EnterSite(DraggedObject*) override { Log("enter"); }
    void LeaveSite(DraggedObject*) override { Log("leave"); }

    // Zones in client coordinates, turned to the screen.
    void AddZone(const wxRect& client, int code) {
        zones.push_back({wxRect(ClientToScreen(client.GetPosition()), client.GetSize()), code});
    }
    wxPoint At(int x, int y) const { return ClientToScreen(wxPoint(x, y)); }

    bool canDock = true;
    std::vector<std::pair<wxRect, int>> zones;

private:
    void Log(const std::string& what) { g_log.push_back(name_ + " " + what); }
    std::string name_;
};

class Dragged : public wxFrame, public DraggedObject {
public:
    Dragged() : wxFrame(nullptr, wxID_ANY, "dragged", wxPoint(600, 600), wxSize(80, 60)) {}
    void MoveTo(const wxRect& rect) override { moves.push_back(rect); }
    std::vector<wxRect> moves;
};

class DragManagerTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        g_log.clear();
        a_ = new FakeSite("A", wxRect(50, 50, 300, 300));
        b_ = new FakeSite("B", wxRect(400, 50, 300, 300));
        dragged_ = new Dragged;
        ASSERT_TRUE(ShowAt(a_, wxPoint(50, 50)));
        ASSERT_TRUE(ShowAt(b_, wxPoint(400, 50)));
        ASSERT_TRUE(ShowAt(dragged_, wxPoint(600, 600)));
        PumpEvents();
        manager().SetDockIndicatorsTarget(nullptr);
        // No arrows unless a test asks: the target is a window far away.
        far_ = new wxFrame(nullptr, wxID_ANY, "far", wxPoint(1100, 900), wxSize(50, 50));
        manager().SetDockIndicatorsTarget(far_);
    }
    void TearDown() override {
        if (manager().IsDragging())
            manager().EndDrag(false);
        manager().Shutdown();
        for (wxWindow* w :
             {static_cast<wxWindow*>(a_), static_cast<wxWindow*>(b_), static_cast<wxWindow*>(far_)})
            w->Destroy();
        if (dragged_)
            dragged_->Destroy();
        PumpEvents();
    }
    static DragManager& manager() { return DragManager::Get(); }
    // A drag whose pointer path the test scripts through Track: the grab is given back, so that no
    // event of the real pointer tracks in between.
    void Begin() {
        PumpEvents();
        manager().BeginDrag(dragged_, dragged_->GetScreenRect());
        if (manager().GetControllingWindow()->HasCapture())
            manager().GetControllingWindow()->ReleaseMouse();
    }

    FakeSite* a_ = nullptr;
    FakeSite* b_ = nullptr;
    Dragged* dragged_ = nullptr;
    wxFrame* far_ = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(DragManagerTest, AZoneChangeOnOneSiteHidesEntersAndPreviewsWithoutLeaving) {
    a_->AddZone(wxRect(0, 0, 100, 100), 4);
    a_->AddZone(wxRect(100, 0, 100, 100), 5);
    Begin();
    manager().Track(a_->At(150, 150));  // over A, no zone
    manager().Track(a_->At(50, 50));    // left zone
    manager().Track(a_->At(150, 50));   // right zone
    manager().Track(a_->At(150, 150));  // no zone again
    manager().Track(b_->At(10, 10));    // over B
    EXPECT_EQ(g_log, (Log{"A enter", "A enter", "A preview 4", "A hide", "A enter", "A preview 5", "A hide",
                          "A enter", "A leave", "B enter"}));
    // Let go over B with no code: nothing docks and the object moves to the tracked rectangle.
    const wxRect tracked = manager().GetTrackedRect();
    manager().OnCaptureEnded();
    EXPECT_FALSE(manager().IsDragging());
    EXPECT_EQ(dragged_->moves, std::vector<wxRect>{tracked});
    EXPECT_EQ(g_log.back(), "B enter");
}

TEST_F(DragManagerTest, ReleaseOverAZoneDocksAndMovesNothing) {
    b_->AddZone(wxRect(0, 0, 300, 300), 1);
    Begin();
    manager().Track(b_->At(20, 20));
    EXPECT_EQ(manager().GetCurrentCode(), 1);
    manager().OnCaptureEnded();
    EXPECT_EQ(g_log, (Log{"B enter", "B preview 1", "B dock"}));
    EXPECT_TRUE(dragged_->moves.empty());
    EXPECT_EQ(manager().GetCurrentSite(), nullptr);
}

TEST_F(DragManagerTest, TheTrackedRectangleFollowsThePointerButTheWindowWaitsWhileAPreviewShows) {
    b_->AddZone(wxRect(0, 0, 300, 300), 2);
    Begin();
    const wxRect start = manager().GetTrackedRect();
    const wxPoint first = a_->At(10, 10);
    manager().Track(first);
    manager().Track(first + wxPoint(5, 7));
    const wxRect moved = manager().GetTrackedRect();
    const wxPoint origin = wxGetMousePosition();
    EXPECT_EQ(moved.GetPosition(), start.GetPosition() + (first + wxPoint(5, 7) - origin));
    EXPECT_TRUE(WaitFor([&] { return dragged_->GetPosition() == moved.GetPosition(); }));
    // Over B a preview freezes the window where it stood before the move.
    manager().Track(b_->At(10, 10));
    manager().Track(b_->At(30, 10));
    EXPECT_EQ(manager().GetTrackedRect().x, moved.x + (b_->At(30, 10) - (first + wxPoint(5, 7))).x);
    PumpEvents();
    EXPECT_NE(dragged_->GetPosition().x, manager().GetTrackedRect().x);
}

TEST_F(DragManagerTest, TheSiteFoundIsTheMostRecentlyActivatedOne) {
    // B overlaps A; the one activated last is on top and is the site.
    b_->Move(a_->GetScreenPosition());
    ASSERT_TRUE(WaitFor([&] { return b_->GetScreenPosition() == a_->GetScreenPosition(); }));
    a_->AddZone(wxRect(0, 0, 300, 300), 4);
    b_->AddZone(wxRect(0, 0, 300, 300), 5);
    PumpEvents();
    for (FakeSite* top : {a_, b_, a_}) {
        top->Raise();
        top->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return manager().GetTopLevelOrder().front() == top; })) << top->GetTitle();
        const wxPoint p = top->At(100, 100);
        EXPECT_EQ(manager().FindSiteAt(p), static_cast<DockingSite*>(top));
    }
    // A site that refuses is passed over, and its frame's parents are none: no site.
    a_->canDock = false;
    EXPECT_EQ(manager().FindSiteAt(a_->At(100, 100)), nullptr);
}

TEST_F(DragManagerTest, ArrowsOverTheTargetGoBeforeSitesAndLightTheOneHit) {
    a_->AddZone(wxRect(0, 0, 300, 300), 1);
    manager().SetDockIndicatorsTarget(a_);
    Begin();
    manager().Track(a_->At(150, 150));
    ASSERT_NE(manager().GetDockArrow(3), nullptr);
    EXPECT_TRUE(manager().GetDockArrow(3)->IsShown());
    EXPECT_EQ(manager().GetCurrentCode(), 1);  // off the arrows: the site's own code
    const wxRect right = manager().GetDockArrow(3)->GetScreenRect();
    EXPECT_EQ(right.GetSize(), wxSize(32, 29));
    EXPECT_EQ(right.GetRight() + 1, a_->GetScreenRect().GetRight() + 1 - 10);
    manager().Track(right.GetPosition() + wxPoint(3, 3));
    EXPECT_EQ(manager().GetCurrentCode(), 5);
    EXPECT_EQ(manager().GetHighlightedArrow(), 3);
    EXPECT_EQ(manager().GetDockArrow(3)->GetBitmapName(), "IDB_DOCK_RIGHT_HI");
    // Leaving the target hides the arrows.
    manager().Track(b_->At(10, 10));
    EXPECT_FALSE(manager().GetDockArrow(3)->IsShown());
}

// Escape docks as a release would: surprising, but what the program does.
TEST_F(DragManagerTest, EscapeOverASiteWithACodeDocks) {
    b_->AddZone(wxRect(0, 0, 300, 300), 3);
    Begin();
    manager().Track(b_->At(20, 20));
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(b_);
    b_->GetEventHandler()->ProcessEvent(key);
    EXPECT_FALSE(manager().IsDragging());
    EXPECT_EQ(g_log, (Log{"B enter", "B preview 3", "B dock"}));
}

TEST_F(DragManagerTest, ARealPointerDragsThroughTheControllingWindow) {
    b_->AddZone(wxRect(0, 0, 300, 300), 2);
    wxUIActionSimulator sim;
    sim.MouseMove(a_->At(100, 100));
    ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == a_->At(100, 100); }));
    bool pressed = false;
    a_->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) {
        pressed = true;
        e.Skip();
    });
    sim.MouseDown();
    // The drag starts from a press the program has seen (the window manager lets it through
    // first), as a drag source's does.
    ASSERT_TRUE(WaitFor([&] { return pressed; }));
    manager().PrepareForDrag();
    PumpEvents();
    manager().BeginDrag(dragged_, dragged_->GetScreenRect());
    PumpEvents();
    sim.MouseMove(b_->At(50, 50));
    ASSERT_TRUE(WaitFor([&] { return manager().GetCurrentCode() == 2; }));
    // A motion that does not change the screen position tracks nothing.
    const std::size_t logged = g_log.size();
    wxMouseEvent same(wxEVT_MOTION);
    wxWindow* controlling = manager().GetControllingWindow();
    same.SetPosition(controlling->ScreenToClient(b_->At(50, 50)));
    same.SetEventObject(controlling);
    controlling->GetEventHandler()->ProcessEvent(same);
    EXPECT_EQ(g_log.size(), logged);
    sim.MouseUp();
    ASSERT_TRUE(WaitFor([&] { return !manager().IsDragging(); }));
    EXPECT_EQ(g_log.back(), "B dock");
}

// The program closes during a drag (the floating command's drag holds the grab until a click):
// the window that holds the grab is the main window's child and goes with it. It gives the grab
// back first, which the toolkit asserts, and the drag ends with it.
TEST_F(DragManagerTest, AnOwnerClosedDuringADragEndsTheDragAndGivesTheGrabBack) {
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(100, 500), wxSize(200, 100));
    wxWindow* top = wxTheApp->GetTopWindow();
    wxTheApp->SetTopWindow(owner);
    ASSERT_TRUE(ShowAt(owner, wxPoint(100, 500)));
    manager().Shutdown();
    manager().PrepareForDrag();
    wxTheApp->SetTopWindow(top);
    PumpEvents();
    manager().BeginDrag(dragged_, dragged_->GetScreenRect());
    wxWindow* controlling = manager().GetControllingWindow();
    ASSERT_EQ(controlling->GetParent(), owner);
    ASSERT_TRUE(controlling->HasCapture());
    owner->Destroy();
    PumpEvents();
    EXPECT_FALSE(manager().IsDragging());
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    EXPECT_TRUE(dragged_->moves.empty());
}

class CountingSource : public wxWindow, public DragSource {
public:
    // No source window: no capture (the caption drag of the palette test takes it for real).
    explicit CountingSource(wxWindow* parent) : wxWindow(parent, wxID_ANY), DragSource(nullptr) {}
    bool StartDrag() override {
        ++started;
        return true;
    }
    int started = 0;
};

wxMouseEvent Mouse(wxEventType type, int x, int y, bool leftDown) {
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    event.SetLeftDown(leftDown);
    return event;
}

TEST(DragSources, StartOnlyBeyondTheThresholdAndEndOnRelease) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "source", wxDefaultPosition, wxSize(200, 200));
    auto* source = new CountingSource(frame);
    frame->Show();
    PumpEvents();
    const wxSize threshold = DragSource::GetDragThreshold();
    for (const bool horizontal : {true, false}) {
        const int limit = horizontal ? threshold.x : threshold.y;
        EXPECT_FALSE(source->HandleMouseEvent(Mouse(wxEVT_LEFT_DOWN, 50, 50, true)));
        EXPECT_TRUE(source->IsPressed());
        // A second press while pressed changes nothing.
        EXPECT_FALSE(source->HandleMouseEvent(Mouse(wxEVT_LEFT_DOWN, 0, 0, true)));
        const auto at = [&](int d) { return horizontal ? wxPoint(50 + d, 50) : wxPoint(50, 50 + d); };
        EXPECT_FALSE(source->HandleMouseEvent(Mouse(wxEVT_MOTION, at(limit).x, at(limit).y, true)));
        // Without the button down a move never starts a drag.
        EXPECT_FALSE(source->HandleMouseEvent(Mouse(wxEVT_MOTION, at(limit + 5).x, at(limit + 5).y, false)));
        EXPECT_EQ(source->started, 0);
        EXPECT_TRUE(source->HandleMouseEvent(Mouse(wxEVT_MOTION, at(limit + 1).x, at(limit + 1).y, true)));
        EXPECT_EQ(source->started, 1);
        EXPECT_FALSE(source->HasCapture());
        source->started = 0;
        EXPECT_FALSE(source->HandleMouseEvent(Mouse(wxEVT_LEFT_UP, 0, 0, false)));
        EXPECT_FALSE(source->IsPressed());
    }
    // A press and a release end the press.
    source->HandleMouseEvent(Mouse(wxEVT_LEFT_DOWN, 5, 5, true));
    source->HandleMouseEvent(Mouse(wxEVT_LEFT_UP, 5, 5, false));
    EXPECT_FALSE(source->IsPressed());
    EXPECT_FALSE(source->HasCapture());
    DragManager::Get().Shutdown();
    frame->Destroy();
    PumpEvents();
}

class GrabbingSource : public wxWindow, public DragSource {
public:
    explicit GrabbingSource(wxWindow* parent) : wxWindow(parent, wxID_ANY), DragSource(this) {}
    bool StartDrag() override { return true; }
};

// The system may break the grab a press took (another program grabs the pointer): the toolkit
// tells the window, which must handle it, and the press is over.
TEST(DragSources, ABrokenGrabEndsThePress) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "source", wxDefaultPosition, wxSize(200, 200));
    auto* source = new GrabbingSource(frame);
    frame->Show();
    // Painted: the server shows it, and only a window it shows can take the pointer.
    ASSERT_TRUE(penvale::test::WaitForPaint(source));
    source->HandleMouseEvent(Mouse(wxEVT_LEFT_DOWN, 5, 5, true));
    EXPECT_TRUE(source->IsPressed());
    EXPECT_TRUE(source->HasCapture());
    wxMouseCaptureLostEvent lost(source->GetId());
    lost.SetEventObject(source);
    EXPECT_TRUE(source->GetEventHandler()->ProcessEvent(lost));
    EXPECT_FALSE(source->IsPressed());
    if (source->HasCapture())
        source->ReleaseMouse();
    DragManager::Get().Shutdown();
    frame->Destroy();
    PumpEvents();
}

TEST(DockPopups, TheCentralDockerIsShapedLikeItsCrossAndHitTestsItsZones) {
    auto* docker = new CentralDocker;
    EXPECT_EQ(docker->GetSize(), wxSize(98, 98));
    const wxRegion& shape = docker->GetShapeRegion();
    EXPECT_EQ(shape.Contains(44, 44), wxInRegion);   // the middle plate
    EXPECT_EQ(shape.Contains(44, 5), wxInRegion);    // the up arm
    EXPECT_EQ(shape.Contains(5, 5), wxOutRegion);    // a magenta corner
    EXPECT_EQ(shape.Contains(92, 44), wxOutRegion);  // the 10 extra pixels
    docker->Move(300, 300);
    PumpEvents();
    const wxRect r = docker->GetScreenRect();
    EXPECT_EQ(docker->HitTest(r.GetPosition() + wxPoint(49, 49)), 1);
    EXPECT_EQ(docker->HitTest(r.GetPosition() + wxPoint(2, 2)), 0);
    EXPECT_EQ(docker->HitTest(r.GetPosition() + wxPoint(96, 49)), 5);
    docker->Highlight(5);
    EXPECT_EQ(docker->GetBitmapName(), "IDB_DOCK_CENTRAL_RIGHT");
    docker->Highlight(9);
    EXPECT_EQ(docker->GetBitmapName(), "IDB_DOCK_CENTRAL");
    docker->Destroy();
}

TEST(DockPopups, PicturesHaveTheirSizes) {
    for (const char* name : {"IDB_DOCK_CENTRAL", "IDB_DOCK_CENTRAL_MIDDLE", "IDB_DOCK_CENTRAL_UP",
                             "IDB_DOCK_CENTRAL_DOWN", "IDB_DOCK_CENTRAL_LEFT", "IDB_DOCK_CENTRAL_RIGHT"})
        EXPECT_EQ(LoadDockBitmap(name).GetSize(), wxSize(88, 88)) << name;
    for (const char* name : {"IDB_DOCK_UP", "IDB_DOCK_DOWN", "IDB_DOCK_UP_HI", "IDB_DOCK_DOWN_HI"})
        EXPECT_EQ(LoadDockBitmap(name).GetSize(), wxSize(29, 32)) << name;
    for (const char* name : {"IDB_DOCK_LEFT", "IDB_DOCK_RIGHT", "IDB_DOCK_LEFT_HI", "IDB_DOCK_RIGHT_HI"})
        EXPECT_EQ(LoadDockBitmap(name).GetSize(), wxSize(32, 29)) << name;
    EXPECT_FALSE(LoadDockBitmap("IDB_NONE").IsOk());
    ImageWindow window(nullptr);
    window.scale = 50;
    EXPECT_TRUE(window.LoadBitmap("IDB_DOCK_CENTRAL"));
    EXPECT_EQ(window.GetBitmap().GetSize(), wxSize(44, 44));
    EXPECT_FALSE(window.LoadBitmap("IDB_NONE"));
}

// Xvfb with openbox composites nothing: the preview is an opaque frame instead.
TEST(DockPopups, WithoutCompositingThePreviewIsAnOpaqueFrame) {
    auto* preview = new PatternWindow(nullptr);
    EXPECT_FALSE(preview->IsShown());
    preview->colour = wxColour(159, 169, 197);
    const bool translucent = preview->SetTransparency(225);
    EXPECT_EQ(translucent, UseTranslucentPreview(preview->CanSetTransparent()));
    EXPECT_EQ(preview->alpha, 225);
    preview->PlaceAt(wxRect(100, 100, 200, 120));
    preview->ShowWithoutFocus();
    EXPECT_EQ(preview->GetScreenRect(), wxRect(100, 100, 200, 120));
    EXPECT_EQ(preview->IsTranslucent(), translucent);
    preview->Destroy();
}

TEST(DockPopups, TheTranslucentPreviewNeedsADisplayThatBlends) {
    EXPECT_TRUE(UseTranslucentPreview(true));
    EXPECT_FALSE(UseTranslucentPreview(false));
}

}  // namespace
