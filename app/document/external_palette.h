#pragma once
// Palettes of the document engine: a framework palette that hosts the pane window the engine
// makes for it, keeps it sized to the palette and gives it the focus. GUI thread only.

#include "app/transfer/clipboard.h"

#include "brenwick/panes.h"

#include "ui/framework/palette.h"

namespace tarvo::ui::document {

class ExternalPalette : public tarvo::ui::layout::Palette, public tarvo::ui::clipboard::DataExchange {
public:
    // Asks the description for a pane with this palette as the parent of its window; a failed
    // pane leaves the palette empty.
    ExternalPalette(wxWindow* parent, const wxString& name, ITarvoPaletteDescription* description);
    // Tells the engine (event 61457 with this window) before the pane is released.
    ~ExternalPalette() override;

    const wxString& GetPaletteName() const { return name_; }
    ITarvoPalettePane* GetPane() const { return pane_.get(); }
    wxWindow* GetPaneWindow() const { return paneWindow_; }
    // The pane's title and icon; empty when there is no pane or it cannot tell.
    wxString GetPaneTitle() const;
    wxBitmapBundle GetPaneIcon() const;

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

    wxString name_;
    ITarvoComPtr<ITarvoPalettePane> pane_;
    wxWindow* paneWindow_ = nullptr;
    bool closing_ = false;
};

// Sends every live external palette's pane the locale-changed event once, after relabelling the
// palette (and its tool window) with the pane's title; then every document pane's engine window.
void NotifyExternalPalettesOfLocaleChange();

}  // namespace tarvo::ui::document
