#pragma once
// Palettes of the document engine: a framework palette that hosts the pane window the engine
// makes for it, keeps it sized to the palette and gives it the focus. The pane is made when the
// palette is first shown, so a palette that stays behind another tab costs nothing at start.
// GUI thread only.

#include "app/transfer/clipboard.h"

#include "brenwick/panes.h"

#include "ui/framework/docking/palette.h"

namespace tarvo::ui::document {

class ExternalPalette : public tarvo::ui::layout::Palette, public tarvo::ui::clipboard::DataExchange {
public:
    // The pane, with this palette as the parent of its window, is asked of the description when
    // the palette is first shown; at once when the description cannot tell the pane's title and
    // icon without it. A failed pane leaves the palette empty.
    ExternalPalette(wxWindow* parent, const wxString& name, ITarvoPaletteDescription* description);
    // Tells the engine (event 61457 with this window) before the pane is released.
    ~ExternalPalette() override;

    // Makes the pane on the first show, before the palette maps, so it appears with its content.
    bool Show(bool show = true) override;

    const wxString& GetPaletteName() const { return name_; }
    // Null until the palette was first shown, or when the pane could not be made.
    ITarvoPalettePane* GetPane() const { return pane_.get(); }
    wxWindow* GetPaneWindow() const { return paneWindow_; }
    // The pane's title and icon (the description's before the pane is made); empty when there
    // is no pane or it cannot tell.
    wxString GetPaneTitle() const;
    wxBitmapBundle GetPaneIcon() const;
    // The title as GetPaneTitle; false when nothing can tell it.
    bool ReadPaneTitle(wxString& title) const;

    bool CanCut() override { return CanCutCopy(true); }
    bool CanCopy() override { return CanCutCopy(false); }
    bool CanPaste(const wxDataFormat& format) override;
    void Cut() override {}
    void Copy() override {}
    void Paste() override {}

protected:
    void OnSetFocus(wxFocusEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

private:
    bool CanCutCopy(bool cut);
    void FitPaneWindow();
    void MakePane(ITarvoPaletteDescription* description);

    wxString name_;
    // Set until the pane is made; the engine's descriptions outlive its palettes, so not counted.
    ITarvoPaletteDescription* unmade_ = nullptr;
    // The title and icon of a pane not yet made.
    ITarvoComPtr<ITarvoAuxDocumentPaneInfo> info_;
    ITarvoComPtr<ITarvoPalettePane> pane_;
    wxWindow* paneWindow_ = nullptr;
    bool closing_ = false;
};

// Sends every live external palette's pane the locale-changed event once, after relabelling the
// palette (and its tool window) with the pane's title; then every document pane's engine window.
void NotifyExternalPalettesOfLocaleChange();

}  // namespace tarvo::ui::document
