/*
 * Builds the commands that bring palettes forward and toggle document panes, under names that
 * double as the duplicate check. The two create functions look up the name first and make a
 * command only when it is free. A palette command keeps just the name and icon and finds the
 * window record again at each use, while a pane command holds the pane type and its information.
 * Pane toggling goes through the installed activeDocumentWindow service, so it does nothing when
 * that yields no window.
 */
#include "ui/commands/core/palette_commands.h"

#include "ui/commands/core/command_services.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/frame/window_registry.h"

#include "brenwick/panes.h"
#include "brenwick/session.h"

#include <wx/app.h>

namespace tarvo::ui::commands {

namespace {

const wxString kPalettePrefix = "view.palette";
const wxString kPanePrefix = "view";

// Empty for a null type or a failed call, so callers need only test the pointer.
ITarvoComPtr<ITarvoAuxDocumentPaneInfo> PaneInfoOf(ITarvoAuxPaneType* type) {
    ITarvoComPtr<ITarvoAuxDocumentPaneInfo> info;
    if (type && FAILED(type->getPaneInfo(info.put())))
        info.reset();
    return info;
}

wxString PaneNameOf(ITarvoAuxDocumentPaneInfo* info) {
    wxString name;
    if (!info || FAILED(info->getName(name)))
        return wxString();
    return name;
}

// A pane named "outline" gives "view.outline". Unnamed panes all give "view", so only the first of
// them can get a command.
wxString PaneCommandName(const wxString& paneName) {
    return paneName.empty() ? kPanePrefix : kPanePrefix + "." + paneName;
}

// The service may not be installed, and calling an empty std::function throws.
DocumentPanes* ActiveDocumentWindow() {
    const auto& get = GetInternalCommandServices().activeDocumentWindow;
    return get ? get() : nullptr;
}

}  // namespace

ActivatePalette::ActivatePalette(const wxString& paletteName, const wxBitmapBundle& icon)
    : Command(ActivatePaletteCommandName(paletteName), kViewCategory),
      paletteName_(paletteName),
      icon_(icon) {}

wxBitmapBundle ActivatePalette::GetIcon(int) {
    return icon_;
}

wxString ActivatePalette::GetMenuText() {
    layout::WindowCreateInfo* info = layout::FindWindowCreateInfoById(paletteName_);
    return info ? info->GetTitle() : wxString();
}

void ActivatePalette::Execute() {
    ShowPaletteByName(paletteName_);
}

wxString ActivatePaletteCommandName(const wxString& paletteName) {
    return kPalettePrefix + "." + paletteName;
}

bool CreateActivatePaletteCommand(const wxString& paletteName, ITarvoUnknown* palette) {
    const wxString name = ActivatePaletteCommandName(paletteName);
    if (!palette || FindCommandByName(name))
        return false;
    ITarvoComPtr<ITarvoAuxDocumentPaneInfo> info;
    if (FAILED(palette->queryInterface(ITarvoAuxDocumentPaneInfo::iid, info.putVoid())) || !info)
        return false;
    const wxBitmapBundle icon = info->getIcon();
    info.reset();
    new ActivatePalette(paletteName, icon);
    return true;
}

void ShowPaletteByName(const wxString& paletteName) {
    layout::WindowCreateInfo* info = layout::FindWindowCreateInfoById(paletteName);
    // A record can exist without a window, so both are tested. The result of the creation replaces
    // info and may be null, hence the second test below.
    if (!info || !info->GetWindow())
        info =
            layout::CreateWindowById(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, paletteName, wxString());
    if (info && info->GetWindow())
        layout::BringPaletteForward(info->GetWindow());
}

// paneName_ is read from info_, so info_ must stay declared before paneName_ in the class.
ShowDocumentPane::ShowDocumentPane(ITarvoAuxPaneType* type, const wxString& name)
    : Command(name, kViewCategory), info_(PaneInfoOf(type)), paneName_(PaneNameOf(info_.get())) {
    // The added reference is the one type_ takes over in attach; the caller keeps its own.
    if (type) {
        type->addRef();
        type_.attach(type);
    }
    if (info_)
        SetDefaultShortcut(Shortcut::FromKeyCode(info_->getShortcut()));
}

ShowDocumentPane::~ShowDocumentPane() = default;

// Asks the engine session, whereas Execute asks the installed service, so Execute still checks for
// a null window itself.
bool ShowDocumentPane::IsEnabled() {
    ITarvoSessionExt* session = GetCommandSession();
    ITarvoClientWindow* window = nullptr;
    return session && SUCCEEDED(session->getActiveClientWindow(&window)) && window;
}

bool ShowDocumentPane::IsChecked() {
    DocumentPanes* window = ActiveDocumentWindow();
    return window && window->IsDocPaneShown(paneName_);
}

wxString ShowDocumentPane::GetMenuText() {
    wxString title;
    if (!info_ || FAILED(info_->getTitle(title)))
        return wxString();
    return title;
}

void ShowDocumentPane::Execute() {
    DocumentPanes* window = ActiveDocumentWindow();
    if (!window)
        return;
    if (window->IsDocPaneShown(paneName_)) {
        window->CloseDocPane(paneName_);
        return;
    }
    // ShowDocPanes may open the first registered pane, so the wanted pane is requested after it.
    window->ShowDocPanes();
    window->ShowDocPane(paneName_);
}

wxString ShowDocumentPaneCommandName(ITarvoAuxPaneType* type) {
    return PaneCommandName(PaneNameOf(PaneInfoOf(type).get()));
}

bool CreateShowDocumentPaneCommand(ITarvoAuxPaneType* type) {
    const wxString name = ShowDocumentPaneCommandName(type);
    if (FindCommandByName(name))
        return false;
    new ShowDocumentPane(type, name);
    return true;
}

}  // namespace tarvo::ui::commands
