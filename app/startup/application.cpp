// The application object: start-up, close, exit and idle.
#include "app/startup/application.h"
#include "app/document/active_document_panes.h"
#include "app/document/pdf_view.h"
#include "app/locale/unit_words.h"
#include "app/locale/user_message.h"
#include "app/frame/first_paint.h"
#include "app/startup/application_signals.h"
#include "app/startup/heap_release.h"
#include "app/startup/options_command.h"
#include "app/startup/post_start_work.h"
#include "app/startup/single_instance.h"
#include "app/startup/start_notices.h"
#include "platform/storage_paths.h"
#include "options/dialogs/general_options_pane.h"
#include "options/dialogs/panels/panel_creators.h"
#include "options/dialogs/panels/xrc_panel.h"
#include "app/settings/app_settings.h"
#include "app/startup/app_log.h"
#include "app/startup/art_provider.h"
#include "app/help/help_controller.h"
#include "app/help/help_provider.h"
#include "app/locale/language_table.h"
#include "platform/storage_paths.h"

#include "app/client/client_app.h"
#include "app/client/engine_window_commands.h"
#include "app/command_line/command_line.h"
#include "app/command_line/command_script.h"
#include "app/tracer/event_tracer.h"
#include "app/hooks/idle_timer.h"
#include "app/frame/instance_messages_desk.h"
#include "app/frame/pdf_main_frame.h"
#include "app/hooks/window_hooks.h"
#include "libs/ostrel/window_message.h"
#include "options/model/opt.h"
#include "options/model/option_trace.h"
#include "options/model/printer_environment.h"
#include "platform/folders.h"
#include "platform/ipc/instance_lock.h"
#include "platform/message_box.h"
#include "platform/registry/registry.h"
#include "platform/toolkit.h"
#include "platform/utf16.h"
#include "ui/commands/core/accelerator_table.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/command_services.h"
#include "ui/commands/dialogs/customize_dialog.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/commands/menus/recent_files_menu.h"
#include "ui/commands/menus/window_menu.h"
#include "ui/commands/core/shortcut.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/toolbars/toolbar_workspace.h"
#include "ui/commands/menus/window_menus.h"
#include "ui/commands/dialogs/switch_window_popup.h"
#include "ui/commands/dialogs/windows_dialog.h"
#include "ui/framework/documents/docs_panes_place_holder.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/documents/tabbed_docs_pane.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/controls/translation.h"
#include "ui/framework/frame/workspace_file.h"
#include "ui/framework/xrc/xrc_loader.h"

#include "brenwick/document_close.h"
#include "brenwick/model.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include <wx/filefn.h>
#include <wx/html/helpdlg.h>
#include <wx/html/helpfrm.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {

int g_exitCode = 0;
bool g_applicationClosed = false;
// The locale manager that the engine was handed last; the engine keeps it without owning it.
ILocaleManager* g_engineLocaleManager = nullptr;

// The toolkit's text library reads the font configuration on a thread of its own once its font
// map is made, and the first text measured waits for it. Made as soon as the toolkit is up, that
// reading runs while the start-up work does. Not earlier: the toolkit's set-up changes the
// environment, which that thread reads. Without the library nothing is lost.
void StartReadingFontConfiguration() {
    if (const auto fontMap = platform::toolkit::Toolkit().pango_cairo_font_map_get_default)
        fontMap();
}

void TraceStep(const char* step) {
    EventTracer::Trace("Application::OnInit() - %s", step);
}

// The engine's own trace lines go to the tracer; its complaints give a failing script command its reason.
void EngineTraceSink(int level, const wxString& text) {
    EventTracer::Write(text.utf8_string(), level);
    ScriptBatch::NoteEngineMessage(level, text);
    NoteOpenComplaint(level, text);
}

// So do the option model's.
void TraceOptionLine(std::string_view text) {
    EventTracer::TraceText(std::string(text));
}

wxString FromUtf16(std::u16string_view text) {
    return wxString::FromUTF8(platform::Utf16ToUtf8(text));
}

// Every box of the process (the engine's and the libraries' too) is the toolkit's, placed on its
// owner; once a close signal has ended the modal dialogs none shows, as nobody may be there to
// press a button.
int ShowProgramMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent,
                          const platform::MessageBoxLabels& labels) {
    if (AreModalDialogsEnded())
        return 0;
    return tarvo::ui::ShowToolkitMessageBox(text, caption, style, parent, labels);
}

// Copies at most 259 UTF-16 units, never half a character, and ends them with a NUL.
void CopyBounded(char16_t (&field)[260], const wxString& text) {
    std::u16string units = platform::Utf8ToUtf16(text.utf8_string());
    size_t n = std::min<size_t>(units.size(), 259);
    if (n > 0 && n < units.size() && units[n - 1] >= 0xD800 && units[n - 1] < 0xDC00)
        --n;
    std::copy_n(units.begin(), n, field);
    field[n] = 0;
}

}  // namespace

int GetExitCode() {
    return g_exitCode;
}
void SetExitCode(int code) {
    g_exitCode = code;
}
bool IsApplicationClosed() {
    return g_applicationClosed;
}
void Tests_ResetApplicationState() {
    g_applicationClosed = false;
    g_exitCode = 0;
    SetAcceptingHandOvers(false);
    SetSaveFailureSink(nullptr);
    RemoveStoredFileNotices();
    // One test's switches (say, the information screen) must not reach the next start.
    GetCommandLineOptions() = CommandLineOptions{};
    PendingFiles::Clear();
}

Application* GetApplication() {
    // Asked of the console base: wxTheApp casts to wxApp unchecked, which a console application
    // object (as tools and tests make) is not.
    return dynamic_cast<Application*>(wxAppConsole::GetInstance());
}

std::map<int, bool> BuildFeatureMap() {
    std::map<int, bool> features;
    for (int key = 1; key <= 18; ++key)
        features[key] = key < 13 || key > 17;
    return features;
}

TarvoServerConfigRecord BuildServerConfigRecord(const wxString& printerName,
                                                const wxString& creatorModulePath) {
    TarvoServerConfigRecord record;
    std::memset(&record, 0, sizeof record);
    CopyBounded(record.printerName, printerName);
    CopyBounded(record.creatorModulePath, creatorModulePath);
    return record;
}

Application::Application() : localeManager(std::filesystem::path(GetProgramFolder().utf8_string())) {
    // The toolkit sets the arguments when it initialises the object; until then (and for objects
    // that tests make) there are none.
    argc = 0;
    localeManager.SetSources({
        [this] { return facade.osGetVersion(); },
        [this] { return facade.osGetProductURL(); },
        [this]() -> int32_t {
            int32_t language = 0;
            if (clientApp)
                clientApp->getLocale(&language);
            return language;
        },
        ReadStoredLanguageName,
    });
    ::SetLocaleManager(&localeManager);
    platform::SetMessageBoxShower(&ShowProgramMessageBox);
}

Application::~Application() {
    // One that never reached OnExit leaves nothing held either.
    WriteHeldStartWrites();
    StopSplashThread();
    // The report shows its message through this run's toolkit.
    SetSaveFailureSink(nullptr);
    RemoveStoredFileNotices();
    if (::GetLocaleManager() == &localeManager)
        ::SetLocaleManager(nullptr);
    tarvo::ui::dialogs::measurement::SetUnitNamesSource(nullptr);
    // The engine outlives this object: it must not translate through a manager that is gone.
    if (g_engineLocaleManager == &localeManager) {
        if (auto server = CSessionInfo::getServerApp())
            server->setLocaleManager(nullptr);
        g_engineLocaleManager = nullptr;
    }
    // A client that someone still holds must not call on an application that is gone.
    if (auto* client = tarvo::objects::GetClientAppObject())
        client->ForgetHost(this);
    // Nor may the window registry or the client's document windows.
    tarvo::ui::layout::RegisterWindowCreator("PdfDocument", nullptr);
    tarvo::ui::layout::RegisterWindowCreator(wxString(), nullptr);
    tarvo::objects::CTarvoClientApp::SetDocumentWindowOpener(nullptr);
    if (clientApp) {
        clientApp->release();
        clientApp = nullptr;
    }
}

bool Application::Initialize(int& argc, wxChar** argv) {
    {
        // The toolkit's own line for a missing display would say again what the line below says.
        wxLogNull quiet;
        if (wxApp::Initialize(argc, argv)) {
            StartReadingFontConfiguration();
            return true;
        }
    }
    // Without a display there is no window to show and no script runs: say so and fail.
    SetExitCode(1);
    WriteUserMessage(
        UserMessage(L"Startup.NoDisplay",
                    "cannot start: no window can be opened (no display could be reached; is DISPLAY set?)."));
    EventTracer::TraceText("Application::Initialize() - the toolkit could not reach a display");
    return false;
}

bool Application::OnInit() {
    EventTracer::Scope scope("Application::OnInit()");
    try {
        ParseCommandLine();
        if (ProbeRunningInstance()) {
            EventTracer::TraceText("Application::OnInit() - Previous instance was found");
            return false;
        }
        // Logout, shutdown and kill close the program as its close box does.
        InstallCloseSignals([this] {
            closeUnasked_ = true;
            CloseFromFrame();
        });
        InstallSaveFailureReport();
        InstallToolkitServices();
        InstallResourceLoader();
        TraceStep("initialising the application services");
        // What the start writes on its own behalf waits until its window is on screen; a start
        // that ends before that writes it as it ends.
        HoldStartWrites();
        struct WriteHeldUnlessStarted {
            Application& app;
            bool started = false;
            ~WriteHeldUnlessStarted() {
                if (!started)
                    app.WriteHeldStartWrites();
            }
        } held{*this};
        if (facade.CustomInitApp(OstrelFacade::RunRecord::Later) == 0) {
            facade.CustomReleaseApp();
            SetExitCode(1);
            return false;
        }
        SelectLanguage();
        InstallStoredFileNotices();
        if (!HandleInfoAndHelpSwitches())
            return false;
        StartSplashThread();
        ConfigureServerApplication();
        ConnectFrameworkServices();
        SetApplicationName();
        CreateClientApplication();
        RegisterWindowCreators();
        ReadWindowLayoutPreference();
        CreateMainFrame();
        RegisterOptionPages();
        EmbedEngineCommands();
        RegisterLaterOptionPages();
        RestoreLayout();
        initialized = true;
        held.started = true;
        TraceStep("started");
        return true;
    } catch (...) {
        EventTracer::TraceCaught("Application::OnInit() - start-up failed");
    }
    AbortStartup();
    SetExitCode(1);
    return false;
}

std::vector<wxString> Application::Arguments() const {
    // The process entry kept the bytes as the system gave them; the toolkit's copy went through
    // the locale, which garbles file names when none is set. An application object that the
    // toolkit did not initialise (tests make their own) has only its arguments array.
    if (!GetProgramArguments().empty())
        return GetProgramArguments();
    const wxArrayString& given = argv.GetArguments();
    return std::vector<wxString>(given.begin(), given.end());
}

void Application::ParseCommandLine() {
    TraceStep("parsing the command line");
    ParseProgramCommandLine(Arguments());
}

bool Application::ProbeRunningInstance() {
    TraceStep("looking for a running instance");
    const CommandLineOptions& options = GetCommandLineOptions();
    const bool infoOrHelp = options.info || options.help;
    // Information and help do not become the instance, so they need no turn.
    if (!infoOrHelp) {
        SayWhenNoInstanceChannel();
        startLock_ = std::make_unique<platform::StartLock>();
        AwaitTurnToStart(*startLock_);
    }
    const std::optional<std::string> running = InstanceProbe(!infoOrHelp);
    if (!running)
        return false;
    // Information and help are shown by this instance itself.
    if (infoOrHelp)
        return false;
    // The next start finds the same instance: it need not wait while this one's files open.
    startLock_.reset();
    if (Arguments().size() > 1)
        SetExitCode(HandOverCommandLine(*running, Arguments()));
    return true;
}

void Application::InstallToolkitServices() {
    TraceStep("installing the help provider, image handlers and art provider");
    delete wxHelpProvider::Set(new wxHelpProviderEx);
    wxInitAllImageHandlers();
    wxArtProvider::Push(new wxTarvoArtProvider);
    tarvo::ui::CentreToolkitDialogsOnOwner();
}

void Application::InstallResourceLoader() {
    TraceStep("installing the resource loader");
    tarvo::ui::res::InitResourceLoader();
}

void Application::SelectLanguage() {
    TraceStep("selecting the language");
    wxLocale::AddCatalogLookupPathPrefix(GetProgramFolder() + "lang");
    localeManager.getLocale(localeManager.SelectStoredLanguage());
    facade.osSetLocaleManager(&localeManager);
    // Length fields read the unit words of every installed language.
    tarvo::ui::dialogs::measurement::SetUnitNamesSource([this] { return CatalogUnitNames(localeManager); });
}

bool Application::HandleInfoAndHelpSwitches() {
    TraceStep("creating the help controller");
    helpController = std::make_unique<wxCHMTarvoHelpController>();
    SetProgramHelpController(helpController.get());
    helpController->InitializeOnFirstUse(GetHelpFolder() + GetHelpFileName());
    TraceStep("handling the information and help switches");
    if (Arguments().size() <= 1)
        return true;
    const CommandLineOptions& options = GetCommandLineOptions();
    if (options.info) {
        facade.ShowInfoScreen();
        OnExit();
        return false;
    }
    if (options.help) {
        if (!helpController)
            return true;
        const wxString file = GetHelpFolder() + GetHelpFileName();
        wxString why;
        if (!wxFileExists(file)) {
            WriteUserMessage(
                UserMessage(L"Help.NoFile", "cannot show the help: the help file {1} is missing.", {file}));
            SetExitCode(1);
        } else if (!facade.ShowHelp(file, &why)) {
            EventTracer::Trace("Application::OnInit() - no help viewer: %s", why.utf8_string().c_str());
            WriteUserMessage(UserMessage(L"Help.NoViewer",
                                         "cannot show the help: no program to show {1} is installed ({2}).",
                                         {file, why}));
            SetExitCode(1);
        } else {
            // The help viewer is a process of its own; give it time to come up before this one ends.
            std::this_thread::sleep_for(std::chrono::seconds(5));
        }
        OnExit();
        return false;
    }
    ApplyProgramCommandLine();
    return true;
}

void Application::StartSplashThread() {
    TraceStep("starting the splash");
    try {
        splashThread = std::thread([this] { return facade.ShowSplashScreen(); });
    } catch (const std::system_error& e) {
        // Without a splash nothing would ever show the main window: post its message directly.
        EventTracer::Trace("Application::OnInit() - no splash thread: %s", e.what());
        CallAfter([this] {
            if (wxWindow* top = GetTopWindow())
                wxQueueEvent(top, new WindowMessageEvent(kStartupMessage, 0, 0));
        });
    }
}

void Application::StopSplashThread() {
    facade.CancelSplash();
    if (splashThread.joinable())
        splashThread.join();
}

void Application::ConfigureServerApplication() {
    TraceStep("configuring the document engine");
    TarvoSetTraceSink(EngineTraceSink);
    SetOptionTraceSink(TraceOptionLine);
    if (!CSessionInfo::getServerApp())
        return;
    if (auto server = CSessionInfo::getServerApp()) {
        server->setLocaleManager(&localeManager);
        g_engineLocaleManager = &localeManager;
    }
    if (auto server = CSessionInfo::getServerApp()) {
        if (auto config = server.query<ITarvoServerAppConfig>())
            config->setFeatures(BuildFeatureMap());
    }
    if (auto server = CSessionInfo::getServerApp()) {
        const CPrinterEnvironment* printer = GetPrinterEnvironment();
        std::filesystem::path module = std::filesystem::path(GetProgramFolder().utf8_string()) /
                                       FromUtf16(printer->GetCreatorModuleName()).utf8_string();
        TarvoServerConfigRecord record = BuildServerConfigRecord(
            FromUtf16(printer->GetPrinterName()).wc_str(), wxString::FromUTF8(module.string()));
        if (auto config = server.query<ITarvoServerAppConfig>())
            config->setConfigurationRecord(&record);
    }
    if (auto server = CSessionInfo::getServerApp())
        server->startEngine();
    // The PDF file the start will open is read while the windows are made.
    if (PendingFiles::GetMode() == PendingFiles::kOpenPdf && PendingFiles::GetCount() > 0 &&
        PendingFiles::GetAt(0).Lower().EndsWith(".pdf"))
        TarvoReadAheadPdf(PendingFiles::GetAt(0));
}

void Application::ConnectFrameworkServices() {
    TraceStep("connecting the framework to the engine");
    tarvo::ui::res::SetTranslationFunction(TarvoGetTranslation);
    tarvo::ui::commands::SetTraceFunction(EngineTraceSink);
    tarvo::ui::commands::SetSessionProvider(tarvo::objects::GetProcessSession);
}

void Application::CreateClientApplication() {
    TraceStep("creating the client application");
    if (FAILED(tarvo::objects::CreateTarvoClientApp(&clientApp, this)) || !clientApp) {
        // The engine's translation is not there: the locale manager is asked directly.
        wxString text;
        const std::vector<wxString> args = {GetProgramFolder()};
        if (!localeManager.translateWithArgs(text, localeManager.getCurrentLanguage(),
                                             L"Error.EngineNotLoaded", &args))
            text = wxString::Format("The document engine could not be loaded from %s.\nPenvale cannot start.",
                                    GetProgramFolder());
        platform::ShowMessageBox(text, wxString(), wxOK | wxICON_ERROR);
        throw std::runtime_error("the document engine could not be loaded");
    }
    ITarvoComPtr<ITarvoSessionExt> session;
    GetSessionExt(session.put());
    if (!session)
        throw std::runtime_error("the client application has no session");
    auto ext = session.query<ITarvoSessionExt>();
    if (!ext)
        throw std::runtime_error("the session does not answer Tarvo.ITarvoSessionExt");
    // No reference of its own: the client application keeps the session alive and clears this.
    tarvo::objects::SetProcessSession(ext.get());
}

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
    AppSettings::instance().SetWorkspaceHandlers(std::move(handlers));
    // The workspace's shortcuts are applied first, then every registered command's keys go
    // into the main frame's accelerator table.
    AppSettings::instance().load(PdfMainFrame::Instance());
}

void Application::AbortStartup() {
    startLock_.reset();
    StopSplashThread();
    if (clientApp) {
        clientApp->disconnectFromServer();
        clientApp->release();
        clientApp = nullptr;
    }
    tarvo::objects::SetProcessSession(nullptr);
    if (PdfMainFrame* frame = PdfMainFrame::Instance()) {
        SetTopWindow(nullptr);
        frame->Destroy();
    }
    facade.AttachMainWnd(nullptr);
    facade.CustomReleaseApp();
}

void Application::CloseFromFrame() {
    if (auto* client = tarvo::objects::GetClientAppObject())
        client->closeApplication();
    else
        CloseApplication();
}

bool Application::CloseApplication() {
    EventTracer::Scope scope("Application::CloseApplication()");
    if (g_applicationClosed)
        return true;
    // Closing documents may ask questions; a second request meanwhile must not start over.
    if (closing_)
        return false;
    closing_ = true;
    // A start from now on becomes an instance of its own rather than hand over to this one; a
    // close the user cancels takes work again.
    const bool accepting = IsAcceptingHandOvers();
    SetAcceptingHandOvers(false);
    struct Reset {
        bool& flag;
        bool accepting;
        ~Reset() {
            flag = false;
            if (accepting && !g_applicationClosed && !AreModalDialogsEnded())
                SetAcceptingHandOvers(true);
        }
    } reset{closing_, accepting};

    auto* client = tarvo::objects::GetClientAppObject();
    // A close nobody is asked about cannot be cancelled: the layout and settings are saved first,
    // before the documents' working copies are moved, which may take long.
    const bool savedFirst = closeUnasked_;
    if (savedFirst) {
        AppSettings::instance().save();
        NoteCloseProgress();
    }
    if (clientApp && client && closeUnasked_)
        KeepUnsavedWork();
    if (clientApp && client && !client->closeAllDocuments())
        return false;
    NoteCloseProgress();
    FireEvent(tarvo::engine::events::kShutdown, nullptr);
    if (!savedFirst)
        AppSettings::instance().save();
    NoteCloseProgress();
    PdfMainFrame* frame = PdfMainFrame::Instance();
    if (frame)
        frame->HideFrameAndFloatingChildren();
    // No button outlives its command, and the fields let go of the engine's commands while the
    // engine is still loaded.
    for (const wxString& name : tarvo::ui::layout::GetToolBarNames())
        if (auto* toolbar = tarvo::ui::layout::FindToolBar(name))
            toolbar->ClearButtons();
    if (clientApp)
        clientApp->disconnectFromServer();
    if (frame)
        frame->Destroy();
    RemoveFocusHooks();
    g_applicationClosed = true;
    return true;
}

void Application::KeepUnsavedWork() {
    ITarvoComPtr<ITarvoSessionExt> session;
    GetSessionExt(session.put());
    uint32_t count = 0;
    if (!session || FAILED(session->getModelCount(&count)))
        return;
    std::vector<ITarvoComPtr<ITarvoModelInfo>> models;
    for (uint32_t i = 0; i < count; ++i) {
        ITarvoComPtr<ITarvoModelInfo> model;
        if (SUCCEEDED(session->getModel(i, model.put())) && model)
            models.push_back(model);
    }
    const std::filesystem::path data = platform::folders::Get(platform::folders::SpecialFolder::LocalAppData);
    const wxString folder = ArgumentFromBytes((data / "Velbrook" / "Penvale" / "Recovered").native());
    for (const auto& model : models) {
        wxString document, copy, error;
        model->getName(document);
        const bool kept = TarvoCloseDocumentKeepingChanges(model.get(), folder, copy, error);
        NoteCloseProgress();
        if (!kept) {
            EventTracer::Trace("Application - could not keep %s: %s", document.utf8_string().c_str(),
                               error.utf8_string().c_str());
            WriteUserMessage(UserMessage(
                L"Recovery.NotKept", "The unsaved changes of {1} could not be kept: {2}", {document, error}));
            if (wxLog::IsEnabled() && wxLog::GetActiveTarget())
                wxLogError("The unsaved changes of %s could not be kept: %s", document, error);
            continue;
        }
        if (copy.empty())
            continue;
        const wxString text = UserText(L"Recovery.Kept", {document, copy},
                                       "The unsaved changes of " + document + " were kept in " + copy);
        EventTracer::Trace("Application - kept %s in %s", document.utf8_string().c_str(),
                           copy.utf8_string().c_str());
        WriteUserMessage(text);
        if (wxLog::IsEnabled() && wxLog::GetActiveTarget())
            wxLogWarning("%s", text);
    }
}

int Application::OnExit() {
    EventTracer::Scope scope("Application::OnExit()");
    WriteHeldStartWrites();
    RemoveCloseSignals();
    tarvo::ui::commands::DestroyAllCommands();
    // The option pages reach this object through these; it is going.
    tarvo::ui::dialogs::SetLanguageChoicesSource(nullptr);
    tarvo::ui::dialogs::SetRestartNeededSink(nullptr);
    tarvo::ui::dialogs::CCommonPanelBase::SetPrintOptionsSource(nullptr);
    StopSplashThread();
    facade.AttachMainWnd(nullptr);
    facade.CustomReleaseApp();
    SetProgramHelpController(nullptr);
    // A help window tells its controller when it is deleted, which for a closed top-level window
    // is only at the next idle time: the window goes first, then the controller.
    if (helpController) {
        if (wxWindow* window = helpController->GetFrame())
            window->Destroy();
        if (wxWindow* window = helpController->GetDialog())
            window->Destroy();
        DeletePendingObjects();
    }
    helpController.reset();
    return 0;
}

wxAppTraits* Application::CreateTraits() {
    return new CAppTraits;
}

bool Application::ProcessIdle() {
    const bool more = wxApp::ProcessIdle();
    RunIdleTimers();
    return more;
}

ITarvoClientApp* Application::GetClientApp() {
    if (clientApp)
        clientApp->addRef();
    return clientApp;
}

void Application::GetSessionExt(ITarvoSessionExt** out) {
    if (!out)
        return;
    *out = nullptr;
    if (!clientApp)
        return;
    ITarvoComPtr<ITarvoClientApp> main;
    if (FAILED(clientApp->queryInterface(tarvo::objects::CTarvoClientApp::iid, main.putVoid())) || !main)
        return;
    // The object answers its class id with its main interface.
    *out = static_cast<tarvo::objects::CTarvoClientApp*>(main.get())->getSessionExt();
}

bool Application::FireEvent(uint32_t event, void* argument) {
    ITarvoComPtr<ITarvoSessionExt> session;
    GetSessionExt(session.put());
    if (!session)
        return false;
    auto ext = session.query<ITarvoSessionExt>();
    ITarvoComPtr<ITarvoEventManager> events;
    if (!ext || FAILED(ext->getEventManager(events.put())) || !events)
        return false;
    return SUCCEEDED(events->fire(event, argument));
}

wxString Application::GetHelpFolder() {
    const tarvo::locale::LanguageEntry* language =
        tarvo::locale::FindLanguage(localeManager.getCurrentLanguage());
    const wxString code =
        language ? wxString(std::string(tarvo::locale::LanguageCode(*language))) : wxString("en");
    return HelpFolderFor(GetProgramFolder(), code, GetHelpFileName());
}

void Application::SetApplicationName() {
    TraceStep("setting the application name");
    SetAppName(facade.GetApplicationName(false, false));
}

bool Application::IsFirstRun() {
    return facade.get_FirstRun() != 0;
}

void Application::ShowAbout() {
    facade.ShowAboutScreen();
}

void Application::ShowInfo() {
    facade.ShowInfoScreen();
}

void Application::ShowMainFrame() {
    if (PdfMainFrame* frame = PdfMainFrame::Instance()) {
        frame->ApplyPlacementAndShow();
        // What the start held back is written, and what it freed goes back to the system, once
        // the window is painted.
        CallAfterFirstPaint(*frame, [this, frame] {
            ShowHeldNotices(frame);
            WriteHeldStartWrites();
            ReleaseUnusedHeap();
        });
        tarvo::ui::layout::FloatLoosePalettes();
        frame->Raise();
        frame->FocusKeyTarget();
        EventTracer::TraceText("Application - main window shown");
        // This is the running instance now: it answers the next start, whose turn it is.
        if (!g_applicationClosed && !closing_)
            SetAcceptingHandOvers(true);
    }
    startLock_.reset();
}

bool Application::RunPostStartWork() {
    // The splash has ended; its thread is done or about to be.
    if (splashThread.joinable())
        splashThread.join();
    bool scriptsRan = true;
    if (RunScriptsAfterStart(&scriptsRan)) {
        // Used once, as the files are: nothing of this command line reaches the next work.
        GetCommandLineOptions().Clear();
        PendingFiles::Clear();
        return scriptsRan;
    }
    return OpenOrConvertPendingFiles();
}

void Application::HoldStartWrites() {
    startWritesHeld_ = true;
    HoldSettingWriteBacks();
    COpt::HoldLoadWriteBacks();
}

void Application::WriteHeldStartWrites() {
    if (!startWritesHeld_)
        return;
    startWritesHeld_ = false;
    {
        // A first run's flag and the option defaults a new user lacks, in one transaction.
        std::optional<platform::RegTransaction> transaction;
        if (facade.get_FirstRun())
            transaction.emplace(platform::RegHive::CurrentUser, platform::RegTransaction::Mode::Write);
        facade.RecordRun();
        COpt::WriteHeldLoadWriteBacks();
        if (transaction)
            transaction->Commit();
    }
    WriteHeldSettings();
}

bool Application::IsStartupComplete() {
    return initialized;
}

HandOverOutcome Application::RunHandedOverCommandLine(const wxString& commandLine) {
    EventTracer::Scope scope("Application::RunHandedOverCommandLine()");
    // Its own piece of work: nothing of an earlier command line (switches, files, scripts) counts.
    GetCommandLineOptions().Clear();
    PendingFiles::Clear();
    ScriptBatch& scripts = GetScriptBatch();
    scripts.Clear();
    TakeCommandLine(commandLine, wxGetCwd());
    HandOverOutcome outcome;
    if (scripts.HasFiles()) {
        outcome.done = scripts.Run();
        if (!outcome.done) {
            const ScriptBatch::Failure& failure = scripts.GetFailure();
            outcome.reason =
                failure.line > 0
                    ? UserText(
                          L"HandOver.ScriptCommandFailed",
                          {failure.command, wxString::Format("%d", failure.line), failure.fileName,
                           failure.reason},
                          wxString::Format("The command %s in line %d of the script %s failed: %s",
                                           failure.command, failure.line, failure.fileName, failure.reason))
                    : UserText(L"HandOver.ScriptNotRun", {failure.fileName, failure.reason},
                               wxString::Format("The script %s was not run: %s", failure.fileName,
                                                failure.reason));
        }
    } else {
        std::vector<wxString> failures;
        std::vector<wxString> said;
        outcome.done = OpenOrConvertPendingFiles(WorkFor::HandOver, &failures, &said);
        for (const wxString& failure : failures)
            outcome.reason += (outcome.reason.empty() ? "" : "\n") + failure;
        for (const wxString& line : said)
            outcome.said += (outcome.said.empty() ? "" : "\n") + line;
    }
    GetCommandLineOptions().Clear();
    PendingFiles::Clear();
    scripts.Clear();
    if (!outcome.done)
        EventTracer::Trace("Application - a handed-over command line failed: %s",
                           outcome.reason.utf8_string().c_str());
    return outcome;
}

void Application::ReportHandOverFailure(const wxString& reason) {
    const wxString text = UserText(L"HandOver.Failed", {reason},
                                   "The work another start of the program handed over failed:\n\n" + reason);
    platform::ShowMessageBox(text, wxString(), wxOK | wxICON_WARNING, PdfMainFrame::Instance());
}

namespace {
bool g_saveFailureTold = false;
}

void MarkSaveFailureReported() {
    g_saveFailureTold = true;
}

void InstallSaveFailureReport() {
    // Once per run: a full disk fails every later save too, and one message says it all.
    g_saveFailureTold = false;
    SetSaveFailureSink([](const wxString& file, const wxString& reason) {
        if (g_saveFailureTold)
            return;
        g_saveFailureTold = true;
        wxString text;
        const std::vector<wxString> args = {file, reason};
        if (ILocaleManager* manager = ::GetLocaleManager())
            manager->translateWithArgs(text, manager->getCurrentLanguage(), L"Settings.SaveFailed", &args);
        if (text.empty())
            text = file + ": " + reason;
        platform::ShowMessageBox(text, wxString(), wxOK | wxICON_WARNING);
    });
}

bool RunScriptsAfterStart(bool* succeeded) {
    ScriptBatch& scripts = GetScriptBatch();
    if (!scripts.HasFiles()) {
        return false;
    }
    const bool ran = scripts.Run();
    if (succeeded)
        *succeeded = ran;
    if (!ran) {
        SetExitCode(2);
        if (Application* app = GetApplication()) {
            app->CloseApplication();
        }
    }
    return true;
}
