#pragma once

// The window that holds docked palette groups laid out by its own layout tree (the main window's
// workspace and every tool window's client area), stored as the "panesPlaceHolder" element. It
// remembers the palette activated last inside it. GUI thread only.

#include "ui/framework/docking/layout_manager.h"
#include "ui/framework/docking/palettes_holder.h"

#include <wx/window.h>

#include <vector>

namespace tarvo::ui::layout {

class GenericPanesPlaceHolder : public wxWindow, public LayoutManagerImpl, public ActivePaletteKeeper {
public:
    explicit GenericPanesPlaceHolder(wxWindow* parent);
    ~GenericPanesPlaceHolder() override;

    virtual void SetTitle(const wxString& title) { SetLabel(title); }
    virtual int CountShownHolders();
    // The direct-child palettes of every shown holder, in order.
    virtual std::vector<Palette*> GetShownPalettes();
    // Every palette inside, at any depth, hidden ones included.
    virtual std::vector<Palette*> GetAllPalettes();
    // The palette activated last, while it is still shown; null otherwise.
    Palette* GetActivePalette();
    void SetActivePalette(Palette* palette) override { activePalette = palette; }

    bool Layout() override { return LayoutManagerImpl::Layout(); }
    // "toolpane": a new docked palette group that loads the element; null when it does not load.
    // "docPanesPlaceHolder": the existing document area loads it.
    wxWindow* CreateSiteFromXml(const wxXmlNode* element) override;
    wxXmlNode* Save() override;
    bool Load(const wxXmlNode* element) override;

private:
    Palette* activePalette = nullptr;
};

// The holders below the window, depth first in child order; a holder's own inside is not searched.
std::vector<PalettesHolder*> GetPalettesHolders(wxWindow* window);
PalettesHolder* GetFirstShownHolder(wxWindow* window);

}  // namespace tarvo::ui::layout
