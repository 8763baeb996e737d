#pragma once

// The holder of one document tab group: the strip with the group's tabs and buttons across the
// top, the selected document below. It keeps the program's active document strip, gives every
// document a Window-menu entry, and when it runs out of open documents it hands its closed ones
// to a neighbour group or removes itself from the documents pane. Stored as "tabbeddocspalette".
// GUI thread only.

#include "ui/framework/docking/tabbed_palettes_holder.h"

#include <functional>

class wxMenu;

namespace tarvo::ui::tabcontrols {
class DocsTabControl;
class PalettesTabControl;
}  // namespace tarvo::ui::tabcontrols

namespace tarvo::ui::layout {

class EzMdiTabOwner;

// What the documents area needs from the commands layer above the framework. Each stays empty
// until that layer installs it; an empty one does nothing (or finds nothing).
struct DocumentAreaServices {
    // Runs the named command the way user actions do.
    std::function<void(const wxString& name)> executeCommand;
    // Whether the named command exists and is enabled.
    std::function<bool(const wxString& name)> isCommandEnabled;
    // A popup menu of the enabled commands among the names ("" is a separator, left out where it
    // would stand first, last or twice); null when none is enabled. The caller deletes it.
    std::function<wxMenu*(const std::vector<wxString>& names)> createCommandMenu;
    // Pops the menu up at the pointer over the window and runs the chosen entry.
    std::function<void(wxWindow* window, wxMenu* menu)> popupMenu;
    // The document panes place holder round the documents pane; empty: the pane itself marks
    // the documents area.
    std::function<wxWindow*()> documentPanesPlaceHolder;
    // The Window menu: the palette gets its entry.
    std::function<void(Palette& palette)> addWindowMenuItem;
};
DocumentAreaServices& GetDocumentAreaServices();

class TabbedDocsPalette : public TabbedPalettesHolder {
public:
    // A child of its group window.
    explicit TabbedDocsPalette(wxWindow* parent);
    ~TabbedDocsPalette() override;

    static bool IsAlive(const TabbedDocsPalette* holder);

    // The strip of the group that was activated last; null when none.
    static tabcontrols::PalettesTabControl* GetActiveDocStrip();
    static void ClearActiveDocStrip(const tabcontrols::PalettesTabControl* strip);

    using TabbedPalettesHolder::AddPalette;
    void ActivatePalette(Palette* palette) override;
    void AddPalette(Palette* palette, bool visible) override;
    void RemovePalette(Palette* palette) override;
    void OnAllPalettesHidden() override;
    void ShowHolder() override;
    void UpdateTabs() override;
    void OnEmpty() override;
    void Relayout() override;
    wxString GetXmlName() const override { return "tabbeddocspalette"; }
    void PositionPalette(Palette* palette) override;
    void PositionTabControl() override;
    // Always an element, even without palettes (the pane adds the group's share to it).
    wxXmlNode* Save() override;
    bool Load(const wxXmlNode* element) override;

    // The area below the strip (its height counts while it is hidden too), inside the frame.
    virtual wxRect GetContentRect() const;

    // Leaves the live sets now and goes once the event being handled has returned.
    void Retire();

    EzMdiTabOwner* GetStripOwner() const { return owner; }
    tabcontrols::DocsTabControl* GetDocsTabStrip() const;

private:
    void OnPaint(wxPaintEvent& event);

    EzMdiTabOwner* owner = nullptr;
};

}  // namespace tarvo::ui::layout
