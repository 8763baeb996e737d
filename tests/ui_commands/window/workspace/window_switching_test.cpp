// Switching between windows in a real main window: the Ctrl+Tab popup driven by real key presses,
// and the Windows dialog driven by real clicks.
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"
#include "tests/ui_commands/window/fake_session.h"

#include "brenwick/client.h"
#include "brenwick/model.h"
#include "brenwick/view.h"
#include "ui/commands/core/accelerator_table.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/command_services.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/commands/model/switch_window_navigation.h"
#include "ui/commands/dialogs/switch_window_popup.h"
#include "ui/commands/menus/window_menu.h"
#include "ui/commands/menus/window_menus.h"
#include "ui/commands/dialogs/windows_dialog.h"
#include "ui/framework/frame/main_frame.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/documents/tabbed_docs_palette.h"
#include "ui/framework/documents/tabbed_docs_pane.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/frame/window_registry.h"
#include "ui/framework/xrc/xrc_loader.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

#include <chrono>
#include <functional>
#include <vector>

using namespace tarvo::ui;
using namespace tarvo::ui::commands;
using namespace tarvo::ui::layout;
using penvale::test::PumpEvents;
using penvale::test::WaitFor;
using tarvo::ui::dialogs::SwitchWindowDlg;
using tarvo::ui::dialogs::SwitchWindowNavigation;
using tarvo::ui::dialogs::WindowsDlg;

namespace {

class Record : public WindowCreateInfo {
public:
    Record(wxWindow* window, const wxString& id, const wxString& param)
        : window_(window), id_(id), param_(param) {}
    wxString GetId() const override { return id_; }
    wxString GetParam() const override { return param_; }
    void SetParam(const wxString& param) override { param_ = param; }
    wxWindow* GetWindow() const override { return window_; }
    wxBitmapBundle GetIcon() const override { return wxBitmapBundle(); }
    wxString GetTitle() const override { return param_.AfterLast('/'); }
    void SetTitle(const wxString&) override {}

private:
    wxWindow* window_;
    wxString id_, param_;
};

// A document window of the engine, as far as saving needs one.
class ClientPalette : public Palette, public ITarvoClientWindow {
public:
    using Palette::Palette;
    HRESULT getViewports(std::vector<ITarvoComPtr<ITarvoViewport>>&) override { return E_NOTIMPL; }
    HRESULT getModel(ITarvoComPtr<ITarvoModelInfo>&) override { return E_NOTIMPL; }
    HRESULT close() override { return E_NOTIMPL; }
    HRESULT applyPanesState(ITarvoPanesState*) override { return E_NOTIMPL; }
    HRESULT activate() override { return E_NOTIMPL; }
    wxWindow* getWindow() override { return this; }
};

class Creator : public WindowCreator {
public:
    WindowCreateInfo* CreateWindowInfo(wxWindow* parent, const wxString& id, const wxString& param) override {
        if (id == "PdfDocument")
            return new Record(new ClientPalette(parent), id, param);
        return new Record(new Palette(parent), id, param);
    }
};

// The session's active client window, which saving moves.
class Session : public penvale::test::FakeSession {
public:
    HRESULT getActiveClientWindow(ITarvoClientWindow** window) override {
        *window = active;
        return S_OK;
    }
    HRESULT setActiveClientWindow(ITarvoClientWindow* window) override {
        active = window;
        return S_OK;
    }
    ITarvoClientWindow* active = nullptr;
};
Session* g_session = nullptr;

// The engine's save command: records the client window it saved.
class SaveCommand : public InternalCommand {
public:
    SaveCommand() : InternalCommand("SaveFile.command", "", "", kFileCategory) {}
    void Execute() override { saved.push_back(g_session->active); }
    std::vector<ITarvoClientWindow*> saved;
};

class Frame : public MainFrame {
public:
    Frame() : MainFrame("main", wxPoint(40, 60), wxSize(700, 500)) {}

protected:
    void ExecuteCommandId(int id) override { DispatchCommandId(id); }
};

// Runs its steps one after another from a timer, so they also run inside a modal loop: each step
// waits for its condition, then acts. Waits follow the steps, not the clock: only a script that
// makes no progress for a long time counts as stuck.
class Script {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit Script(std::vector<Step> steps) : steps_(std::move(steps)) {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (next_ < steps_.size() && steps_[next_].ready()) {
                steps_[next_].act();
                ++next_;
                stall_.StartOnce(kStallMs);
            }
        });
        timer_.Start(40);
        // A popup or dialog that a broken step leaves open would hang the test: it is closed.
        stall_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            stalled_ = true;
            if (SwitchWindowDlg* popup = SwitchWindowDlg::Get(); popup && popup->IsModal())
                popup->Activate(nullptr);
            if (WindowsDlg* dialog = WindowsDlg::Get(); dialog && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        });
        stall_.StartOnce(kStallMs);
    }
    bool Done() const { return next_ == steps_.size(); }
    size_t Reached() const { return next_; }
    // Waits until every step ran and `closed` holds; false when the script got stuck first.
    bool Finish(const std::function<bool()>& closed) {
        return WaitFor([&] { return (Done() && closed()) || stalled_; }, 10 * kStallMs) && Done() && closed();
    }

private:
    static constexpr int kStallMs = 30000;
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool stalled_ = false;
    wxTimer timer_;
    wxTimer stall_;
};

class WindowSwitching : public penvale::test::ScopedTest {
protected:
    static void SetUpTestSuite() {
        if (!res::GetModuleResourcesLoader())
            res::InitResourceLoader();
    }
    void SetUp() override {
        DestroyAllCommands();
        RegisterWindowCreator("", &creator_);
        RegisterDocumentId("PdfDocument");
        SetDocumentsPaneFactory([](wxWindow* area) -> wxWindow* { return GetTabbedDocsPane(area); });
        menu::InstallWindowMenuServices();
        menu::SetSwitchCommandFactory([](WindowCreateInfo* info, wxWindow*) -> Command* {
            return info ? new SwitchToWindow(*info) : nullptr;
        });
        frame_ = new Frame;
        wxTheApp->SetTopWindow(frame_);
        frame_->ApplyPlacementAndShow();
        pane_ = FindExistingTabbedDocsPane();
        GetInternalCommandServices().showSwitchWindowPopup = dialogs::ShowSwitchWindowPopup;
        GetInternalCommandServices().showWindowsDialog = dialogs::ShowWindowsDialog;
        RegisterInternalCommands();
        InstallWindowMenus();
        BuildAcceleratorTable(frame_);
    }
    void TearDown() override {
        wxUIActionSimulator keys;
        if (wxGetKeyState(WXK_SHIFT))
            keys.KeyUp(WXK_SHIFT);
        if (wxGetKeyState(WXK_CONTROL))
            keys.KeyUp(WXK_CONTROL);
        if (wxGetMouseState().LeftIsDown())
            keys.MouseUp();
        GetInternalCommandServices() = InternalCommandServices();
        menu::SetSwitchCommandFactory(nullptr);
        SetSessionProvider(nullptr);
        g_session = nullptr;
        SetActivePalette(nullptr);
        DestroyAllToolWindows();
        for (wxWindow* w : wxTopLevelWindows)
            w->Destroy();
        PumpEvents();
        DestroyAllCommands();
        SetDocumentsPaneFactory(nullptr);
        Tests_ResetWindowRegistry();
    }

    Palette* Open(const char* file) {
        WindowCreateInfo* info = CreateWindowById(frame_, "PdfDocument", file);
        auto* palette = info ? dynamic_cast<Palette*>(info->GetWindow()) : nullptr;
        if (palette)
            pane_->AddDocument(palette);
        return palette;
    }
    // Documents a, b and c in one group, the last one active and focused.
    bool OpenThree() {
        a_ = Open("/docs/a.pdf");
        b_ = Open("/docs/b.pdf");
        c_ = Open("/docs/c.pdf");
        if (!pane_ || !a_ || !b_ || !c_)
            return false;
        pane_->GetActiveTabGroup()->ActivatePalette(c_);
        c_->SetFocus();
        return WaitFor([&] {
            return frame_->IsActive() && c_->IsShownOnScreen() && GetActiveDocumentPalette() == c_ &&
                   wxWindow::FindFocus() == c_;
        });
    }
    // Up, and given the keyboard by the window manager: keys sent before then reach the window
    // that had it.
    static bool PopupUp() {
        SwitchWindowDlg* popup = SwitchWindowDlg::Get();
        return popup && popup->IsModal() && popup->IsShownOnScreen() && popup->IsActive();
    }
    // The Windows dialog is up and placed, with the keyboard: clicks sent before the window
    // manager has shown it land on what was under it.
    static bool DialogUp() {
        WindowsDlg* dialog = WindowsDlg::Get();
        return dialog && dialog->IsModal() && dialog->IsShownOnScreen() && dialog->IsActive();
    }
    static bool PopupClosed() {
        SwitchWindowDlg* popup = SwitchWindowDlg::Get();
        return !popup || !popup->IsModal();
    }
    static wxWindow* PopupFocus() {
        SwitchWindowDlg* popup = SwitchWindowDlg::Get();
        return popup ? popup->Tests_FocusedWindow() : nullptr;
    }

    Creator creator_;
    Frame* frame_ = nullptr;
    TabbedDocsPane* pane_ = nullptr;
    Palette* a_ = nullptr;
    Palette* b_ = nullptr;
    Palette* c_ = nullptr;
};

TEST_F(WindowSwitching, CtrlTabCyclesTheDocumentsAndReleasingCtrlActivatesTheChosenOne) {
    ASSERT_TRUE(OpenThree());
    penvale::test::AllowModalDialogs modal;
    std::vector<wxWindow*> seen;
    wxUIActionSimulator keys;
    const auto tab = [&] {
        seen.push_back(PopupFocus());
        keys.KeyDown(WXK_TAB);
        keys.KeyUp(WXK_TAB);
    };
    Script script({
        {[&] { return PopupUp() && PopupFocus() == c_; }, tab},
        {[&] { return PopupFocus() == a_; }, tab},
        {[&] { return PopupFocus() == b_; },
         [&] {
             seen.push_back(PopupFocus());
             EXPECT_TRUE(SwitchWindowDlg::Get()->Tests_DetailTexts().StartsWith("b.pdf|"));
             EXPECT_TRUE(SwitchWindowDlg::Get()->Tests_DetailTexts().EndsWith("|/docs/b.pdf"));
             keys.KeyUp(WXK_CONTROL);
         }},
    });
    keys.KeyDown(WXK_CONTROL);
    keys.KeyDown(WXK_TAB);
    keys.KeyUp(WXK_TAB);
    ASSERT_TRUE(script.Finish([&] { return PopupClosed(); })) << "step " << script.Reached();
    EXPECT_EQ(seen, (std::vector<wxWindow*>{c_, a_, b_}));
    EXPECT_EQ(SwitchWindowDlg::Get()->Tests_ShownWindows(SwitchWindowNavigation::kFiles),
              (std::vector<wxWindow*>{a_, b_, c_}));
    EXPECT_TRUE(WaitFor([&] { return GetActiveDocumentPalette() == b_ && wxWindow::FindFocus() == b_; }));
}

// A busy machine: a timer that is always due keeps the event loop from going idle, so the work the
// popup leaves to the idle time waits, while key events, the window manager's answers and timers
// are still handled. Each run is three milliseconds of work and the next is due a millisecond after
// the loop's pass began, so it is due again as soon as a run ends.
class BusyMachine : public wxEventFilter {
public:
    BusyMachine() {
        busy_.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            // not a wait: the work of a busy machine
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
            while (std::chrono::steady_clock::now() < until) {
            }
        });
        wxEvtHandler::AddFilter(this);
    }
    ~BusyMachine() override {
        wxEvtHandler::RemoveFilter(this);
        Stop();
    }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_IDLE) {
            ++idles_;
            if (SwitchWindowDlg* popup = SwitchWindowDlg::Get(); popup && popup->IsModal())
                ++idlesWithThePopup_;
        } else if (event.GetEventType() == wxEVT_KEY_UP &&
                   static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_TAB)
            ++tabsUp_;
        return Event_Skip;
    }
    void Start() { busy_.Start(1); }
    void Stop() {
        busy_.Stop();
        idlesAtStop_ = idles_;
    }
    // The loop has not gone idle while a popup was up: nothing it left to the idle time has run.
    bool NoIdleWithThePopup() const { return idlesWithThePopup_ == 0; }
    // The loop went idle since Stop, so what waited for the idle time has run.
    bool IdleSinceStop() const { return idles_ > idlesAtStop_; }
    // Tab key releases handled; its press came before.
    int TabsUp() const { return tabsUp_; }

private:
    wxTimer busy_;
    int idles_ = 0;
    int idlesWithThePopup_ = 0;
    int idlesAtStop_ = 0;
    int tabsUp_ = 0;
};

// The machine is busy from before Ctrl+Tab until the second Tab is handled, so that Tab, pressed
// once the popup has the keyboard, is handled before the popup's own work at the idle time (its
// focus on the front document's entry) every time. The Tab still moves on from the front document
// and releasing Ctrl switches.
TEST_F(WindowSwitching, ATabHandledBeforeThePopupPlacedItsFocusStillSwitches) {
    ASSERT_TRUE(OpenThree());
    penvale::test::AllowModalDialogs modal;
    BusyMachine busy;
    wxUIActionSimulator keys;
    int tabsUp = 0;
    bool busyUntilTheTab = false;
    Script script({
        {[&] { return PopupUp(); },
         [&] {
             tabsUp = busy.TabsUp();
             keys.KeyDown(WXK_TAB);
             keys.KeyUp(WXK_TAB);
         }},
        {[&] { return busy.TabsUp() > tabsUp; },
         [&] {
             busyUntilTheTab = busy.NoIdleWithThePopup();
             busy.Stop();
         }},
        {[&] { return busy.IdleSinceStop(); }, [&] { keys.KeyUp(WXK_CONTROL); }},
    });
    busy.Start();
    keys.KeyDown(WXK_CONTROL);
    keys.KeyDown(WXK_TAB);
    keys.KeyUp(WXK_TAB);
    ASSERT_TRUE(script.Finish([&] { return PopupClosed(); })) << "step " << script.Reached();
    ASSERT_TRUE(busyUntilTheTab) << "the loop went idle with the popup up before the Tab was handled";
    EXPECT_TRUE(WaitFor([&] { return GetActiveDocumentPalette() == a_ && wxWindow::FindFocus() == a_; }))
        << "the active document is " << (GetActiveDocumentPalette() == c_ ? "still c" : "not a");
}

TEST_F(WindowSwitching, EscapeClosesThePopupWithoutSwitchingAndToolWindowsHaveTheirColumn) {
    ASSERT_TRUE(OpenThree());
    WindowCreateInfo* info = CreateWindowById(frame_, "Tool", "");
    ASSERT_NE(info, nullptr);
    ActivateOrFloatPalette(info->GetWindow());
    ASSERT_TRUE(WaitFor([&] { return info->GetWindow()->IsShownOnScreen(); }));
    pane_->GetActiveTabGroup()->ActivatePalette(c_);
    c_->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return frame_->IsActive() && wxWindow::FindFocus() == c_; }));
    penvale::test::AllowModalDialogs modal;
    std::vector<wxWindow*> tools;
    wxUIActionSimulator keys;
    Script script({{[&] { return PopupUp() && PopupFocus() == c_; },
                    [&] {
                        tools = SwitchWindowDlg::Get()->Tests_ShownWindows(SwitchWindowNavigation::kTools);
                        keys.KeyDown(WXK_DOWN);  // from the last document to the tool window
                        keys.KeyUp(WXK_DOWN);
                    }},
                   {[&] { return PopupFocus() == info->GetWindow(); },
                    [&] {
                        keys.KeyDown(WXK_ESCAPE);
                        keys.KeyUp(WXK_ESCAPE);
                    }}});
    keys.KeyDown(WXK_CONTROL);
    keys.KeyDown(WXK_TAB);
    keys.KeyUp(WXK_TAB);
    ASSERT_TRUE(script.Finish([&] { return PopupClosed(); })) << "step " << script.Reached();
    EXPECT_EQ(tools, std::vector<wxWindow*>{info->GetWindow()});
    keys.KeyUp(WXK_CONTROL);
    PumpEvents();
    EXPECT_EQ(GetActiveDocumentPalette(), c_);
    EXPECT_FALSE(info->GetWindow()->HasFocus());
}

TEST_F(WindowSwitching, TheSwitchCommandsDoNothingWhileCtrlIsUp) {
    ASSERT_TRUE(OpenThree());
    Command* next = FindCommandByName("SwitchToNextWindow.command");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->IsEnabled());
    ExecuteCommand(next);
    EXPECT_FALSE(PopupUp());
    EXPECT_EQ(SwitchWindowDlg::Get(), nullptr);
}

// Clicks the middle of a row of the list, with Ctrl held for a second row.
void ClickRow(wxListCtrl* list, long row, bool add) {
    wxRect rect;
    list->GetItemRect(row, rect);
    ASSERT_TRUE(penvale::test::MovePointerTo(list, wxPoint(rect.x + 20, rect.y + rect.height / 2)));
    wxUIActionSimulator mouse;
    if (add)
        mouse.KeyDown(WXK_CONTROL);
    mouse.MouseClick();
    if (add)
        mouse.KeyUp(WXK_CONTROL);
}

// Two selected windows of one document: closing the first takes the second with it, and the
// dialog must not touch the second afterwards.
TEST_F(WindowSwitching, WindowsDialogClosesTwoSelectedWindowsOfOneDocument) {
    ASSERT_TRUE(OpenThree());
    wxWeakRef<wxWindow> a(a_), b(b_), c(c_);
    int closes = 0;
    // a and b show one document.
    GetInternalCommandServices().isEngineWindow = [](wxWindow*) { return true; };
    GetInternalCommandServices().closeDocumentOfWindow = [&](wxWindow* window) {
        ++closes;
        if (window == a.get() || window == b.get()) {
            for (wxWindow* w : {a.get(), b.get()})
                if (w)
                    w->Destroy();
        }
    };
    penvale::test::AllowModalDialogs modal;
    std::vector<wxWindow*> rowsAtOpen, rowsAfterClose;
    bool saveEnabled = true, closeEnabled = false;
    wxListCtrl* list = nullptr;
    const auto dialog = [] { return WindowsDlg::Get(); };
    Script script({
        {[&] { return DialogUp(); },
         [&] {
             rowsAtOpen = dialog()->Tests_RowWindows();
             list = XRCCTRL(*dialog(), "windows_listctrl", wxListCtrl);
             ClickRow(list, 0, false);
         }},
        {[&] {
             return list->GetSelectedItemCount() == 1 && list->GetItemState(0, wxLIST_STATE_SELECTED) != 0;
         },
         [&] { ClickRow(list, 1, true); }},
        {[&] { return list->GetSelectedItemCount() == 2; },
         [&] {
             saveEnabled = XRCCTRL(*dialog(), "save_button", wxButton)->IsEnabled();
             closeEnabled = XRCCTRL(*dialog(), "close_button", wxButton)->IsEnabled();
             EXPECT_TRUE(penvale::test::Click(XRCCTRL(*dialog(), "close_button", wxButton)));
         }},
        {[&] { return !a && !b && list->GetItemCount() == 1; },
         [&] {
             rowsAfterClose = dialog()->Tests_RowWindows();
             EXPECT_TRUE(penvale::test::Click(dialog()->FindWindow(wxID_OK)));
         }},
    });
    ExecuteCommandByName("Windows.command");
    ASSERT_TRUE(script.Finish([&] { return !dialog()->IsShown(); })) << "step " << script.Reached();
    // Sorted by path at first, the active document selected.
    EXPECT_EQ(rowsAtOpen, (std::vector<wxWindow*>{a_, b_, c_}));
    EXPECT_FALSE(saveEnabled);  // the engine has no "SaveFile.command" here
    EXPECT_TRUE(closeEnabled);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(rowsAfterClose, std::vector<wxWindow*>{c.get()});
    EXPECT_TRUE(c);
    // OK with no row selected activates nothing; c stays the document.
    EXPECT_EQ(pane_->GetAllDocuments(), std::vector<Palette*>{c_});
}

TEST_F(WindowSwitching, WindowsDialogSortsByTheClickedColumnAndActivatesWithOk) {
    ASSERT_TRUE(OpenThree());
    penvale::test::AllowModalDialogs modal;
    std::vector<wxWindow*> byPathDescending;
    wxListCtrl* list = nullptr;
    const auto dialog = [] { return WindowsDlg::Get(); };
    const auto clickHeader = [&](int column) {
        // The header sits above the first row.
        wxRect first;
        list->GetItemRect(0, first);
        const int x = column == 0 ? 30 : 150;
        EXPECT_TRUE(penvale::test::ClickAt(list, wxPoint(x, first.y - 8)));
    };
    Script script({
        {[&] { return DialogUp(); },
         [&] {
             list = XRCCTRL(*dialog(), "windows_listctrl", wxListCtrl);
             clickHeader(1);
         }},
        {[&] { return dialog()->Tests_RowWindows().front() == c_; },
         [&] {
             byPathDescending = dialog()->Tests_RowWindows();
             ClickRow(list, 2, false);  // a
         }},
        {[&] {
             return list->GetSelectedItemCount() == 1 && list->GetItemState(2, wxLIST_STATE_SELECTED) != 0;
         },
         [&] { EXPECT_TRUE(penvale::test::Click(dialog()->FindWindow(wxID_OK))); }},
    });
    ExecuteCommandByName("Windows.command");
    ASSERT_TRUE(script.Finish([&] { return !dialog()->IsShown(); })) << "step " << script.Reached();
    EXPECT_EQ(byPathDescending, (std::vector<wxWindow*>{c_, b_, a_}));
    EXPECT_TRUE(WaitFor([&] { return GetActiveDocumentPalette() == a_; }));
}

TEST_F(WindowSwitching, WindowsDialogSavesEachSelectedDocumentAndActivateWantsOneRow) {
    ASSERT_TRUE(OpenThree());
    Session session;
    g_session = &session;
    SetSessionProvider([]() -> ITarvoSessionExt* { return g_session; });
    auto* save = new SaveCommand;
    session.active = dynamic_cast<ClientPalette*>(b_);
    penvale::test::AllowModalDialogs modal;
    wxListCtrl* list = nullptr;
    bool stillOpenAfterActivate = false;
    const auto dialog = [] { return WindowsDlg::Get(); };
    Script script({
        {[&] { return DialogUp(); },
         [&] {
             list = XRCCTRL(*dialog(), "windows_listctrl", wxListCtrl);
             ClickRow(list, 0, false);  // a
         }},
        {[&] { return list->GetSelectedItemCount() == 1 && list->GetItemState(0, wxLIST_STATE_SELECTED); },
         [&] { ClickRow(list, 2, true); }},  // and c
        {[&] {
             return list->GetSelectedItemCount() == 2 &&
                    XRCCTRL(*dialog(), "save_button", wxButton)->IsEnabled();
         },
         [&] { EXPECT_TRUE(penvale::test::Click(XRCCTRL(*dialog(), "save_button", wxButton))); }},
        {[&] { return save->saved.size() == 2; },
         [&] { EXPECT_TRUE(penvale::test::Click(XRCCTRL(*dialog(), "activate_button", wxButton))); }},
        {[&] { return true; },
         [&] {
             PumpEvents();
             stillOpenAfterActivate = dialog()->IsModal();
             EXPECT_TRUE(penvale::test::Click(dialog()->FindWindow(wxID_OK)));
         }},
    });
    ExecuteCommandByName("Windows.command");
    ASSERT_TRUE(script.Finish([&] { return !dialog()->IsShown(); })) << "step " << script.Reached();
    EXPECT_EQ(save->saved, (std::vector<ITarvoClientWindow*>{dynamic_cast<ClientPalette*>(a_),
                                                             dynamic_cast<ClientPalette*>(c_)}));
    // The session's active window is given back.
    EXPECT_EQ(session.active, dynamic_cast<ClientPalette*>(b_));
    EXPECT_TRUE(stillOpenAfterActivate);
    // OK activates the first selected row's window.
    EXPECT_TRUE(WaitFor([&] { return GetActiveDocumentPalette() == a_; }));
}

TEST_F(WindowSwitching, CtrlShiftTabOpensThePopupAndTheLeftShiftTabGoesBack) {
    ASSERT_TRUE(OpenThree());
    penvale::test::AllowModalDialogs modal;
    wxUIActionSimulator keys;
    Script script({
        {[&] { return PopupUp() && PopupFocus() == c_; },
         [&] {
             keys.KeyDown(WXK_TAB);  // Shift is still down
             keys.KeyUp(WXK_TAB);
         }},
        {[&] { return PopupFocus() == b_; },
         [&] {
             keys.KeyUp(WXK_SHIFT);
             keys.KeyUp(WXK_CONTROL);
         }},
    });
    keys.KeyDown(WXK_CONTROL);
    keys.KeyDown(WXK_SHIFT);
    keys.KeyDown(WXK_TAB);
    keys.KeyUp(WXK_TAB);
    ASSERT_TRUE(script.Finish([&] { return PopupClosed(); })) << "step " << script.Reached();
    EXPECT_TRUE(WaitFor([&] { return GetActiveDocumentPalette() == b_; }));
}

TEST_F(WindowSwitching, AClickOutsideThePopupClosesItWithoutSwitching) {
    ASSERT_TRUE(OpenThree());
    penvale::test::AllowModalDialogs modal;
    wxUIActionSimulator keys;
    Script script({
        {[&] { return PopupUp() && PopupFocus() == c_; },
         [&] {
             keys.KeyDown(WXK_TAB);
             keys.KeyUp(WXK_TAB);
         }},
        {[&] { return PopupFocus() == a_; },
         [&] {
             const wxRect popup = SwitchWindowDlg::Get()->GetScreenRect();
             // Beside the popup, wherever that is: over the frame or the desktop.
             const wxPoint outside(popup.GetRight() + 20, popup.GetBottom() + 20);
             keys.MouseMove(outside);
             EXPECT_TRUE(WaitFor([&] { return wxGetMousePosition() == outside; }));
             keys.MouseDown();
         }},
        {[&] { return PopupClosed(); }, [&] { keys.MouseUp(); }},
    });
    keys.KeyDown(WXK_CONTROL);
    keys.KeyDown(WXK_TAB);
    keys.KeyUp(WXK_TAB);
    ASSERT_TRUE(script.Finish([&] { return PopupClosed(); })) << "step " << script.Reached();
    keys.KeyUp(WXK_CONTROL);
    PumpEvents();
    EXPECT_EQ(GetActiveDocumentPalette(), c_);
}

TEST_F(WindowSwitching, WindowsDialogKeepsTheRowOfADocumentTheUserKeptOpen) {
    ASSERT_TRUE(OpenThree());
    wxWeakRef<wxWindow> b(b_);
    GetInternalCommandServices().isEngineWindow = [](wxWindow*) { return true; };
    // The user keeps b (unsaved changes); a and c close.
    GetInternalCommandServices().closeDocumentOfWindow = [&](wxWindow* window) {
        if (window != b.get())
            window->Destroy();
    };
    penvale::test::AllowModalDialogs modal;
    std::vector<wxWindow*> rowsAfterClose;
    wxListCtrl* list = nullptr;
    const auto dialog = [] { return WindowsDlg::Get(); };
    Script script({
        {[&] { return DialogUp(); },
         [&] {
             list = XRCCTRL(*dialog(), "windows_listctrl", wxListCtrl);
             ClickRow(list, 0, false);
         }},
        {[&] { return list->GetSelectedItemCount() == 1; }, [&] { ClickRow(list, 1, true); }},
        {[&] { return list->GetSelectedItemCount() == 2; }, [&] { ClickRow(list, 2, true); }},
        {[&] { return list->GetSelectedItemCount() == 3; },
         [&] { EXPECT_TRUE(penvale::test::Click(XRCCTRL(*dialog(), "close_button", wxButton))); }},
        {[&] { return list->GetItemCount() == 1; },
         [&] {
             rowsAfterClose = dialog()->Tests_RowWindows();
             EXPECT_TRUE(penvale::test::Click(dialog()->FindWindow(wxID_OK)));
         }},
    });
    ExecuteCommandByName("Windows.command");
    ASSERT_TRUE(script.Finish([&] { return !dialog()->IsShown(); })) << "step " << script.Reached();
    EXPECT_EQ(rowsAfterClose, std::vector<wxWindow*>{b_});
    EXPECT_EQ(pane_->GetAllDocuments(), std::vector<Palette*>{b_});
}

}  // namespace
