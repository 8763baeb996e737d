// Dock bars: rows of toolbars at the main frame's edges.
#include "ui/framework/docking/dock_bar.h"

#include "ui/framework/frame/main_frame.h"
#include "ui/framework/model/xml_attrs.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <vector>

namespace tarvo::ui::layout {

namespace {
// Indexed by orientation and not owning: Create fills a slot and the destructor empties it, so an
// entry is null while that edge has no bar.
DockBar* g_bars[4] = {};
DockBar* g_defaultBar = nullptr;
// Size events may arrive while a bar lays itself out (its own resize or another bar's).
bool g_inRecalc = false;
// Bars whose layout was asked for while another one ran; they run after it.
bool g_recalcSkipped[4] = {};
ToolbarFinder g_finder = nullptr;
ToolbarLeftParentHook g_leftParent = nullptr;

wxWindow* FindToolbar(const wxString& name) {
    if (g_finder)
        return g_finder(name);
    return name.empty() ? nullptr : wxWindow::FindWindowByName(name);
}

// The rows store plain addresses converted from wxWindow*, and the cast back is valid only for
// that exact type. Whatever goes into rows_ must therefore be passed as a wxWindow*, not as a
// pointer to some other base.
wxWindow* EntryWindow(const DockBarRows::Entry& entry) {
    return static_cast<wxWindow*>(const_cast<void*>(entry.item));
}
}  // namespace

void SetToolbarFinder(ToolbarFinder finder) {
    g_finder = finder;
}

void SetToolbarLeftParentHook(ToolbarLeftParentHook hook) {
    g_leftParent = hook;
}

DockBar::DockBar(wxWindow* mainFrame, int orientation)
    : wxPanel(mainFrame, wxID_ANY, wxDefaultPosition, wxSize(kMinDockBarThickness, kMinDockBarThickness),
              wxTAB_TRAVERSAL | wxNO_BORDER),
      orientation_(orientation) {
    SetLabel("DockBar");
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { RecalcLayout(); });
}

DockBar* DockBar::Create(wxWindow* mainFrame, int orientation) {
    if (orientation < 0 || orientation > 3)
        return nullptr;
    // The parent window owns the bar. A second bar for the same edge takes over the slot of the
    // first.
    auto* bar = new DockBar(mainFrame, orientation);
    g_bars[orientation] = bar;
    if (orientation == kDockBarTop)
        g_defaultBar = bar;
    return bar;
}

DockBar::~DockBar() {
    // The slot is cleared only if it still points here; a newer bar registered for the same edge
    // stays reachable.
    if (g_bars[orientation_] == this)
        g_bars[orientation_] = nullptr;
    if (g_defaultBar == this)
        g_defaultBar = nullptr;
}

DockBar* DockBar::FromDockCode(int code) {
    // The codes are the orientations shifted by 2, so code 4 reads slot 2.
    return code >= 2 && code <= 5 ? g_bars[code - 2] : nullptr;
}

DockBar* DockBar::FromOrientation(int orientation) {
    return orientation >= 0 && orientation <= 3 ? g_bars[orientation] : nullptr;
}

DockBar* DockBar::GetDefault() {
    return g_defaultBar;
}

DockBar* DockBar::FindAtPoint(const wxPoint& p, int margin) {
    for (DockBar* bar : g_bars) {
        if (!bar)
            continue;
        // The test runs in screen coordinates. Where two grown rectangles overlap, the earlier
        // slot wins.
        wxRect r = bar->GetScreenRect();
        r.Inflate(margin);
        if (r.Contains(p))
            return bar;
    }
    return nullptr;
}

void DockBar::RecalcLayoutAll() {
    for (DockBar* bar : g_bars) {
        if (!bar)
            continue;
        bar->RecalcLayout();
        for (const auto& row : bar->rows_.Rows())
            for (const auto& entry : row)
                EntryWindow(entry)->Refresh();
    }
}

DockRowItem DockBar::ItemOf(const DockBarRows::Entry& entry) const {
    wxWindow* w = EntryWindow(entry);
    // A window that can be cut is measured by its full size. Its current size may be the result of
    // an earlier cut, and measuring that would keep it short after the bar had grown again.
    const auto* cuttable = dynamic_cast<const DockRowWindow*>(w);
    const wxSize size = cuttable ? cuttable->GetFullSize() : w->GetSize();
    return {entry.position, IsVertical() ? size.y : size.x, IsVertical() ? size.x : size.y, w->IsShown()};
}

int DockBar::RowThickness(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.Rows().size()))
        return 0;
    std::vector<DockRowItem> items;
    for (const auto& entry : rows_.Rows()[row])
        items.push_back(ItemOf(entry));
    return DockRowThickness(items);
}

std::vector<int> DockBar::RowThicknesses() const {
    std::vector<int> result;
    for (size_t i = 0; i < rows_.Rows().size(); ++i)
        result.push_back(RowThickness(static_cast<int>(i)));
    return result;
}

void DockBar::ForgetDeparted() {
    // Entries are compared with the children by address alone, because a destroyed window can no
    // longer be asked anything. They are collected first and removed afterwards, since removing
    // would change the rows being walked.
    std::vector<const void*> gone;
    for (const auto& row : rows_.Rows())
        for (const auto& entry : row) {
            const wxWindowList& children = GetChildren();
            if (std::find(children.begin(), children.end(), EntryWindow(entry)) == children.end())
                gone.push_back(entry.item);
        }
    for (const void* item : gone)
        rows_.Remove(item);
}

// Measures every row, lets PlaceDockBarRows set the offsets and thicknesses across the edge,
// places each row's items along it, and finally fits the bar's own thickness. One flag covers all
// four bars, so a request for any of them during a pass is noted and served at the end.
void DockBar::RecalcLayout() {
    if (g_inRecalc) {
        // Ignored now (the toolkit's size events may come in the middle), but not lost.
        g_recalcSkipped[orientation_] = true;
        return;
    }
    g_inRecalc = true;
    g_recalcSkipped[orientation_] = false;
    // Must precede the measuring, which calls into every window still listed.
    ForgetDeparted();
    const wxSize size = GetSize();
    const int length = IsVertical() ? size.y : size.x;
    std::vector<std::vector<DockRowItem>> rows;
    for (const auto& row : rows_.Rows()) {
        std::vector<DockRowItem> items;
        for (const auto& entry : row)
            items.push_back(ItemOf(entry));
        rows.push_back(std::move(items));
    }
    const DockBarPlacement placement = PlaceDockBarRows(rows);
    for (size_t r = 0; r < rows.size(); ++r) {
        // A row without thickness is passed over, and its windows keep the bounds they had.
        const int t = placement.rowThickness[r];
        if (t == 0)
            continue;
        // The row is laid out over the larger of its shown length and the bar's length. Items of
        // 120, 100 and 80 in a bar 200 long are spread over 300, and the cutting below deals with
        // what runs past 200.
        int d = 0;
        for (const DockRowItem& item : rows[r])
            d += item.shown ? item.length : 0;
        const std::vector<int> places = LayoutDockBarRow(rows[r], 0, std::max(d, length));
        for (size_t i = 0; i < places.size(); ++i) {
            if (places[i] < 0)
                continue;
            wxWindow* w = EntryWindow(rows_.Rows()[r][i]);
            const int cross = placement.rowOffsets[r];
            int itemLength = rows[r][i].length;
            // An item running past the bar's end is cut to what is left of the bar.
            if (auto* cuttable = dynamic_cast<DockRowWindow*>(w)) {
                // In a bar 200 long, an item 80 long placed at 150 has 50 left. With a minimum of
                // 30 it is cut to 50; with a minimum of 60 it gets 60 and overruns the end by 10.
                // A minimum above the full length counts as uncut, so the cut length is 0 and the
                // item keeps its 80.
                const int room = length - places[i];
                const int given =
                    room < itemLength ? std::max(room, cuttable->GetMinimumLength()) : itemLength;
                cuttable->SetCutLength(given < itemLength ? given : 0);
                itemLength = std::min(given, itemLength);
            }
            if (IsVertical())
                w->SetSize(cross, places[i], t, itemLength);
            else
                w->SetSize(places[i], cross, itemLength, t);
        }
    }
    // Only the extent across the edge is decided here; the length along it stays as it was given.
    const wxSize wanted =
        IsVertical() ? wxSize(placement.thickness, size.y) : wxSize(size.x, placement.thickness);
    // Resizing can raise a size event, which the flag turns into a skipped request and so into one
    // more pass below. That pass leaves the size alone once it matches, which is what ends the
    // repetition.
    if (wanted != size) {
        SetSize(wanted);
        if (auto* frame = dynamic_cast<MainFrame*>(GetParent()))
            frame->LayoutBars();
    }
    // The flag has to be down before the loop, or the repeated layouts would return at once. Each
    // one clears its own mark as it starts.
    g_inRecalc = false;
    for (int o = 0; o < 4; ++o)
        if (g_recalcSkipped[o] && g_bars[o])
            g_bars[o]->RecalcLayout();
}

void DockBar::ToBar(const wxPoint& screenPoint, int& along, int& cross) const {
    const wxPoint q = ScreenToClient(screenPoint);
    const wxSize size = GetSize();
    // The position along the bar is held within its length, while the one across it is left free:
    // it may be negative or beyond the thickness, and the row choice has to cope with that.
    along = std::clamp(IsVertical() ? q.y : q.x, 0, IsVertical() ? size.y : size.x);
    cross = IsVertical() ? q.x : q.y;
}

// Only the row entry goes. The window remains a child of the bar until someone reparents or
// destroys it.
void DockBar::RemoveToolbar(wxWindow* toolbar) {
    rows_.Remove(toolbar);
    RecalcLayout();
}

void DockBar::InsertToolbar(wxWindow* toolbar, int row, int position) {
    if (!toolbar)
        return;
    // The other bar drops its entry before the window changes parent, so its layout no longer
    // counts or sizes the toolbar.
    if (auto* other = dynamic_cast<DockBar*>(toolbar->GetParent()); other && other != this)
        other->RemoveToolbar(toolbar);
    if (wxWindow* former = toolbar->GetParent(); former != this) {
        // Reparenting comes before the hook, because the hook may delete the former parent and
        // would otherwise take the toolbar with it.
        toolbar->Reparent(this);
        if (former && !dynamic_cast<DockBar*>(former) && g_leftParent)
            g_leftParent(former);
    }
    // The rows follow the index when the toolbar's old row in this bar empties.
    rows_.Insert(toolbar, row, position);
    RecalcLayout();
}

void DockBar::DockAt(wxWindow* toolbar, const wxPoint& screenPoint) {
    int along = 0;
    int cross = 0;
    ToBar(screenPoint, along, cross);
    // The row is chosen from the thicknesses as they are before the toolbar joins.
    const int row = rows_.RowAt(RowThicknesses(), cross, -1);
    InsertToolbar(toolbar, row, along);
}

void DockBar::MoveToolbar(wxWindow* toolbar, const wxPoint& screenPoint) {
    // A toolbar that is not listed in this bar is not adopted; the call then only lays the bar out
    // again.
    if (toolbar && toolbar->GetParent() == this && rows_.RowOf(toolbar) >= 0) {
        int along = 0;
        int cross = 0;
        ToBar(screenPoint, along, cross);
        rows_.Move(toolbar, RowThicknesses(), cross, along);
    }
    RecalcLayout();
}

void DockBar::AddControlBar(wxWindow* toolbar) {
    // The bar's own screen corner converts to 0 along and 0 across, which is the drop point wanted
    // here.
    DockAt(toolbar, GetScreenPosition());
}

// The caller owns the returned node. Rows and toolbars are written in their current order, and a
// toolbar is known only by its window name, so Load needs that name to be findable.
wxXmlNode* DockBar::Save() {
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "docbar");
    XmlSetIntAttr(element, "orientation", orientation_);
    for (const auto& row : rows_.Rows()) {
        auto* rowNode = new wxXmlNode(wxXML_ELEMENT_NODE, "row");
        for (const auto& entry : row) {
            auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, "toolbar");
            node->AddAttribute("toolbarName", EntryWindow(entry)->GetName());
            XmlSetIntAttr(node, "position", entry.position);
            rowNode->AddChild(node);
        }
        element->AddChild(rowNode);
    }
    return element;
}

// A null element counts as success and changes nothing. Rows already in the bar are kept, and the
// stored ones are added after them.
bool DockBar::Load(const wxXmlNode* element) {
    if (!element)
        return true;
    for (const wxXmlNode* row = element->GetChildren(); row; row = row->GetNext()) {
        if (row->GetType() != wxXML_ELEMENT_NODE || row->GetName() != "row")
            continue;
        rows_.AppendRow();
        std::vector<const wxXmlNode*> entries;
        for (const wxXmlNode* t = row->GetChildren(); t; t = t->GetNext())
            if (t->GetType() == wxXML_ELEMENT_NODE && t->GetName() == "toolbar")
                entries.push_back(t);
        // Each insert goes to the front of the row, so the last entry goes first: the row keeps the
        // stored precedence instead of reversing it on every start.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            // A name that finds no window is skipped without failing the load.
            if (wxWindow* toolbar = FindToolbar((*it)->GetAttribute("toolbarName", wxString()))) {
                // The new row is the last one, whatever rows emptied before it.
                InsertToolbar(toolbar, static_cast<int>(rows_.Rows().size()) - 1,
                              XmlGetIntAttr(*it, "position", 0));
            }
        }
        // Removes the appended row if none of its toolbars was found, as well as rows emptied by
        // toolbars that moved.
        rows_.DropEmptyRows();
    }
    RecalcLayout();
    return true;
}

wxXmlNode* DockBar::SaveAll() {
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "docbars");
    for (DockBar* bar : g_bars)
        if (bar)
            element->AddChild(bar->Save());
    return element;
}

void DockBar::LoadAll(const wxXmlNode* element) {
    if (!element)
        return;
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != "docbar")
            continue;
        // A missing orientation reads as -1, which yields no bar, so the element is skipped, as it
        // is for an edge that has no bar now.
        if (DockBar* bar = FromOrientation(XmlGetIntAttr(child, "orientation", -1)))
            bar->Load(child);
    }
}

}  // namespace tarvo::ui::layout
