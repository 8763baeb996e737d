#pragma once
// The application-services facade: splash, about, information and help screens, application
// name, version and product link, first-run and restart flags, language and news.
// GUI thread only, except ShowSplashScreen.

#include <wx/string.h>

#include <functional>
#include <memory>

class ILocaleManager;
class wxWindow;

// A news item or the special offer: three texts handed on unchanged.
struct NewsKestrel {
    wxString first;
    wxString second;
    wxString third;
};

class OstrelFacade {
public:
    OstrelFacade();
    // Ends a splash still waiting, so a splash thread never outlives the facade's state.
    ~OstrelFacade();
    OstrelFacade(const OstrelFacade&) = delete;
    OstrelFacade& operator=(const OstrelFacade&) = delete;

    // When the first run is remembered in the registry: at once, or by RecordRun (a start that
    // keeps its own writes until its window is on screen).
    enum class RunRecord { Now, Later };
    // First call of start-up; 0 means failure. Notes the first run.
    int CustomInitApp(RunRecord record = RunRecord::Now);
    // Remembers a first run that CustomInitApp left to be recorded later; once.
    void RecordRun();
    // Last call; ends a splash still waiting.
    int CustomReleaseApp();
    // The program's locale manager (not owned); answers the previous one.
    ILocaleManager* osSetLocaleManager(ILocaleManager* manager);

    // Called on the splash thread: the splash covers the start-up work still running on the GUI
    // thread and ends as soon as that thread is free (after the least display time, when one
    // is set), posting the start-up message to the application's top window; then this returns.
    // Non-zero when the splash was shown. Returns at once (0) after CancelSplash or
    // CustomReleaseApp.
    int ShowSplashScreen();
    // Ends a splash and wakes the thread waiting in ShowSplashScreen; no start-up message follows.
    void CancelSplash();

    wxString GetApplicationName(bool withVersion, bool withCompany);
    void ShowInfoScreen();
    void ShowAboutScreen();
    // Opens the CHM help file with the desktop's viewer. False when the desktop has none for it or
    // it could not be started; `why` then gets the file's type or the desktop's reason.
    bool ShowHelp(const wxString& chmPath, wxString* why = nullptr);
    int get_FirstRun();
    // Windows primary and sub-language ids of the new interface language.
    int SetLocale(unsigned primaryLanguage, unsigned subLanguage);
    void SetRestartFlag(bool restart);
    bool GetRestartFlag() const;
    // After the program has ended: whether a restart was asked for; clears the request.
    static bool TakeRestartRequest();
    void AttachMainWnd(wxWindow* window);
    wxString osGetVersion();
    wxString osGetProductURL();
    int GetNewsCount();
    NewsKestrel GetNews(int index);
    NewsKestrel GetSpecialOffer();

    // The least time (milliseconds) the splash stays up, counted from ShowSplashScreen so that it
    // runs alongside the start-up work: none by default; OSTREL_SPLASH_MS sets one.
    static int SplashDuration();
    // Replaces the modal screens in tests: called with the screen ("about", "info", "help") and
    // its text instead of showing anything.
    static void Tests_SetScreenHook(std::function<void(const char* screen, const wxString& text)> hook);

    struct SplashState;

private:
    void ShowScreen(const char* screen, const wxString& title, const wxString& text);

    std::shared_ptr<SplashState> splash_;
    // A text of the facade in the program's language; `english` when there is no translation.
    wxString Translate(const wchar_t* key, const wxString& english);

    ILocaleManager* localeManager_ = nullptr;
    wxWindow* mainWindow_ = nullptr;
    bool firstRun_ = false;
    bool runToRecord_ = false;
    bool initialized_ = false;
};
