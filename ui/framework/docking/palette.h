#pragma once

// The base window of every dockable pane and of every document, the process-wide palette set and
// active palette, and the searches for the containers above a window. GUI thread only.

#include "ui/framework/docking/palette_interfaces.h"

#include <wx/event.h>
#include <wx/window.h>

#include <functional>
#include <set>

namespace tarvo::ui::layout {

class Palette;
class PalettesHolder;

// Sent to every descendant window of a palette (not to the palette itself) when system settings
// changed, so windows that cache metrics lay themselves out again. It does not propagate.
wxDECLARE_EVENT(wxEVT_TARVO_SETTING_CHANGE, wxCommandEvent);

// What palettes and the window registry need from parts of the program that are built on top of
// this layer (the document engine binding, the Window menu, tool windows and the documents pane).
// Each stays empty until its owner installs it; an empty service does nothing.
struct PaletteServices {
    // The document engine: a tabbed document became active (hand over its model, refresh the UI).
    std::function<void(Palette& document)> activateDocument;
    // The document engine's palette panel that is a palette's first child: activate it or not.
    std::function<void(wxWindow* panel, bool active)> activatePanel;
    // The Window menu: drop the palette's entry; move it to the front of the recent windows.
    std::function<void(Palette& palette)> removeWindowMenuItem;
    std::function<void(Palette& palette)> bringWindowMenuItemToFront;
    // Tool windows: whether a window is one; a new tool window around a loose window. Empty: the
    // framework's own tool windows.
    std::function<bool(const wxWindow* window)> isToolWindow;
    std::function<void(wxWindow* window)> floatInNewToolWindow;
    // The documents area: whether a window is its single pane or one of its tab groups, and
    // adding a document to the active tab group.
    std::function<bool(const wxWindow* window)> isTabbedDocsPane;
    std::function<bool(const wxWindow* window)> isTabbedDocsPalette;
    std::function<void(wxWindow* document, bool show)> addDocument;
};

PaletteServices& GetPaletteServices();

class Palette : public wxWindow {
public:
    // Born hidden, with a simple border; a holder shows it.
    explicit Palette(wxWindow* parent);
    ~Palette() override;

    // The title of the palette's record in the window registry; empty without one.
    virtual wxString GetTitle() const;
    // Whether the palette is the only one shown in its floating tool window.
    virtual bool IsAloneInToolWindow() const;
    // Whether the palette sits in a tab group of the documents area.
    virtual bool IsTabbedDocument() const;
    virtual void MakeTabbedDocument();
    virtual void Float();
    virtual void OnActivate(bool active);

    // Sends wxEVT_TARVO_SETTING_CHANGE to every descendant window. Every palette subscribes it to
    // SettingsChangedDelegate for its lifetime.
    void BroadcastSettingChange();

    // Every live palette.
    static const std::set<Palette*>& All();
    static bool IsAlive(const Palette* palette);

private:
    void OnSetFocus(wxFocusEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// The one active palette of the program; null when none. Holders set it.
Palette* GetActivePalette();
void SetActivePalette(Palette* palette);

// Ancestor search: the window itself (includeSelf) or its parents, up to and including the first
// top-level window (owners of top-level windows are not followed), for one of class T.
template <typename T>
T* FindAncestor(wxWindow* window, bool includeSelf) {
    wxWindow* current = window ? (includeSelf ? window : window->GetParent()) : nullptr;
    for (; current; current = current->GetParent()) {
        if (T* found = dynamic_cast<T*>(current))
            return found;
        if (current->IsTopLevel())
            break;
    }
    return nullptr;
}

PalettesHolder* FindPalettesHolder(wxWindow* window, bool includeSelf);
LayoutManager* FindLayoutManager(wxWindow* window, bool includeSelf);
// The holder above the window, searched from its parent.
PalettesHolder* GetPalettesHolderOf(wxWindow* window);
// The parameter of the window's registry record; empty without one.
wxString GetPaletteParam(const wxWindow* window);
// Whether the window has a registry record whose id is a document id.
bool IsDocumentWindow(const wxWindow* window);
// Activates the palette in its holder, or floats it in a new tool window when it has none.
void ActivateOrFloatPalette(wxWindow* window);
// The same, for a user's request to see the palette: its tool window is shown and raised too.
void BringPaletteForward(wxWindow* window);

// A window taken out of its container is hidden and kept under a hidden parking window (GTK
// widgets need a container; the parking window never keeps the program from ending).
void Unparent(wxWindow* window);
bool IsParked(const wxWindow* window);

}  // namespace tarvo::ui::layout
