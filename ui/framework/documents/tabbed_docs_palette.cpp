// Document tab groups: the strip owner across the top, the selected document below, and what a
// group does when it runs out of open documents.
#include "ui/framework/documents/tabbed_docs_palette.h"

#include "ui/framework/documents/docs_tab_control.h"
#include "ui/framework/documents/ez_mdi_tab_owner.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/documents/tabbed_docs_pane.h"

#include <wx/dcclient.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <vector>

namespace tarvo::ui::layout {

namespace {

const wxColour kStripBackground(228, 227, 213);
const wxColour kFrameColour(153, 168, 172);

// The groups neither retired nor destroyed. The pointers are only compared, not followed.
std::vector<const TabbedDocsPalette*>& LiveSet() {
    static std::vector<const TabbedDocsPalette*> live;
    return live;
}

// Shared by all groups and not owning. ActivatePalette sets it; Retire and the strip's destructor
// clear it.
tabcontrols::PalettesTabControl* g_activeStrip = nullptr;

}  // namespace

// One instance for the whole program. Its functions start empty, so callers test each before use;
// calling an empty std::function throws.
DocumentAreaServices& GetDocumentAreaServices() {
    static DocumentAreaServices services;
    return services;
}

TabbedDocsPalette::TabbedDocsPalette(wxWindow* parent) : TabbedPalettesHolder(parent) {
    SetLabel("TabbedDocsPalette");
    LiveSet().push_back(this);
    owner = new EzMdiTabOwner(this);
    tabStrip = owner->GetTabControl();
    owner->Move(1, 1);
    // Hidden until UpdateTabs finds an open document.
    owner->Hide();
    owner->SetBackgroundColour(kStripBackground);
    tabStrip->SetBackgroundColour(kStripBackground);
    SetBackgroundColour(wxNullColour);
    Bind(wxEVT_PAINT, &TabbedDocsPalette::OnPaint, this);
}

TabbedDocsPalette::~TabbedDocsPalette() {
    auto& live = LiveSet();
    // After Retire the entry is already gone, and this erase then removes nothing.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// From here on IsAlive answers false although the window still exists, so code that checks it
// leaves the group alone until the delayed destruction.
void TabbedDocsPalette::Retire() {
    auto& live = LiveSet();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // A retired group's strip is no longer the active one, though it dies later.
    ClearActiveDocStrip(tabStrip);
    if (PalettesHolder::IsAlive(this))
        DestroyLater();
}

// Looks the pointer up without following it, so it may be asked about a holder that has already
// been destroyed. Null gives false.
bool TabbedDocsPalette::IsAlive(const TabbedDocsPalette* holder) {
    const auto& live = LiveSet();
    return holder && std::find(live.begin(), live.end(), holder) != live.end();
}

tabcontrols::PalettesTabControl* TabbedDocsPalette::GetActiveDocStrip() {
    return g_activeStrip;
}

// Does nothing when another strip is the active one, so a dying group cannot take that state from
// its successor.
void TabbedDocsPalette::ClearActiveDocStrip(const tabcontrols::PalettesTabControl* strip) {
    if (g_activeStrip == strip)
        g_activeStrip = nullptr;
}

tabcontrols::DocsTabControl* TabbedDocsPalette::GetDocsTabStrip() const {
    return owner->GetTabControl();
}

void TabbedDocsPalette::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize s = GetSize();
    dc.SetPen(wxPen(kFrameColour, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The one-pixel frame. The strip and the content rectangle both start at 1 and end one pixel
    // short to leave it visible.
    dc.DrawRectangle(0, 0, s.x, s.y);
}

void TabbedDocsPalette::ActivatePalette(Palette* palette) {
    TabbedPalettesHolder::ActivatePalette(palette);
    // The base call may end with this group retired; its strip must not become the active one
    // then.
    if (!IsAlive(this))
        return;
    tabcontrols::PalettesTabControl* old = g_activeStrip;
    if (old == tabStrip && palette == tabStrip->GetSelectedPalette())
        return;
    g_activeStrip = tabStrip;
    // The previous strip has to repaint too, as its selected tab loses the bold face.
    if (old && old != tabStrip)
        old->Refresh(true);
    tabStrip->Refresh(true);
}

void TabbedDocsPalette::AddPalette(Palette* palette, bool visible) {
    if (!palette)
        return;
    TabbedPalettesHolder::AddPalette(palette, visible);
    if (visible) {
        tabStrip->Refresh(false);
        UpdateTabs();
    }
    // A document added hidden gets its menu entry as well; only the strip update depends on
    // visible.
    if (GetDocumentAreaServices().addWindowMenuItem)
        GetDocumentAreaServices().addWindowMenuItem(*palette);
}

void TabbedDocsPalette::RemovePalette(Palette* palette) {
    // A palette of another group is refused here, before its Window-menu entry could be removed.
    const std::vector<Palette*> all = GetAllPalettes();
    if (!palette || std::find(all.begin(), all.end(), palette) == all.end())
        return;
    TabbedPalettesHolder::RemovePalette(palette);
    if (GetPaletteServices().removeWindowMenuItem)
        GetPaletteServices().removeWindowMenuItem(*palette);
    // Removing the last palette can retire the group, so the tabs are updated only if it is still
    // live.
    if (IsAlive(this))
        UpdateTabs();
}

void TabbedDocsPalette::UpdateTabs() {
    owner->Show(!GetPalettes().empty());
    Relayout();
}

void TabbedDocsPalette::Relayout() {
    const int h = owner->GetTabStripHeight();
    const wxSize s = GetClientSize();
    // The strip is sized before the palette, because GetContentRect reads the strip's actual
    // height.
    owner->SetSize(1, 1, std::max(1, s.x - 2), h);
    PositionPalette(GetShownPalette());
}

void TabbedDocsPalette::PositionTabControl() {
    const wxSize s = GetClientSize();
    owner->SetSize(1, 1, std::max(1, s.x - 2), owner->GetTabStripHeight());
}

wxRect TabbedDocsPalette::GetContentRect() const {
    const wxSize s = GetClientSize();
    const int oh = owner->GetSize().y;
    // For a client area of 400 x 300 and a strip 21 high this gives (1, 22, 398, 277), ending one
    // pixel above the bottom edge.
    return wxRect(1, 1 + oh, s.x - 2, s.y - 2 - oh);
}

void TabbedDocsPalette::PositionPalette(Palette* palette) {
    if (!palette)
        return;
    const wxRect r = GetContentRect();
    // One more pixel is left free on each side: the example above becomes (2, 23, 396, 275). The
    // size never falls below 1 x 1.
    palette->SetSize(r.x + 1, r.y + 1, std::max(1, r.width - 2), std::max(1, r.height - 2));
}

void TabbedDocsPalette::ShowHolder() {
    if (TabbedDocsPane* pane = FindTabbedDocsPane(GetParent())) {
        pane->ShowTabGroupOf(this);
        Show();
    }
}

// Does nothing while a document is still open. With no hidden ones left either, the group is empty
// and goes. Otherwise its hidden palettes move to an adjacent group, direction 1 tried before 2,
// and if neither is possible the group is only hidden. The first hidden palette stands for the
// whole group in the test.
void TabbedDocsPalette::OnAllPalettesHidden() {
    if (!GetPalettes().empty())
        return;
    const std::vector<Palette*> hidden = GetHiddenPalettes();
    if (hidden.empty()) {
        OnEmpty();
        return;
    }
    TabbedDocsPane* pane = FindTabbedDocsPane(GetParent());
    if (!pane)
        return;
    if (pane->CanMoveToAdjacentTabGroup(hidden.front(), 1))
        pane->MergeIntoAdjacentTabGroup(this, 1);
    else if (pane->CanMoveToAdjacentTabGroup(hidden.front(), 2))
        pane->MergeIntoAdjacentTabGroup(this, 2);
    else
        pane->HideTabGroupOf(this);
}

void TabbedDocsPalette::OnEmpty() {
    TabbedDocsPane* pane = FindTabbedDocsPane(GetParent());
    if (!pane)
        return;
    // The group window goes (with this holder) once the event being handled has returned.
    pane->RemoveTabGroupOf(this);
    // RemoveTabGroupOf may already have retired this holder, so it is checked first.
    if (IsAlive(this))
        Retire();
}

// The new node has no parent, so the caller takes ownership of it.
wxXmlNode* TabbedDocsPalette::Save() {
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, GetXmlName());
    WriteContent(element);
    return element;
}

bool TabbedDocsPalette::Load(const wxXmlNode* element) {
    TabbedPalettesHolder::Load(element);
    return true;
}

}  // namespace tarvo::ui::layout
