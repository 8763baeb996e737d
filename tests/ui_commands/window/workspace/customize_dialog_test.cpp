// The customise dialog in a main window, opened through "Customize.command": a shortcut typed
// into it runs its command through the window's accelerators at once, and toolbars are made,
// renamed and deleted through the new-toolbar dialog.
#include "tests/support/temp_scope.h"
#include "platform/desktop/message_box.h"
#include "tests/support/toolkit_warnings.h"
#include "tests/support/window_test.h"
#include "ui/commands/core/accelerator_table.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/command_services.h"
#include "ui/commands/dialogs/customize_dialog.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/commands/dialogs/new_toolbar_dialog.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/framework/controls/check_list.h"
#include "ui/framework/frame/main_frame.h"
#include "ui/framework/xrc/xrc_loader.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include <functional>
#include <memory>
#include <vector>

using namespace tarvo::ui;
using namespace tarvo::ui::commands;
using penvale::test::PumpEvents;
using penvale::test::WaitFor;
using tarvo::ui::dialogs::CustomizeDlg;
using tarvo::ui::dialogs::NewToolBarDlg;

namespace {

// Opens the customise dialog through its command and drives it with simulated keys, from timers
// that fire inside the dialog's own event loop. Frame passes command ids on to the dispatcher,
// which lets a typed accelerator reach a command. The fixture's Customize method arms a script,
// runs the command and returns after the script has closed the dialog; a script may arm another
// one for the new-toolbar dialog before pressing the button that opens it. Message boxes are
// replaced by a hook that records their text and gives a preset answer, so none of them blocks a
// script.
class Frame : public layout::MainFrame {
public:
    Frame() : MainFrame("main", wxPoint(40, 60), wxSize(700, 500)) {}

protected:
    void ExecuteCommandId(int id) override { DispatchCommandId(id); }
};

// A command that is enabled at all times and counts its runs. The shortcut test keeps these on its
// stack, so they are gone before TearDown destroys the remaining commands.
class Probe : public Command {
public:
    Probe(const wxString& name, const Shortcut& shortcut) : Command(name, kToolsCategory) {
        // Sets the default and not a custom shortcut, so ResetCustomShortcuts returns to this
        // value.
        SetDefaultShortcut(shortcut);
    }
    wxBitmapBundle GetIcon(int) override { return {}; }
    bool IsEnabled() override { return true; }
    bool IsChecked() override { return false; }
    wxString GetMenuText() override { return GetName(); }
    wxString GetHint() override { return "hint of " + GetName(); }
    void Execute() override { ++runs; }
    int runs = 0;
};

// Runs the script once, from a timer, when a shown top-level window of type T exists (also inside
// a modal loop another script started).
template <typename T>
class ScriptOn {
public:
    // Polls every 20 ms until a matching window is shown. Arm it before the step that opens the
    // dialog, since a modal dialog blocks that step, and keep it in scope until the script is
    // done: the timer dies with the object.
    explicit ScriptOn(std::function<void(T&)> script) : script_(std::move(script)) {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (ran_)
                return;
            for (wxWindow* w : wxTopLevelWindows) {
                if (auto* dialog = dynamic_cast<T*>(w); dialog && dialog->IsShown()) {
                    // Marked and stopped before the script is called: the script runs event loops
                    // of its own, in which another tick would start it a second time.
                    ran_ = true;
                    timer_.Stop();
                    script_(*dialog);
                    // Leaves at once, because the script may have closed windows and changed the
                    // list being walked.
                    return;
                }
            }
        });
        timer_.Start(20);
    }
    // True from the moment the script starts, not when it has finished; a caller that needs the
    // end must also wait for an effect, such as the dialog closing.
    bool Ran() const { return ran_; }

private:
    std::function<void(T&)> script_;
    wxTimer timer_;
    bool ran_ = false;
};

// Presses the button with the space bar, as a keyboard user does (the window manager may still be
// moving a dialog that has just opened, so a pointer click could miss).
void Press(wxWindow* window) {
    // A failed ASSERT returns from this helper alone. A disabled button counts as a failure, so a
    // press also checks that the button is enabled.
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsEnabled());
    window->SetFocus();
    // Simulated keys go to the focused window, so the focus must have arrived before the space is
    // sent. What the button does is left for the caller to await.
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == window; }));
    wxUIActionSimulator keys;
    keys.Char(WXK_SPACE);
}

void TypeInto(wxTextCtrl* field, const wxString& text) {
    ASSERT_NE(field, nullptr);
    field->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == field; }));
    // Selecting the old text first makes the typed text replace it.
    field->SelectAll();
    wxUIActionSimulator keys;
    keys.Text(text.utf8_str());
    // The keys are handled one by one in the event loop; going on earlier could leave the dialog
    // with half a text.
    ASSERT_TRUE(WaitFor([&] { return field->GetValue() == text; }));
}

// Selects the row whose client data is `data` (or whose text is `text`) as a click would.
void SelectRow(wxListBox* list, const std::function<bool(unsigned)>& match) {
    ASSERT_NE(list, nullptr);
    for (unsigned n = 0; n < list->GetCount(); ++n) {
        if (match(n)) {
            // SetSelection sends no event, so the one a click would cause is built and processed
            // by hand; without it the dialog would not learn of the choice. The first matching row
            // wins.
            list->SetSelection(static_cast<int>(n));
            wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
            event.SetEventObject(list);
            event.SetInt(static_cast<int>(n));
            list->ProcessWindowEvent(event);
            return;
        }
    }
    FAIL() << "no such row";
}

template <typename T>
bool AnyShown() {
    // Hidden windows do not count: a closed dialog may stay in the list until its deferred
    // deletion.
    for (wxWindow* w : wxTopLevelWindows)
        if (dynamic_cast<T*>(w) && w->IsShown())
            return true;
    return false;
}

template <typename T>
T* Find(wxWindow& dialog, const char* name) {
    // Null if there is no window of that name or if it is of another type; Press, TypeInto and
    // SelectRow report that as a failure.
    return dynamic_cast<T*>(dialog.FindWindow(XRCID(name)));
}

// The hook is a plain function, so what it records and what it answers live in globals, which
// SetUp resets for each test.
std::vector<wxString> g_messages;
int g_answer = wxYES;
int RecordMessage(const wxString& text, const wxString&, long) {
    g_messages.push_back(text);
    return g_answer;
}

class CustomizeDialog : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        DestroyAllCommands();
        // The resource loader outlives a test, so it is set up just once.
        if (!res::GetModuleResourcesLoader())
            res::InitResourceLoader();
        frame_ = new Frame;
        wxTheApp->SetTopWindow(frame_);
        frame_->ApplyPlacementAndShow();
        g_messages.clear();
        g_answer = wxYES;
        platform::Tests_SetMessageBoxHook(&RecordMessage);
        dialogs::InstallCustomizeDialog();
        RegisterInternalCommands();
        // Built last, when the internal commands are registered; a test that adds commands with
        // shortcuts builds it again.
        BuildAcceleratorTable(frame_);
    }
    void TearDown() override {
        // Drops callbacks that a test installed: the one in the reset test refers to a local
        // variable that no longer exists by now.
        GetInternalCommandServices() = InternalCommandServices();
        platform::Tests_SetMessageBoxHook(nullptr);
        for (const wxString& name : layout::GetToolBarNames())
            layout::DestroyToolBar(layout::FindToolBar(name));
        for (wxWindow* w : wxTopLevelWindows)
            w->Destroy();
        // Destroying a top-level window defers its deletion, so events run before the commands are
        // destroyed.
        PumpEvents();
        DestroyAllCommands();
    }

    // Runs the Customize command with the script driving the dialog; the script closes it.
    void Customize(std::function<void(CustomizeDlg&)> script) {
        penvale::test::AllowModalDialogs allow;
        // Its lists, laid out before the dialog had its size, made GTK complain when shown.
        penvale::test::FailOnToolkitWarnings toolkit;
        // Armed before the command runs, because the call below comes back after the dialog has
        // closed and the script is what closes it.
        ScriptOn<CustomizeDlg> driver(std::move(script));
        ASSERT_TRUE(FindCommandByName("Customize.command")->IsEnabled());
        ExecuteCommandByName("Customize.command");
        EXPECT_TRUE(driver.Ran());
        EXPECT_EQ(CustomizeDlg::GetOpen(), nullptr);
    }

    Frame* frame_ = nullptr;
};

TEST_F(CustomizeDialog, ATypedShortcutRunsItsCommandAtOnceAndIsSaved) {
    Probe probe("Probe.command", Shortcut());
    Probe holder("Holder.command", Shortcut('J', false, true, false));
    // The table from SetUp was built before these two commands existed.
    BuildAcceleratorTable(frame_);

    Customize([&](CustomizeDlg& d) {
        Find<wxNotebook>(d, "customize_notebook")->SetSelection(1);
        auto* categories = Find<wxListBox>(d, "commandCategoriesList");
        SelectRow(categories, [&](unsigned n) {
            auto* key = dynamic_cast<wxStringClientData*>(categories->GetClientObject(n));
            return key && key->GetData() == kToolsCategory;
        });
        auto* list = Find<wxListBox>(d, "commandList");
        // Rows carry the command's pointer as client data, so the match does not depend on the
        // text shown.
        SelectRow(list, [&](unsigned n) { return list->GetClientData(n) == &probe; });
        EXPECT_EQ(Find<wxTextCtrl>(d, "currentShortcutText")->GetValue(), "");
        auto* assign = Find<wxButton>(d, "assignKeySequenceButton");
        EXPECT_FALSE(assign->IsEnabled());

        auto* field = Find<wxTextCtrl>(d, "newShortcutText");
        field->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == field; }));
        wxUIActionSimulator keys;
        // A letter alone is no shortcut.
        keys.Char('j');
        // Gives the field time to take a wrong letter before it is checked for being empty.
        PumpEvents();
        EXPECT_EQ(field->GetValue(), "");
        keys.Char('j', wxMOD_CONTROL);
        ASSERT_TRUE(WaitFor([&] { return assign->IsEnabled(); }));
        EXPECT_EQ(field->GetValue(), "Ctrl+J");
        // Names the command that has the key now, by category and hint, as a warning before it is
        // taken away.
        EXPECT_EQ(Find<wxStaticText>(d, "shortcutAssignedToText")->GetLabel(),
                  kToolsCategory + ": hint of Holder.command");
        Press(assign);
        // The assignment takes effect on Assign, while the dialog is still open; OK is pressed
        // later and just closes it.
        ASSERT_TRUE(WaitFor([&] { return probe.GetShortcut() == Shortcut('J', false, true, false); }));
        EXPECT_EQ(Find<wxTextCtrl>(d, "currentShortcutText")->GetValue(), "Ctrl+J");
        EXPECT_TRUE(Find<wxButton>(d, "removeKeySequenceButton")->IsEnabled());
        EXPECT_TRUE(Find<wxButton>(d, "resetKeySequencesButton")->IsEnabled());
        Press(d.FindWindow(wxID_OK));
    });
    // The previous holder gave the key up.
    EXPECT_TRUE(holder.GetShortcut().IsEmpty());

    // The accelerators belong to this frame, so the focus has to be back inside it before the key
    // is sent.
    frame_->Raise();
    frame_->SetFocus();
    ASSERT_TRUE(WaitFor(
        [&] { return wxWindow::FindFocus() && wxGetTopLevelParent(wxWindow::FindFocus()) == frame_; }));
    wxUIActionSimulator keys;
    keys.Char('j', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([&] { return probe.runs == 1; }));
    EXPECT_EQ(holder.runs, 0);

    // What workspace.xml keeps brings the shortcut back after a restart.
    std::unique_ptr<wxXmlNode> saved(SaveShortcuts());
    // Back to the defaults, where Probe has no shortcut. Loading then has to restore both halves
    // of the change: Probe gains Ctrl+J and Holder is left without it.
    ResetCustomShortcuts();
    ASSERT_TRUE(probe.GetShortcut().IsEmpty());
    LoadShortcuts(saved.get());
    EXPECT_EQ(probe.GetShortcut(), Shortcut('J', false, true, false));
    EXPECT_TRUE(holder.GetShortcut().IsEmpty());
}

TEST_F(CustomizeDialog, AToolbarIsMadeRenamedAndDeletedAndATakenNameIsRefused) {
    // Counts the matches instead of looking for one, so a duplicate row would be noticed as well.
    auto rowsOf = [](CustomizeDlg& d, const wxString& text) {
        auto* list = Find<widgets::CheckList>(d, "windows_listctrl");
        int rows = 0;
        for (unsigned n = 0; n < list->GetCount(); ++n)
            rows += list->GetString(n) == text;
        return rows;
    };
    Customize([&](CustomizeDlg& d) {
        auto* list = Find<widgets::CheckList>(d, "windows_listctrl");
        ASSERT_NE(list, nullptr);

        {
            ScriptOn<NewToolBarDlg> fill([&](NewToolBarDlg& n) {
                // Both fields empty: only the name is asked for.
                Press(n.FindWindow(XRCID("ok_button")));
                // The refusal leaves the dialog open, which is why the script can go on to fill in
                // the fields.
                ASSERT_TRUE(WaitFor([&] { return g_messages.size() == 1; }));
                EXPECT_EQ(g_messages.back(), "toolbar.name.cannot.be.empty.err.msg");
                TypeInto(Find<wxTextCtrl>(n, "name_text"), "Mine");
                TypeInto(Find<wxTextCtrl>(n, "title_text"), "My tools");
                Press(n.FindWindow(XRCID("ok_button")));
            });
            Press(Find<wxButton>(d, "new_toolbar_button"));
            // The row shows the title, while lookups go by the name, Mine. The wait also keeps the
            // script object alive until the toolbar has been made.
            ASSERT_TRUE(WaitFor([&] { return rowsOf(d, "My tools") == 1; }));
        }
        layout::ToolBar* mine = layout::FindToolBar("Mine");
        ASSERT_NE(mine, nullptr);
        EXPECT_TRUE(mine->IsCustom());
        EXPECT_TRUE(mine->IsShown());

        {
            // The same name again: refused, and the user cancels.
            ScriptOn<NewToolBarDlg> again([&](NewToolBarDlg& n) {
                TypeInto(Find<wxTextCtrl>(n, "name_text"), "Mine");
                TypeInto(Find<wxTextCtrl>(n, "title_text"), "Other");
                Press(n.FindWindow(XRCID("ok_button")));
                ASSERT_TRUE(WaitFor([&] { return g_messages.size() == 2; }));
                EXPECT_EQ(g_messages.back(), "toolbar.name.already.exists.err.msg");
                EXPECT_TRUE(n.IsShown());
                Press(n.FindWindow(wxID_CANCEL));
            });
            Press(Find<wxButton>(d, "new_toolbar_button"));
            // Having started is not enough: the block ends here and takes the script object with
            // it, so the dialog must be closed too.
            ASSERT_TRUE(WaitFor([&] { return again.Ran() && !AnyShown<NewToolBarDlg>(); }));
        }
        // The refused attempt must neither add a row nor put its title, Other, on the existing
        // toolbar.
        EXPECT_EQ(rowsOf(d, "My tools"), 1);
        EXPECT_EQ(mine->GetTitle(), "My tools");

        SelectRow(list, [&](unsigned n) { return list->GetItemData(n) == mine; });
        EXPECT_TRUE(Find<wxButton>(d, "delete_toolbar_button")->IsEnabled());
        // The toolbar was made by the user and offers no default to go back to, so it can be
        // deleted but not reset.
        EXPECT_FALSE(Find<wxButton>(d, "reset_toolbar_button")->IsEnabled());
        {
            // Renaming uses the same dialog with the name locked: the title changes and the name
            // stays the key.
            ScriptOn<NewToolBarDlg> rename([&](NewToolBarDlg& n) {
                EXPECT_FALSE(Find<wxTextCtrl>(n, "name_text")->IsEnabled());
                EXPECT_EQ(Find<wxTextCtrl>(n, "name_text")->GetValue(), "Mine");
                TypeInto(Find<wxTextCtrl>(n, "title_text"), "Renamed");
                Press(n.FindWindow(XRCID("ok_button")));
            });
            Press(Find<wxButton>(d, "rename_toolbar_button"));
            ASSERT_TRUE(WaitFor([&] { return rowsOf(d, "Renamed") == 1; }));
        }
        EXPECT_EQ(mine->GetTitle(), "Renamed");
        EXPECT_EQ(mine->GetToolbarName(), "Mine");

        // Hiding the toolbar elsewhere clears its check.
        mine->Show(false);
        // Read without a wait, so the list has to follow the toolbar within the Show call.
        EXPECT_FALSE(list->IsChecked(static_cast<unsigned>(list->GetSelection())));

        // The hook answers the confirmation with wxYES. The pointer to the toolbar must not be
        // used after this press.
        Press(Find<wxButton>(d, "delete_toolbar_button"));
        ASSERT_TRUE(WaitFor([&] { return layout::FindToolBar("Mine") == nullptr; }));
        EXPECT_EQ(g_messages.back(), "Are you sure you want to delete the \"Renamed\" toolbar?");
        EXPECT_EQ(rowsOf(d, "Renamed"), 0);
        Press(d.FindWindow(wxID_OK));
    });
}

TEST_F(CustomizeDialog, ABuiltInToolbarIsHiddenByItsCheckAndResetToItsDefault) {
    layout::ToolBar* standard = layout::CreateToolBar("Standard.toolbar", "", 2);
    ASSERT_NE(standard, nullptr);
    standard->Show();
    std::vector<wxString> restored;
    // Stands in for the real reset and just records the name, so the test checks the request and
    // not a restored layout.
    GetInternalCommandServices().restoreToolBarDefault = [&](const wxString& name) {
        restored.push_back(name);
        return true;
    };
    Customize([&](CustomizeDlg& d) {
        auto* list = Find<widgets::CheckList>(d, "windows_listctrl");
        // A single row means that row 0 is this toolbar, which the steps below rely on.
        ASSERT_EQ(list->GetCount(), 1u);
        EXPECT_TRUE(list->IsChecked(0));
        SelectRow(list, [](unsigned n) { return n == 0; });
        EXPECT_FALSE(Find<wxButton>(d, "delete_toolbar_button")->IsEnabled());

        // The space bar toggles the selected row's check, which hides the toolbar.
        list->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == list; }));
        wxUIActionSimulator keys;
        keys.Char(WXK_SPACE);
        ASSERT_TRUE(WaitFor([&] { return !standard->IsShown(); }));
        EXPECT_FALSE(list->IsChecked(0));

        // Press requires an enabled button, so this also shows that a built-in toolbar can be
        // reset even while hidden.
        Press(Find<wxButton>(d, "reset_toolbar_button"));
        ASSERT_TRUE(WaitFor([&] { return !restored.empty(); }));
        EXPECT_EQ(restored, std::vector<wxString>{"Standard.toolbar"});
        Press(d.FindWindow(wxID_OK));
    });
}

}  // namespace
