// Tabbed palettes holders: the strip follows the holder's palettes; the palettes go to and come
// from the workspace file by their registry id and parameter.
#include "ui/framework/docking/tabbed_palettes_holder.h"

#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/docking/layout_manager.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/palettes_tab_control.h"
#include "ui/framework/docking/panes_place_holder.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/frame/window_registry.h"
#include "ui/framework/model/xml_attrs.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <vector>

namespace tarvo::ui::layout {

// Keeps the holder's child palettes, the tabs of the strip and the selected or active palette in
// step. Adding, attaching, hiding and removing a palette update the strip and then let the
// selection follow it; activation moves on only when the palette that left was the active one.
// Save writes registry ids through WriteContent, and Load makes the palettes again and passes them
// to AddPalette, choosing the selection at the end. The constructor leaves tabStrip null, so a
// subclass must create it before palettes are handled.
TabbedPalettesHolder::TabbedPalettesHolder(wxWindow* parent) : PalettesHolder(parent) {}

void TabbedPalettesHolder::ActivatePalette(Palette* palette) {
    PalettesHolder::ActivatePalette(palette);
    // Read before the strip changes, so that activating the palette already selected causes no
    // repaint here. A null palette clears the activation.
    Palette* before = tabStrip->GetSelectedPalette();
    tabStrip->SelectPalette(palette);
    if (palette != before)
        tabStrip->Invalidate(true);
}

void TabbedPalettesHolder::AddPalette(Palette* palette, bool visible) {
    if (!palette)
        return;
    // A palette already inside (a creator made it here, or it was closed) only changes state:
    // taking it out first would empty the holder on the way.
    PalettesHolder* holder = FindPalettesHolder(palette, false);
    // The palette leaves its old holder, or the layout manager that places it, before it gets a
    // new parent, so that neither goes on managing a window that has moved away.
    if (holder != this) {
        if (holder)
            holder->RemovePalette(palette);
        if (LayoutManager* manager = FindLayoutManager(palette, false))
            manager->RemoveWindow(palette);
    }
    // A palette added as not visible is parked under the window from FindInvisibleHolder and gets
    // no tab.
    palette->Reparent(visible ? static_cast<wxWindow*>(this) : FindInvisibleHolder());
    if (visible) {
        if (!loading_)
            SelectPalette(palette);
        // Does nothing when the palette already has a tab, so adding it again makes no second one.
        tabStrip->AddTab(palette);
        tabStrip->UpdateLayout();
    }
    UpdateTabs();
}

void TabbedPalettesHolder::RemovePalette(Palette* palette) {
    if (IsDying())
        return;
    // Read before anything is removed, because the steps below change the active palette.
    const bool wasActive = palette && palette == GetActivePalette();
    tabStrip->RemoveTab(palette);
    // The strip has picked its next tab by now. Removing a background palette only selects that
    // one again and does not activate it; with no tab left, the activation is cleared.
    if (Palette* selected = tabStrip->GetSelectedPalette()) {
        if (wasActive)
            ActivatePalette(selected);
        else
            SelectPalette(selected);
    } else {
        ActivatePalette(nullptr);
    }
    PalettesHolder::RemovePalette(palette);
    // The holder may have gone out of the live set (an emptied group).
    if (!IsAlive(this))
        return;
    tabStrip->UpdateLayout();
    tabStrip->Invalidate(true);
    UpdateTabs();
}

void TabbedPalettesHolder::AttachPalette(Palette* palette) {
    // The holder may have been hidden along with its last palette, so it is shown again first.
    ShowHolder();
    PalettesHolder::AttachPalette(palette);
    // A tab is added only when the palette really is a direct child of this holder after the base
    // class call.
    if (palette && !tabStrip->HasPalette(palette) && palette->GetParent() == this) {
        tabStrip->AddTab(palette);
        tabStrip->Invalidate(true);
    }
    tabStrip->UpdateLayout();
    UpdateTabs();
}

void TabbedPalettesHolder::HidePalette(Palette* palette) {
    // Asked before the base class hides the palette, since the answer decides below between
    // activating and merely selecting the next one.
    const bool wasActive = palette && palette == GetActivePalette();
    PalettesHolder::HidePalette(palette);
    tabStrip->RemoveTab(palette);
    tabStrip->UpdateLayout();
    tabStrip->Invalidate(true);
    // With its last palette hidden the holder is hidden too, not removed, so AttachPalette can
    // bring it back.
    if (GetPalettes().empty()) {
        if (wasActive)
            ActivatePalette(nullptr);
        OnAllPalettesHidden();
        return;
    }
    Palette* selected = tabStrip->GetSelectedPalette();
    if (wasActive)
        ActivatePalette(selected);
    else
        SelectPalette(selected);
}

void TabbedPalettesHolder::OnAllPalettesHidden() {
    // The holder is hidden before the search below, which asks whether the tool window still has a
    // shown group; the tool window is hidden only when none is left.
    if (LayoutManager* manager = FindLayoutManager(this, false))
        manager->HideWindow(this);
    ToolWindow* tool = FindToolWindowFromHandle(this, false);
    if (tool && tool->GetPlaceHolder() && !GetFirstShownHolder(tool->GetPlaceHolder()))
        tool->Show(false);
}

void TabbedPalettesHolder::ShowHolder() {
    if (LayoutManager* manager = FindLayoutManager(this, false))
        manager->ShowWindow(this);
}

void TabbedPalettesHolder::SelectPalette(Palette* palette) {
    // The palette gets its place before it is selected. Null has no place and goes straight to the
    // base class.
    if (palette)
        PositionPalette(palette);
    PalettesHolder::SelectPalette(palette);
}

void TabbedPalettesHolder::FloatPalette(Palette* palette) {
    FloatPaletteWindow(palette);
}

ToolWindow* TabbedPalettesHolder::FloatPaletteWindow(Palette* palette) {
    // Taken before the removal, which may retire an emptied holder. The new tool window opens with
    // the same position and size.
    const wxRect r = GetScreenRect();
    RemovePalette(palette);
    return new ToolWindow(palette, r.GetPosition(), r.GetSize());
}

void TabbedPalettesHolder::MouseActivate(wxWindow* target, const wxPoint& screenPoint) {
    // For a strip at screen point (400, 120), a press at (430, 125) becomes client point (30, 5).
    // The strip selects the tab first, so the activation below reaches the newly selected palette;
    // a press elsewhere in the holder activates the current one.
    if (target == tabStrip)
        tabStrip->MouseActivate(screenPoint - tabStrip->GetScreenPosition());
    if (Palette* selected = tabStrip->GetSelectedPalette())
        ActivatePalette(selected);
}

int TabbedPalettesHolder::WriteContent(wxXmlNode* element) {
    XmlSaveWindowRect(element, this);
    wxString selected;
    if (Palette* palette = tabStrip->GetSelectedPalette()) {
        // Without a registry entry the id stays empty, and Load then falls back to the first
        // visible palette.
        if (WindowCreateInfo* info = FindWindowCreateInfoByWindow(palette))
            selected = info->GetId();
    }
    element->AddAttribute("selectedPane", selected);
    auto* list = new wxXmlNode(wxXML_ELEMENT_NODE, "palettes");
    element->AddChild(list);
    int written = 0;
    const auto write = [&](const std::vector<Palette*>& palettes, bool visible) {
        for (Palette* palette : palettes) {
            // A palette without a registry entry has no id to be made from again, and document
            // windows are left out as well. Neither is counted, so a holder with nothing else
            // answers 0 and Save drops it.
            WindowCreateInfo* info = FindWindowCreateInfoByWindow(palette);
            if (!info || IsDocumentWindow(palette))
                continue;
            auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, "palette");
            node->AddAttribute("id", info->GetId());
            node->AddAttribute("param", info->GetParam());
            node->AddAttribute("visible", visible ? "true" : "false");
            list->AddChild(node);
            ++written;
        }
    };
    // Shown palettes come first, hidden ones after them; Load adds them in file order.
    write(GetPalettes(), true);
    write(GetHiddenPalettes(), false);
    return written;
}

wxXmlNode* TabbedPalettesHolder::Save() {
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, GetXmlName());
    if (WriteContent(element) == 0) {
        // The element has no parent yet, so it must be freed here.
        delete element;
        return nullptr;
    }
    return element;
}

namespace {

// One "palette" element, copied out so that parsing is over before any window is made.
struct StoredPalette {
    wxString id;
    wxString param;
    bool visible = true;
};

}  // namespace

bool TabbedPalettesHolder::Load(const wxXmlNode* element) {
    if (!element)
        return false;
    // Read everything first: an element without its list changes nothing.
    const wxXmlNode* list = nullptr;
    // Stops at the first "palettes" element; later ones are ignored.
    for (const wxXmlNode* child = element->GetChildren(); child && !list; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == "palettes")
            list = child;
    if (!list)
        return false;
    std::vector<StoredPalette> stored;
    for (const wxXmlNode* child = list->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        // A missing "visible" counts as true; an entry without an id is skipped.
        StoredPalette entry{child->GetAttribute("id", wxString()), child->GetAttribute("param", wxString()),
                            XmlGetBoolAttr(child, "visible", true)};
        if (!entry.id.empty())
            stored.push_back(entry);
    }
    const wxString selectedId = element->GetAttribute("selectedPane", wxString());

    XmlApplyWindowRect(element, this);
    bool loaded = false;
    std::vector<Palette*> visible;
    loading_ = true;
    for (const StoredPalette& entry : stored) {
        // An id that yields no window, or one that is not a palette, is passed over and the
        // remaining entries still load.
        WindowCreateInfo* info = CreateWindowById(this, entry.id, entry.param);
        auto* palette = info ? dynamic_cast<Palette*>(info->GetWindow()) : nullptr;
        if (!palette)
            continue;
        AddPalette(palette, entry.visible);
        if (entry.visible)
            visible.push_back(palette);
        // Set for hidden palettes too, so a group whose palettes are all hidden still counts as
        // loaded.
        loaded = true;
    }
    loading_ = false;
    if (loaded && !visible.empty()) {
        // Only looked up: a name of a palette that was not loaded must not make a window.
        std::size_t k = 0;
        if (WindowCreateInfo* info = FindWindowCreateInfo(selectedId, wxString());
            info && !selectedId.empty()) {
            // With visible palettes A, B and C and C stored as selected, k becomes 2. When the
            // stored one is hidden or was not loaded, k stays 0 and the first visible palette is
            // chosen.
            const auto it = std::find(visible.begin(), visible.end(), info->GetWindow());
            if (it != visible.end())
                k = static_cast<std::size_t>(it - visible.begin());
        }
        tabStrip->SetSelection(tabStrip->IndexOfPalette(visible[k]));
        SelectPalette(visible[k]);
    }
    return loaded;
}

}  // namespace tarvo::ui::layout
