// Operations of the client application whose program side comes with later work (recent
// files, menus and toolbars). Until then they answer E_NOTIMPL
// or a neutral value, so the engine can call every slot safely.
#include "app/client/client_app.h"

#include "app/frame/pdf_main_frame.h"
#include "app/tracer/event_tracer.h"
#include "ui/commands/core/external_command.h"
#include "ui/commands/menus/menu.h"
#include "ui/commands/menus/menu_item.h"
#include "ui/commands/core/palette_commands.h"
#include "ui/commands/menus/recent_files_menu.h"
#include "ui/commands/toolbars/toolbar.h"

#include "brenwick/commands.h"
#include "brenwick/panes.h"

namespace tarvo::objects {

// Turns the engine's requests about recent files, the window popup, commands, menu items and
// toolbars into calls on the program's own UI code. Menu insertions go to the main frame with
// their strings unchanged, while the toolbar calls first turn null strings into empty ones. A
// button needs its toolbar and command to be findable by name, so createToolBar and, for an engine
// command, registerCommand come before insertToolBarButton. A null or empty file name is skipped
// and still answers S_OK.
HRESULT CTarvoClientApp::addRecentFile(const wchar_t* fileName) {
    if (fileName && *fileName)
        tarvo::ui::menu::RecentFilesMenu::AddFile(wxString(fileName));
    return S_OK;
}
HRESULT CTarvoClientApp::showSwitchWindowMenu(int x, int y, ITarvoUiCommand* const* commands, uint32_t count,
                                              void* userData, intptr_t value) {
    using namespace tarvo::ui::menu;
    try {
        Menu menu("switch.to.window");
        // A null array ends the loop at once, whatever `count` says, and leaves a menu without
        // items. A null entry, or a command whose name cannot be read, is dropped and leaves no
        // separator in its place.
        for (uint32_t i = 0; commands && i < count; ++i) {
            ITarvoUiCommand* command = commands[i];
            wxString name;
            if (!command || FAILED(command->getName(name)))
                continue;
            // The name is cut before it is tested, so one of 300 characters goes on as its first
            // 255. Commands named "a", "" and "b" give an item, a dividing line and an item.
            name = name.Left(255);
            if (name.empty() || name == "separator")
                AppendSeparatorItem(&menu);
            else
                menu.Append(new ExternalCommandMenuItem(&menu, command, userData, value));
        }
        PopupMenuAt(&menu, x, y, PdfMainFrame::Instance());
        return S_OK;
    } catch (...) {
        // An exception from building or showing the menu becomes E_FAIL here, so it does not
        // travel on into the engine.
        EventTracer::TraceCaught("CTarvoClientApp::showSwitchWindowMenu() - failed");
        return E_FAIL;
    }
}

HRESULT CTarvoClientApp::registerCommand(ITarvoUiCommand* command) {
    if (!command)
        return E_INVALIDARG;
    // S_FALSE passes a SUCCEEDED test, so a caller that must know whether the command was embedded
    // has to compare with S_OK.
    return tarvo::ui::commands::EmbedExternalCommand(command) ? S_OK : S_FALSE;
}
// The answer does not tell whether a command was found: an unknown name ends in S_OK too.
HRESULT CTarvoClientApp::unregisterCommand(const wchar_t* name) {
    using namespace tarvo::ui::commands;
    // The command may be gone already (deleted at exit).
    DeleteCommandIfRegistered(FindCommandByName(wxString(name ? name : L"")));
    return S_OK;
}
// The main frame places the engine's menu items; without a frame every operation fails.
HRESULT CTarvoClientApp::insertMenuCommand(const wchar_t* item, const wchar_t* command, const wchar_t* menu,
                                           const wchar_t* relative, bool before) {
    PdfMainFrame* frame = PdfMainFrame::Instance();
    return frame ? frame->InsertMenuCommand(item, command, menu, relative, before) : E_FAIL;
}
HRESULT CTarvoClientApp::insertMenuItem(const wchar_t* label, const wchar_t* item, const wchar_t* menu,
                                        const wchar_t* relative, bool before) {
    PdfMainFrame* frame = PdfMainFrame::Instance();
    return frame ? frame->InsertCommandlessItem(label, item, menu, relative, before) : E_FAIL;
}
HRESULT CTarvoClientApp::insertSubMenuItem(const wchar_t* label, const wchar_t* item, const wchar_t* menu,
                                           const wchar_t* relative, bool before) {
    PdfMainFrame* frame = PdfMainFrame::Instance();
    return frame ? frame->InsertCommandlessItemWithSubMenu(label, item, menu, relative, before) : E_FAIL;
}
HRESULT CTarvoClientApp::attachSubMenu(const wchar_t* subMenu, const wchar_t* menu, const wchar_t* item) {
    PdfMainFrame* frame = PdfMainFrame::Instance();
    return frame ? frame->AttachNamedSubMenu(subMenu, menu, item) : E_FAIL;
}
// The engine's toolbars start undocked (no dock code); the start-up docks or places them.
HRESULT CTarvoClientApp::createToolBar(const wchar_t* name, const wchar_t* title) {
    const wxString toolbarName(name ? name : L"");
    if (toolbarName.empty())
        return E_INVALIDARG;
    // The lookup makes a repeated call harmless: the second one leaves the existing toolbar and
    // its title as they are and answers S_FALSE.
    if (tarvo::ui::layout::FindToolBar(toolbarName))
        return S_FALSE;
    return tarvo::ui::layout::CreateToolBar(toolbarName, wxString(title ? title : L""), 0) ? S_OK : E_FAIL;
}
HRESULT CTarvoClientApp::insertToolBarButton(const wchar_t* toolBarName, const wchar_t* relativeName,
                                             bool before, const wchar_t* commandName) {
    using namespace tarvo::ui;
    const wxString toolbarName(toolBarName ? toolBarName : L"");
    const wxString command(commandName ? commandName : L"");
    if (toolbarName.empty() || command.empty())
        return E_INVALIDARG;
    layout::ToolBar* toolbar = layout::FindToolBar(toolbarName);
    // Both lookups come before the insertion, so an unknown toolbar or command leaves the toolbar
    // unchanged. E_FAIL sets this case apart from a missing name, which gives E_INVALIDARG.
    if (!toolbar || !commands::FindCommandByName(command))
        return E_FAIL;
    // An engine command that offers options or takes a text gets its field rather than a button.
    toolbar->InsertCommandItem(command, wxString(relativeName ? relativeName : L""), before);
    return S_OK;
}
HRESULT CTarvoClientApp::insertToolBarSeparator(const wchar_t* toolBarName, const wchar_t* relativeName,
                                                bool before) {
    tarvo::ui::layout::ToolBar* toolbar =
        tarvo::ui::layout::FindToolBar(wxString(toolBarName ? toolBarName : L""));
    // A missing name is not refused beforehand as in insertToolBarButton; it goes through the
    // lookup, and finding no toolbar gives E_FAIL.
    if (!toolbar)
        return E_FAIL;
    toolbar->InsertSeparator(wxString(relativeName ? relativeName : L""), before);
    return S_OK;
}

HRESULT CTarvoClientApp::hideDocumentPane(const wchar_t*) {
    return E_NOTIMPL;
}

}  // namespace tarvo::objects
