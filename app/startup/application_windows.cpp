// The windows the start makes: the window creators (documents and the engine's palettes), the
// main frame with the program's own commands, the option pages, the engine's commands and
// toolbars, and the layout the workspace restores.
#include "app/startup/application.h"

#include "app/client/client_app.h"
#include "app/client/engine_window_commands.h"
#include "app/document/active_document_panes.h"
#include "app/document/pdf_view.h"
#include "app/frame/pdf_main_frame.h"
#include "app/hooks/idle_timer.h"
#include "app/hooks/window_hooks.h"
#include "app/settings/app_settings.h"
#include "app/startup/options_command.h"
#include "options/dialogs/general_options_pane.h"
#include "options/dialogs/panels/panel_creators.h"
#include "options/dialogs/panels/xrc_panel.h"
#include "ui/commands/core/accelerator_table.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/commands/core/shortcut.h"
#include "ui/commands/dialogs/customize_dialog.h"
#include "ui/commands/dialogs/switch_window_popup.h"
#include "ui/commands/dialogs/windows_dialog.h"
#include "ui/commands/menus/menu_item.h"
#include "ui/commands/menus/recent_files_menu.h"
#include "ui/commands/menus/window_menu.h"
#include "ui/commands/menus/window_menus.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/toolbars/toolbar_workspace.h"
#include "ui/framework/documents/docs_panes_place_holder.h"
#include "ui/framework/documents/tabbed_docs_pane.h"
#include "ui/framework/frame/window_registry.h"
#include "ui/framework/frame/workspace_file.h"

#include "brenwick/session.h"

#include <wx/xml/xml.h>

#include <memory>

void Application::RegisterWindowCreators() {
    TraceStep("registering the window creators");
    // Documents by their id, the engine's palettes through the fallback.
    tarvo::ui::layout::RegisterWindowCreator("PdfDocument", this);
    tarvo::ui::layout::RegisterWindowCreator(wxString(), this);
    tarvo::objects::CTarvoClientApp::SetDocumentWindowOpener(
        [](ITarvoModelInfo* model) -> ITarvoClientWindow* {
            return tarvo::ui::document::OpenPdfDocumentWindow(model);
        });
}

void Application::CreateMainFrame() {
    TraceStep("creating the main frame");
    // The document area of the main window makes its documents pane through this.
    tarvo::ui::layout::SetDocumentsPaneFactory(
        [](wxWindow* area) -> wxWindow* { return tarvo::ui::layout::GetTabbedDocsPane(area); });
    // The program's own commands; the command registry owns them.
    auto& commandServices = tarvo::ui::commands::GetInternalCommandServices();
    commandServices.showOptions = [this] { ShowOptionsDialog(*this); };
    commandServices.closeAllDocuments = [] {
        if (auto* client = tarvo::objects::GetClientAppObject())
            client->closeAllDocuments();
    };
    commandServices.resetWindowLayout = [] { tarvo::ui::layout::RestoreDefaultLayout(); };
    commandServices.activeDocumentWindow = &tarvo::ui::document::ActiveDocumentPanes;
    tarvo::ui::document::InstallDocumentActivation();
    tarvo::ui::dialogs::InstallCustomizeDialog();
    tarvo::objects::InstallEngineWindowCommands();
    commandServices.showWindowsDialog = tarvo::ui::dialogs::ShowWindowsDialog;
    commandServices.showSwitchWindowPopup = tarvo::ui::dialogs::ShowSwitchWindowPopup;
    tarvo::ui::commands::RegisterInternalCommands();
    tarvo::ui::commands::InstallWindowMenus();
    // The Window menu's entries switch through the program's own command.
    tarvo::ui::menu::SetSwitchCommandFactory(
        [](tarvo::ui::layout::WindowCreateInfo* info, wxWindow*) -> tarvo::ui::commands::Command* {
            return info ? new tarvo::ui::commands::SwitchToWindow(*info) : nullptr;
        });
    // The menu bar binds its items to the commands by name, so they exist before the frame.
    auto* frame = new PdfMainFrame(GetAppName(), *this);
    SetTopWindow(frame);
    InstallFocusHooks();
    InstallKeyboardHook();
}

namespace {
void RegisterProgramPage(ITarvoClientApp* client,
                         const tarvo::ui::dialogs::panelCreators::ProgramPage& page) {
    ITarvoComPtr<ITarvoOptionsPanesManager> manager;
    if (client && SUCCEEDED(client->queryInterface(ITarvoOptionsPanesManager::iid, manager.putVoid())) &&
        manager)
        manager->registerOptionsPane(page.path, &page.creator());
}
}  // namespace

void Application::RegisterOptionPages() {
    TraceStep("registering the option pages");
    // Every PDF page edits the one option tree the client application keeps for the run.
    tarvo::ui::dialogs::CCommonPanelBase::SetPrintOptionsSource([]() -> CTarvoPrintOptions* {
        auto* client = tarvo::objects::GetClientAppObject();
        return client ? client->GetPdfCreatorOptions() : nullptr;
    });
    // The General page offers the languages whose catalogs the program has.
    tarvo::ui::dialogs::SetLanguageChoicesSource([this] {
        tarvo::ui::dialogs::LanguageChoices choices;
        for (int32_t language : localeManager.InstalledLanguages()) {
            choices.names.push_back(localeManager.getLanguageName(language));
            choices.shown.push_back(localeManager.getOwnLanguageName(language));
        }
        int32_t current = 0;
        if (auto* client = tarvo::objects::GetClientAppObject();
            !client || FAILED(client->getLocale(&current)))
            current = localeManager.getCurrentLanguage();
        choices.current = localeManager.getLanguageName(current);
        choices.fallback = localeManager.getLanguageName(localeManager.getDefaultLanguage());
        return choices;
    });
    tarvo::ui::dialogs::SetRestartNeededSink([this](bool needed) { SetRestartNeeded(needed); });
    RegisterProgramPage(clientApp, tarvo::ui::dialogs::panelCreators::kGeneralPage);
}

void Application::RegisterLaterOptionPages() {
    for (const auto& page : tarvo::ui::dialogs::panelCreators::kPdfAndWarningsPages)
        RegisterProgramPage(clientApp, page);
}

void Application::EmbedEngineCommands() {
    TraceStep("embedding the document engine's commands");
    ITarvoComPtr<ITarvoAppCommandEmbedder> embedder;
    if (!clientApp || FAILED(clientApp->queryInterface(ITarvoAppCommandEmbedder::iid, embedder.putVoid())) ||
        !embedder)
        return;
    ITarvoComPtr<ITarvoSessionExt> session;
    GetSessionExt(session.put());
    if (session)
        session->setEmbedder(embedder.get());
    // Until the workspace places them, the engine's toolbars go into the top dock bar; their
    // buttons follow their commands' state on idle.
    tarvo::ui::layout::DockUndockedToolbars();
    tarvo::ui::layout::RememberDefaultToolBarLayouts();
    AddIdleTimer(&tarvo::ui::layout::RefreshToolbarItemStates, 200);
}

void Application::RestoreLayout() {
    TraceStep("restoring the window layout");
    namespace layout = tarvo::ui::layout;
    layout::CommandWorkspaceParts commands;
    commands.shortcuts.save = [] { return tarvo::ui::commands::SaveShortcuts(); };
    commands.shortcuts.load = [](const wxXmlNode& element) { tarvo::ui::commands::LoadShortcuts(&element); };
    commands.recentFiles.save = [] { return tarvo::ui::menu::SaveRecentFiles(); };
    commands.recentFiles.load = [](const wxXmlNode& element) { tarvo::ui::menu::LoadRecentFiles(&element); };
    commands.reset = [] {
        tarvo::ui::commands::ResetCustomShortcuts();
        tarvo::ui::menu::RecentFilesMenu::Clear();
    };
    layout::InstallToolbarWorkspace(commands);
    layout::SetCommandWorkspaceParts(std::move(commands));
    AppSettings::WorkspaceHandlers handlers;
    handlers.apply = [](const wxXmlDocument& document) { return layout::ApplyWorkspace(document); };
    handlers.applyBuiltIn = [] { return layout::ApplyBuiltInWorkspace(); };
    handlers.build = [] {
        auto document = std::make_unique<wxXmlDocument>();
        layout::BuildWorkspaceDocument(*document);
        return document;
    };
    // The menus' shortcut columns are written with the keys: the toolkit sizes a menu before the
    // refresh that runs as it opens, and a column written then found no room the first time.
    handlers.buildAccelerators = [] {
        tarvo::ui::menu::UpdateMenuAccelerators();
        tarvo::ui::commands::BuildAcceleratorTable(PdfMainFrame::Instance());
    };
    AppSettings::instance().SetWorkspaceHandlers(std::move(handlers));
    // The workspace's shortcuts are applied first, then every registered command's keys go
    // into the main frame's accelerator table and its menus.
    AppSettings::instance().load(PdfMainFrame::Instance());
}
