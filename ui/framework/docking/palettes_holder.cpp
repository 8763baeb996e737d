// Palettes holders: the three palette states, the one active palette and activation on click.
#include "ui/framework/docking/palettes_holder.h"

#include "ui/framework/docking/palette.h"

#include <wx/app.h>
#include <wx/eventfilter.h>

#include <algorithm>
#include <memory>
#include <set>

namespace tarvo::ui::layout {

// Sorts palettes into selected, unselected and hidden purely by parent and visibility, so no
// separate list has to be kept in step with the window tree. Activation deactivates the old
// palette through its own holder, then attaches, selects, records and focuses the new one.
// Removing or hiding the active palette first activates nothing, and removal then reports a holder
// left without direct children. An event filter shared by the live holders turns button presses
// inside a holder into activation.
const char* const kInvisibleHolderLabel = "InvisiblePalettesHolder";

namespace {

// Holds addresses only, so IsAlive can look up a pointer to a deleted holder without touching it.
std::set<const PalettesHolder*>& HolderSet() {
    static std::set<const PalettesHolder*> holders;
    return holders;
}

bool Contains(const std::vector<Palette*>& palettes, const Palette* palette) {
    return std::find(palettes.begin(), palettes.end(), palette) != palettes.end();
}

std::vector<Palette*> PalettesAmong(const wxWindowList& children) {
    std::vector<Palette*> result;
    for (wxWindow* child : children) {
        if (auto* palette = dynamic_cast<Palette*>(child))
            result.push_back(palette);
    }
    return result;
}

// A button press inside a holder activates its shown palette before the press is handled.
class MouseActivation : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type != wxEVT_LEFT_DOWN && type != wxEVT_RIGHT_DOWN && type != wxEVT_MIDDLE_DOWN &&
            type != wxEVT_LEFT_DCLICK && type != wxEVT_RIGHT_DCLICK && type != wxEVT_MIDDLE_DCLICK)
            return Event_Skip;
        auto* target = dynamic_cast<wxWindow*>(event.GetEventObject());
        // The search includes the target itself, so a press on the holder's own surface counts
        // too. A null target finds no holder, and Event_Skip lets the press go on to its normal
        // handler.
        if (PalettesHolder* holder = FindPalettesHolder(target, true))
            holder->MouseActivate(target, wxGetMousePosition());
        return Event_Skip;
    }
};

std::unique_ptr<MouseActivation> g_filter;

}  // namespace

wxBEGIN_EVENT_TABLE(PalettesHolder, wxWindow) EVT_SIZE(PalettesHolder::OnSize)
    EVT_SET_FOCUS(PalettesHolder::OnSetFocus) wxEND_EVENT_TABLE()

        PalettesHolder::PalettesHolder(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxPanelNameStr) {
    HolderSet().insert(this);
    // The first holder installs the filter and the destructor of the last one removes it, so
    // presses are not filtered twice when several holders exist.
    if (!g_filter) {
        g_filter = std::make_unique<MouseActivation>();
        wxEvtHandler::AddFilter(g_filter.get());
    }
    // Found again by the stored pointer; the label stays for anyone who looks by name.
    invisible_ = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxPanelNameStr);
    invisible_->Hide();
    invisible_->SetLabel(kInvisibleHolderLabel);
}

PalettesHolder::~PalettesHolder() {
    HolderSet().erase(this);
    if (HolderSet().empty() && g_filter) {
        wxEvtHandler::RemoveFilter(g_filter.get());
        g_filter.reset();
    }
    // The palettes inside die while this is still a holder, so they see IsDying and leave quietly.
    dying_ = true;
    DestroyChildren();
}

bool PalettesHolder::IsAlive(const PalettesHolder* holder) {
    return HolderSet().count(holder) > 0;
}

// Re-activating the active palette changes no selection or focus and only informs the keeper above
// this holder. Null deactivates the current palette and leaves none active.
void PalettesHolder::ActivatePalette(Palette* palette) {
    Palette* active = GetActivePalette();
    const bool changed = palette != active;
    if (changed) {
        if (active) {
            // The old palette may sit in another holder, so it is that holder which is asked.
            // DeactivatePalette reads the global pointer, which therefore must still name the old
            // palette here.
            if (PalettesHolder* holder = GetPalettesHolderOf(active))
                holder->DeactivatePalette(active);
        }
        if (palette) {
            // SelectPalette looks at direct children only, so a hidden palette has to be attached
            // first or it would stay invisible.
            AttachPalette(palette);
            SelectPalette(palette);
        }
        SetActivePalette(palette);
        if (palette)
            palette->OnActivate(true);
    }
    if (auto* keeper = FindAncestor<ActivePaletteKeeper>(this, false))
        keeper->SetActivePalette(palette);
    if (palette && changed) {
#ifdef __WXGTK__
        // A palette just moved here is shown by the toolkit only at the next idle time, and until
        // then its widgets are not realized: a focus given to them makes GTK hand the next key
        // events to a widget that cannot take them.
        palette->GTKShowFromOnIdle();
#endif
        // Focus moves last, so listeners notified by the palette's focus handler already see it as
        // the active one.
        palette->SetFocus();
    }
}

void PalettesHolder::MouseActivate(wxWindow*, const wxPoint&) {
    if (Palette* shown = GetShownPalette())
        ActivatePalette(shown);
}

void PalettesHolder::DestroyLater() {
    // Leaves the set at once, so IsAlive is false while the object itself still exists until the
    // deferred deletion. The destructor erases it again, which does nothing.
    HolderSet().erase(this);
    Hide();
    if (wxTheApp)
        wxTheApp->ScheduleForDestruction(this);
    else
        delete this;
}

void PalettesHolder::DeactivatePalette(Palette*) {
    if (Palette* active = GetActivePalette())
        active->OnActivate(false);
}

// With two direct children and one hidden palette, removing one direct child triggers no callback,
// removing the other calls OnAllPalettesHidden, and removing the hidden one calls OnEmpty. Either
// callback may end the holder's life, so nothing follows it.
void PalettesHolder::RemovePalette(Palette* palette) {
    if (dying_)
        return;
    // Deactivation must precede Unparent: once parked, the palette has no holder above it and
    // would not be told that it is inactive.
    if (palette && palette == GetActivePalette())
        ActivatePalette(nullptr);
    if (palette && Contains(GetAllPalettes(), palette))
        Unparent(palette);
    if (GetPalettes().empty()) {
        if (!GetHiddenPalettes().empty())
            OnAllPalettesHidden();
        else
            OnEmpty();
    }
}

void PalettesHolder::AttachPalette(Palette* palette) {
    if (!palette || !Contains(GetHiddenPalettes(), palette))
        return;
    // Hidden before the move, so it arrives as an unselected child and does not show beside the
    // selected one.
    palette->Hide();
    palette->Reparent(this);
}

// Deactivates first, as RemovePalette does, but calls neither OnAllPalettesHidden nor OnEmpty when
// the last direct child goes.
void PalettesHolder::HidePalette(Palette* palette) {
    if (palette && palette == GetActivePalette())
        ActivatePalette(nullptr);
    if (palette && Contains(GetPalettes(), palette)) {
        palette->Hide();
        palette->Reparent(invisible_);
    }
}

void PalettesHolder::SelectPalette(Palette* palette) {
    // GetPalettes returns a copy, so the loop does not depend on the live child list. Palettes
    // already in the wanted state are skipped to avoid needless show and hide events.
    for (Palette* p : GetPalettes()) {
        const bool wanted = p == palette;
        if (p->IsShown() != wanted)
            p->Show(wanted);
    }
}

std::vector<Palette*> PalettesHolder::GetPalettes() const {
    return PalettesAmong(GetChildren());
}

std::vector<Palette*> PalettesHolder::GetHiddenPalettes() const {
    return invisible_ ? PalettesAmong(invisible_->GetChildren()) : std::vector<Palette*>();
}

std::vector<Palette*> PalettesHolder::GetAllPalettes() const {
    std::vector<Palette*> all = GetPalettes();
    const std::vector<Palette*> hidden = GetHiddenPalettes();
    all.insert(all.end(), hidden.begin(), hidden.end());
    return all;
}

Palette* PalettesHolder::GetShownPalette() const {
    for (Palette* p : GetPalettes()) {
        if (p->IsShown())
            return p;
    }
    return nullptr;
}

void PalettesHolder::OnSize(wxSizeEvent&) {
    Relayout();
}

void PalettesHolder::OnSetFocus(wxFocusEvent& event) {
    // The holder passes focus on to its shown palette and keeps it only when there is none.
    if (Palette* shown = GetShownPalette())
        shown->SetFocus();
    else
        event.Skip();
}

}  // namespace tarvo::ui::layout
