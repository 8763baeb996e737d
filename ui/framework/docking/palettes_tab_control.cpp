// Palette tab strips: tabs, selection, clicks, the hover tooltip and the start of tab drags.
#include "ui/framework/docking/palettes_tab_control.h"

#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/palettes_holder.h"
#include "ui/framework/model/tab_geometry.h"
#include "ui/framework/controls/tooltip.h"

#include <wx/dcclient.h>

#include <algorithm>

namespace tarvo::ui::tabcontrols {

using layout::Palette;
using widgets::ToolTip;

// Draws a strip of tabs, one per palette, and turns mouse input into selection, activation,
// tooltips and tab drags. The strip owns its TabItems but not the palettes they point to, and
// `selection` and `hover` are indexes into `tabs`, with -1 for no hovered tab. A press is first
// offered to the drag code when tabs can be dragged; otherwise it selects the tab under the
// pointer and asks the owning holder to activate its palette. Change and settings notifications
// only repaint, and focus given to the strip is passed on to the active palette.
void PalettesTabControl::TabItem::MoveTo(int x, int y) {
    const int w = right - left;
    const int h = bottom - top;
    left = x;
    top = y;
    right = x + w;
    bottom = y + h;
}

wxString PalettesTabControl::TabItem::GetTitle() const {
    return palette ? palette->GetTitle() : wxString();
}

PalettesTabControl::PalettesTabControl(wxWindow* parent, layout::PalettesHolder* owner)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxPanelNameStr),
      DragSource(this),
      owner(owner) {
    events::SettingsChangedDelegate.Add(
        new events::CMethodDelegate0<PalettesTabControl>(this, &PalettesTabControl::OnSettingsChanged));
    events::AddChangeListener(this);
    SetBackgroundStyle(wxBG_STYLE_ERASE);
    Bind(wxEVT_PAINT, &PalettesTabControl::OnPaint, this);
    Bind(wxEVT_SET_FOCUS, &PalettesTabControl::OnSetFocus, this);
    // Skip keeps the event going, so other size handlers still run after the strip has reacted.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        OnSizeChanged();
        event.Skip();
    });
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN})
        Bind(type, &PalettesTabControl::OnMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &PalettesTabControl::OnLeave, this);
    Bind(wxEVT_CONTEXT_MENU, &PalettesTabControl::OnContextMenu, this);
}

// Both subscriptions made in the constructor are undone before the tabs are freed, so no
// notification can reach a half-destroyed strip.
PalettesTabControl::~PalettesTabControl() {
    events::SettingsChangedDelegate.Remove(this);
    events::RemoveChangeListener(this);
    for (TabItem* tab : tabs)
        delete tab;
    tabs.clear();
}

void PalettesTabControl::AddTab(Palette* palette) {
    InsertTab(palette, static_cast<unsigned>(tabs.size()));
}

// A null palette or one that already has a tab is ignored, which keeps one tab per palette. An
// index past the end appends: with three tabs, index 7 gives the new tab position 3.
void PalettesTabControl::InsertTab(Palette* palette, unsigned index) {
    if (!palette || HasPalette(palette))
        return;
    TabItem* tab = CreateTabItem(palette);
    if (!tab)
        return;
    if (index < tabs.size())
        tabs.insert(tabs.begin() + index, tab);
    else
        tabs.push_back(tab);
}

void PalettesTabControl::RemoveTab(Palette* palette) {
    const int index = IndexOfPalette(palette);
    if (index < 0)
        return;
    const int count = static_cast<int>(tabs.size());
    // The new selection is worked out from the count before removal and set while the leaving tab
    // still exists, so SetSelection does not meet a deleted item. Deleting the item and erasing
    // its slot must stay together.
    const int next = layout::SelectionAfterRemove(count, selection, index);
    if (next != selection)
        SetSelection(next);
    delete tabs[index];
    tabs.erase(tabs.begin() + index);
}

void PalettesTabControl::SelectPalette(Palette* palette) {
    const int index = IndexOfPalette(palette);
    if (index < 0)
        return;
    SetSelection(index);
    UpdateLayout();
}

Palette* PalettesTabControl::GetSelectedPalette() const {
    // An out-of-range selection yields null, so callers need no check of their own: with three
    // tabs, both -1 and 3 give null.
    if (selection < 0 || selection >= static_cast<int>(tabs.size()))
        return nullptr;
    return tabs[selection]->palette;
}

int PalettesTabControl::IndexOfPalette(const Palette* palette) const {
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i]->palette == palette)
            return static_cast<int>(i);
    return -1;
}

int PalettesTabControl::TabIndexAt(int x, int y) const {
    // If tabs overlap at the point, the one with the lowest index wins.
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i]->HitTest(x, y))
            return static_cast<int>(i);
    return -1;
}

void PalettesTabControl::Invalidate(bool erase) {
    Refresh(erase);
}

// Only the selection changes here; activating the palette is left to other code.
void PalettesTabControl::MouseActivate(const wxPoint& p) {
    const int i = TabIndexAt(p);
    if (i != -1 && i != selection)
        SetSelection(i);
}

void PalettesTabControl::OnChange(const events::ChangeEvent& event) {
    if (event.kind == 0)
        Refresh(false);
}

bool PalettesTabControl::StartDrag() {
    // Uses the point of the button press, not the current pointer, which may have moved onto a
    // neighbouring tab by now. The result is true when the press hit no tab, and false once the
    // pressed tab is selected.
    const int i = TabIndexAt(pressPoint_);
    if (i == -1)
        return true;
    if (i != selection)
        SetSelection(i);
    return false;
}

void PalettesTabControl::OnSettingsChanged() {
    Invalidate(true);
}

void PalettesTabControl::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    PaintStrip(dc);
}

void PalettesTabControl::OnSetFocus(wxFocusEvent& event) {
    // The strip never keeps the focus: the active palette takes it.
    if (Palette* active = layout::GetActivePalette())
        active->SetFocus();
    else
        event.Skip();
}

void PalettesTabControl::OnMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    // Stored before HandleMouseEvent runs, because StartDrag reads it to find the tab being
    // dragged.
    if (type == wxEVT_LEFT_DOWN)
        pressPoint_ = event.GetPosition();
    if ((type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION || type == wxEVT_LEFT_UP) && CanDragTabs() &&
        HandleMouseEvent(event))
        return;
    event.Skip();
    const wxPoint p = event.GetPosition();
    if (type == wxEVT_MOTION) {
        // Moving from tab 2 to tab 3 hides the old tip and shows the new one; moving within tab 3
        // does nothing, so the tip does not flicker; moving off the tabs hides it and sets `hover`
        // to -1.
        const int i = TabIndexAt(p);
        if (!(i == hover && i != -1))
            ToolTip::Hide();
        if (i != -1 && i != hover) {
            // A tab that names nothing else (a document names its file) shows its title.
            const wxString tip = tabs[i]->GetToolTipText();
            ToolTip::SetText(tip.empty() ? tabs[i]->GetTitle() : tip);
            ToolTip::MoveToCursor(true);
        }
        hover = i;
        return;
    }
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DOWN) {
        ToolTip::Hide();
        const int i = TabIndexAt(p);
        // A press on the selected tab ends here, so it neither activates nor repaints anything.
        if (i == -1 || i == selection)
            return;
        SetSelection(i);
        // Selection was set first because GetSelectedPalette reads it. A holder that leaves
        // through DestroyLater is deleted only later, so `owner` can still be read and looked up
        // below.
        if (owner) {
            if (Palette* selected = GetSelectedPalette())
                owner->ActivatePalette(selected);
        }
        // Activation may have taken the strip's holder away.
        if (!owner || layout::PalettesHolder::IsAlive(owner))
            Refresh(true);
    }
}

void PalettesTabControl::OnLeave(wxMouseEvent& event) {
    // Forgetting the hovered tab lets its tip appear again when the pointer comes back to the same
    // tab.
    hover = -1;
    // Both the rectangle and the pointer are in screen coordinates. For x = 100 and width 50,
    // GetRight is 149, so the tip is hidden on that side only from 151 on.
    wxRect r = GetScreenRect();
    r.Inflate(0, 0);
    const wxPoint p = wxGetMousePosition();
    // Edges inclusive: the pointer on the border pixels still counts as over the strip.
    if (p.x < r.x || p.y < r.y || p.x > r.GetRight() + 1 || p.y > r.GetBottom() + 1)
        ToolTip::Hide();
    event.Skip();
}

void PalettesTabControl::OnContextMenu(wxContextMenuEvent&) {
    // The holder forwards this focus to its shown palette, so that palette has it before the menu
    // opens.
    if (owner)
        owner->SetFocus();
    ShowContextMenu();
}

}  // namespace tarvo::ui::tabcontrols
