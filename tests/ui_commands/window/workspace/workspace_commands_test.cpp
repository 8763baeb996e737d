// The program's commands in a real main window with two open documents: run by name from the
// registry, by their keys, from the documents' close button and context menu, and from the
// caption menu of a tool window.
#include "tests/support/temp_scope.h"
#include "platform/desktop/message_box.h"
#include "tests/support/window_test.h"
#include "tests/ui_framework/palette_creator.h"
#include "ui/commands/core/accelerator_table.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/command_services.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/commands/core/palette_commands.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/menus/window_menus.h"
#include "ui/framework/docking/docked_palettes_holder.h"
#include "ui/framework/documents/docs_panes_place_holder.h"
#include "ui/framework/documents/docs_tab_control.h"
#include "ui/framework/docking/drag_manager.h"
#include "ui/framework/model/dock_geometry.h"
#include "ui/framework/documents/ez_mdi_tab_owner.h"
#include "ui/framework/frame/main_client_window.h"
#include "ui/framework/frame/main_frame.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/model/tab_groups.h"
#include "ui/framework/documents/tabbed_docs_palette.h"
#include "ui/framework/documents/tabbed_docs_pane.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/controls/translation.h"
#include "ui/framework/frame/window_registry.h"

#include "brenwick/panes.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>

using namespace tarvo::ui;
using namespace tarvo::ui::commands;
using namespace tarvo::ui::layout;
using penvale::test::PumpEvents;
using penvale::test::WaitFor;

namespace {

using Creator = penvale::test::PaletteCreator;

// The main window runs menu and accelerator ids as the program's does.
class Frame : public MainFrame {
public:
    Frame() : MainFrame("main", wxPoint(40, 60), wxSize(700, 500)) {}

protected:
    // The key tests reach the commands through here: a pressed shortcut arrives as an accelerator
    // id and leaves by the command dispatcher, so a simulated key runs the same command object
    // that the tests look up by name.
    void ExecuteCommandId(int id) override { DispatchCommandId(id); }
};

// A plain function, since the documents pane factory is set by address; SetUp installs it before
// the frame exists and TearDown takes it out again.
wxWindow* MakeDocumentsPane(wxWindow* area) {
    return GetTabbedDocsPane(area);
}

// Pane information of the engine: a palette object or a pane type hands it out.
class PaneInfo : public ITarvoAuxDocumentPaneInfo, public ITarvoAuxPaneType {
public:
    explicit PaneInfo(const wxString& name) : name_(name) {}
    // Only the pane information interface is answered, with a reference the caller must release.
    // An unknown id leaves null in the out pointer, so a caller that ignores the result doesn't
    // read a stale one.
    HRESULT queryInterface(const char* id, void** out) override {
        if (TarvoIidEquals(id, ITarvoAuxDocumentPaneInfo::iid)) {
            *out = static_cast<ITarvoAuxDocumentPaneInfo*>(this);
            addRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t addRef() override { return static_cast<uint32_t>(++refs); }
    // Only counts and never deletes, because the tests keep these objects on the stack and read
    // the count after the commands are done with them.
    uint32_t release() override { return static_cast<uint32_t>(--refs); }
    HRESULT getName(wxString& name) override {
        name = name_;
        return S_OK;
    }
    wxBitmapBundle getIcon() override { return wxBitmapBundle(); }
    HRESULT getTitle(wxString& title) override {
        title = "Pane " + name_;
        return S_OK;
    }
    // The low part 0x42 is the character code of B and 0x10000 marks Ctrl; the pane command test
    // expects the same key as Shortcut('B', false, true, false).
    uint32_t getShortcut() override { return 0x10042; }  // Ctrl+B
    // The reference is added before the pointer is handed out, so the caller owns one and has to
    // release it. A caller that forgets shows up as a count above 1 at the end of the test.
    HRESULT getPaneInfo(ITarvoAuxDocumentPaneInfo** info) override {
        addRef();
        *info = this;
        return S_OK;
    }
    HRESULT createPane(wxWindow*, ITarvoModelInfo*, ITarvoAuxPane**) override { return E_NOTIMPL; }
    // Starts at 1 for the test's own hold on the object. A return to 1 therefore means that the
    // commands have given back everything they took.
    int refs = 1;

private:
    wxString name_;
};

// The auxiliary panes of a document window.
class Panes : public DocumentPanes {
public:
    bool AreDocPanesShown() override { return stripShown; }
    void ShowDocPanes() override { stripShown = true; }
    void HideDocPanes() override { stripShown = false; }
    bool IsDocPaneShown(const wxString& name) override { return open.count(name) != 0; }
    // Opening a pane doesn't show the strip. The two states are kept apart so that a test can tell
    // whether a command showed the strip itself or only opened the pane.
    void ShowDocPane(const wxString& name) override { open.insert(name); }
    void CloseDocPane(const wxString& name) override { open.erase(name); }
    bool stripShown = false;
    std::set<wxString> open;
};

// Chooses the entry `downs` steps down in the next popup menu by keys, once it is open.
class PopupChooser : public wxEventFilter {
public:
    // The filter sees the events of the whole application from construction to destruction, so a
    // chooser has to be made before the click that opens the menu and must live until the entry is
    // chosen.
    explicit PopupChooser(int downs) : downs_(downs) { wxEvtHandler::AddFilter(this); }
    ~PopupChooser() override { wxEvtHandler::RemoveFilter(this); }
    // Reacts to the first menu opening only: `opened` guards against a second timer binding and
    // against keys being sent twice. The event is always passed on, so the menu opens as it would
    // without the filter.
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_MENU_OPEN && !opened) {
            opened = true;
            timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
                wxUIActionSimulator keys;
                for (int i = 0; i < downs_; ++i)
                    keys.Char(WXK_DOWN);
                keys.Char(WXK_RETURN);
            });
            // The keys can't be sent from here, as the menu is only just opening. The timer fires
            // later, while the popup runs its own event loop and the test's code is still waiting
            // for it to return.
            timer_.StartOnce(200);
        }
        return Event_Skip;
    }
    // Tests check this at the end, to be sure that the result came through a menu and not by some
    // direct route.
    bool opened = false;

private:
    // No entry is highlighted when the menu opens, so 1 means the first entry and 2 the second:
    // PopupChooser(2) sends Down, Down, Return.
    int downs_;
    // As a member it stops with the chooser, so no keys are sent after a test has let the chooser
    // go.
    wxTimer timer_;
};

// Commands, services, window registry and active palette are process-wide, so each test builds
// them anew and takes them down again; nothing may be carried from one test to the next.
class WorkspaceCommands : public penvale::test::ScopedTest {
protected:
    // The order matters. Leftover commands go first; the creator, the document id and the pane
    // factory are in place before the frame is made; the documents pane is looked up once the
    // frame has its placement; and the accelerator table is built last, when the commands and
    // their shortcuts are registered.
    void SetUp() override {
        DestroyAllCommands();
        RegisterWindowCreator("", &creator_);
        RegisterDocumentId("PdfDocument");
        SetDocumentsPaneFactory(&MakeDocumentsPane);
        frame_ = new Frame;
        wxTheApp->SetTopWindow(frame_);
        frame_->ApplyPlacementAndShow();
        pane_ = FindExistingTabbedDocsPane();
        // An empty action stands in for the options dialog. Services such as showWindowsDialog and
        // resetWindowLayout stay unset, and the test of missing parts relies on that.
        GetInternalCommandServices().showOptions = [] {};
        RegisterInternalCommands();
        InstallWindowMenus();
        BuildAcceleratorTable(frame_);
    }
    void TearDown() override {
        // A test that fails in the middle of a drag leaves the button down, and the next test
        // would then begin with a drag under way.
        if (wxGetMouseState().LeftIsDown())
            wxUIActionSimulator().MouseUp();
        // The services may hold lambdas that captured locals of the test body by reference. Those
        // locals are gone by now, so the services are emptied before windows are destroyed and
        // could call them.
        GetInternalCommandServices() = InternalCommandServices();
        GetDocumentAreaServices() = DocumentAreaServices();
        SetToolWindowCaptionMenuMaker(nullptr);
        SetDockedPaletteTabMenuMaker(nullptr);
        platform::Tests_SetMessageBoxHook(nullptr);
        DragManager::Get().Shutdown();
        SetActivePalette(nullptr);
        DestroyAllToolWindows();
        for (wxWindow* w : wxTopLevelWindows)
            w->Destroy();
        // Destroy only queues a top-level window for deletion. The events have to run here so that
        // the windows are really gone before the commands and the registry they may use are
        // cleared.
        PumpEvents();
        DestroyAllCommands();
        SetDocumentsPaneFactory(nullptr);
        Tests_ResetWindowRegistry();
    }

    // Gives null when no window is made or when it isn't a palette; nothing is added to the pane
    // then, and OpenTwo reports the failure.
    Palette* Open(const char* file) {
        WindowCreateInfo* info = CreateWindowById(frame_, "PdfDocument", file);
        auto* palette = info ? dynamic_cast<Palette*>(info->GetWindow()) : nullptr;
        if (palette)
            pane_->AddDocument(palette);
        return palette;
    }
    // Two documents, the second active, on screen.
    bool OpenTwo() {
        a_ = Open("a.pdf");
        b_ = Open("b.pdf");
        if (!pane_ || !a_ || !b_)
            return false;
        // Activated explicitly, so the tests don't depend on which document is left active by
        // adding them.
        pane_->GetActiveTabGroup()->ActivatePalette(b_);
        // Simulated clicks and focus need windows that are really on screen, and showing them
        // takes event processing. The result is false when the wait runs out, so tests assert on
        // it before going on.
        return WaitFor([&] {
            return frame_->IsShownOnScreen() && pane_->IsShownOnScreen() && b_->IsShownOnScreen() &&
                   GetActiveDocumentPalette() == b_;
        });
    }
    // An unknown name counts as disabled. An expected false thus proves nothing about the command
    // being registered; the test of the fixed set covers that.
    static bool Enabled(const char* name) {
        Command* command = FindCommandByName(name);
        return command && command->IsEnabled();
    }
    // Like Enabled, false for a name that isn't registered.
    static bool Checked(const char* name) {
        Command* command = FindCommandByName(name);
        return command && command->IsChecked();
    }
    // Moves the pointer onto a point of a window until the window has taken it.
    static bool PointAt(wxWindow* window, const std::function<wxPoint()>& where,
                        const std::function<bool()>& taken) {
        wxUIActionSimulator mouse;
        // The side steps alternate between 1 and 2 pixels (attempt 0 moves by 1, attempt 1 by 2,
        // attempt 2 by 1 again), so that every retry brings the window real pointer motion instead
        // of a move to where the pointer already is.
        int attempt = 0;
        return WaitFor([&] {
            // `where` gives an offset from the window's top left corner, which goes through screen
            // coordinates to become a client point. It is asked again on each attempt, so a button
            // or tab that moves during layout is still hit.
            const wxPoint client = window->ScreenToClient(window->GetScreenPosition() + where());
            if (!penvale::test::MovePointerTo(window, client))
                return false;
            penvale::test::PumpEvents();
            // The window learns of the move only from its events, so `taken` is asked after they
            // have run.
            if (taken())
                return true;
            // The window was not ready for the move: the pointer steps aside and comes back.
            mouse.MouseMove(wxGetMousePosition() + wxPoint(1 + attempt++ % 2, 0));
            penvale::test::PumpEvents();
            return false;
        });
    }
    std::vector<Palette*> Documents() const { return pane_->GetAllDocuments(); }

    // Registered by address, so it has to live as long as the fixture. Its `made` count tells a
    // test whether a palette was created or an existing one was shown again.
    Creator creator_;
    Frame* frame_ = nullptr;
    TabbedDocsPane* pane_ = nullptr;
    // Null until OpenTwo, and not cleared when a document closes. After a close the pointers serve
    // only for comparison; tests that wait for the end of a document watch a wxWeakRef instead.
    Palette* a_ = nullptr;
    Palette* b_ = nullptr;
};

TEST_F(WorkspaceCommands, TheFixedSetIsRegisteredInItsOrder) {
    const char* const names[] = {"CloseWindow.command",
                                 "CloseDocument.command",
                                 "close.on.exit.internal.command",
                                 "NoRecentFiles.command",
                                 "ShowHideDocPanes.command",
                                 "HideToolbars.command",
                                 "ResetToolbars.command",
                                 "Customize.command",
                                 "Options.command",
                                 "Floating.command",
                                 "TabbedDocument.command",
                                 "NewVerticalTabGroup.command",
                                 "NewHorizontalTabGroup.command",
                                 "TileHorizontally.command",
                                 "TileVertically.command",
                                 "MoveNextTabGroup.command",
                                 "MovePreviousTabGroup.command",
                                 "CloseAllDocuments.command",
                                 "ResetWindowsLayout.command",
                                 "Windows.command",
                                 "SwitchToNextWindow.command",
                                 "SwitchToPrevWindow.command"};
    // Starting at 0 makes the first comparison require a positive id. The strict comparison then
    // rules out duplicates and any change of order, while gaps between ids are allowed.
    int previous = 0;
    for (const char* name : names) {
        Command* command = FindCommandByName(name);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_GT(command->GetId(), previous) << name;
        previous = command->GetId();
    }
    // The second flag is Ctrl, as in the Ctrl+B of the pane command test, so closing a document is
    // Ctrl+W.
    EXPECT_EQ(FindCommandByName("CloseDocument.command")->GetShortcut(), Shortcut('W', false, true, false));
    EXPECT_EQ(FindCommandByName("ResetToolbars.command")->GetShortcut(), Shortcut(0x77, true, false, false));
    EXPECT_EQ(FindCommandByName("SwitchToPrevWindow.command")->GetShortcut(),
              Shortcut(0x09, false, true, true));
    EXPECT_EQ(FindCommandByName("NewHorizontalTabGroup.command")->GetCategory(), "Window.command.category");
    // The drop menu's way out is always there.
    EXPECT_TRUE(Enabled("CancelDrag.command"));
}

TEST_F(WorkspaceCommands, CloseButtonClosesTheActiveDocumentAndFocusesTheOther) {
    ASSERT_TRUE(OpenTwo());
    EzMdiTabOwner* owner = pane_->GetActiveTabGroup()->GetStripOwner();
    // Until the strip has been laid out the close button's rectangle isn't usable, so the test
    // waits for a real width before aiming at it.
    ASSERT_TRUE(WaitFor([&] { return owner->IsShownOnScreen() && owner->GetSize().x > 100; }));
    ASSERT_TRUE(PointAt(
        owner,
        [&] {
            const wxRect close = owner->GetCloseButton()->GetRect();
            return wxPoint(close.x + close.width / 2, close.y + close.height / 2);
        },
        [&] { return owner->GetHot() == owner->GetCloseButton(); }));
    // The weak reference turns null when the palette is destroyed, which b_ itself can't show.
    wxWeakRef<Palette> b(b_);
    wxUIActionSimulator().MouseClick();
    ASSERT_TRUE(WaitFor([&] { return !b; }));
    EXPECT_EQ(Documents(), std::vector<Palette*>{a_});
    // Focus moves through window events and is waited for; the active document is compared
    // directly once it has arrived.
    EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == a_; }));
    EXPECT_EQ(GetActiveDocumentPalette(), a_);
}

TEST_F(WorkspaceCommands, ClosingABackgroundDocumentKeepsTheActiveOne) {
    ASSERT_TRUE(OpenTwo());
    b_->SetFocus();
    // Closes the window directly while the other document has the focus. Code that moved on to a
    // neighbour after every close would fail here, since neither focus nor active document may
    // change.
    CloseWindow(a_);
    EXPECT_EQ(Documents(), std::vector<Palette*>{b_});
    EXPECT_EQ(GetActiveDocumentPalette(), b_);
    EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == b_; }));
}

TEST_F(WorkspaceCommands, CloseAllClosesEveryDocumentAndThenIsDisabled) {
    ASSERT_TRUE(OpenTwo());
    EXPECT_TRUE(Enabled("CloseAllDocuments.command"));
    // Closing the first document takes the second with it, as another window of one document.
    wxWeakRef<Palette> a(a_), b(b_);
    int closes = 0;
    // Takes over the closing of a document window. Both windows are destroyed during the first
    // call, so the command must notice that b_ is gone before it gets to it: two documents, but
    // one call.
    GetInternalCommandServices().closeDocumentWindow = [&](wxWindow* window) {
        ++closes;
        if (window == a.get() && b)
            b->Destroy();
        window->Destroy();
        return WindowCloseResult::kClosed;
    };
    ExecuteCommandByName("CloseAllDocuments.command");
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(Documents().empty());
    EXPECT_FALSE(Enabled("CloseAllDocuments.command"));
    EXPECT_FALSE(Enabled("CloseWindow.command"));
    // Nothing left: running them again changes nothing.
    ExecuteCommandByName("CloseWindow.command");
    // Execute is called on the object itself while the command is disabled, so the command has to
    // cope with an empty documents area on its own.
    FindCommandByName("CloseAllDocuments.command")->Execute();
    EXPECT_EQ(closes, 1);
}

TEST_F(WorkspaceCommands, KeysSplitTheDocumentsAndTheRegistryMovesOneBack) {
    ASSERT_TRUE(OpenTwo());
    // With a single group there is no earlier one to move a document to.
    EXPECT_FALSE(Enabled("MovePreviousTabGroup.command"));
    frame_->Raise();
    b_->SetFocus();
    // The key goes to the focused window, so it is sent only once the document has the focus.
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == b_; }));
    wxUIActionSimulator().Char('L', wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_TRUE(WaitFor([&] { return pane_->GetTabGroups().size() == 2; }));
    // The new group comes after the old one: a_ stays in group 0 and b_ is alone in group 1. Hence
    // the expectations below, where moving back is possible and moving on is not.
    EXPECT_EQ(FindTabGroup(b_), pane_->GetTabGroups()[1]);
    EXPECT_EQ(GetActivePalette(), b_);
    EXPECT_EQ(pane_->GetSplitting(), kGroupsSideBySide);
    EXPECT_TRUE(Enabled("MovePreviousTabGroup.command"));
    EXPECT_FALSE(Enabled("MoveNextTabGroup.command"));
    EXPECT_FALSE(Enabled("NewVerticalTabGroup.command"));

    ExecuteCommandByName("MovePreviousTabGroup.command");
    // The group that loses its only document disappears, so two groups become one that holds both
    // palettes.
    EXPECT_TRUE(WaitFor([&] { return pane_->GetTabGroups().size() == 1; }));
    EXPECT_EQ(pane_->GetTabGroups()[0]->GetPalettes().size(), 2u);
}

TEST_F(WorkspaceCommands, SwitchToWindowActivatesItsWindowAndForgetsItWhenItGoes) {
    ASSERT_TRUE(OpenTwo());
    // Two commands for one window: the second takes over the window's entry, and destroying the
    // first must not remove an entry that is no longer its own.
    auto older = std::make_unique<SwitchToWindow>(*FindWindowCreateInfoByWindow(a_));
    auto forA = std::make_unique<SwitchToWindow>(*FindWindowCreateInfoByWindow(a_));
    auto forB = std::make_unique<SwitchToWindow>(*FindWindowCreateInfoByWindow(b_));
    // The older command of a window going leaves the newer one's entry alone.
    older.reset();
    EXPECT_EQ(FindSwitchToWindowCommand(a_), forA.get());
    EXPECT_TRUE(forB->IsChecked());
    EXPECT_FALSE(forA->IsChecked());
    ExecuteCommand(forA.get());
    EXPECT_EQ(GetActiveDocumentPalette(), a_);
    EXPECT_TRUE(forA->IsChecked());
    EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == a_; }));
    CloseWindow(a_);
    // a_ is a dead pointer here and serves only as the key of the lookup.
    EXPECT_EQ(FindSwitchToWindowCommand(a_), nullptr);
    // The command outlives its window because the test owns it. It must have dropped its window
    // information, so that the Execute below finds nothing to activate and b_ stays active.
    EXPECT_EQ(forA->GetWindowCreateInfo(), nullptr);
    forA->Execute();
    EXPECT_EQ(GetActiveDocumentPalette(), b_);
}

TEST_F(WorkspaceCommands, TabContextMenuClosesTheDocumentOfTheTab) {
    ASSERT_TRUE(OpenTwo());
    tabcontrols::DocsTabControl* strip = pane_->GetActiveTabGroup()->GetDocsTabStrip();
    ASSERT_TRUE(WaitFor([&] { return strip->IsShownOnScreen() && strip->GetTabs().size() == 2; }));
    // The tab of the inactive document is used on purpose: a menu that acted on the active
    // document would close b_ and fail the test.
    const int index = strip->IndexOfPalette(a_);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(PointAt(
        strip,
        [&] {
            const wxRect tab = strip->GetTabs()[static_cast<std::size_t>(index)]->GetRect();
            return wxPoint(tab.x + tab.width / 2, tab.y + tab.height / 2);
        },
        [&] { return strip->GetHover() == index; }));
    wxWeakRef<Palette> a(a_);
    // The first entry: "CloseWindow.command" (no save command is registered).
    PopupChooser chooser(1);
    wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return !a; }));
    // Shows that the document was closed from the menu and not by the click itself.
    EXPECT_TRUE(chooser.opened);
    EXPECT_EQ(Documents(), std::vector<Palette*>{b_});
}

TEST_F(WorkspaceCommands, TabDroppedOnTheDocumentsOffersTheEnabledGroupCommands) {
    ASSERT_TRUE(OpenTwo());
    tabcontrols::DocsTabControl* strip = pane_->GetActiveTabGroup()->GetDocsTabStrip();
    ASSERT_TRUE(WaitFor([&] { return strip->IsShownOnScreen() && strip->GetTabs().size() == 2; }));
    const int index = strip->IndexOfPalette(b_);
    ASSERT_GE(index, 0);
    // Keeps the pointer position at which the strip confirmed the hover; the drag starts from
    // exactly there.
    wxPoint at;
    ASSERT_TRUE(PointAt(
        strip,
        [&] {
            const wxRect tab = strip->GetTabs()[static_cast<std::size_t>(index)]->GetRect();
            return wxPoint(tab.x + tab.width / 2, tab.y + tab.height / 2);
        },
        [&] {
            at = wxGetMousePosition();
            return strip->GetHover() == index;
        }));
    // Enabled: a new group below, one beside, and the way out; the first is chosen.
    PopupChooser chooser(1);
    wxUIActionSimulator mouse;
    mouse.MouseDown();
    ASSERT_TRUE(WaitFor([&] { return GetActivePalette() == b_; }));
    const wxRect area = pane_->GetScreenRect();
    const wxPoint drop(area.x + area.width / 2, area.y + area.height / 2);
    // Ten moves in place of one jump, so the strip sees a continuing drag. From (100, 80) to (400,
    // 280) the first step reaches (130, 100) and the tenth lands exactly on the target, because
    // the product is formed before the division by 10.
    for (int step = 1; step <= 10; ++step)
        mouse.MouseMove(at + (drop - at) * step / 10);
    // The button may be released only once the strip is dragging; earlier it would be a plain
    // click on the tab, with no menu to choose from.
    ASSERT_TRUE(WaitFor([&] { return strip->IsDraggingTab(); }));
    mouse.MouseUp();
    ASSERT_TRUE(WaitFor([&] { return pane_->GetTabGroups().size() == 2; }));
    EXPECT_TRUE(chooser.opened);
    // The first entry is the group below, so the groups are stacked. Had the second been chosen,
    // the group count would be the same but the splitting would differ.
    EXPECT_EQ(pane_->GetSplitting(), kGroupsStacked);
    EXPECT_EQ(FindTabGroup(b_), pane_->GetTabGroups()[1]);
}

TEST_F(WorkspaceCommands, PaletteCommandCreatesShowsAndTitlesItsPalette) {
    PaneInfo search("Search");
    // PaneInfo has two interface bases, and the cast fixes which of them the command is given.
    ASSERT_TRUE(CreateActivatePaletteCommand("Search", static_cast<ITarvoAuxDocumentPaneInfo*>(&search)));
    EXPECT_FALSE(CreateActivatePaletteCommand("Search", static_cast<ITarvoAuxDocumentPaneInfo*>(&search)));
    // Neither the successful call nor the refused second one keeps a reference to the pane
    // information.
    EXPECT_EQ(search.refs, 1);
    Command* command = FindCommandByName("view.palette.Search");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetCategory(), "View.command.category");
    EXPECT_EQ(command->GetMenuText(), "");  // no window yet
    ExecuteCommandByName("view.palette.Search");
    WindowCreateInfo* info = FindWindowCreateInfoById("Search");
    ASSERT_NE(info, nullptr);
    // Registering the command made no palette; running it for the first time did. The same count
    // after the second run shows that the existing window is reused.
    EXPECT_EQ(creator_.made, 1);
    EXPECT_EQ(command->GetMenuText(), "Title of Search");
    // With no holder it floats in a tool window of its own.
    EXPECT_TRUE(WaitFor([&] { return info->GetWindow()->IsShownOnScreen(); }));
    EXPECT_NE(FindToolWindowFromHandle(info->GetWindow(), false), nullptr);
    // Shown again, it is the same window.
    ExecuteCommandByName("view.palette.Search");
    EXPECT_EQ(creator_.made, 1);
}

TEST_F(WorkspaceCommands, DocumentPaneCommandTogglesItsPaneInTheActiveDocument) {
    PaneInfo thumbnails("Thumbnails");
    ASSERT_TRUE(CreateShowDocumentPaneCommand(&thumbnails));
    // A second command for the same pane is refused, as its name is already taken.
    EXPECT_FALSE(CreateShowDocumentPaneCommand(&thumbnails));
    Command* command = FindCommandByName("view.Thumbnails");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetMenuText(), "Pane Thumbnails");
    EXPECT_EQ(command->GetShortcut(), Shortcut('B', false, true, false));
    // Without a document window it runs nothing.
    command->Execute();
    Panes panes;
    GetInternalCommandServices().activeDocumentWindow = [&]() -> DocumentPanes* { return &panes; };
    // The first run opens the pane and shows the strip as well. The second closes the pane only,
    // so the strip is still shown when its own command is tested below.
    command->Execute();
    EXPECT_TRUE(panes.stripShown);
    EXPECT_TRUE(command->IsChecked());
    command->Execute();
    EXPECT_FALSE(command->IsChecked());
    EXPECT_TRUE(panes.open.empty());
    // F4 hides and shows the strip; its menu text says what it will do.
    Command* strip = FindCommandByName("ShowHideDocPanes.command");
    // Returns the key as its own translation, so the menu texts can be compared without any
    // language resources. The function is process-wide and is reset as soon as the texts have been
    // read.
    tarvo::ui::res::SetTranslationFunction([](const wchar_t* key) -> wxString { return wxString(key); });
    EXPECT_EQ(strip->GetMenuText(), "HideDocPanes.menuItem");
    ExecuteCommandByName("ShowHideDocPanes.command");
    EXPECT_FALSE(panes.stripShown);
    EXPECT_EQ(strip->GetMenuText(), "ShowDocPanes.menuItem");
    tarvo::ui::res::SetTranslationFunction(nullptr);
    // The command gives back its references when it is deleted, which brings the count to the
    // test's own 1.
    delete command;
    EXPECT_EQ(thumbnails.refs, 1);
}

TEST_F(WorkspaceCommands, ToolbarCommandsHideAndShowEveryToolbar) {
    ToolBar* standard = CreateToolBar("Standard.toolbar", "Standard", 2);
    ToolBar* mine = CreateCustomToolbar("Mine.toolbar", "Mine");
    ASSERT_TRUE(standard && mine);
    std::vector<wxString> restored;
    // Reports a default for the standard toolbar only. The custom one gets false and must still be
    // shown again by the reset, which asks for both.
    GetInternalCommandServices().restoreToolBarDefault = [&](const wxString& name) {
        restored.push_back(name);
        return name == "Standard.toolbar";
    };
    ASSERT_TRUE(OpenTwo());
    ASSERT_TRUE(WaitFor([&] { return standard->IsShownOnScreen() && mine->IsShownOnScreen(); }));
    frame_->Raise();
    b_->SetFocus();
    // The key reaches the frame once the window manager has given it the keyboard.
    ASSERT_TRUE(WaitFor([&] { return frame_->IsActive() && wxWindow::FindFocus() == b_; }));
    wxUIActionSimulator().Char(WXK_F8);
    ASSERT_TRUE(WaitFor([&] { return !standard->IsShown() && !mine->IsShown(); }));
    ExecuteCommandByName("ResetToolbars.command");
    EXPECT_TRUE(standard->IsShown());
    EXPECT_TRUE(mine->IsShown());
    // The order in which the toolbars are asked isn't part of the test, so the names are sorted
    // before they are compared.
    std::sort(restored.begin(), restored.end());
    EXPECT_EQ(restored, (std::vector<wxString>{"Mine.toolbar", "Standard.toolbar"}));
}

TEST_F(WorkspaceCommands, SwitchToolBarButtonShowsAndHidesItsButton) {
    ToolBar* toolbar = CreateToolBar("Standard.toolbar", "Standard", 2);
    ASSERT_NE(toolbar, nullptr);
    toolbar->AddButton("CloseAllDocuments.command");
    // The second button is there to show that switching the first one leaves the others alone.
    toolbar->AddButton("ResetWindowsLayout.command");
    tarvo::ui::res::SetTranslationFunction([](const wchar_t* key) -> wxString { return wxString(key); });
    SwitchToolBarButton entry(toolbar, "CloseAllDocuments.command");
    EXPECT_EQ(entry.GetMenuText(), "CloseAllDocuments.menuItem");
    tarvo::ui::res::SetTranslationFunction(nullptr);
    EXPECT_TRUE(entry.IsChecked());
    ExecuteCommand(&entry);
    EXPECT_FALSE(toolbar->IsButtonShown("CloseAllDocuments.command"));
    EXPECT_TRUE(toolbar->IsButtonShown("ResetWindowsLayout.command"));
    EXPECT_FALSE(entry.IsChecked());
    entry.Execute();
    EXPECT_TRUE(entry.IsChecked());
    // The entry outlives its toolbar. It has to notice that, report itself as unchecked and leave
    // the destroyed toolbar untouched.
    DestroyToolBar(toolbar);
    EXPECT_FALSE(entry.IsChecked());
    // Nothing is expected of this call except that it returns, since there is no button left to
    // switch.
    entry.Execute();
}

TEST_F(WorkspaceCommands, MissingPartsLeaveTheirCommandsDisabledAndTilingIsNotOffered) {
    ASSERT_TRUE(OpenTwo());
    for (const char* name :
         {"Customize.command", "Windows.command", "ResetWindowsLayout.command", "SwitchToNextWindow.command",
          "TileHorizontally.command", "TileVertically.command", "NoRecentFiles.command",
          "close.on.exit.internal.command"})
        EXPECT_FALSE(Enabled(name)) << name;
    int windowsDialogs = 0;
    // Setting the service is enough to enable the command: availability is worked out when asked,
    // not fixed at registration.
    GetInternalCommandServices().showWindowsDialog = [&] { ++windowsDialogs; };
    EXPECT_TRUE(Enabled("Windows.command"));
    ExecuteCommandByName("Windows.command");
    EXPECT_EQ(windowsDialogs, 1);
    // The tiling commands exist but do nothing even when run by name, so the one group and its two
    // documents stay as they were.
    ExecuteCommandByName("TileHorizontally.command");
    ExecuteCommandByName("TileVertically.command");
    EXPECT_EQ(pane_->GetTabGroups().size(), 1u);
    EXPECT_EQ(Documents().size(), 2u);
}

TEST_F(WorkspaceCommands, ResetLayoutAsksFirst) {
    int resets = 0;
    GetInternalCommandServices().resetWindowLayout = [&] { ++resets; };
    // Static, so the hook can use these two without capturing anything. For the same reason
    // `answer` is set before each run.
    static int answer;
    static wxString asked;
    platform::Tests_SetMessageBoxHook([](const wxString& text, const wxString&, long style) {
        asked = text;
        // Both flags must be present; other style bits are allowed.
        EXPECT_EQ(style & (wxYES_NO | wxICON_QUESTION), wxYES_NO | wxICON_QUESTION);
        return answer;
    });
    answer = wxNO;
    ExecuteCommandByName("ResetWindowsLayout.command");
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(asked, "Are you sure you want to restore the default window layout for the environment?");
    answer = wxYES;
    ExecuteCommandByName("ResetWindowsLayout.command");
    EXPECT_EQ(resets, 1);
}

TEST_F(WorkspaceCommands, CaptionMenuMakesTheToolWindowsPaletteADocument) {
    ASSERT_TRUE(OpenTwo());
    // "Search" isn't registered as a document id, unlike "PdfDocument", so its palette starts
    // outside the documents pane and is given a tool window by hand.
    WindowCreateInfo* info = CreateWindowById(frame_, "Search", "");
    ASSERT_NE(info, nullptr);
    auto* palette = static_cast<Palette*>(info->GetWindow());
    // Not deleted by the test: TearDown destroys the tool windows that are left.
    auto* tool = new ToolWindow(palette, wxPoint(300, 300), wxSize(240, 180));
    ASSERT_TRUE(WaitFor([&] { return tool->IsShownOnScreen() && palette->IsShownOnScreen(); }));
    // The window commands act on the active palette, so it has to be set before their state is
    // read.
    SetActivePalette(palette);
    EXPECT_TRUE(Checked("Floating.command"));
    EXPECT_TRUE(Enabled("TabbedDocument.command"));
    ToolWindowCaption* caption = tool->GetCaption();
    // The caption is only tested for holding the pointer. The point is 20 pixels from its left
    // edge, at half its height.
    ASSERT_TRUE(PointAt(
        caption, [&] { return wxPoint(20, caption->GetSize().y / 2); },
        [&] { return caption->GetScreenRect().Contains(wxGetMousePosition()); }));
    // The second entry: tabbed document.
    PopupChooser chooser(2);
    wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return palette->IsTabbedDocument(); }));
    EXPECT_TRUE(chooser.opened);
    EXPECT_EQ(Documents().size(), 3u);
    EXPECT_EQ(GetActivePalette(), palette);
    EXPECT_TRUE(Checked("TabbedDocument.command"));
    EXPECT_FALSE(Checked("Floating.command"));
    // And back into a tool window of its own.
    ExecuteCommandByName("Floating.command");
    // Leaving the documents and appearing on screen are separate steps, so both are waited for
    // before the counts are compared.
    EXPECT_TRUE(WaitFor([&] { return palette->IsAloneInToolWindow() && palette->IsShownOnScreen(); }));
    EXPECT_FALSE(palette->IsTabbedDocument());
    EXPECT_EQ(Documents().size(), 2u);
    EXPECT_TRUE(Checked("Floating.command"));
}

TEST_F(WorkspaceCommands, WindowPositionButtonFloatsTheDockedPalette) {
    WindowCreateInfo* info = CreateWindowById(frame_, "Search", "");
    ASSERT_NE(info, nullptr);
    auto* palette = static_cast<Palette*>(info->GetWindow());
    auto* tool = new ToolWindow(palette, wxPoint(300, 300), wxSize(240, 180));
    ASSERT_TRUE(WaitFor([&] { return frame_->IsShownOnScreen() && tool->IsShownOnScreen(); }));
    // Docked at the workspace's left edge, the group shows its title bar.
    MainClientWindow* client = frame_->GetClientWindow();
    // The preview comes first because Dock takes no side: the tool window goes where the preview
    // was last shown, here the left edge.
    client->ShowDockPreview(tool, kDockLeft);
    client->Dock(tool);
    // Looked up after docking, as the palette's holder may be another one than in the tool window.
    auto* group = dynamic_cast<DockedPalettesHolder*>(GetPalettesHolderOf(palette));
    ASSERT_NE(group, nullptr);
    ThinTitleBar* title = group->GetTitleBar();
    ASSERT_TRUE(WaitFor([&] { return title->IsShownOnScreen() && palette->IsShownOnScreen(); }));
    // Confirms the starting point; otherwise the wait for a palette alone in its tool window could
    // succeed before the menu was used.
    EXPECT_FALSE(palette->IsAloneInToolWindow());
    ASSERT_TRUE(PointAt(
        title,
        [&] {
            // Button positions are inside the title bar's button area.
            const wxRect button = title->GetOptionsButton()->GetRect();
            return title->GetBounds().GetPosition() +
                   wxPoint(button.x + button.width / 2, button.y + button.height / 2);
        },
        [&] { return title->GetHot() == title->GetOptionsButton(); }));
    // The first entry: floating.
    PopupChooser chooser(1);
    wxUIActionSimulator().MouseClick();
    ASSERT_TRUE(WaitFor([&] { return palette->IsAloneInToolWindow(); }));
    EXPECT_TRUE(chooser.opened);
    EXPECT_TRUE(WaitFor([&] { return palette->IsShownOnScreen(); }));
}

TEST_F(WorkspaceCommands, WindowPositionMenuActsOnTheGroupsShownPalette) {
    WindowCreateInfo* info = CreateWindowById(frame_, "Search", "");
    ASSERT_NE(info, nullptr);
    auto* palette = static_cast<Palette*>(info->GetWindow());
    new ToolWindow(palette, wxPoint(300, 300), wxSize(240, 180));
    auto* holder = dynamic_cast<DockedPalettesHolder*>(GetPalettesHolderOf(palette));
    ASSERT_NE(holder, nullptr);
    // The entries read like the global commands.
    tarvo::ui::res::SetTranslationFunction([](const wchar_t* key) -> wxString { return wxString(key); });
    // Builds the menu without popping it up; the test owns it and frees it. The labels are fixed
    // during this call, so the translation function can be reset right after it.
    std::unique_ptr<wxMenu> menu(CreateDockedPaletteTabMenu(holder));
    tarvo::ui::res::SetTranslationFunction(nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), 2u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Floating.menuItem");
    EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabelText(), "TabbedDocument.menuItem");
    // The choice is sent straight to the menu under the item's own id, with no pointer or keyboard
    // involved. Position 1 is the tabbed document entry, so the palette becomes the only document.
    wxCommandEvent choice(wxEVT_MENU, menu->FindItemByPosition(1)->GetId());
    menu->ProcessEvent(choice);
    EXPECT_TRUE(palette->IsTabbedDocument());
    EXPECT_EQ(Documents(), std::vector<Palette*>{palette});
}

}  // namespace
