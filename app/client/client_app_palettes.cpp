// The engine's palettes and document panes: registering their descriptions and types, and
// showing, hiding and closing their windows.
#include "app/client/client_app.h"
#include "app/client/widget_factory.h"
#include "app/document/aux_pane.h"
#include "app/document/pdf_view.h"

#include "brenwick/model.h"
#include "brenwick/session_info.h"
#include "ui/commands/core/palette_commands.h"
#include "ui/commands/menus/view_menus.h"
#include "ui/framework/docking/palettes_holder.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/frame/window_registry.h"

#include <wx/app.h>
#include <wx/toplevel.h>

namespace tarvo::objects {
namespace {

using namespace tarvo::ui::layout;

// Turns the engine's palette and document pane calls into work on the program's own windows.
// Palettes are looked up by name in the window records, which lead to the window and the holder
// above it; document panes are shown through the active PDF view, using the registered pane types.
// Registering stores the description or type and adds a command and a menu entry. Hiding or
// closing a palette that has no window is answered with S_OK, as there is nothing to do.
wxString Name(const wchar_t* name) {
    return name ? wxString(name) : wxString();
}

// The window of the palette's record and the holder above it, or nulls.
PalettesHolder* HolderOfPalette(const wchar_t* name, wxWindow*& window) {
    WindowCreateInfo* info = FindWindowCreateInfo(Name(name), wxString());
    window = info ? info->GetWindow() : nullptr;
    return window ? GetPalettesHolderOf(window) : nullptr;
}

bool Contains(wxWindow* root, const wxWindow* window) {
    if (root == window)
        return true;
    for (wxWindow* child : root->GetChildren())
        if (Contains(child, window))
            return true;
    return false;
}

// Whether the pointer is a window of the program that still exists.
bool IsLiveWindow(const wxWindow* window) {
    // The pointer is only compared with existing windows and not dereferenced, so a stale one can
    // be tested. activatePaletteByHandle relies on this before its dynamic_cast, which does read
    // the object.
    for (wxWindow* top : wxTopLevelWindows)
        if (Contains(top, window))
            return true;
    return false;
}

}  // namespace

HRESULT CTarvoClientApp::registerPalette(const wchar_t* name, ITarvoPaletteDescription* description) {
    if (!name || !*name || !description)
        return E_INVALIDARG;
    RegisterPaletteDescription(name, description);
    // Every registered palette gets its command and its View > Palettes entry.
    if (tarvo::ui::commands::CreateActivatePaletteCommand(wxString(name), description))
        tarvo::ui::menu::AddPaletteMenuItem(tarvo::ui::commands::ActivatePaletteCommandName(wxString(name)));
    return S_OK;
}

HRESULT CTarvoClientApp::showPalette(const wchar_t* name) {
    WindowCreateInfo* info =
        CreateWindowById(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, Name(name), wxString());
    wxWindow* window = info ? info->GetWindow() : nullptr;
    if (!window)
        return S_OK;
    // Before the main window is first shown the workspace layout places palettes.
    if (AreLoosePalettesPending())
        window->Hide();
    else
        ActivateOrFloatPalette(window);
    return S_OK;
}

HRESULT CTarvoClientApp::hidePalette(const wchar_t* name) {
    wxWindow* window = nullptr;
    // The condition runs first and fills window, so the cast sees the window only if a holder was
    // found. A window without a holder, or one that is not a Palette, is left alone.
    auto* palette = dynamic_cast<Palette*>(HolderOfPalette(name, window) ? window : nullptr);
    if (palette)
        GetPalettesHolderOf(window)->HidePalette(palette);
    return S_OK;
}

HRESULT CTarvoClientApp::closePalette(const wchar_t* name) {
    wxWindow* window = nullptr;
    PalettesHolder* holder = HolderOfPalette(name, window);
    if (auto* palette = holder ? dynamic_cast<Palette*>(window) : nullptr) {
        // Taken out of the holder first, so that the holder does not keep a pointer to a window
        // that Destroy deletes.
        holder->RemovePalette(palette);
        palette->Destroy();
    }
    return S_OK;
}

HRESULT CTarvoClientApp::getPaletteState(const wchar_t* name, int32_t* state) {
    WindowCreateInfo* info = FindWindowCreateInfo(Name(name), wxString());
    auto* palette = info ? dynamic_cast<Palette*>(info->GetWindow()) : nullptr;
    // The state is 1 for a palette alone in its tool window, otherwise 2 for a tabbed document,
    // otherwise 0; 1 wins if both hold.
    if (!state || !palette)
        return E_FAIL;
    *state = palette->IsAloneInToolWindow() ? 1 : palette->IsTabbedDocument() ? 2 : 0;
    return S_OK;
}

wxWindow* CTarvoClientApp::getActivePaletteHandle() {
    return GetActivePalette();
}

HRESULT CTarvoClientApp::activatePaletteByHandle(wxWindow* window) {
    if (!window || !IsLiveWindow(window))
        return E_INVALIDARG;
    if (!dynamic_cast<Palette*>(window))
        return E_FAIL;
    ActivateOrFloatPalette(window);
    return S_OK;
}

HRESULT CTarvoClientApp::registerDocumentPane(const wchar_t* name, ITarvoAuxPaneType* type) {
    if (!name || !*name || !type)
        return E_INVALIDARG;
    // Keeps the type alive through the calls below, even if the caller holds no reference of its
    // own and one of them takes and drops one.
    ITarvoComPtr<ITarvoAuxPaneType> hold(type);
    tarvo::ui::document::RegisterAuxPaneType(name, type);
    if (tarvo::ui::commands::CreateShowDocumentPaneCommand(type))
        tarvo::ui::menu::AddDocumentPaneMenuItem(tarvo::ui::commands::ShowDocumentPaneCommandName(type));
    return S_OK;
}

HRESULT CTarvoClientApp::showDocumentPane(const wchar_t* name) {
    if (!name || !*name)
        return E_INVALIDARG;
    auto* view = dynamic_cast<tarvo::ui::document::PdfView*>(GetActivePalette());
    if (!view)
        return E_FAIL;
    // A pane that already exists is shown again; a new one is added only when there is none and
    // its type has been registered.
    if (auto* pane = tarvo::ui::document::FindLiveAuxPane(name)) {
        view->ShowDocPaneWindow(pane);
        return S_OK;
    }
    ITarvoComPtr<ITarvoAuxPaneType> type = tarvo::ui::document::FindAuxPaneType(name);
    if (!type)
        return E_FAIL;
    return view->AddDocPane(type) ? S_OK : E_FAIL;
}

}  // namespace tarvo::objects
