// The layout tree on real windows: panes take the tree's rectangles, sashes come from the id pool
// and a drag with the real pointer resizes the two neighbours within the limits; save and load.
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"
#include "ui/framework/docking/layout_manager.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/sash_control.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sashwin.h>
#include <wx/sstream.h>
#include <wx/uiaction.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <map>

using namespace tarvo::ui::layout;

namespace {

// A pane that stores itself as <pane id="..."/>.
class Pane : public wxWindow, public XmlPersistent {
public:
    Pane(wxWindow* parent, const wxString& id) : wxWindow(parent, wxID_ANY) { SetLabel(id); }
    wxXmlNode* Save() override {
        auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, "pane");
        node->AddAttribute("id", GetLabel());
        return node;
    }
    bool Load(const wxXmlNode*) override { return true; }
};

class PlaceHolder : public wxWindow, public LayoutManagerImpl {
public:
    explicit PlaceHolder(wxWindow* parent) : wxWindow(parent, wxID_ANY), LayoutManagerImpl(this) {
        Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Layout(); });
    }
    bool Layout() override { return LayoutManagerImpl::Layout(); }
    wxWindow* CreateSiteFromXml(const wxXmlNode* element) override {
        const wxString id = element->GetAttribute("id");
        // A group that takes in an existing palette, as a tabbed holder's load does.
        if (element->GetName() == "group") {
            auto* group = new wxWindow(this, wxID_ANY);
            if (Palette* p = palettes.count(id) ? palettes[id] : nullptr) {
                p->Reparent(group);
                p->Show();
            }
            made.push_back(id);
            return group;
        }
        if (element->GetName() != "pane" || id.empty() || id == "broken")
            return nullptr;
        made.push_back(id);
        return new Pane(this, id);
    }
    std::vector<wxString> made;
    std::map<wxString, Palette*> palettes;
};

class LayoutWindowTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "layout");
        holder_ = new PlaceHolder(frame_);
        frame_->SetClientSize(400, 300);
        frame_->Show();
        ASSERT_TRUE(penvale::test::WaitFor([&] { return holder_->GetClientSize() == wxSize(400, 300); }));
        // Screen points (the drag's track line, the previews) are taken once the window manager
        // has placed the frame, as a user's pointer finds it.
        ASSERT_TRUE(penvale::test::WaitForPlacement(frame_));
    }
    void TearDown() override {
        frame_->Destroy();
        penvale::test::PumpEvents();
    }
    Pane* AddPane(const wxString& id, wxWindow* target, int side, int ratio = 0) {
        auto* pane = new Pane(frame_, id);
        holder_->AddWindow(pane, target, side, ratio);
        return pane;
    }
    TSashControl* OnlySash() {
        TSashControl* found = nullptr;
        for (wxWindow* child : holder_->GetChildren()) {
            if (auto* sash = dynamic_cast<TSashControl*>(child)) {
                EXPECT_EQ(found, nullptr) << "more than one sash";
                found = sash;
            }
        }
        return found;
    }

    wxFrame* frame_ = nullptr;
    PlaceHolder* holder_ = nullptr;
};

// The real pointer on a sash; each step waits until the sash has handled it.
class SashPointer {
public:
    explicit SashPointer(SashControl* sash) : sash_(sash) {}
    // Presses the left button at `client` of the sash once the pointer is there.
    bool Press(wxPoint client) {
        return penvale::test::MovePointerTo(sash_, client) && sim_.MouseDown() &&
               penvale::test::WaitFor([&] { return sash_->GetDragState() == 2; });
    }
    // Moves the pressed pointer to `client` of the sash (a point on the screen) and waits until
    // the tracking line follows, clamped to the limits.
    bool MoveTo(wxPoint client) {
        const wxPoint at = sash_->ClientToScreen(client);
        const wxPoint line = sash_->vertical
                                 ? sash_->ClientToScreen(
                                       wxPoint(std::clamp(client.x, sash_->lowerLimit, sash_->upperLimit), 2))
                                 : sash_->ClientToScreen(wxPoint(
                                       2, std::clamp(client.y, sash_->lowerLimit, sash_->upperLimit)));
        return sim_.MouseMove(at) && penvale::test::WaitFor([&] {
                   return sash_->GetDragState() == 1 && sash_->GetTrackLineRect().GetPosition() == line;
               });
    }
    // Lets the button go and waits until the sash has ended the drag. The sash must stay until
    // then: a layout after the drag may replace it only later.
    bool Release() {
        return sim_.MouseUp() && penvale::test::WaitFor([&] { return sash_->GetDragState() == 0; });
    }

private:
    SashControl* sash_;
    wxUIActionSimulator sim_;
};

TEST_F(LayoutWindowTest, PanesTakeTheTreesRectanglesAndBecomeChildren) {
    Pane* a = AddPane("A", nullptr, kSideLeft);
    Pane* b = AddPane("B", a, kSideRight, 50);
    EXPECT_EQ(a->GetParent(), holder_);
    EXPECT_EQ(b->GetParent(), holder_);
    EXPECT_EQ(a->GetRect(), wxRect(0, 0, 199, 300));
    EXPECT_EQ(b->GetRect(), wxRect(202, 0, 201, 300));
    TSashControl* sash = OnlySash();
    ASSERT_TRUE(sash);
    EXPECT_EQ(sash->GetRect(), wxRect(199, 0, 4, 300));
    EXPECT_TRUE(sash->vertical);
    EXPECT_EQ(sash->GetId(), TSashControl::kFirstId);
    EXPECT_EQ(holder_->GetTree().CheckInvariants(), "");
}

TEST_F(LayoutWindowTest, ASashDragResizesTheNeighboursWithinTheLimits) {
    Pane* a = AddPane("A", nullptr, kSideLeft);
    Pane* b = AddPane("B", a, kSideRight, 50);
    TSashControl* sash = OnlySash();
    ASSERT_TRUE(sash);
    const int upper = sash->upperLimit;
    EXPECT_EQ(sash->lowerLimit, 35 - 199);
    EXPECT_EQ(upper, 200 - 32);

    // A press and release without movement reports nothing.
    {
        SashPointer pointer(sash);
        ASSERT_TRUE(pointer.Press(wxPoint(1, 10)));
        ASSERT_TRUE(pointer.Release());
        EXPECT_EQ(a->GetRect().width, 199);
    }

    // Dragged past the right limit: the line stops at the limit, and so does the release.
    {
        SashPointer pointer(sash);
        ASSERT_TRUE(pointer.Press(wxPoint(1, 10)));
        ASSERT_TRUE(pointer.MoveTo(wxPoint(60, 10)));
        ASSERT_TRUE(pointer.MoveTo(wxPoint(upper + 20, 10)));
        EXPECT_EQ(sash->GetTrackLineRect().x, sash->ClientToScreen(wxPoint(upper, 0)).x);
        ASSERT_TRUE(pointer.Release());
        EXPECT_TRUE(sash->GetTrackLineRect().IsEmpty());
    }

    // A took the offset (give or take the truncated shares); B keeps the minimum on its side.
    EXPECT_NEAR(a->GetRect().width, 199 + upper, 2);
    EXPECT_GE(b->GetRect().width, 33);
    EXPECT_EQ(b->GetRect().x, a->GetRect().width + 3);
    EXPECT_EQ(holder_->GetTree().CheckInvariants(), "");

    // And back past the left limit: A keeps its minimum.
    sash = OnlySash();
    ASSERT_TRUE(sash);
    {
        SashPointer pointer(sash);
        ASSERT_TRUE(pointer.Press(wxPoint(1, 10)));
        // Still inside the frame: the pointer cannot leave the screen.
        ASSERT_TRUE(pointer.MoveTo(wxPoint(-sash->GetPosition().x + 5, 10)));
        ASSERT_TRUE(pointer.Release());
    }
    EXPECT_GE(a->GetRect().width, 34);
    EXPECT_LE(a->GetRect().width, 36);
}

TEST_F(LayoutWindowTest, ReleaseReportsTheClampedPointAndTheCrossAxisAsIs) {
    // Every point of the drags below lies inside the frame, so on the screen.
    auto* sash = new SashControl(holder_, 150);
    sash->SetSize(10, 120, 4, 100);
    sash->lowerLimit = -20;
    sash->upperLimit = 30;
    std::vector<wxRect> reported;
    holder_->Bind(
        wxEVT_SASH_DRAGGED,
        [&](wxSashEvent& e) {
            EXPECT_EQ(e.GetEventObject(), sash);
            EXPECT_EQ(e.GetDragStatus(), wxSASH_STATUS_OK);
            reported.push_back(e.GetDragRect());
        },
        150);
    SashPointer pointer(sash);
    ASSERT_TRUE(pointer.Press(wxPoint(1, 1)));
    ASSERT_TRUE(pointer.MoveTo(wxPoint(80, 150)));
    ASSERT_TRUE(pointer.Release());
    sash->vertical = false;
    ASSERT_TRUE(pointer.Press(wxPoint(1, 1)));
    ASSERT_TRUE(pointer.MoveTo(wxPoint(150, -80)));
    ASSERT_TRUE(pointer.Release());
    EXPECT_EQ(reported, (std::vector<wxRect>{wxRect(30, 150, 0, 0), wxRect(150, -20, 0, 0)}));
    sash->Destroy();
}

TEST_F(LayoutWindowTest, ASashClickWithoutMovementReportsNothingEvenAfterADrag) {
    Pane* a = AddPane("A", nullptr, kSideLeft);
    AddPane("B", a, kSideRight, 50);
    int reports = 0;
    auto count = [&](TSashControl* sash) {
        sash->Bind(wxEVT_SASH_DRAGGED, [&](wxSashEvent& event) {
            ++reports;
            event.Skip();
        });
    };
    TSashControl* sash = OnlySash();
    ASSERT_TRUE(sash);
    count(sash);
    {
        SashPointer pointer(sash);
        ASSERT_TRUE(pointer.Press(wxPoint(1, 10)));
        ASSERT_TRUE(pointer.MoveTo(wxPoint(60, 10)));
        ASSERT_TRUE(pointer.Release());
    }
    ASSERT_EQ(reports, 1);
    const int width = a->GetRect().width;
    ASSERT_GT(width, 199);

    // The last drag's position must not come back with a mere click.
    TSashControl* after = OnlySash();
    ASSERT_TRUE(after);
    if (after != sash)
        count(after);
    SashPointer pointer(after);
    ASSERT_TRUE(pointer.Press(wxPoint(1, 10)));
    ASSERT_TRUE(pointer.Release());
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(after->GetDragState(), 0);
    EXPECT_TRUE(after->GetTrackLineRect().IsEmpty());
    EXPECT_EQ(a->GetRect().width, width);
}

TEST_F(LayoutWindowTest, SashIdsAreReusedSmallestFirstAndMayRunOut) {
    TSashControl* a = TSashControl::Create(frame_);
    TSashControl* b = TSashControl::Create(frame_);
    ASSERT_TRUE(a && b);
    const int first = a->GetId();
    EXPECT_LT(first, b->GetId());
    delete a;
    TSashControl* c = TSashControl::Create(frame_);
    EXPECT_EQ(c->GetId(), first);

    // Every id in use: no further sash, and a layout that wants one goes on without it.
    std::vector<TSashControl*> all{b, c};
    while (TSashControl* more = TSashControl::Create(frame_))
        all.push_back(more);
    EXPECT_EQ(all.size(), 100u);
    Pane* p = AddPane("A", nullptr, kSideLeft);
    AddPane("B", p, kSideRight, 50);
    EXPECT_EQ(OnlySash(), nullptr);
    EXPECT_EQ(holder_->GetTree().CheckInvariants(), "");
    for (TSashControl* s : all)
        delete s;
    EXPECT_EQ(TSashControl::Tests_FreeIds(), 100u);
    holder_->Layout();
    EXPECT_TRUE(OnlySash());
}

TEST_F(LayoutWindowTest, RemovingAWindowParksItAndCollapsesTheTree) {
    Pane* a = AddPane("A", nullptr, kSideLeft);
    Pane* b = AddPane("B", a, kSideRight, 50);
    holder_->RemoveWindow(b);
    EXPECT_FALSE(b->IsShown());
    EXPECT_TRUE(IsParked(b));
    EXPECT_EQ(OnlySash(), nullptr);
    EXPECT_EQ(a->GetRect(), wxRect(0, 0, 400, 300));
    // Hiding and showing an unknown window does nothing.
    holder_->HideWindow(b);
    holder_->ShowWindow(b);
    EXPECT_FALSE(b->IsShown());
}

TEST_F(LayoutWindowTest, AddingAWindowTakesItOutOfItsOldLayout) {
    auto* other = new PlaceHolder(frame_);
    other->SetSize(0, 0, 200, 200);
    auto* pane = new Pane(frame_, "A");
    other->AddWindow(pane, nullptr, kSideLeft, 0);
    EXPECT_EQ(pane->GetParent(), other);
    holder_->AddWindow(pane, nullptr, kSideLeft, 0);
    EXPECT_EQ(other->GetRoot(), nullptr);
    EXPECT_EQ(pane->GetParent(), holder_);
    EXPECT_EQ(FindLayoutManager(pane, false), static_cast<LayoutManager*>(holder_));
}

TEST_F(LayoutWindowTest, HidingAndShowingKeepsTheFocusWhereItBelongs) {
    Pane* a = AddPane("A", nullptr, kSideLeft);
    Pane* b = AddPane("B", a, kSideBottom, 30);
    holder_->HideWindow(b);
    EXPECT_FALSE(b->IsShown());
    EXPECT_EQ(a->GetRect(), wxRect(0, 0, 400, 301));
    holder_->ShowWindow(b);
    EXPECT_TRUE(b->IsShown());
    EXPECT_GT(b->GetRect().height, 0);
    EXPECT_EQ(holder_->GetTree().CheckInvariants(), "");
}

TEST_F(LayoutWindowTest, PreviewRectanglesAreOnTheScreen) {
    // Away from the screen's corner, so screen and client coordinates differ.
    frame_->Move(120, 80);
    // The window manager moves the frame in its own time.
    ASSERT_TRUE(penvale::test::WaitFor([&] {
        return penvale::test::WaitForPlacement(frame_, 0) && frame_->GetPosition() == wxPoint(120, 80);
    }));
    const wxPoint origin = holder_->GetScreenPosition();
    AddPane("A", nullptr, kSideLeft);
    auto dragged = LayoutManagerImpl::MakeItem(nullptr);
    const wxRect preview = holder_->GetDockPreviewRect(dragged.get(), nullptr, kSideRight);
    // A quarter of the 400 x 300 workspace wide, at its right edge.
    EXPECT_EQ(preview, wxRect(origin.x + 299, origin.y, 100, 300));
}

std::unique_ptr<wxXmlDocument> Parse(const wxString& xml) {
    wxStringInputStream in(xml);
    auto doc = std::make_unique<wxXmlDocument>();
    return doc->Load(in) ? std::move(doc) : nullptr;
}

TEST_F(LayoutWindowTest, SaveAndLoadRoundTripAndBrokenInputKeepsTheLayout) {
    Pane* a = AddPane("A", nullptr, kSideLeft);
    Pane* b = AddPane("B", a, kSideRight, 40);
    AddPane("C", b, kSideBottom, 50);
    std::unique_ptr<wxXmlNode> saved(holder_->Save());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetName(), "sizerpane");
    const std::string before = holder_->Dump();

    auto* second = new PlaceHolder(frame_);
    second->SetSize(0, 0, 400, 300);
    ASSERT_TRUE(second->Load(saved.get()));
    EXPECT_EQ(second->made, (std::vector<wxString>{"A", "B", "C"}));
    std::unique_ptr<wxXmlNode> again(second->Save());
    wxXmlDocument d1, d2;
    d1.SetRoot(saved.release());
    d2.SetRoot(again.release());
    wxStringOutputStream o1, o2;
    d1.Save(o1);
    d2.Save(o2);
    EXPECT_EQ(o1.GetString(), o2.GetString());

    // A broken tree: one pane can be made, the rest nests too deep. The made pane is destroyed
    // and the layout stays.
    wxString deep = "<sizerpane><pane id=\"D\"/>";
    for (int i = 0; i < 40; ++i)
        deep += "<sizerpane>";
    deep += "<pane id=\"E\"/>";
    for (int i = 0; i < 40; ++i)
        deep += "</sizerpane>";
    deep += "</sizerpane>";
    auto doc = Parse(deep);
    ASSERT_TRUE(doc);
    const std::size_t children = holder_->GetChildren().size();
    EXPECT_FALSE(holder_->Load(doc->GetRoot()));
    EXPECT_EQ(holder_->Dump(), before);
    penvale::test::PumpEvents();
    EXPECT_EQ(holder_->GetChildren().size(), children);

    auto allBroken = Parse("<sizerpane><pane id=\"broken\"/><other/></sizerpane>");
    EXPECT_FALSE(holder_->Load(allBroken->GetRoot()));
    EXPECT_FALSE(holder_->Load(nullptr));
    EXPECT_EQ(holder_->Dump(), before);
}

// A refused load destroyed the windows it had made together with the palettes moved into them.
TEST_F(LayoutWindowTest, ARefusedLoadReturnsExistingPalettesAlive) {
    auto* home = new wxWindow(frame_, wxID_ANY);
    auto* shown = new Palette(home);
    shown->Show();
    auto* closed = new Palette(home);
    holder_->palettes = {{"shown", shown}, {"closed", closed}};

    wxString deep = "<sizerpane><group id=\"shown\"/><group id=\"closed\"/>";
    for (int i = 0; i < 40; ++i)
        deep += "<sizerpane>";
    deep += "<pane id=\"E\"/>";
    for (int i = 0; i < 40; ++i)
        deep += "</sizerpane>";
    deep += "</sizerpane>";
    auto doc = Parse(deep);
    ASSERT_TRUE(doc);
    EXPECT_FALSE(holder_->Load(doc->GetRoot()));
    EXPECT_EQ(holder_->made, (std::vector<wxString>{"shown", "closed"}));
    penvale::test::PumpEvents();
    ASSERT_TRUE(Palette::IsAlive(shown));
    ASSERT_TRUE(Palette::IsAlive(closed));
    EXPECT_EQ(shown->GetParent(), home);
    EXPECT_EQ(closed->GetParent(), home);
    EXPECT_TRUE(shown->IsShown());
    EXPECT_FALSE(closed->IsShown());
    EXPECT_EQ(holder_->GetRoot(), nullptr);
}

// A sash event of another window that uses an id of the sash range moved this layout's panes.
TEST_F(LayoutWindowTest, ASashEventFromAnotherWindowMovesNothing) {
    Pane* a = AddPane("A", nullptr, kSideLeft);
    AddPane("B", a, kSideRight, 50);
    TSashControl* sash = OnlySash();
    ASSERT_TRUE(sash);
    const wxRect before = a->GetRect();
    auto* stranger = new wxWindow(holder_, sash->GetId(), wxPoint(0, 0), wxSize(5, 5));
    wxSashEvent event(sash->GetId(), wxSASH_NONE);
    event.SetEventObject(stranger);
    event.SetDragRect(wxRect(60, 0, 0, 0));
    event.SetDragStatus(wxSASH_STATUS_OK);
    stranger->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(a->GetRect(), before);

    // The sash itself still moves them.
    event.SetEventObject(sash);
    sash->GetEventHandler()->ProcessEvent(event);
    EXPECT_NE(a->GetRect(), before);
    stranger->Destroy();
}

}  // namespace
