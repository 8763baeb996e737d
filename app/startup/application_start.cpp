// Start-up: the fixed order of OnInit and each of its steps, what a failed start takes down, the
// start-up message that shows the main frame, and the work the command line asked for after it.
#include "app/startup/application.h"

#include "app/client/client_app.h"
#include "app/command_line/command_line.h"
#include "app/command_line/command_script.h"
#include "app/command_line/script_messages.h"
#include "app/frame/first_paint.h"
#include "app/frame/instance_messages_desk.h"
#include "app/frame/pdf_main_frame.h"
#include "app/help/help_controller.h"
#include "app/help/help_provider.h"
#include "app/locale/unit_words.h"
#include "app/locale/user_message.h"
#include "app/settings/app_settings.h"
#include "app/startup/application_parts.h"
#include "app/startup/application_signals.h"
#include "app/startup/art_provider.h"
#include "app/startup/heap_release.h"
#include "app/startup/post_start_work.h"
#include "app/startup/single_instance.h"
#include "app/startup/start_notices.h"
#include "app/tracer/event_tracer.h"
#include "libs/ostrel/window_message.h"
#include "options/dialogs/model/measurement.h"
#include "options/model/opt.h"
#include "options/model/option_trace.h"
#include "options/model/printer_environment.h"
#include "platform/ipc/instance_lock.h"
#include "platform/desktop/message_box.h"
#include "platform/registry/registry.h"
#include "platform/base/utf16.h"
#include "ui/commands/core/command_services.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/controls/translation.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/xrc/xrc_loader.h"

#include "brenwick/server.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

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

bool Application::OnInit() {
    EventTracer::Scope scope("Application::OnInit()");
    try {
        ParseCommandLine();
        if (ProbeRunningInstance())
            return false;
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
                // A start ended by a close signal writes nothing: the next start does it all.
                if (!started && IsCloseSignalled())
                    app.startWritesHeld_ = false;
                else if (!started)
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
        StartReadAhead();
        RegisterWindowCreators();
        ReadWindowLayoutPreference();
        CreateMainFrame();
        RegisterOptionPages();
        EmbedEngineCommands();
        RegisterLaterOptionPages();
        RestoreLayout();
        TraceStep("started");
        initialized = true;
        held.started = true;
        return true;
    } catch (const StartClosedBySignal&) {
        EndStartClosedBySignal();
        return false;
    } catch (...) {
        EventTracer::TraceCaught("Application::OnInit() - start-up failed");
    }
    AbortStartup();
    SetExitCode(1);
    return false;
}

void Application::ParseCommandLine() {
    // Parsed whatever came: a start a close signal ends says what of its work was not done.
    EventTracer::TraceText("Application::OnInit() - parsing the command line");
    ParseProgramCommandLine(Arguments());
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
    // A conversion stops between two pages once a close signal came.
    TarvoSetCloseCheck(IsCloseSignalled);
    SetOptionTraceSink(TraceOptionLine);
    if (!CSessionInfo::getServerApp())
        return;
    if (auto server = CSessionInfo::getServerApp()) {
        server->setLocaleManager(&localeManager);
        NoteEngineLocaleManager(&localeManager);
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
}

void Application::StartReadAhead() {
    // The PDF file the start will open is read while the windows are made. Not before the client
    // application has opened the engine's library: the worker's load of the PDF module holds the
    // dynamic loader's lock, which that open would wait for (15-20 ms of the start).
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

void Application::SetApplicationName() {
    TraceStep("setting the application name");
    SetAppName(facade.GetApplicationName(false, false));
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

void Application::AbortStartup() {
    LetGoOfClaim(startLock_);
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

void Application::EndStartClosedBySignal() {
    EventTracer::TraceText("Application::OnInit() - closed by a signal before the start ended");
    RemoveCloseSignals();
    AbortStartup();
    SayWorkNotDoneForClose();
}

void Application::SayWorkNotDoneForClose() {
    // Only a start made to convert or to run scripts has work a caller waits for; before the
    // command line is applied its switches say so.
    const CommandLineOptions& options = GetCommandLineOptions();
    const bool convert = PendingFiles::GetMode() == PendingFiles::kConvert || options.Find("c");
    const std::vector<wxString>* format = options.Find("f");
    const bool scripts = GetScriptBatch().HasFiles() ||
                         (!convert && options.Find("i") && format &&
                          std::any_of(format->begin(), format->end(),
                                      [](const wxString& f) { return f.IsSameAs("script", false); }));
    if (scripts || convert)
        SayCutShortByClose(scripts);
    GetScriptBatch().Clear();
    PendingFiles::Clear();
}

void SayCutShortByClose(bool scripts, const wxString& line) {
    static bool said = false;
    if (said)
        return;
    said = true;
    const wxString text =
        !line.empty() ? line
        : scripts
            ? UserMessage(L"Startup.ScriptsNotRunClosed",
                          "the scripts of this start were not run to their end: the program was closed.")
            : UserMessage(L"Startup.ConversionNotDoneClosed",
                          "the conversion of this start was not done: the program was closed.");
    EventTracer::Trace("Application - cut short by the close: %s", text.utf8_string().c_str());
    WriteUserMessage(text);
    if (wxLog::IsEnabled() && wxLog::GetActiveTarget())
        wxLogWarning("%s", text);
}

bool Application::IsClosingOrClosed() const {
    return closing_ || IsApplicationClosed() || IsCloseSignalled();
}

void Application::ShowMainFrame() {
    // Once the close has begun, no step of the start runs: the window is not shown again.
    if (IsClosingOrClosed()) {
        EventTracer::TraceText("Application - the close has begun: the main window is not shown");
        return;
    }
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
        if (!IsApplicationClosed() && !closing_)
            SetAcceptingHandOvers(true);
    }
}

bool Application::RunPostStartWork() {
    // The splash has ended; its thread is done or about to be.
    if (splashThread.joinable())
        splashThread.join();
    if (IsClosingOrClosed()) {
        SayWorkNotDoneForClose();
        return true;
    }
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
        // On standard error too, for whoever started the program from a terminal or a script.
        std::fprintf(stderr, "%s: %s\n", EventTracer::ProgramName().c_str(), text.utf8_string().c_str());
        platform::ShowMessageBox(text, wxString(), wxOK | wxICON_WARNING);
    });
}

bool RunScriptsAfterStart(bool* succeeded) {
    ScriptBatch& scripts = GetScriptBatch();
    if (!scripts.HasFiles()) {
        return false;
    }
    const bool ran = scripts.Run(IsCloseSignalled);
    if (succeeded)
        *succeeded = ran;
    const ScriptBatch::Failure& failure = scripts.GetFailure();
    // Cut short by a close signal: not a failure of the scripts, and said once, naming the
    // commands not run.
    if (!ran && (failure.closed || IsCloseSignalled())) {
        SayCutShortByClose(true, failure.closed ? ScriptFailureForUser(failure) : wxString());
        return true;
    }
    if (!ran) {
        // Standard error says what stopped it in the words a hand-over's start gets.
        WriteUserMessage(ScriptFailureForUser(failure));
        SetExitCode(2);
        if (Application* app = GetApplication()) {
            app->CloseApplication();
        }
    }
    return true;
}
