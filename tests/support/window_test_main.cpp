// Entry of the window-test programs: a real wxWidgets application on the X server that the
// CTest wrapper started, with asserts and error logs turned into test failures.
#include "platform/process/thread_work.h"
#include "tests/support/temp_scope.h"
#include "tests/support/test_run.h"
#include "tests/support/toolkit_warnings.h"
#include "tests/support/window_test.h"
#include "tests/support/x11_map_state.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace penvale::test {

namespace {
int g_expectErrors = 0;
int g_errorCount = 0;
wxString g_lastError;

class FailingLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
        if (level > wxLOG_Error)
            return;
        ++g_errorCount;
        g_lastError = msg;
        if (g_expectErrors == 0)
            ADD_FAILURE() << "unexpected error log: " << msg.utf8_string();
    }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "wxWidgets assert in " << func.utf8_string() << ": "
                                                 << cond.utf8_string() << " " << msg.utf8_string();
}

int g_allowModal = 0;
// The modal dialogs open now, innermost last.
std::vector<wxDialog*> g_openModals;

class ModalDialogGuard : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        if (g_allowModal > 0) {
            g_openModals.push_back(dialog);
            return wxID_NONE;
        }
        ADD_FAILURE() << "unexpected modal dialog: \"" << dialog->GetTitle().utf8_string() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog* dialog) override { std::erase(g_openModals, dialog); }
};

// A fatal failure returns from the test code that would have ended an open modal dialog, which
// would then wait for an answer until the run's time-out: the dialogs are ended instead, innermost
// first, so the test ends at once with its failure.
class EndModalsOnFatalFailure : public ::testing::EmptyTestEventListener {
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (!result.fatally_failed())
            return;
        for (auto it = g_openModals.rbegin(); it != g_openModals.rend(); ++it)
            if ((*it)->IsModal())
                (*it)->EndModal(wxID_CANCEL);
    }
};

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
}  // namespace

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        // One pass of the loop runs only the most urgent of what is ready (input, timers) and
        // leaves the toolkit's paints for a later pass: when the condition takes long, as reading
        // the screen on a busy machine does, every pass found a timer due again and a repaint
        // waited out the whole deadline. What is ready is run, as the program's loop runs it, for a
        // slice at most: an idle source that keeps itself ready would otherwise hold the wait until
        // its deadline without another look at the condition.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
            loop->DispatchTimeout(10);
            const auto now = std::chrono::steady_clock::now();
            // not a wait: the share of one look, whose deadline is `end`
            const auto slice = std::min(end, now + std::chrono::milliseconds(200));
            while (loop->Pending() && std::chrono::steady_clock::now() < slice)
                loop->Dispatch();
        }
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            // Idle handling destroys windows closed with Destroy().
            wxTheApp->ProcessIdle();
        }
    }
    return true;
}

bool RepeatUntil(const std::function<void()>& act, const std::function<bool()>& condition, int againMs,
                 int timeoutMs) {
    auto again = std::chrono::steady_clock::time_point::min();
    return WaitFor(
        [&] {
            if (std::chrono::steady_clock::now() >= again) {
                act();
                again = std::chrono::steady_clock::now() + std::chrono::milliseconds(againMs);
            }
            return condition();
        },
        timeoutMs);
}

void PumpEvents() {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (loop && loop->Pending())
        loop->Dispatch();
    if (wxTheApp) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

bool WaitPastDoubleClick(wxWindow* window) {
    using Fn0 = void* (*)();
    using Fn1 = void* (*)(void*);
    using Time = std::uint32_t (*)(void*);
    using Get = void (*)(void*, const char*, ...);
    static const auto display = reinterpret_cast<Fn0>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto userTime = reinterpret_cast<Time>(dlsym(RTLD_DEFAULT, "gdk_x11_display_get_user_time"));
    static const auto serverTime = reinterpret_cast<Time>(dlsym(RTLD_DEFAULT, "gdk_x11_get_server_time"));
    static const auto widgetWindow = reinterpret_cast<Fn1>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto settings = reinterpret_cast<Fn0>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    static const auto get = reinterpret_cast<Get>(dlsym(RTLD_DEFAULT, "g_object_get"));
    if (!display || !userTime || !serverTime || !widgetWindow || !settings || !get)
        return true;  // not X11 under GTK
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    // A top-level window of the toolkit's hears property changes, which the server's time is read by.
    void* gdkWindow = top && top->GetHandle() ? widgetWindow(top->GetHandle()) : nullptr;
    if (!gdkWindow || !top->IsShownOnScreen())
        return false;
    int doubleClickMs = 0;
    get(settings(), "gtk-double-click-time", &doubleClickMs, nullptr);
    const std::uint32_t last = userTime(display());
    return WaitFor([&] {
        // X time is milliseconds modulo 2^32: the difference is right across a wrap.
        return static_cast<std::uint32_t>(serverTime(gdkWindow) - last) >
               static_cast<std::uint32_t>(doubleClickMs);
    });
}

namespace {
struct PaintWatch {
    bool painted = false;
    void OnPaint(wxPaintEvent& event) {
        painted = true;
        event.Skip();
    }
};
}  // namespace

bool WaitForPaint(wxWindow* window, int timeoutMs) {
    if (!window)
        return false;
    PaintWatch watch;
    window->Bind(wxEVT_PAINT, &PaintWatch::OnPaint, &watch);
    window->Refresh();
    const bool painted = WaitFor([&] { return watch.painted; }, timeoutMs);
    window->Unbind(wxEVT_PAINT, &PaintWatch::OnPaint, &watch);
    return painted;
}

namespace {
// Whether the X server has the pointer over `top`. GDK is asked through the toolkit's own
// symbols (wxWidgets links it; the tests take no headers of it).
bool PointerOver(wxWindow* top) {
    using Fn0 = void* (*)();
    using Fn1 = void* (*)(void*);
    using AtPosition = void* (*)(void*, int*, int*);
    static const auto display = reinterpret_cast<Fn0>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto seat = reinterpret_cast<Fn1>(dlsym(RTLD_DEFAULT, "gdk_display_get_default_seat"));
    static const auto pointer = reinterpret_cast<Fn1>(dlsym(RTLD_DEFAULT, "gdk_seat_get_pointer"));
    static const auto at =
        reinterpret_cast<AtPosition>(dlsym(RTLD_DEFAULT, "gdk_device_get_window_at_position"));
    static const auto toplevel = reinterpret_cast<Fn1>(dlsym(RTLD_DEFAULT, "gdk_window_get_toplevel"));
    static const auto widgetWindow = reinterpret_cast<Fn1>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    if (!display || !seat || !pointer || !at || !toplevel || !widgetWindow)
        return true;  // not GTK: trust the toolkit's positions
    void* topWindow = top->GetHandle() ? widgetWindow(top->GetHandle()) : nullptr;
    void* device = pointer(seat(display()));
    void* under = device ? at(device, nullptr, nullptr) : nullptr;
    return topWindow && under && toplevel(under) == toplevel(topWindow);
}
}  // namespace

namespace {
// The rectangle of the window manager's frame around `top`, asked of the X server; false while
// the window manager has not mapped its frame yet (it places the frame before it maps it).
bool FrameExtents(wxWindow* top, wxRect* rect) {
    struct GdkRect {
        int x, y, width, height;
    };
    using Extents = void (*)(void*, GdkRect*);
    using Fn1 = void* (*)(void*);
    using Viewable = int (*)(void*);
    static const auto extents =
        reinterpret_cast<Extents>(dlsym(RTLD_DEFAULT, "gdk_window_get_frame_extents"));
    static const auto widgetWindow = reinterpret_cast<Fn1>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto viewable = reinterpret_cast<Viewable>(dlsym(RTLD_DEFAULT, "gdk_window_is_viewable"));
    if (!extents || !widgetWindow || !viewable) {
        *rect = top->GetRect();  // not GTK: trust the toolkit's rectangle
        return true;
    }
    void* window = top->GetHandle() ? widgetWindow(top->GetHandle()) : nullptr;
    if (!window || !viewable(window) || !MappedOnServer(window))
        return false;
    GdkRect r{};
    extents(window, &r);
    *rect = wxRect(r.x, r.y, r.width, r.height);
    return true;
}
}  // namespace

bool WaitForPlacement(wxWindow* window, int timeoutMs) {
    if (!window)
        return false;
    wxWindow* top = wxGetTopLevelParent(window);
    wxRect onScreen;
    const bool placed = WaitFor(
        [&] {
            if (!top->IsShownOnScreen() || !FrameExtents(top, &onScreen))
                return false;
            // A maximised window loses its borders, which the toolkit still counts in its position.
            auto* tlw = dynamic_cast<wxTopLevelWindow*>(top);
            if (tlw && tlw->IsMaximized())
                return onScreen.GetSize() == top->GetSize();
            return onScreen == top->GetRect();
        },
        timeoutMs);
    if (!placed && timeoutMs > 0) {
        const wxRect known = top->GetRect();
        ADD_FAILURE() << "\"" << top->GetLabel().utf8_string() << "\" is at " << known.x << "," << known.y
                      << " " << known.width << "x" << known.height << " for the program, at " << onScreen.x
                      << "," << onScreen.y << " " << onScreen.width << "x" << onScreen.height
                      << " on the screen";
    }
    return placed;
}

bool ScreenFrameRect(wxWindow* window, wxRect* rect) {
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    return top && top->IsShownOnScreen() && FrameExtents(top, rect);
}

namespace {
void CountFrame(void*, void* frames) {
    ++*static_cast<int*>(frames);
}
}  // namespace

bool WaitForLayout(wxWindow* window, int timeoutMs) {
    if (!window)
        return false;
    using Fn1 = void* (*)(void*);
    using RequestPhase = void (*)(void*, int);
    using Connect = unsigned long (*)(void*, const char*, void (*)(void*, void*), void*, void*, int);
    using Disconnect = void (*)(void*, unsigned long);
    static const auto frameClock = reinterpret_cast<Fn1>(dlsym(RTLD_DEFAULT, "gtk_widget_get_frame_clock"));
    static const auto request =
        reinterpret_cast<RequestPhase>(dlsym(RTLD_DEFAULT, "gdk_frame_clock_request_phase"));
    static const auto connect = reinterpret_cast<Connect>(dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
    static const auto disconnect =
        reinterpret_cast<Disconnect>(dlsym(RTLD_DEFAULT, "g_signal_handler_disconnect"));
    if (!frameClock || !request || !connect || !disconnect)
        return true;  // not GTK: the toolkit lays out at once
    wxWindow* top = wxGetTopLevelParent(window);
    void* clock = top && top->GetHandle() ? frameClock(top->GetHandle()) : nullptr;
    if (!clock)
        return false;  // not on the screen
    int frames = 0;
    const unsigned long handler = connect(clock, "after-paint", &CountFrame, &frames, nullptr, 0);
    constexpr int kAfterPaint = 1 << 6;  // GDK_FRAME_CLOCK_PHASE_AFTER_PAINT
    request(clock, kAfterPaint);
    const bool drawn = WaitFor([&] { return frames > 0; }, timeoutMs);
    disconnect(clock, handler);
    return drawn;
}

bool MovePointerTo(wxWindow* window, wxPoint client) {
    if (!window || !WaitFor([&] { return window->IsShownOnScreen(); }))
        return false;
    // A control shown or moved just now stands where the screen shows it only once the toolkit has
    // laid the window out, at its next frame.
    if (!WaitForLayout(window))
        return false;
    wxWindow* top = wxGetTopLevelParent(window);
    wxUIActionSimulator sim;
    return WaitFor([&] {
        const wxPoint target = window->ClientToScreen(client);
        if (wxGetMousePosition() != target) {
            sim.MouseMove(target);
            PumpEvents();
        }
        return wxGetMousePosition() == target && PointerOver(top);
    });
}

bool ClickAt(wxWindow* window, wxPoint client) {
    if (!MovePointerTo(window, client))
        return false;
    wxUIActionSimulator sim;
    sim.MouseClick();
    PumpEvents();
    return true;
}

bool Click(wxWindow* window) {
    if (!window)
        return false;
    const wxSize size = window->GetClientSize();
    return ClickAt(window, wxPoint(size.x / 2, size.y / 2));
}

AllowModalDialogs::AllowModalDialogs() {
    ++g_allowModal;
}
AllowModalDialogs::~AllowModalDialogs() {
    --g_allowModal;
}

ExpectErrorLog::ExpectErrorLog() {
    ++g_expectErrors;
    g_errorCount = 0;
}
ExpectErrorLog::~ExpectErrorLog() {
    --g_expectErrors;
}
int ExpectErrorLog::Count() const {
    return g_errorCount;
}
wxString ExpectErrorLog::Last() const {
    return g_lastError;
}

FailOnToolkitWarnings::FailOnToolkitWarnings() {
    std::string name = (std::filesystem::temp_directory_path() / "toolkit-XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return;
    file_ = name;
    std::fflush(stderr);
    saved_ = dup(2);
    dup2(fd, 2);
    close(fd);
}

FailOnToolkitWarnings::~FailOnToolkitWarnings() {
    if (saved_ < 0)
        return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    std::ifstream in(file_);
    std::string line;
    static const char* const kMarks[] = {"Gtk-CRITICAL",          "Gtk-WARNING",         "Gdk-CRITICAL",
                                         "Gdk-WARNING",           "GLib-CRITICAL",       "GLib-WARNING",
                                         "GLib-GObject-CRITICAL", "GLib-GObject-WARNING"};
    while (std::getline(in, line)) {
        std::fprintf(stderr, "%s\n", line.c_str());
        if (std::any_of(std::begin(kMarks), std::end(kMarks),
                        [&](const char* mark) { return line.find(mark) != std::string::npos; }))
            ADD_FAILURE() << "the toolkit complained: " << line;
    }
    std::remove(file_.c_str());
}

}  // namespace penvale::test

namespace {

int RunTests(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new penvale::test::EndModalsOnFatalFailure);
    if (!std::getenv("GDK_BACKEND"))
        setenv("GDK_BACKEND", "x11", 1);
    penvale::test::TempScope scope;

    wxApp::SetInstance(new penvale::test::TestApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start wxWidgets (is DISPLAY set?)\n");
        return 1;
    }
    wxSetAssertHandler(penvale::test::FailOnAssert);
    delete wxLog::SetActiveTarget(new penvale::test::FailingLog);
    wxTheApp->CallOnInit();
    penvale::test::ModalDialogGuard modalGuard;
    modalGuard.Register();
    int rc = 0;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        rc = penvale::test::SkippedOr(RUN_ALL_TESTS());
    }
    modalGuard.Unregister();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    const int rc = RunTests(argc, argv);
    // A render thread a closed session let go may still draw with what static destructors free:
    // the run ends without them, as the program does.
    if (platform::thread_work::LetGoRunning()) {
        std::fflush(nullptr);
        std::quick_exit(rc);
    }
    return rc;
}
