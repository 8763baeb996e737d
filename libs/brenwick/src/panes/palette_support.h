#pragma once
// What the engine's palettes share: a static description that makes panes, and the counted pane
// that hands its palette the panel window. Each palette says what differs in a PaletteSpec.

#include "view/text_copy_exchange.h"

#include "brenwick/panes.h"

#include <wx/bmpbndl.h>
#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace brenwick {

struct PaletteSpec {
    const wchar_t* name;
    wxString (*title)();
    wxBitmapBundle (*icon)();
    // The panel, a child of the palette's window.
    wxWindow* (*makePanel)(wxWindow* parent);
    // The text Copy gives for the panel's selection; empty: nothing to copy.
    wxString (*selectedText)(wxWindow* panel);
};

// A palette's pane: counted; its window belongs to the palette that hosts it.
class PalettePane final : public ITarvoPalettePane, public TextCopyExchange {
public:
    PalettePane(const PaletteSpec& spec, wxWindow* parent);

    HRESULT queryInterface(const char* id, void** out) override;
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override;

    wxBitmapBundle getIcon() override { return spec_.icon(); }
    HRESULT getTitle(wxString& title) override;
    wxWindow* getWindow() override { return panel_.get(); }

    bool CanCopyText() override { return panel_ && !spec_.selectedText(panel_.get()).empty(); }
    wxString CopyText() override { return panel_ ? spec_.selectedText(panel_.get()) : wxString(); }

private:
    const PaletteSpec& spec_;
    uint32_t refs_ = 0;
    wxWeakRef<wxWindow> panel_;  // gone with the palette
};

// The palette's static description (also its pane info); never deleted.
class PaletteDescription final : public ITarvoPaletteDescription, public ITarvoAuxDocumentPaneInfo {
public:
    explicit PaletteDescription(const PaletteSpec& spec) : spec_(spec) {}

    HRESULT queryInterface(const char* id, void** out) override;
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return refs_ > 1 ? --refs_ : 1; }

    HRESULT getPaletteName(wxString& name) override;
    HRESULT createPane(wxWindow* parent, ITarvoPalettePane** pane) override;

    HRESULT getName(wxString& name) override { return getPaletteName(name); }
    wxBitmapBundle getIcon() override { return spec_.icon(); }
    HRESULT getTitle(wxString& title) override;
    uint32_t getShortcut() override { return 0; }

private:
    const PaletteSpec& spec_;
    uint32_t refs_ = 1;
};

}  // namespace brenwick
