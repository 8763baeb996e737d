#pragma once
// The program's application object: start-up in a fixed order, the orderly close, the exit
// handler and the idle hook, and the process-wide values of the run (exit code, closed flag).
// Its definitions are filed by role: application.cpp (making and ending the object, the
// toolkit's set-up and exit, idle time, what it answers as host), application_start.cpp (OnInit
// and its steps, the start-up message and the work after it), application_windows.cpp (the window
// creators, the main frame, the option pages, the engine's commands, the layout),
// application_hand_over.cpp (the hand-over between starts), application_close.cpp (the orderly
// close) and restart_prompt.cpp (the restart after a language change).

#include "app/client/client_app_host.h"
#include "app/client/widget_factory.h"
#include "app/frame/main_frame_host.h"
#include "app/locale/locale_manager.h"
#include "app/settings/program_folder.h"
#include "libs/ostrel/ostrel_facade.h"

#include "brenwick/server.h"

#include <wx/app.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

class ITarvoClientApp;
class ITarvoSessionExt;
class wxCHMTarvoHelpController;
namespace platform {
class StartLock;
}

// The client application and the main frame reach it through the narrow hosts it hands them.
class Application : public wxApp,
                    public tarvo::objects::ClientAppHost,
                    public MainFrameHost,
                    public tarvo::objects::WidgetFactory {
public:
    Application();
    ~Application() override;

    bool Initialize(int& argc, wxChar** argv) override;
    // The start-up sequence; true keeps the program running.
    bool OnInit() override;
    // Releases what start-up made; answers 0.
    int OnExit() override;
    // The program's traits, whose log target writes AppLog.txt.
    wxAppTraits* CreateTraits() override;
    bool ProcessIdle() override;
    // Asked for every top-level window made. Every language the program lists is written left
    // to right; the toolkit's own answer builds its whole language database to look that up.
    wxLayoutDirection GetLayoutDirection() const override { return wxLayout_LeftToRight; }

    // Closes the documents and the main frame once; true when closed (now or before), false when
    // a document refused (everything stays as it was) or a close is already running.
    bool CloseApplication() override;
    // The main frame's close box: through the client application when there is one.
    void CloseFromFrame() override;
    // The client application with a reference added; null when there is none.
    ITarvoClientApp* GetClientApp();
    // The engine session the client application keeps (out+1), or null.
    void GetSessionExt(ITarvoSessionExt** out);
    // Fires an engine event through the session's event manager; false when any piece is missing.
    bool FireEvent(uint32_t event, void* argument);

    // The CHM help controller made at start-up; null before and after the run.
    wxCHMTarvoHelpController* GetHelpController() { return helpController.get(); }
    wxString GetHelpFileName() const { return "index.chm"; }
    // The program's folder followed by "docs/<code of the interface language>/", or "docs/en/"
    // when that language's help is not installed.
    wxString GetHelpFolder();
    void SetApplicationName();
    bool IsFirstRun() override;
    void ShowAbout() override;
    // After a language change: asks whether to restart now and, on yes, sets the restart flag and
    // runs "Exit.command".
    void Restart();
    // Set by the General option page when the Options dialog stored a changed language; the
    // Options command reads it right after the dialog.
    bool IsRestartNeeded() const { return restartNeeded_; }
    void SetRestartNeeded(bool needed) { restartNeeded_ = needed; }
    void ShowInfo() override;
    // The start-up message arrived: show the main frame, then do what the command line asked.
    void ShowMainFrame() override;
    bool RunPostStartWork() override;
    // Writes what the start held back (the first run's flag, the option defaults a new user
    // lacks, the resolved language): after the main window's first paint, or as the start or
    // the program ends. Once; nothing when nothing is held.
    void WriteHeldStartWrites();
    bool IsStartupComplete() override;
    HandOverOutcome RunHandedOverCommandLine(const wxString& commandLine) override;
    void ReportHandOverFailure(const wxString& reason) override;

    OstrelFacade& GetFacade() override { return facade; }
    CPdfKestrelLocaleManager& GetLocaleManager() { return localeManager; }
    bool IsInitialized() const { return initialized; }

    bool initialized = false;
    bool languageChanged = false;

private:
    // A line of the start-up's trace.
    static void TraceStep(const char* step);
    // The program's arguments, program path first.
    std::vector<wxString> Arguments() const;
    // Start-up steps, one function each; later work fills those marked as such.
    void ParseCommandLine();           // command line: filled by the command-line work
    bool ProbeRunningInstance();       // single instance: filled by the handshake work
    void InstallToolkitServices();     // help provider, image handlers, art provider
    void InstallResourceLoader();      // XRC resource object with the standard handlers
    void SelectLanguage();             // catalog path and the stored language
    bool HandleInfoAndHelpSwitches();  // false: the switch was handled and start-up ends
    void StartSplashThread();
    void ConfigureServerApplication();
    // The framework and command layers reach translation, tracing, message boxes and the engine
    // session through these.
    void ConnectFrameworkServices();
    void CreateClientApplication();  // throws when the engine is not usable
    void StartReadAhead();           // the PDF file of the command line, on a worker
    void RegisterWindowCreators();   // window registry: filled by the framework work
    void CreateMainFrame();
    void RegisterOptionPages();       // "General", before the engine adds its pages
    void RegisterLaterOptionPages();  // the PDF and warnings pages, after the engine's
    void EmbedEngineCommands();
    void RestoreLayout();  // workspace.xml, else the built-in layout
    // Takes down what a failed start-up made, so nothing runs on after it.
    void AbortStartup();
    // A close signal came during the start: it ends in order, writing nothing.
    void EndStartClosedBySignal();
    // The close has begun (or a close signal came): no step of the start runs any more.
    bool IsClosingOrClosed() const;
    // A start made to convert or to run scripts that a close signal ended before its work says so
    // once; the work is dropped.
    void SayWorkNotDoneForClose();
    // Keeps the working copy of every changed or created document in the recovery folder and
    // closes the documents, naming each copy on standard error and in the log.
    void KeepUnsavedWork();
    // Ends a splash still waiting and waits for its thread.
    void StopSplashThread();
    // From here on the start's own writes are kept in memory (see WriteHeldStartWrites).
    void HoldStartWrites();

    ITarvoClientApp* clientApp = nullptr;
    std::unique_ptr<wxCHMTarvoHelpController> helpController;
    OstrelFacade facade;
    CPdfKestrelLocaleManager localeManager;
    std::thread splashThread;
    bool closing_ = false;
    // A close signal's close: nobody is there to answer, so unsaved work is kept, not asked about.
    bool closeUnasked_ = false;
    bool restartNeeded_ = false;
    // The user's one program's claim: held from the probe until the process ends.
    std::unique_ptr<platform::StartLock> startLock_;
    bool startWritesHeld_ = false;
};

// The running application object; null when the toolkit's application is another one (tests).
Application* GetApplication();

// The process's exit code: 0, 1 after a failed start-up, 2 after a failed script batch (or a
// hand-over whose files did not all open).
int GetExitCode();
void SetExitCode(int code);
// Set once CloseApplication has closed the application.
bool IsApplicationClosed();
// Tests run several application objects in one process.
void Tests_ResetApplicationState();

// The script part of the post-start work: when the run's script list holds files, runs them and
// answers true, and the post-start work ends there; a failed batch sets the exit code 2 and
// closes the application. A batch runs once, so a later start-up message or hand-over does not
// run it again. False when there are no scripts. `succeeded`, when given, tells whether the
// batch ran without failure.
bool RunScriptsAfterStart(bool* succeeded = nullptr);

// The program's own start's scripts (or its conversion) were cut short by a close signal: says so
// once on the standard error and in the log, in the user's language: `line` when it names what
// was not done, else that the scripts (or the conversion) were not done.
void SayCutShortByClose(bool scripts, const wxString& line = wxString());

// From now on the first settings file that cannot be written (workspace.xml, options.ini) is
// reported to the user in a message naming the file and the reason; later failures of the run
// go to the log only.
void InstallSaveFailureReport();
// The user was already told that the settings cannot be saved: the report stays silent.
void MarkSaveFailureReported();

// The server configuration record's feature switches: keys 1 to 18, 13 to 17 off.
std::map<int, bool> BuildFeatureMap();
// The server configuration record: the printer name and the creator module's path, each cut to
// 259 characters and NUL-terminated; the rest zero.
TarvoServerConfigRecord BuildServerConfigRecord(const wxString& printerName,
                                                const wxString& creatorModulePath);
