// The documents pane and its tab groups: the shares come from tab_groups (window-free); here they
// are applied to the group windows.
#include "ui/framework/documents/tabbed_docs_pane.h"

#include "ui/framework/model/dock_geometry.h"
#include "ui/framework/docking/drag_manager.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/docking/layout_manager.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/controls/popup_windows.h"
#include "ui/framework/model/sash_id_pool.h"
#include "ui/framework/model/tab_groups.h"
#include "ui/framework/documents/tabbed_docs_palette.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/model/xml_attrs.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/popupwin.h>
#include <wx/weakref.h>
#include <wx/xml/xml.h>

#include <algorithm>

namespace tarvo::ui::layout {

namespace {

// Keeps document tab groups in a row or column inside one pane and turns every change to them into
// window positions. The ordered groups vector is the shared state: an entry carries its fraction
// of the pane, and Relayout normalises the fractions and places the windows. Inserting, removing,
// splitting, merging, sash drags and loading edit the vector, the fractions or the direction, then
// call Relayout. Each group but the last shows a sash towards its successor. While something is
// dragged over the pane, ShowDockPreview stores the code that Dock later acts on, so the preview
// has to come first.
const wxColour kPaneBackground(192, 192, 192);
const wxColour kFrameColour(153, 168, 172);
const wxColour kPreviewColour(159, 169, 197);
constexpr unsigned char kPreviewAlpha = 225;

SashIdPool& SashWindowIds() {
    static SashIdPool pool(SashWindow::kFirstId, SashWindow::kLastId);
    return pool;
}

// The weak reference turns null by itself when the pane is destroyed, so the next
// GetTabbedDocsPane call builds a new pane instead of returning a dangling pointer.
wxWeakRef<TabbedDocsPane> g_pane;

// Fills only the slots that are still empty, so a service set earlier stays and a repeated call
// changes nothing. The lambdas capture nothing; addDocument reads g_pane when called and so
// reaches whichever pane is current.
void InstallPaneServices() {
    PaletteServices& services = GetPaletteServices();
    if (!services.isTabbedDocsPane)
        services.isTabbedDocsPane = [](const wxWindow* w) {
            return dynamic_cast<const TabbedDocsPane*>(w) != nullptr;
        };
    if (!services.isTabbedDocsPalette)
        services.isTabbedDocsPalette = [](const wxWindow* w) {
            return dynamic_cast<const TabbedDocsPalette*>(w) != nullptr;
        };
    if (!services.addDocument)
        services.addDocument = [](wxWindow* document, bool show) {
            auto* palette = dynamic_cast<Palette*>(document);
            if (palette && g_pane)
                g_pane->AddDocument(palette, show);
        };
}

// The one-pixel frame round the window's edge.
void DrawFrame(wxWindow* window, wxDC& dc) {
    const wxSize s = window->GetSize();
    dc.SetPen(wxPen(kFrameColour, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, s.x, s.y);
}

}  // namespace

// ---- SashWindow, TabbedGroupPane ----------------------------------------------------------

std::size_t SashWindow::FreeIds() {
    return SashWindowIds().FreeCount();
}

SashWindow::SashWindow(wxWindow* parent)
    : wxSashWindow(parent, SashWindowIds().Take(), wxDefaultPosition, wxDefaultSize,
                   wxSW_3D | wxCLIP_CHILDREN, "sashWindow") {}

SashWindow::~SashWindow() {
    // A group scheduled for destruction keeps its id until this runs, so FreeIds can lag behind
    // the number of groups the pane lists.
    SashWindowIds().Give(GetId());
}

TabbedGroupPane::TabbedGroupPane(wxWindow* parent) : SashWindow(parent) {
    SetLabel("TabbedGroupPane");
    SetBackgroundColour(wxNullColour);
    holder = new TabbedDocsPalette(this);
    // Before the sash window's own handling, which still runs.
    Bind(wxEVT_LEFT_DOWN, &TabbedGroupPane::OnTrackMouse, this);
    Bind(wxEVT_MOTION, &TabbedGroupPane::OnTrackMouse, this);
    Bind(wxEVT_LEFT_UP, &TabbedGroupPane::OnTrackMouse, this);
    // Losing the capture ends a drag without a button release, and the line would otherwise stay
    // on the screen.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent& event) {
        HideTrackLine();
        event.Skip();
    });
}

wxRect TabbedGroupPane::GetTrackLineRect() const {
    return trackLine && trackLine->IsShown() ? trackLine->GetScreenRect() : wxRect();
}

void TabbedGroupPane::OnTrackMouse(wxMouseEvent& event) {
    event.Skip();
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        // The edge is remembered for the whole drag, because the pointer soon leaves the sash and
        // a later hit test could find nothing.
        trackedEdge = SashHitTest(event.GetX(), event.GetY());
        if (trackedEdge != wxSASH_NONE)
            ShowTrackLine(event.GetPosition());
    } else if (type == wxEVT_MOTION && trackedEdge != wxSASH_NONE && event.LeftIsDown()) {
        ShowTrackLine(event.GetPosition());
    } else if (type == wxEVT_LEFT_UP || type == wxEVT_MOTION) {
        // A motion without the left button also lands here, so a release this window never saw
        // still clears the line.
        HideTrackLine();
    }
}

void TabbedGroupPane::ShowTrackLine(const wxPoint& clientPoint) {
    wxWindow* pane = GetParent();
    if (!pane)
        return;
    const wxRect area = pane->GetScreenRect();
    const wxPoint p = ClientToScreen(clientPoint);
    wxRect line;
    // The line crosses the whole pane and is clamped to it along the split. With a pane at y 100
    // and 400 high, GetBottom is 499, so a pointer at y 600 puts the line at 499.
    if (trackedEdge == wxSASH_BOTTOM)
        line = wxRect(area.x, std::clamp(p.y, area.y, area.GetBottom()), area.width, 2);
    else
        line = wxRect(std::clamp(p.x, area.x, area.GetRight()), area.y, 2, area.height);
    if (!trackLine) {
        trackLine = new wxPopupWindow(this, wxBORDER_NONE);
        trackLine->SetBackgroundColour(*wxBLACK);
    }
    trackLine->SetSize(line);
    if (!trackLine->IsShown())
        trackLine->Show();
}

void TabbedGroupPane::HideTrackLine() {
    trackedEdge = wxSASH_NONE;
    if (trackLine && trackLine->IsShown())
        trackLine->Hide();
}

// ---- TabbedDocsPane -----------------------------------------------------------------------

TabbedDocsPane::TabbedDocsPane(wxWindow* parent) : wxWindow(parent, wxID_ANY) {
    SetLabel("TabbedDocsPane");
    SetBackgroundStyle(wxBG_STYLE_ERASE);
    Bind(wxEVT_PAINT, &TabbedDocsPane::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &TabbedDocsPane::OnEraseBackground, this);
    Bind(wxEVT_SIZE, &TabbedDocsPane::OnSize, this);
    // Sash events are command events and climb from the group window to this pane, so one binding
    // also covers groups added later.
    Bind(wxEVT_SASH_DRAGGED, &TabbedDocsPane::OnSashDragged, this, SashWindow::kFirstId, SashWindow::kLastId);
}

TabbedDocsPane::~TabbedDocsPane() = default;

void TabbedDocsPane::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    DrawFrame(this, dc);
}

void TabbedDocsPane::OnEraseBackground(wxEraseEvent& event) {
    wxDC* dc = event.GetDC();
    if (!dc)
        return;
    dc->SetBrush(wxBrush(kPaneBackground));
    dc->SetPen(*wxTRANSPARENT_PEN);
    const wxSize s = GetClientSize();
    dc->DrawRectangle(0, 0, s.x, s.y);
}

void TabbedDocsPane::OnSize(wxSizeEvent&) {
    Relayout();
    Refresh();
}

// The answer depends on splitting, so the direction must be settled before a sash is switched on.
wxSashEdgePosition TabbedDocsPane::SashEdge() const {
    return splitting == kGroupsStacked ? wxSASH_BOTTOM : wxSASH_RIGHT;
}

int TabbedDocsPane::Extent() const {
    // Inside the one-pixel frame.
    const wxSize s = GetClientSize();
    // The frame takes a pixel at both ends: a client width of 802 gives 800. The floor of zero
    // covers a pane that has no size yet.
    return std::max(0, (splitting == kGroupsStacked ? s.y : s.x) - 2);
}

// The one place where group windows are positioned. Callers may leave fractions that do not add
// up, for example after an insert, because the normalised values are both used for the layout and
// written back.
void TabbedDocsPane::Relayout() {
    std::vector<double> fractions;
    for (TabbedGroupPane* g : groups)
        fractions.push_back(g->fraction);
    fractions = NormalizeGroupFractions(fractions);
    const wxSize s = GetClientSize();
    const std::vector<LayoutRect> rects =
        LayoutTabGroups(fractions, splitting, std::max(0, s.x - 2), std::max(0, s.y - 2));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        groups[i]->fraction = fractions[i];
        const LayoutRect& r = rects[i];
        // The offset of one keeps groups inside the frame, and the floor of one pixel prevents
        // empty or negative sizes in a tiny pane.
        groups[i]->SetSize(r.x + 1, r.y + 1, std::max(1, r.width), std::max(1, r.height));
    }
}

// Reads splitting but does not change it, so a caller that starts a split sets the direction
// beforehand. A null result leaves the pane as it was.
TabbedGroupPane* TabbedDocsPane::InsertTabGroup(std::size_t position, int initialExtent) {
    if (SashWindow::FreeIds() == 0 || groups.size() >= static_cast<std::size_t>(kMaxTabGroups))
        return nullptr;
    position = std::min(position, groups.size());
    auto* group = new TabbedGroupPane(this);
    // Keeps the last group as the only one without a sash. With groups A and B, a group put at 1
    // stands before B and gets its own sash; one put at 2 becomes the last, so B gains the sash
    // instead.
    if (!groups.empty()) {
        if (position == groups.size())
            groups.back()->SetSashVisible(SashEdge(), true);
        else
            group->SetSashVisible(SashEdge(), true);
    }
    groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(position), group);
    // Runs after the insert because the count passed on includes the new group.
    group->fraction = NewTabGroupFraction(initialExtent, Extent(), static_cast<int>(groups.size()));
    Relayout();
    return group;
}

void TabbedDocsPane::RemoveTabGroupAt(std::size_t position) {
    if (position >= groups.size())
        return;
    TabbedGroupPane* group = groups[position];
    // Erased first, so lookups made while the holder retires no longer find this group.
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(position));
    // The group may be emptying from one of its own handlers: it leaves now, dies later.
    group->GetHolder()->Retire();
    group->Hide();
    if (wxTheApp)
        wxTheApp->ScheduleForDestruction(group);
    else
        delete group;
    if (!groups.empty()) {
        // If the last group was removed, its predecessor is now last and must lose its sash.
        // Clearing both edges works for either direction.
        groups.back()->SetSashVisible(wxSASH_RIGHT, false);
        groups.back()->SetSashVisible(wxSASH_BOTTOM, false);
    }
    // A single group has no direction; the reset lets the next split choose either one.
    if (groups.size() < 2)
        splitting = kGroupsNotSplit;
    Relayout();
}

// Only compares addresses and never follows the holder pointer, so null or a holder from elsewhere
// simply gives -1.
int TabbedDocsPane::IndexOfHolder(const TabbedDocsPalette* holder) const {
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i]->GetHolder() == holder)
            return static_cast<int>(i);
    }
    return -1;
}

void TabbedDocsPane::RemoveTabGroupOf(TabbedDocsPalette* holder) {
    const int i = IndexOfHolder(holder);
    if (i >= 0)
        RemoveTabGroupAt(static_cast<std::size_t>(i));
}

// A hidden group keeps its place and its share, since neither this method nor HideTabGroupOf
// changes the vector or calls Relayout.
void TabbedDocsPane::ShowTabGroupOf(TabbedDocsPalette* holder) {
    const int i = IndexOfHolder(holder);
    if (i >= 0)
        groups[static_cast<std::size_t>(i)]->Show();
}

void TabbedDocsPane::HideTabGroupOf(TabbedDocsPalette* holder) {
    const int i = IndexOfHolder(holder);
    if (i >= 0)
        groups[static_cast<std::size_t>(i)]->Hide();
}

void TabbedDocsPane::AddDocument(Palette* palette, bool show) {
    TabbedDocsPalette* g = GetActiveTabGroup();
    if (!g) {
        TabbedGroupPane* group = InsertTabGroup(groups.size(), 0);
        if (!group)
            return;
        g = group->GetHolder();
    }
    g->AddPalette(palette, show);
    Relayout();
}

TabbedDocsPalette* TabbedDocsPane::GetActiveTabGroup() const {
    if (groups.empty())
        return nullptr;
    // Without an active strip the first group stands in. An active strip that belongs to none of
    // these groups gives null, which AddDocument answers by appending a group.
    tabcontrols::PalettesTabControl* active = TabbedDocsPalette::GetActiveDocStrip();
    if (!active)
        return groups.front()->GetHolder();
    for (TabbedGroupPane* g : groups) {
        if (g->GetHolder()->GetTabStrip() == active)
            return g->GetHolder();
    }
    return nullptr;
}

std::vector<TabbedDocsPalette*> TabbedDocsPane::GetTabGroups() const {
    std::vector<TabbedDocsPalette*> holders;
    for (TabbedGroupPane* g : groups)
        holders.push_back(g->GetHolder());
    return holders;
}

std::vector<Palette*> TabbedDocsPane::GetAllDocuments() const {
    std::vector<Palette*> all;
    for (TabbedGroupPane* g : groups) {
        const std::vector<Palette*> p = g->GetHolder()->GetAllPalettes();
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

std::vector<Palette*> TabbedDocsPane::GetVisibleDocuments() const {
    std::vector<Palette*> all;
    for (TabbedGroupPane* g : groups) {
        if (!g->GetHolder()->IsShown())
            continue;
        const std::vector<Palette*> p = g->GetHolder()->GetPalettes();
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// All groups share one direction, so this is refused while they are stacked. The source must also
// keep a palette, as splitting off its only one would just swap one group for another.
bool TabbedDocsPane::CanNewVerticalTabGroup(Palette* palette) const {
    TabbedDocsPalette* src = FindTabGroup(palette);
    return (splitting == kGroupsNotSplit || splitting == kGroupsSideBySide) && src &&
           src->GetPalettes().size() > 1;
}

bool TabbedDocsPane::CanNewHorizontalTabGroup(Palette* palette) const {
    TabbedDocsPalette* src = FindTabGroup(palette);
    return (splitting == kGroupsNotSplit || splitting == kGroupsStacked) && src &&
           src->GetPalettes().size() > 1;
}

void TabbedDocsPane::NewTabGroup(Palette* palette, bool vertical) {
    if (vertical ? !CanNewVerticalTabGroup(palette) : !CanNewHorizontalTabGroup(palette))
        return;
    TabbedDocsPalette* src = FindTabGroup(palette);
    const int i = IndexOfHolder(src);
    if (i < 0 || src->GetPalettes().size() < 2)
        return;
    // Set before the sashes and the insert, because SashEdge, Extent and Relayout all read it.
    splitting = vertical ? kGroupsSideBySide : kGroupsStacked;
    // The sashes face the new direction.
    for (std::size_t k = 0; k + 1 < groups.size(); ++k) {
        groups[k]->SetSashVisible(wxSASH_RIGHT, false);
        groups[k]->SetSashVisible(wxSASH_BOTTOM, false);
        groups[k]->SetSashVisible(SashEdge(), true);
    }
    TabbedGroupPane* found = groups[static_cast<std::size_t>(i)];
    found->fraction /= 2;
    // Measured before InsertTabGroup, whose Relayout changes the source's size. With an extent of
    // 800 and a source 400 wide at fraction 0.5, the source is halved to 0.25, n is 200 and the
    // new group gets 200 / 800 = 0.25, so both together fill the old share.
    const wxSize srcSize = src->GetSize();
    const int n = (vertical ? srcSize.x : srcSize.y) / 2;
    TabbedGroupPane* g = InsertTabGroup(static_cast<std::size_t>(i) + 1, n);
    if (!g)
        return;
    const int extent = Extent();
    if (extent > 0)
        g->fraction = static_cast<double>(n) / extent;
    // The palette moves only once its new group exists, so a refused insert leaves it where it
    // was.
    src->RemovePalette(palette);
    g->GetHolder()->AddPalette(palette, true);
    Relayout();
}

int TabbedDocsPane::GetTabGroupIndexAt(int x, int y) const {
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i]->GetScreenRect().Contains(x, y))
            return static_cast<int>(i);
    }
    return -1;
}

// The group count stands for "no neighbour", also when the holder is not in this pane, so callers
// need a single comparison with groups.size().
int TabbedDocsPane::GetAdjacentTabGroupIndex(const TabbedDocsPalette* holder, int direction) const {
    const int count = static_cast<int>(groups.size());
    const int i = IndexOfHolder(holder);
    return i < 0 ? count : AdjacentTabGroupIndex(i, count, direction);
}

bool TabbedDocsPane::CanMoveToAdjacentTabGroup(Palette* palette, int direction) const {
    auto* holder = dynamic_cast<TabbedDocsPalette*>(GetPalettesHolderOf(palette));
    return holder && GetAdjacentTabGroupIndex(holder, direction) < static_cast<int>(groups.size());
}

void TabbedDocsPane::MovePalette(Palette* palette, TabbedDocsPalette* target) {
    TabbedDocsPalette* src = FindTabGroup(palette);
    // The source may go away (or merge into a neighbour) once the palette leaves it, shifting the
    // indices: the target is held by pointer and checked afterwards.
    if (src)
        src->RemovePalette(palette);
    // IsAlive rules out a holder that was destroyed by the removal; the index test rules out one
    // that still lives but is no longer listed here.
    if (!TabbedDocsPalette::IsAlive(target) || IndexOfHolder(target) < 0)
        return;
    target->AddPalette(palette, true);
    if (PalettesHolder* holder = GetPalettesHolderOf(palette))
        holder->ActivatePalette(palette);
    Relayout();
}

void TabbedDocsPane::MoveToAdjacentTabGroup(Palette* palette, int direction) {
    TabbedDocsPalette* src = FindTabGroup(palette);
    const int t = GetAdjacentTabGroupIndex(src, direction);
    if (!src || t >= static_cast<int>(groups.size()))
        return;
    MovePalette(palette, groups[static_cast<std::size_t>(t)]->GetHolder());
}

void TabbedDocsPane::MoveToTabGroup(Palette* palette, int index) {
    const int s = IndexOfHolder(FindTabGroup(palette));
    if (index < 0 || index >= static_cast<int>(groups.size()) || s < 0 || index == s)
        return;
    MovePalette(palette, groups[static_cast<std::size_t>(index)]->GetHolder());
}

bool TabbedDocsPane::MergeIntoAdjacentTabGroup(TabbedDocsPalette* holder, int direction) {
    const int t = GetAdjacentTabGroupIndex(holder, direction);
    if (t >= static_cast<int>(groups.size()))
        return false;
    // This index is valid without a test: a holder missing from the pane would have made t equal
    // to the group count, and the method would have returned.
    const int s = IndexOfHolder(holder);
    TabbedGroupPane* target = groups[static_cast<std::size_t>(t)];
    // The share moves over before the group goes, so the others keep theirs. With 0.25, 0.25 and
    // 0.5, merging the first into the second leaves 0.5 and 0.5.
    target->fraction += groups[static_cast<std::size_t>(s)]->fraction;
    for (Palette* palette : holder->GetAllPalettes()) {
        const bool shown = palette->IsShown();
        Unparent(palette);
        target->GetHolder()->AddPalette(palette, shown);
    }
    // Comes after the loop because destroying the group's window also destroys the child windows
    // still inside it.
    RemoveTabGroupOf(holder);
    Relayout();
    return true;
}

void TabbedDocsPane::OnSashDragged(wxSashEvent& event) {
    // The sash belongs to the group before it, so the id names the first of the two groups. An
    // unknown id runs to the end and fails the same test as the last group, which has no
    // successor.
    std::size_t i = 0;
    while (i < groups.size() && groups[i]->GetId() != event.GetId())
        ++i;
    if (i + 1 >= groups.size() || splitting == kGroupsNotSplit)
        return;
    TabbedGroupPane* first = groups[i];
    TabbedGroupPane* second = groups[i + 1];
    const bool stacked = splitting == kGroupsStacked;
    const wxSize s1 = first->GetSize();
    const wxSize s2 = second->GetSize();
    // The rectangle gives the size the dragged group would take, and only its measure along the
    // split counts. Just two fractions are replaced, so the trade stays between these neighbours.
    const wxRect drag = event.GetDragRect();
    const FractionPair f = SashDraggedFractions(first->fraction, second->fraction, stacked ? s1.y : s1.x,
                                                stacked ? s2.y : s2.x, stacked ? drag.height : drag.width);
    first->fraction = f.first;
    second->fraction = f.second;
    Relayout();
}

wxXmlNode* TabbedDocsPane::Save() {
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, GetXmlName());
    XmlSaveWindowRect(element, this);
    if (groups.size() > 1)
        XmlSetIntAttr(element, "splitting", splitting);
    wxXmlNode* last = nullptr;
    for (TabbedGroupPane* g : groups) {
        wxXmlNode* child = g->GetHolder()->Save();
        if (!child)
            continue;
        // Load divides this number by 100, so a stored 25 comes back as 0.25.
        XmlSetIntAttr(child, "Size", GroupSizeAttr(g->fraction));
        // The children are chained in group order, which Load relies on to pair them with groups.
        if (last)
            last->SetNext(child);
        else
            element->AddChild(child);
        last = child;
    }
    return element;
}

// Fills existing groups in order before it makes new ones, and groups beyond the stored ones stay.
// The element must not be null.
bool TabbedDocsPane::Load(const wxXmlNode* element) {
    XmlApplyWindowRect(element, this);
    int sp = XmlGetIntAttr(element, "splitting", 0);
    // With several groups already open, the current direction wins over the stored one. A number
    // out of range becomes side by side.
    if (groups.size() > 1)
        sp = splitting;
    if (sp < kGroupsNotSplit || sp > kGroupsStacked)
        sp = kGroupsSideBySide;
    std::vector<int> sizes;
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != "tabbeddocspalette")
            continue;
        // Applied before the next insert, because InsertTabGroup picks the sash edge from it.
        if (!groups.empty())
            splitting = sp;
        TabbedGroupPane* g = nullptr;
        // The length of sizes counts the children loaded so far, so it is also the index of the
        // next group to reuse.
        if (sizes.size() < groups.size())
            g = groups[sizes.size()];
        else
            g = InsertTabGroup(groups.size(), 0);
        // A file with more groups than sash ids: the rest is left out.
        if (!g)
            break;
        g->GetHolder()->Load(child);
        sizes.push_back(XmlGetIntAttr(child, "Size", 0));
    }
    // Shares wait until the loop is over because each insert runs Relayout, which rewrites the
    // fractions. A missing Size counts as 0 and is left to the normalising step.
    for (std::size_t k = 0; k < sizes.size() && k < groups.size(); ++k)
        groups[k]->fraction = sizes[k] / 100.0;
    if (splitting == kGroupsNotSplit && groups.size() > 1)
        splitting = kGroupsSideBySide;
    // Sashes are set afresh, since a reused group may still show one on the edge of the former
    // direction.
    for (std::size_t k = 0; k < groups.size(); ++k) {
        groups[k]->SetSashVisible(wxSASH_RIGHT, false);
        groups[k]->SetSashVisible(wxSASH_BOTTOM, false);
        if (k + 1 < groups.size())
            groups[k]->SetSashVisible(SashEdge(), true);
    }
    Relayout();
    return true;
}

// ---- Docking site -------------------------------------------------------------------------

bool TabbedDocsPane::CanDock(DraggedObject* dragged) {
    return dynamic_cast<ToolWindow*>(dragged) || dynamic_cast<PalettesHolder*>(dragged);
}

void TabbedDocsPane::EnterSite(DraggedObject*) {
    DragManager& manager = DragManager::Get();
    manager.ShowCentralDocker(this);
    CentralDocker* docker = manager.GetCentralDocker();
    if (!docker)
        return;
    const wxRect r = GetScreenRect();
    const wxSize size = docker->GetSize();
    const LayoutPoint at = CentreOn(LayoutRect{r.x, r.y, r.width, r.height}, size.x, size.y);
    docker->Move(at.x, at.y);
    docker->Raise();
}

void TabbedDocsPane::LeaveSite(DraggedObject*) {
    if (CentralDocker* docker = DragManager::Get().GetCentralDocker())
        docker->Hide();
}

int TabbedDocsPane::HitTest(DraggedObject* dragged, const wxPoint& screenPoint) {
    if (!CanDock(dragged))
        return kDockNone;
    DragManager& manager = DragManager::Get();
    // The docker is fetched again after EnterSite, because that call asks the drag manager to show
    // one and an earlier pointer may be out of date.
    if (!manager.GetCentralDocker())
        EnterSite(dragged);
    CentralDocker* docker = manager.GetCentralDocker();
    const int code = docker ? docker->HitTest(screenPoint) : kDockNone;
    if (code != kDockNone)
        EnterSite(dragged);
    if (CentralDocker* d = manager.GetCentralDocker())
        d->Highlight(code);
    return code;
}

void TabbedDocsPane::ShowDockPreview(DraggedObject* dragged, int code) {
    // Dock is given no code and reads this one, so it is stored even when no preview is drawn.
    dropCode = code;
    wxRect r;
    auto* tool = dynamic_cast<ToolWindow*>(dragged);
    auto* manager = dynamic_cast<LayoutManagerImpl*>(FindLayoutManager(this, false));
    // A rectangle needs a tool window and a layout manager on both sides; a dragged palettes
    // holder or the centre code leaves it empty.
    if (code >= kDockUp && code <= kDockRight && tool && manager) {
        if (auto* toolManager = dynamic_cast<LayoutManagerImpl*>(tool->GetLayoutManager()))
            r = manager->GetDockPreviewRect(toolManager->GetRoot(), manager->FindSite(this),
                                            DockCodeToSide(code));
    }
    DragManager& drag = DragManager::Get();
    if (code != kDockCentre && !drag.GetPreviewWindow()) {
        PatternWindow* preview = drag.CreatePreviewWindow();
        preview->colour = kPreviewColour;
        preview->SetTransparency(kPreviewAlpha);
        preview->PlaceAt(r);
        preview->ShowWithoutFocus();
    }
    previewRect = r;
    if (CentralDocker* docker = drag.GetCentralDocker())
        docker->Refresh(true);
}

void TabbedDocsPane::HideDockPreview(DraggedObject*) {
    DragManager& drag = DragManager::Get();
    if (CentralDocker* docker = drag.GetCentralDocker())
        docker->Refresh(true);
    drag.DestroyPreviewWindow();
    // Forgets the stored code, so a drop has to go through Dock before the preview is hidden.
    dropCode = 0;
}

void TabbedDocsPane::Dock(DraggedObject* dragged) {
    const int code = dropCode;
    if (code == kDockCentre) {
        // The list is taken up front while the moves change the old holders, so IsAlive guards
        // each pointer before use, including the one that gets the focus.
        const std::vector<Palette*> palettes = GetDraggedPalettes(dragged);
        for (Palette* p : palettes) {
            if (Palette::IsAlive(p))
                p->MakeTabbedDocument();
        }
        if (!palettes.empty() && Palette::IsAlive(palettes.front()))
            palettes.front()->SetFocus();
    } else if (code >= kDockUp && code <= kDockRight) {
        auto* tool = dynamic_cast<ToolWindow*>(dragged);
        auto* manager = dynamic_cast<LayoutManagerImpl*>(FindLayoutManager(this, false));
        auto* toolManager = tool ? dynamic_cast<LayoutManagerImpl*>(tool->GetLayoutManager()) : nullptr;
        if (tool && manager && toolManager) {
            // The unique_ptr passes ownership of the tool window's tree to this pane's manager,
            // which docks it beside the pane's own site. A null tree skips the docking.
            if (std::unique_ptr<ILayoutSite> tree = toolManager->RemoveSite(nullptr))
                manager->DockSite(std::move(tree), manager->FindSite(this), DockCodeToSide(code), 0);
            CloseToolWindowIfEmpty(tool);
        }
    }
    dropCode = 0;
    DragManager::Get().DestroyPreviewWindow();
    if (LayoutManager* manager = FindLayoutManager(this, false))
        manager->Layout();
}

// ---- Lookups ------------------------------------------------------------------------------

void TabbedDocsPane::AddDocument(wxWindow* window, bool show) {
    if (auto* palette = dynamic_cast<Palette*>(window))
        AddDocument(palette, show);
}

TabbedDocsPane* GetTabbedDocsPane(wxWindow* parent) {
    // The parent matters only when a pane has to be built; while one lives, the argument is
    // ignored.
    if (g_pane)
        return g_pane.get();
    InstallPaneServices();
    auto* pane = new TabbedDocsPane(parent);
    g_pane = pane;
    if (parent)
        pane->SetSize(0, 0, parent->GetClientSize().x, parent->GetClientSize().y);
    // A layout takes the pane from the parking window.
    Unparent(pane);
    return pane;
}

TabbedDocsPane* FindExistingTabbedDocsPane() {
    return g_pane.get();
}

TabbedDocsPalette* FindTabGroup(wxWindow* window) {
    return window ? FindAncestor<TabbedDocsPalette>(window, false) : nullptr;
}

TabbedDocsPane* FindTabbedDocsPane(wxWindow* window) {
    return FindAncestor<TabbedDocsPane>(window, true);
}

}  // namespace tarvo::ui::layout
