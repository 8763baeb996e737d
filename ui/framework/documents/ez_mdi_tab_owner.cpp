// The strip owner of a document tab group: tab control on the left, the close and Active Files
// buttons at the right end.
#include "ui/framework/documents/ez_mdi_tab_owner.h"

#include "ui/framework/documents/docs_tab_control.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/model/tab_groups.h"
#include "ui/framework/documents/tabbed_docs_palette.h"
#include "ui/framework/controls/translation.h"
#include "ui/framework/frame/window_registry.h"

#include <wx/menu.h>

namespace tarvo::ui::layout {

namespace {

// A bar over the down arrow: rows 0 and 1, then the triangle from row 4.
const widgets::windowless::GlyphPoint kBarOverArrow[] = {
    {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1},
    {4, 1}, {5, 1}, {6, 1}, {7, 1}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4},
    {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {3, 7}, {4, 7},
};

}  // namespace

EzMdiTabOwner::CloseButton::CloseButton(EzMdiTabOwner* owner) : CloseGlyphButton(owner), owner(owner) {}

// The delayed function captures nothing, so it does not touch this button even if the button is
// gone by then. Without an installed executeCommand the click has no effect.
void EzMdiTabOwner::CloseButton::OnClick() {
    // Closing the last document takes the group, this strip and the button away.
    widgets::windowless::RunAfterClick(owner, [] {
        if (GetDocumentAreaServices().executeCommand)
            GetDocumentAreaServices().executeCommand("CloseWindow.command");
    });
}

EzMdiTabOwner::WindowsButton::WindowsButton(EzMdiTabOwner* owner) : GlyphButton(owner), owner(owner) {
    // Has to agree with the initial hiddenGlyph = false, because SetGlyph skips its work when the
    // state is unchanged.
    glyph.InitDownArrow();
}

wxString EzMdiTabOwner::WindowsButton::GetToolTipText() const {
    return res::Translate("Active Files");
}

// Called on each paint of the strip, so an unchanged state returns at once. The colour is read
// before the pixels are replaced and set again afterwards, so a new shape keeps the current
// colour.
void EzMdiTabOwner::WindowsButton::SetGlyph(bool hiddenTabs) {
    if (hiddenTabs == hiddenGlyph)
        return;
    hiddenGlyph = hiddenTabs;
    const wxColour colour = glyph.GetColour();
    if (hiddenTabs)
        glyph.SetPixels(kBarOverArrow, std::size(kBarOverArrow));
    else
        glyph.InitDownArrow();
    glyph.SetColour(colour);
}

// Collects titles and windows in parallel, then appends them in the order ActiveFilesOrder gives.
// For the titles "b", "a" and the order 1, 0, entry "a" gets id 1000 and entries[0] is the second
// window. Ids and entries must stay in step, since RunMenuChoice finds the window by id alone.
wxMenu* EzMdiTabOwner::WindowsButton::BuildMenu() {
    auto* menu = new wxMenu;
    menu->SetTitle("temporary.context.menu");
    entries.clear();
    std::vector<wxString> titles;
    std::vector<wxWindow*> windows;
    for (Palette* palette : owner->GetOwnerPalette()->GetPalettes()) {
        // A document made outside the registry has no record: it is not listed.
        WindowCreateInfo* info = FindWindowCreateInfoByWindow(palette);
        if (!info)
            continue;
        titles.push_back(info->GetTitle());
        windows.push_back(palette);
    }
    for (int i : ActiveFilesOrder(titles)) {
        menu->Append(kFirstEntryId + static_cast<int>(entries.size()), titles[static_cast<std::size_t>(i)]);
        entries.push_back(windows[static_cast<std::size_t>(i)]);
    }
    return menu;
}

void EzMdiTabOwner::WindowsButton::RunMenuChoice(int id) {
    // Id 1002 means entries[2]. A dismissed menu gives wxID_NONE, which is negative and ends here.
    const int i = id - kFirstEntryId;
    if (i < 0 || i >= static_cast<int>(entries.size()))
        return;
    auto* palette = dynamic_cast<Palette*>(entries[static_cast<std::size_t>(i)]);
    // Cleared before the activation, so a menu's entries serve for one choice only.
    entries.clear();
    if (Palette::IsAlive(palette))
        ActivateOrFloatPalette(palette);
}

void EzMdiTabOwner::WindowsButton::OnClick() {
    EzMdiTabOwner* strip = owner;
    WindowsButton* self = this;
    widgets::windowless::RunAfterClick(strip, [strip, self] {
        wxMenu* menu = self->BuildMenu();
        // Blocks until the menu closes and returns the chosen id. The menu can be deleted before
        // the choice runs, because the windows are kept in entries.
        const int id = strip->GetPopupMenuSelectionFromUser(*menu);
        delete menu;
        self->RunMenuChoice(id);
    });
}

EzMdiTabOwner::EzMdiTabOwner(TabbedDocsPalette* ownerPalette)
    : WindowBasedControlContainer(ownerPalette), ownerPalette(ownerPalette) {
    SetLabel("EzMdiTabOwner");
    tabControl = new tabcontrols::DocsTabControl(this, ownerPalette);
    tabControl->Move(0, 0);
    tabControl->Show();
    closeButton = new CloseButton(this);
    closeButton->SetSize(15, 14);
    windowsButton = new WindowsButton(this);
    windowsButton->SetSize(15, 14);
    // Bound last, since both handlers use the tab control and the buttons created above.
    Bind(wxEVT_SIZE, &EzMdiTabOwner::OnOwnerSize, this);
    Bind(wxEVT_PAINT, &EzMdiTabOwner::OnOwnerPaint, this);
}

int EzMdiTabOwner::GetTabStripHeight() {
    return tabControl->GetTabStripHeight();
}

// The layout depends on the width alone: the buttons go where LayoutDocStrip puts them, and the
// tab control gets tabsWidth from the left edge. The lower limit of 1 keeps the size valid when
// the strip is too narrow for any tabs.
void EzMdiTabOwner::OnOwnerSize(wxSizeEvent& event) {
    event.Skip();
    const wxSize s = GetClientSize();
    const DocStripLayout l = LayoutDocStrip(s.x);
    closeButton->Move(l.close.x, l.close.y);
    windowsButton->Move(l.windows.x, l.windows.y);
    tabControl->SetSize(0, 0, std::max(1, l.tabsWidth), std::max(1, s.y));
    Refresh();
}

void EzMdiTabOwner::OnOwnerPaint(wxPaintEvent& event) {
    // The glyph is brought up to date before the skipped event lets painting go on, so the button
    // shows the state of the tabs at this paint.
    windowsButton->SetGlyph(tabControl->HasHiddenTabs());
    event.Skip();
}

}  // namespace tarvo::ui::layout
