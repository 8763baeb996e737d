// The application-services facade of the stand-in library.
#include "libs/ostrel/ostrel_facade.h"

#include "libs/ostrel/window_message.h"
#include "platform/desktop/message_box.h"
#include "platform/registry/registry.h"
#include "platform/storage/storage_paths.h"
#include "platform/toolkit/toolkit.h"

#include "brenwick/locale_manager.h"
#include "platform/storage/stored_settings.h"

#include <wx/app.h>
#include <wx/popupwin.h>
#include <wx/weakref.h>
#include <wx/stattext.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {

const std::string kFlagsKey = std::string(platform::storage_paths::kProductKey) + "\\" +
                              platform::stored_settings::kRunBefore.section.narrow;
constexpr const char* kRunBefore = platform::stored_settings::kRunBefore.name.narrow;
constexpr const char* kRestart = platform::stored_settings::kRestart.name.narrow;
// No least display time: the splash covers the start-up work and ends with it.
constexpr int kDefaultSplashMs = 0;

std::function<void(const char*, const wxString&)> g_screenHook;

DWORD ReadFlag(const char* name) {
    platform::RegKey key;
    DWORD value = 0;
    if (platform::RegKey::Open(platform::RegHive::CurrentUser, kFlagsKey, key) == ERROR_SUCCESS)
        key.GetDword(name, value);
    return value;
}

// Making the key and setting the value go in one write, so a flag is never half written.
void WriteFlag(const char* name, DWORD value) {
    platform::RegTransaction write(platform::RegHive::CurrentUser, platform::RegTransaction::Mode::Write);
    if (write.Begun() != ERROR_SUCCESS)
        return;
    platform::RegKey key;
    if (platform::RegKey::Create(platform::RegHive::CurrentUser, kFlagsKey, key) == ERROR_SUCCESS &&
        key.SetDword(name, value) == ERROR_SUCCESS)
        write.Commit();
}

void PostStartupMessage() {
    if (!wxTheApp)
        return;
    if (wxWindow* top = wxTheApp->GetTopWindow())
        wxQueueEvent(top, new WindowMessageEvent(kStartupMessage, 0, 0));
}

}  // namespace

wxDEFINE_EVENT(wxEVT_WINDOW_MESSAGE, WindowMessageEvent);

WindowMessageEvent::WindowMessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
    : wxEvent(0, wxEVT_WINDOW_MESSAGE), message_(message), wParam_(wParam), lParam_(lParam) {}

// Shared between the splash thread and the GUI thread; outlives the facade while either holds it.
struct OstrelFacade::SplashState {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool cancelled = false;
    wxWeakRef<wxWindow> window;  // GUI thread only
    wxTimer* timer = nullptr;    // GUI thread only

    // GUI thread: takes the splash window down.
    void CloseWindow() {
        if (timer) {
            timer->Stop();
            delete timer;
            timer = nullptr;
        }
        if (wxWindow* w = window.get()) {
            window = nullptr;
            w->Destroy();
        }
    }
    bool IsCancelled() {
        std::lock_guard lock(mutex);
        return cancelled;
    }
    void Finish() {
        std::lock_guard lock(mutex);
        done = true;
        changed.notify_all();
    }
};

OstrelFacade::OstrelFacade() : splash_(std::make_shared<SplashState>()) {}

OstrelFacade::~OstrelFacade() {
    CancelSplash();
}

int OstrelFacade::CustomInitApp(RunRecord record) {
    firstRun_ = ReadFlag(kRunBefore) == 0;
    runToRecord_ = firstRun_;
    if (record == RunRecord::Now)
        RecordRun();
    initialized_ = true;
    return 1;
}

void OstrelFacade::RecordRun() {
    if (!runToRecord_)
        return;
    runToRecord_ = false;
    WriteFlag(kRunBefore, 1);
}

int OstrelFacade::CustomReleaseApp() {
    CancelSplash();
    initialized_ = false;
    return 1;
}

ILocaleManager* OstrelFacade::osSetLocaleManager(ILocaleManager* manager) {
    ILocaleManager* previous = localeManager_;
    localeManager_ = manager;
    return previous;
}

int OstrelFacade::SplashDuration() {
    if (const char* env = std::getenv("OSTREL_SPLASH_MS")) {
        char* end = nullptr;
        long ms = std::strtol(env, &end, 10);
        if (end != env && ms >= 0 && ms <= 60000)
            return static_cast<int>(ms);
    }
    return kDefaultSplashMs;
}

int OstrelFacade::ShowSplashScreen() {
    std::shared_ptr<SplashState> state = splash_;
    {
        std::lock_guard lock(state->mutex);
        if (state->cancelled || !wxTheApp)
            return 0;
    }
    if (wxIsMainThread()) {
        // Waiting here would stop the very loop that shows the splash: go straight on.
        PostStartupMessage();
        return 0;
    }
    // A least display time runs alongside the start-up work, from now; it never adds to it.
    const auto shownUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(SplashDuration());
    const wxString name = GetApplicationName(false, false);
    // The toolkit may be touched on the GUI thread only: the window work goes there, and this
    // thread only waits for it. The GUI thread gets to it once the start-up work on it is done.
    wxTheApp->CallAfter([state, shownUntil, name] {
        if (state->IsCancelled()) {
            state->Finish();
            return;
        }
        wxWindow* owner = wxTheApp->GetTopWindow();
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(shownUntil - std::chrono::steady_clock::now());
        if (left.count() > 0 && owner) {
            // A pop-up: the window manager neither lists nor closes it.
            auto* popup = new wxPopupWindow(owner, wxBORDER_SIMPLE);
            popup->SetSize(360, 160);
            new wxStaticText(popup, wxID_ANY, name, wxPoint(24, 60));
            popup->Centre(wxBOTH);
            popup->Show();
            state->window = popup;
            state->timer = new wxTimer;
            state->timer->Bind(wxEVT_TIMER, [state](wxTimerEvent&) {
                // The timer is running this handler: it goes once the handler is over.
                wxTimer* timer = std::exchange(state->timer, nullptr);
                wxTheApp->CallAfter([timer] { delete timer; });
                state->CloseWindow();
                if (!state->IsCancelled())
                    PostStartupMessage();
                state->Finish();
            });
            state->timer->StartOnce(static_cast<int>(left.count()));
        } else {
            PostStartupMessage();
            state->Finish();
        }
    });
    std::unique_lock lock(state->mutex);
    state->changed.wait(lock, [&] { return state->done || state->cancelled; });
    return state->done && !state->cancelled ? 1 : 0;
}

void OstrelFacade::CancelSplash() {
    std::shared_ptr<SplashState> state = splash_;
    {
        std::lock_guard lock(state->mutex);
        state->cancelled = true;
        state->changed.notify_all();
    }
    if (wxIsMainThread())
        state->CloseWindow();
}

wxString OstrelFacade::GetApplicationName(bool withVersion, bool withCompany) {
    wxString name = platform::storage_paths::kProduct;
    if (withCompany)
        name = wxString(platform::storage_paths::kCompany) + " " + name;
    if (withVersion)
        name += " " + osGetVersion();
    return name;
}

void OstrelFacade::ShowScreen(const char* screen, const wxString& title, const wxString& text) {
    if (g_screenHook) {
        g_screenHook(screen, text);
        return;
    }
    platform::ShowMessageBox(text, title, wxOK | wxICON_INFORMATION,
                             mainWindow_ ? mainWindow_ : wxTheApp->GetTopWindow());
}

wxString OstrelFacade::Translate(const wchar_t* key, const wxString& english) {
    if (!localeManager_)
        return english;
    wxString text = localeManager_->translate(key, 1);
    return text == key ? english : text;
}

void OstrelFacade::ShowInfoScreen() {
    const wxString name = GetApplicationName(false, false);
    const wxString text =
        Translate(L"Ostrel.Info.Text", GetApplicationName(true, true) + "\n" + osGetProductURL());
    ShowScreen("info", Translate(L"Ostrel.Info.Title", name), text);
}

void OstrelFacade::ShowAboutScreen() {
    const wxString name = GetApplicationName(false, false);
    const wxString text =
        Translate(L"Ostrel.About.Text", GetApplicationName(true, false) +
                                            wxString::FromUTF8("\n\xC2\xA9 Velbrook\n") + osGetProductURL());
    ShowScreen("about", Translate(L"Ostrel.About.Title", "About " + name), text);
}

namespace {

// The desktop's viewer for the file's type, asked of GIO (loaded with the toolkit): a desktop
// without one says so instead of trying every program it knows.
bool LaunchDesktopViewer(const wxString& path, wxString& why) {
    const platform::toolkit::Functions& gio = platform::toolkit::Toolkit();
    if (!gio.g_content_type_guess || !gio.g_app_info_get_default_for_type ||
        !gio.g_app_info_launch_default_for_uri || !gio.g_filename_to_uri || !gio.g_free ||
        !gio.g_object_unref || !gio.g_error_free) {
        why = "GIO";
        return false;
    }
    const std::string bytes = path.utf8_string();
    char* type = gio.g_content_type_guess(bytes.c_str(), nullptr, 0, nullptr);
    GAppInfo* viewer = type ? gio.g_app_info_get_default_for_type(type, FALSE) : nullptr;
    why = type ? wxString::FromUTF8(type) : wxString();
    gio.g_free(type);
    if (!viewer)
        return false;
    char* uri = gio.g_filename_to_uri(bytes.c_str(), nullptr, nullptr);
    GError* error = nullptr;
    bool launched = false;
    // What the viewer writes (a toolkit's warnings) is its own, not this program's: its output
    // goes nowhere. A viewer that is not started from a desktop file is launched as GIO likes.
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (uri && nowhere >= 0 && gio.g_desktop_app_info_get_type &&
        gio.g_desktop_app_info_launch_uris_as_manager_with_fds && gio.g_type_check_instance_is_a &&
        gio.g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(viewer),
                                       gio.g_desktop_app_info_get_type())) {
        GList uris = {uri, nullptr, nullptr};
        launched = gio.g_desktop_app_info_launch_uris_as_manager_with_fds(
            reinterpret_cast<GDesktopAppInfo*>(viewer), &uris, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
            nullptr, nullptr, -1, nowhere, nowhere, &error);
    } else if (uri) {
        launched = gio.g_app_info_launch_default_for_uri(uri, nullptr, &error);
    }
    if (nowhere >= 0)
        ::close(nowhere);
    gio.g_object_unref(viewer);
    gio.g_free(uri);
    if (error) {
        why = wxString::FromUTF8(error->message);
        gio.g_error_free(error);
    }
    return launched;
}

}  // namespace

bool OstrelFacade::ShowHelp(const wxString& chmPath, wxString* why) {
    if (g_screenHook) {
        g_screenHook("help", chmPath);
        return true;
    }
    wxString reason;
    const bool shown = LaunchDesktopViewer(chmPath, reason);
    if (why)
        *why = reason;
    return shown;
}

int OstrelFacade::get_FirstRun() {
    return firstRun_ ? 1 : 0;
}

int OstrelFacade::SetLocale(unsigned, unsigned) {
    return 1;
}

void OstrelFacade::SetRestartFlag(bool restart) {
    WriteFlag(kRestart, restart ? 1 : 0);
}

bool OstrelFacade::GetRestartFlag() const {
    return ReadFlag(kRestart) != 0;
}

bool OstrelFacade::TakeRestartRequest() {
    if (ReadFlag(kRestart) == 0)
        return false;
    WriteFlag(kRestart, 0);
    return true;
}

void OstrelFacade::AttachMainWnd(wxWindow* window) {
    mainWindow_ = window;
}

wxString OstrelFacade::osGetVersion() {
    return OSTREL_VERSION;
}

wxString OstrelFacade::osGetProductURL() {
    return "<a href='https://www.velbrook.example/penvale'>Velbrook</a>";
}

int OstrelFacade::GetNewsCount() {
    return 0;
}

NewsKestrel OstrelFacade::GetNews(int) {
    return {};
}

NewsKestrel OstrelFacade::GetSpecialOffer() {
    return {};
}

void OstrelFacade::Tests_SetScreenHook(std::function<void(const char*, const wxString&)> hook) {
    g_screenHook = std::move(hook);
}
