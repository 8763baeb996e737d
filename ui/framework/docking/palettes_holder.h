#pragma once

// The container window of palettes. A palette of a holder is selected (a shown direct child),
// unselected (a hidden direct child) or hidden (closed by the user: a child of the holder's
// invisible child window). Holders keep the one active palette of the program. Abstract: the
// tabbed holders add the tab strip and the workspace element. GUI thread only.

#include <wx/window.h>

#include <vector>

namespace tarvo::ui::layout {

class Palette;

// A window above holders that remembers which of its palettes was active last (the panes place
// holders of the main window and of the tool windows).
class ActivePaletteKeeper {
public:
    virtual void SetActivePalette(Palette* palette) = 0;

protected:
    ~ActivePaletteKeeper() = default;
};

class PalettesHolder : public wxWindow {
public:
    explicit PalettesHolder(wxWindow* parent);
    ~PalettesHolder() override;

    // Whether the pointer is a live holder; ask it after a call that may have destroyed one.
    static bool IsAlive(const PalettesHolder* holder);

    // Makes the palette (or nothing, with null) the one active palette of the program.
    virtual void ActivatePalette(Palette* palette);
    virtual void AddPalette(Palette* palette) { AddPalette(palette, true); }
    virtual void AddPalette(Palette* palette, bool visible) = 0;
    // Takes the palette out of the holder, whatever its state.
    virtual void RemovePalette(Palette* palette);
    // Brings a hidden palette back as an unselected direct child.
    virtual void AttachPalette(Palette* palette);
    // Moves a direct-child palette into the invisible holder.
    virtual void HidePalette(Palette* palette);
    // Called when no palette is a direct child any more but hidden ones remain.
    virtual void OnAllPalettesHidden() = 0;
    // Makes the holder visible in its layout again.
    virtual void ShowHolder() = 0;
    // Makes the palette the only shown direct child; null hides all.
    virtual void SelectPalette(Palette* palette);
    virtual void UpdateTabs() = 0;
    virtual void FloatPalette(Palette* palette) = 0;
    // Called when the holder has no palette left at all.
    virtual void OnEmpty() = 0;
    virtual void Relayout() = 0;
    // The active palette is told that it is no longer active (the argument is not used).
    virtual void DeactivatePalette(Palette* palette);
    // A button was pressed on `target`, a window inside the holder, at the screen point; runs
    // before the press is handled. Here: the shown palette becomes active.
    virtual void MouseActivate(wxWindow* target, const wxPoint& screenPoint);

    // Direct-child palettes in child order.
    std::vector<Palette*> GetPalettes() const;
    // Palettes inside the invisible holder.
    std::vector<Palette*> GetHiddenPalettes() const;
    // GetPalettes, then GetHiddenPalettes.
    std::vector<Palette*> GetAllPalettes() const;
    // The first shown direct-child palette; null when none.
    Palette* GetShownPalette() const;
    wxWindow* FindInvisibleHolder() const { return invisible_; }
    // True while the holder's destructor runs: its palettes then leave without calling back.
    bool IsDying() const { return dying_; }

protected:
    // Takes the holder out of the live set now and deletes it once the event being handled has
    // returned (a holder that empties while one of its handlers runs).
    void DestroyLater();

private:
    void OnSize(wxSizeEvent& event);
    void OnSetFocus(wxFocusEvent& event);

    wxWindow* invisible_ = nullptr;
    bool dying_ = false;

    wxDECLARE_EVENT_TABLE();
};

// The label of a holder's invisible child window.
extern const char* const kInvisibleHolderLabel;

}  // namespace tarvo::ui::layout
