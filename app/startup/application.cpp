// The application object itself: its making and end, the toolkit's set-up and exit, idle time,
// the run's values and what it answers the client application and the main frame.
#include "app/startup/application.h"

#include "app/client/client_app.h"
#include "app/command_line/command_line.h"
#include "app/frame/instance_messages_desk.h"
#include "app/help/help_controller.h"
#include "app/hooks/idle_timer.h"
#include "app/locale/language_table.h"
#include "app/locale/user_message.h"
#include "app/settings/app_settings.h"
#include "app/startup/app_log.h"
#include "app/startup/application_parts.h"
#include "app/startup/application_signals.h"
#include "app/startup/single_instance.h"
#include "app/startup/start_notices.h"
#include "app/tracer/event_tracer.h"
#include "options/dialogs/general_options_pane.h"
#include "options/dialogs/model/measurement.h"
#include "options/dialogs/panels/xrc_panel.h"
#include "platform/ipc/instance_lock.h"
#include "platform/desktop/message_box.h"
#include "ui/commands/core/command.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/frame/window_registry.h"

#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include <wx/html/helpdlg.h>
#include <wx/html/helpfrm.h>
#include <wx/log.h>

#include <filesystem>
#include <vector>

namespace {

int g_exitCode = 0;
bool g_applicationClosed = false;
// The locale manager that the engine was handed last; the engine keeps it without owning it.
ILocaleManager* g_engineLocaleManager = nullptr;

// Every box of the process (the engine's and the libraries' too) is the toolkit's, placed on its
// owner; once a close signal has ended the modal dialogs none shows, as nobody may be there to
// press a button.
int ShowProgramMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent,
                          const platform::MessageBoxLabels& labels) {
    if (AreModalDialogsEnded())
        return 0;
    return tarvo::ui::ShowToolkitMessageBox(text, caption, style, parent, labels);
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
void MarkApplicationClosed() {
    g_applicationClosed = true;
}
void NoteEngineLocaleManager(ILocaleManager* manager) {
    g_engineLocaleManager = manager;
}
void Tests_ResetApplicationState() {
    g_applicationClosed = false;
    g_exitCode = 0;
    SetAcceptingHandOvers(false);
    SetCloseBegun(false);
    Tests_ForgetCloseSignal();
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
    LetGoOfClaim(startLock_);
}

bool Application::Initialize(int& argc, wxChar** argv) {
    {
        // The toolkit's own line for a missing display would say again what the line below says.
        wxLogNull quiet;
        if (wxApp::Initialize(argc, argv))
            return true;
    }
    // Without a display there is no window to show and no script runs: say so and fail.
    SetExitCode(1);
    WriteUserMessage(
        UserMessage(L"Startup.NoDisplay",
                    "cannot start: no window can be opened (no display could be reached; is DISPLAY set?)."));
    EventTracer::TraceText("Application::Initialize() - the toolkit could not reach a display");
    return false;
}

void Application::TraceStep(const char* step) {
    // The start ends at its next step: nothing more is made, shown or written.
    if (IsCloseSignalled())
        throw StartClosedBySignal{};
    EventTracer::Trace("Application::OnInit() - %s", step);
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
    // The book of the language's row (its help column), else the English one.
    const tarvo::locale::LanguageEntry* language =
        tarvo::locale::FindLanguage(localeManager.getCurrentLanguage());
    return HelpFolderFor(GetProgramFolder(), wxString::FromUTF8(language ? language->help : ""),
                         GetHelpFileName());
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
