// A real palette dragged with the real pointer by its holder's caption out of one window and
// dropped on the right zone of the central docker over a holder of another window: it lands in a
// new holder at that holder's right edge, and the floating window it was dragged in goes.
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"
#include "tests/ui_framework/docking/docking_fixture.h"
#include "ui/framework/docking/drag_manager.h"
#include "ui/framework/docking/layout_manager.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/palettes_holder.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

using namespace tarvo::ui;
using namespace tarvo::ui::layout;
using docking_test::ShowAt;
using penvale::test::PumpEvents;
using penvale::test::WaitFor;

namespace {

// Stands for a floating tool window: it carries the dragged palette.
class FloatingFrame : public wxFrame, public DraggedObject {
public:
    FloatingFrame(Palette* palette, const wxRect& rect)
        : wxFrame(nullptr, wxID_ANY, "floating", rect.GetPosition(), rect.GetSize(),
                  wxBORDER_NONE | wxFRAME_TOOL_WINDOW),
          palette(palette) {
        palette->Reparent(this);
        palette->SetSize(GetClientSize());
        palette->Show();
        Show();
    }
    void MoveTo(const wxRect& rect) override { moves.push_back(rect); }
    Palette* palette;
    std::vector<wxRect> moves;
};

class Holder : public PalettesHolder {
public:
    using PalettesHolder::AddPalette;
    explicit Holder(wxWindow* parent) : PalettesHolder(parent) {}
    void AddPalette(Palette* palette, bool visible) override {
        palette->Reparent(this);
        if (visible)
            SelectPalette(palette);
        Relayout();
    }
    void OnAllPalettesHidden() override {}
    void ShowHolder() override {
        Show();
        if (auto* manager = FindLayoutManager(this, false))
            manager->Layout();
    }
    void UpdateTabs() override {}
    void FloatPalette(Palette*) override {}
    void OnEmpty() override { ++emptied; }
    void Relayout() override {
        if (Palette* shown = GetShownPalette())
            shown->SetSize(PaletteArea());
    }
    virtual wxRect PaletteArea() const { return wxRect(GetClientSize()); }
    int emptied = 0;
};

// A holder with a caption strip that drags its shown palette out into a floating window.
class CaptionHolder : public Holder {
public:
    explicit CaptionHolder(wxWindow* parent) : Holder(parent), caption(new Caption(this)) {}
    wxRect PaletteArea() const override {
        const wxSize size = GetClientSize();
        return wxRect(0, 20, size.x, std::max(0, size.y - 20));
    }
    void Relayout() override {
        if (caption)
            caption->SetSize(0, 0, GetClientSize().x, 20);
        Holder::Relayout();
    }

    class Caption : public wxWindow, public DragSource {
    public:
        explicit Caption(CaptionHolder* holder)
            : wxWindow(holder, wxID_ANY), DragSource(this), holder_(holder) {
            SetBackgroundColour(*wxBLUE);
            const auto feed = [this](wxMouseEvent& e) {
                if (!HandleMouseEvent(e))
                    e.Skip();
            };
            Bind(wxEVT_LEFT_DOWN, feed);
            Bind(wxEVT_MOTION, feed);
            Bind(wxEVT_LEFT_UP, feed);
        }
        bool StartDrag() override {
            Palette* palette = holder_->GetShownPalette();
            if (!palette)
                return false;
            const wxRect rect = palette->GetScreenRect();
            holder_->RemovePalette(palette);
            floating = new FloatingFrame(palette, rect);
            DragManager::Get().BeginDrag(floating, floating->GetScreenRect());
            return true;
        }
        wxWeakRef<FloatingFrame> floating;

    private:
        CaptionHolder* holder_;
    };
    Caption* caption;
};

// A panes place holder with a layout tree.
class Place : public wxWindow, public LayoutManagerImpl {
public:
    explicit Place(wxWindow* parent) : wxWindow(parent, wxID_ANY), LayoutManagerImpl(this) {
        Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Layout(); });
    }
    bool Layout() override { return LayoutManagerImpl::Layout(); }
    wxWindow* CreateSiteFromXml(const wxXmlNode*) override { return nullptr; }
};

// A docked holder that takes floating palettes through the central docker.
class SiteHolder : public Holder, public DockingSite {
public:
    SiteHolder(Place* place) : Holder(place), place_(place) {}

    bool CanDock(DraggedObject* dragged) override { return dynamic_cast<FloatingFrame*>(dragged) != nullptr; }
    int HitTest(DraggedObject*, const wxPoint& p) override {
        DragManager& manager = DragManager::Get();
        manager.ShowCentralDocker(this);
        CentralDocker* docker = manager.GetCentralDocker();
        const wxRect mine = GetScreenRect();
        const wxSize size = docker->GetSize();
        docker->Move(mine.x + mine.width / 2 - size.x / 2, mine.y + mine.height / 2 - size.y / 2);
        const int code = docker->HitTest(p);
        docker->Highlight(code);
        return code;
    }
    void ShowDockPreview(DraggedObject* dragged, int code) override {
        code_ = code;
        PatternWindow* preview = DragManager::Get().CreatePreviewWindow();
        preview->colour = wxColour(159, 169, 197);
        preview->SetTransparency(225);
        auto item = LayoutManagerImpl::MakeItem(dynamic_cast<wxWindow*>(dragged));
        const int side = DockCodeToSide(code);
        const wxRect rect =
            side < 0 ? GetScreenRect() : place_->GetDockPreviewRect(item.get(), place_->FindSite(this), side);
        preview->PlaceAt(rect);
        preview->ShowWithoutFocus();
        ++previews;
    }
    void HideDockPreview(DraggedObject*) override { DragManager::Get().DestroyPreviewWindow(); }
    void LeaveSite(DraggedObject*) override { DragManager::Get().HideCentralDocker(false); }
    void Dock(DraggedObject* dragged) override {
        HideDockPreview(dragged);
        DragManager::Get().HideCentralDocker(false);
        auto* floating = dynamic_cast<FloatingFrame*>(dragged);
        auto* holder = new SiteHolder(place_);
        holder->AddPalette(floating->palette, true);
        place_->AddWindow(holder, this, DockCodeToSide(code_), 0);
        holder->ShowHolder();  // adding takes a window out of its old place, hidden
        holder->ActivatePalette(floating->palette);
        // The drop deletes the dragged window while the drag still runs.
        floating->Destroy();
        docked = holder;
    }

    int previews = 0;
    SiteHolder* docked = nullptr;

private:
    Place* place_;
    int code_ = 0;
};

// The main window of the target: a site itself, which takes nothing.
class SiteFrame : public wxFrame, public DockingSite {
public:
    SiteFrame() : wxFrame(nullptr, wxID_ANY, "target", wxPoint(450, 80), wxSize(500, 400)) {}
    bool CanDock(DraggedObject*) override { return false; }
    int HitTest(DraggedObject*, const wxPoint&) override { return 0; }
    void ShowDockPreview(DraggedObject*, int) override {}
    void HideDockPreview(DraggedObject*) override {}
    void Dock(DraggedObject*) override {}
};

class PaletteDockingTest : public penvale::test::ScopedTest {
protected:
    void TearDown() override {
        DragManager::Get().Shutdown();
        SetActivePalette(nullptr);
        for (wxWindow* w : wxTopLevelWindows)
            w->Destroy();
        PumpEvents();
    }
};

TEST_F(PaletteDockingTest, APaletteDraggedByItsCaptionDocksAtTheRightEdgeOfAnotherHolder) {
    auto* source = new wxFrame(nullptr, wxID_ANY, "source", wxPoint(40, 80), wxSize(300, 300));
    auto* from = new CaptionHolder(source);
    auto* palette = new Palette(from);
    palette->SetBackgroundColour(*wxGREEN);
    from->AddPalette(palette, true);
    source->SetClientSize(300, 300);
    from->SetSize(source->GetClientSize());

    auto* target = new SiteFrame;
    auto* place = new Place(target);
    auto* to = new SiteHolder(place);
    place->AddWindow(to, nullptr, kSideLeft, 0);
    to->ShowHolder();
    target->SetClientSize(500, 400);
    place->SetSize(target->GetClientSize());
    ASSERT_TRUE(ShowAt(source, wxPoint(40, 80)));
    ASSERT_TRUE(ShowAt(target, wxPoint(450, 80)));
    ASSERT_TRUE(
        WaitFor([&] { return to->GetSize() == wxSize(500, 400) && from->caption->GetSize().x == 300; }));
    DragManager::Get().SetDockIndicatorsTarget(source);  // arrows stay off the target

    wxUIActionSimulator mouse;
    const wxPoint grip = from->caption->ClientToScreen(wxPoint(150, 10));
    mouse.MouseMove(grip);
    ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == grip; }));
    mouse.MouseDown();
    ASSERT_TRUE(WaitFor([&] { return from->caption->IsPressed(); }));
    // Beyond the drag threshold the palette floats and the drag starts.
    const int step = DragSource::GetDragThreshold().x + 3;
    mouse.MouseMove(grip + wxPoint(step, 0));
    ASSERT_TRUE(WaitFor([&] { return DragManager::Get().IsDragging(); }));
    wxWeakRef<FloatingFrame> floating = from->caption->floating.get();
    ASSERT_TRUE(floating);
    EXPECT_EQ(palette->GetParent(), floating.get());
    EXPECT_EQ(from->emptied, 1);

    // Over the target holder's centre the docker shows; its right zone is 35 pixels right.
    const wxRect area = to->GetScreenRect();
    const wxPoint centre(area.x + area.width / 2, area.y + area.height / 2);
    for (const wxPoint& p : {centre - wxPoint(100, 0), centre, centre + wxPoint(35, 0)}) {
        mouse.MouseMove(p);
        ASSERT_TRUE(WaitFor(
            [&] { return wxGetMousePosition() == p && DragManager::Get().GetCurrentSite() != nullptr; }));
    }
    ASSERT_TRUE(WaitFor([&] { return DragManager::Get().GetCurrentCode() == kDockRight; }));
    ASSERT_NE(DragManager::Get().GetCentralDocker(), nullptr);
    EXPECT_EQ(DragManager::Get().GetCentralDocker()->GetHighlighted(), kDockRight);
    ASSERT_NE(DragManager::Get().GetPreviewWindow(), nullptr);
    // A quarter of the place wide at its right edge.
    EXPECT_NEAR(DragManager::Get().GetPreviewWindow()->GetScreenRect().GetRight(),
                place->GetScreenRect().GetRight(), 1);

    mouse.MouseUp();
    ASSERT_TRUE(WaitFor([&] { return !DragManager::Get().IsDragging() && !floating; }));
    ASSERT_NE(to->docked, nullptr);
    EXPECT_TRUE(Palette::IsAlive(palette));
    EXPECT_EQ(palette->GetParent(), to->docked);
    EXPECT_TRUE(palette->IsShown());
    EXPECT_EQ(GetActivePalette(), palette);
    EXPECT_EQ(DragManager::Get().GetPreviewWindow(), nullptr);
    EXPECT_FALSE(DragManager::Get().GetCentralDocker()->IsShown());
    // At the right edge of the other holder, side by side.
    const wxRect left = to->GetRect();
    const wxRect right = to->docked->GetRect();
    EXPECT_EQ(left.x, 0);
    EXPECT_GT(right.x, left.GetRight());
    EXPECT_EQ(right.y, left.y);
    // The tree's shares are whole per cent: the last pane ends within a few pixels of the edge.
    EXPECT_NEAR(right.GetRight(), place->GetClientSize().x - 1, 3);
    EXPECT_EQ(place->GetTree().CheckInvariants(), "");
}

}  // namespace
