/*
 * Loads the main menu bar from its resource, puts it on the frame and sets up what depends on it.
 * The bar must be on the frame and the frame remembered before the later steps, because
 * translation and the menu lookups reach the bar through the frame. The remembered frame is a weak
 * reference, so lookups fall back to the application's top window once it is destroyed.
 */
#include "ui/commands/menus/menu_bar.h"

#include "ui/commands/menus/menu.h"
#include "ui/commands/menus/menu_owner.h"
#include "ui/commands/menus/view_menus.h"
#include "ui/commands/menus/window_menu.h"
#include "ui/framework/docking/docked_palettes_holder.h"
#include "ui/framework/controls/translation.h"
#include "ui/framework/xrc/xrc_loader.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <memory>

namespace tarvo::ui::menu {

namespace {

wxWeakRef<wxFrame>& MenuFrame() {
    static wxWeakRef<wxFrame> frame;
    return frame;
}

// One owner for the one main window; a new installation replaces it.
std::unique_ptr<OfficeLikeMenu>& Owner() {
    static std::unique_ptr<OfficeLikeMenu> owner;
    return owner;
}

}  // namespace

wxFrame* GetMenuBarFrame() {
    if (wxFrame* frame = MenuFrame().get())
        return frame;
    return wxTheApp ? dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow()) : nullptr;
}

bool InstallMainMenuBar(wxFrame* frame, bool alternateWindowsLayout) {
    res::EmbeddedResourcesLoader* loader = res::GetModuleResourcesLoader();
    if (!frame || !loader)
        return false;
    // The program's handlers join the resource object that is installed when the first main
    // frame is made; one installed later (tests replace it) would not know the menu classes.
    if (!MenuResHandler::IsAddedTo(loader))
        loader->AddHandler(new MenuResHandler);
    wxObject* object = loader->LoadMenuBar(frame, "IDM_MAIN_MENU_BAR", "XML", "main_menu");
    auto* bar = dynamic_cast<wxMenuBar*>(object);
    // Covers both a failed load, where deleting null does nothing, and an object of another class.
    // The frame, the remembered frame and the owner are still untouched at this point.
    if (!bar) {
        delete object;
        return false;
    }
    frame->SetMenuBar(bar);
    // From here on the View submenu lookups search this frame's bar, even when the frame is not
    // the application's top window.
    MenuFrame() = frame;
    TranslateMenuBar(frame);
    BuildWindowMenu(alternateWindowsLayout);
    FlushPendingPaletteMenuItems();
    InstallWindowMenuServices();
    layout::SetDockedPaletteTabMenuMaker(
        [](layout::DockedPalettesHolder* holder) { return DockedPaletteTabMenu::Create(holder); });
    // The new owner is constructed before the assignment destroys the previous one, so for a
    // moment both exist.
    Owner() = std::make_unique<OfficeLikeMenu>(frame);
    return true;
}

void TranslateMenuBar(wxFrame* frame) {
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    if (!bar)
        return;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        auto* menu = dynamic_cast<Menu*>(bar->GetMenu(i));
        if (!menu || menu->GetTitleKey().empty())
            continue;
        // Starts from the stored key and not from the label shown, so the call can be repeated
        // after each language change. Menus without a key keep their label.
        const wxString label = res::Translate(menu->GetTitleKey());
        bar->SetMenuLabel(i, label.empty() ? wxString(" ") : label);
    }
}

}  // namespace tarvo::ui::menu
