#pragma once

// A palettes holder that shows its palettes through a tab strip and stores them in the workspace
// file: the element named by GetXmlName with the holder's rectangle, "selectedPane" and a
// "palettes" child of "palette" elements ("id", "param", "visible"). Abstract: the docked palette
// group and the document tab group create the strip. GUI thread only.

#include "ui/framework/docking/palette_interfaces.h"
#include "ui/framework/docking/palettes_holder.h"

#include <wx/string.h>

namespace tarvo::ui::tabcontrols {
class PalettesTabControl;
}

namespace tarvo::ui::layout {

class ToolWindow;

class TabbedPalettesHolder : public PalettesHolder, public XmlPersistent {
public:
    explicit TabbedPalettesHolder(wxWindow* parent);

    virtual wxString GetXmlName() const = 0;
    // Places a palette in the holder's content area.
    virtual void PositionPalette(Palette* palette) = 0;
    virtual void PositionTabControl() = 0;

    using PalettesHolder::AddPalette;
    void ActivatePalette(Palette* palette) override;
    void AddPalette(Palette* palette, bool visible) override;
    void RemovePalette(Palette* palette) override;
    void AttachPalette(Palette* palette) override;
    void HidePalette(Palette* palette) override;
    void OnAllPalettesHidden() override;
    void ShowHolder() override;
    void SelectPalette(Palette* palette) override;
    // Moves the palette into a new tool window over the holder; the tool window is returned by
    // FloatPaletteWindow.
    void FloatPalette(Palette* palette) override;
    ToolWindow* FloatPaletteWindow(Palette* palette);
    void MouseActivate(wxWindow* target, const wxPoint& screenPoint) override;

    // Writes the content into the element; answers the number of "palette" elements written.
    int WriteContent(wxXmlNode* element);
    // A new element, or null when no palette was stored (the holder is then left out).
    wxXmlNode* Save() override;
    // Reads the whole element first and changes the holder only when it has a "palettes" child;
    // palettes are made through the window registry, the selected one is only looked up, and it
    // is the only one shown.
    bool Load(const wxXmlNode* element) override;

    tabcontrols::PalettesTabControl* GetTabStrip() const { return tabStrip; }

protected:
    // Created by the subclass as a child window.
    tabcontrols::PalettesTabControl* tabStrip = nullptr;

private:
    // While Load adds palettes: none is shown until the stored selection is, since a palette
    // makes its content when it is first shown.
    bool loading_ = false;
};

}  // namespace tarvo::ui::layout
