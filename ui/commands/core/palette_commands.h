#pragma once
// A command per palette and per document-pane type the document engine registers: "view.palette."
// plus the palette's name shows the palette, "view." plus the pane's name toggles that pane in the
// active document window. The View menu lists them and users may give them shortcuts.
// GUI thread only.

#include "ui/commands/core/command.h"

#include "brenwick/unknown.h"

class ITarvoAuxPaneType;
class ITarvoAuxDocumentPaneInfo;

namespace tarvo::ui::commands {

class ActivatePalette : public Command {
public:
    ActivatePalette(const wxString& paletteName, const wxBitmapBundle& icon);
    wxBitmapBundle GetIcon(int kind) override;
    bool IsEnabled() override { return true; }
    bool IsChecked() override { return false; }
    // The title of the palette's window record; empty without one.
    wxString GetMenuText() override;
    wxString GetHint() override { return GetMenuText(); }
    void Execute() override;
    const wxString& GetPaletteName() const { return paletteName_; }

private:
    wxString paletteName_;
    wxBitmapBundle icon_;
};

class ShowDocumentPane : public Command {
public:
    ShowDocumentPane(ITarvoAuxPaneType* type, const wxString& name);
    ~ShowDocumentPane() override;
    wxBitmapBundle GetIcon(int) override { return wxBitmapBundle(); }
    // While the engine has an active document-side window.
    bool IsEnabled() override;
    // The active document window shows the pane.
    bool IsChecked() override;
    wxString GetMenuText() override;
    wxString GetHint() override { return GetMenuText(); }
    // Opens the pane in the active document window, or closes it there when it is open.
    void Execute() override;
    const wxString& GetPaneName() const { return paneName_; }

private:
    ITarvoComPtr<ITarvoAuxPaneType> type_;
    ITarvoComPtr<ITarvoAuxDocumentPaneInfo> info_;
    wxString paneName_;
};

// "view.palette." + the palette's name.
wxString ActivatePaletteCommandName(const wxString& paletteName);
// Creates the command of a palette unless its name is taken or the palette object gives no pane
// information (for its icon); true when created.
bool CreateActivatePaletteCommand(const wxString& paletteName, ITarvoUnknown* palette);
// Creates the palette's window when it has none, then activates it in its holder or floats it.
void ShowPaletteByName(const wxString& paletteName);

// "view." + the pane's name; "view" when the engine gives no name.
wxString ShowDocumentPaneCommandName(ITarvoAuxPaneType* type);
// Creates the command of a pane type unless its name is taken; true when created.
bool CreateShowDocumentPaneCommand(ITarvoAuxPaneType* type);

}  // namespace tarvo::ui::commands
