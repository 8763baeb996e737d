#pragma once
// The running program for the option dialogs' window tests: the real engine, application object
// and main frame, message boxes answered by the test, and the Options dialog opened by a key.
#include "app/client/client_app.h"
#include "app/frame/pdf_main_frame.h"
#include "app/settings/app_settings.h"
#include "app/startup/application.h"
#include "app/startup/restart_prompt.h"
#include "options/dialogs/restart_dlg.h"
#include "options/dialogs/dialog_support.h"
#include "options/dialogs/tree_panes_dialog.h"
#include "options/dialogs/panels/xrc_panel.h"
#include "platform/desktop/message_box.h"
#include "ui/commands/core/command.h"

#include "brenwick/session_info.h"

#include "tests/app/window/application_fixture.h"
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace penvale::test {

// A page of the test: a number field that must hold digits, and the two compliance answers.
class NumberPage : public tarvo::ui::dialogs::CXRCPanel, public tarvo::ui::dialogs::CCommonPanelBase {
public:
    explicit NumberPage(wxWindow* parent) {
        Create(parent, wxID_ANY);
        field = new wxTextCtrl(this, wxID_ANY, "12", wxPoint(10, 10), wxSize(120, -1));
        SetMinSize(wxSize(200, 80));
    }
    void FillControls() override {}
    bool CheckInput(wxWindow*& control, wxString& message) override {
        if (field->GetValue().IsNumber())
            return true;
        control = field;
        message = "Enter a number.";
        return false;
    }
    wxString GetMessageCaption() override { return "Penvale"; }

    wxTextCtrl* field;
    bool encrypts = false, pdfA = false;
    int applied = 0, conflictFocused = 0;

protected:
    wxWindow* GetWindowHook() override { return this; }
    bool ValidateHook() override { return Validate(); }
    void ResetHook() override {}
    void ComplianceHook(PaneComplianceState* state) override {
        if (encrypts)
            state->encrypts = 1;
        if (pdfA)
            state->requiresPdfA = 1;
    }
    void FocusConflictHook() override {
        ++conflictFocused;
        field->SetFocus();
    }
    bool ApplyHook() override {
        ++applied;
        return true;
    }
    HRESULT init() override { return S_OK; }
};

// Registers itself in the Options dialog's set, makes NumberPages and remembers the last one.
class NumberPageCreator : public ITarvoOptionsPaneCreator {
public:
    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!TarvoIidEquals(id, ITarvoUnknown::iid) && !TarvoIidEquals(id, ITarvoOptionsPaneCreator::iid))
            return E_NOINTERFACE;
        *out = static_cast<ITarvoOptionsPaneCreator*>(this);
        return S_OK;
    }
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    HRESULT createPane(wxWindow* parent, ITarvoOptionsPane** out) override {
        page = new NumberPage(parent);
        page->encrypts = encrypts;
        page->pdfA = pdfA;
        page->addRef();
        *out = page;
        return S_OK;
    }
    NumberPage* page = nullptr;
    bool encrypts = false, pdfA = false;
};

class OptionsDialogTest : public ApplicationFixture {
protected:
    void SetUp() override {
        ApplicationFixture::SetUp();
        if (HasFatalFailure())
            return;
        Tests_SetRestartPromptHook([this](wxRestartDlg& prompt) {
            ++restartPrompts_;
            restartTitle_ = prompt.GetTitle();
            if (auto* now = prompt.FindWindow(wxID_OK))
                restartNowLabel_ = now->GetLabel();
            return restartAnswer_;
        });
        platform::Tests_SetMessageBoxHook([this](const wxString& text, const wxString& caption, long) {
            messages_.push_back(caption + ": " + text);
            return wxOK;
        });
        StartProgram();
    }
    // Starts the application object (again, after a close: as the program's next start).
    void StartProgram() {
        if (app_->IsInitialized()) {
            EndApplication();
            Tests_ResetApplicationState();
            MakeApplication();
        }
        ASSERT_TRUE(app_->OnInit());
        ASSERT_TRUE(WaitFor([] { return PdfMainFrame::Instance() && PdfMainFrame::Instance()->IsShown(); }));
    }
    void TearDown() override {
        ApplicationFixture::TearDown();
        Tests_SetRestartPromptHook(nullptr);
        platform::Tests_SetMessageBoxHook(nullptr);
    }

    void Register(const wchar_t* path, ITarvoOptionsPaneCreator* creator) {
        ASSERT_EQ(tarvo::objects::GetClientAppObject()->registerOptionsPane(path, creator), S_OK);
    }

    // Gives Options a key of the user's (it has none by default), presses it and runs `script`
    // inside the dialog's modal loop once the dialog shows. Answers when the dialog has closed.
    void OpenOptionsByKeyAndRun(const std::function<void(tarvo::ui::dialogs::TreePanesDialog&)>& script) {
        auto* options = tarvo::ui::commands::FindCommandByName("Options.command");
        ASSERT_NE(options, nullptr);
        options->SetCustomShortcut(tarvo::ui::commands::Shortcut(0x78 /* F9 */, false, false, false));
        PdfMainFrame* frame = PdfMainFrame::Instance();
        frame->Raise();
        ASSERT_TRUE(WaitFor([&] { return frame->IsActive() && wxWindow::FindFocus(); }));

        bool ran = false;
        wxTimer poll;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            tarvo::ui::dialogs::TreePanesDialog* dialog =
                tarvo::ui::dialogs::TreePanesDialog::GetOpenDialog();
            if (ran || !dialog || !dialog->IsShown())
                return;
            ran = true;
            poll.Stop();
            // Under a window manager the dialog is placed and framed some time after it shows:
            // a click before then lands where it is not.
            ASSERT_TRUE(WaitForPlacement(dialog));
            script(*dialog);
        });
        poll.Start(20);
        penvale::test::AllowModalDialogs allow;
        wxUIActionSimulator keyboard;
        ASSERT_TRUE(keyboard.Char(WXK_F9));
        EXPECT_TRUE(WaitFor([&] { return ran && !tarvo::ui::dialogs::TreePanesDialog::GetOpenDialog(); }));
    }

    // A real click in the middle of the control, once the pointer is over it where the window
    // manager has put the dialog.
    static void Click(wxWindow* window) {
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(penvale::test::Click(window)) << window->GetName().utf8_string();
    }

    // Selects the page that holds a control.
    static void ShowPageOf(tarvo::ui::dialogs::TreePanesDialog& dialog, wxWindow* control) {
        for (std::size_t i = 0; i < dialog.GetPageCount(); ++i)
            for (wxWindow* w = control; w; w = w->GetParent())
                if (w == dialog.GetPage(i)->getWindow())
                    dialog.SelectPage(i);
    }

    static std::vector<wxString> TopLabels(wxTreeCtrl* tree) {
        std::vector<wxString> labels;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(tree->GetRootItem(), cookie); c.IsOk();
             c = tree->GetNextChild(tree->GetRootItem(), cookie))
            labels.push_back(tree->GetItemText(c));
        return labels;
    }

    static wxString ReadIni(const wchar_t* section, const wchar_t* key) {
        wxString value;
        ReadSetting(section, key, value);
        return value;
    }

    // Registered pages must outlive the orderly close, which drops the registry's references.
    NumberPageCreator numbers_, compliance_, security_;
    std::vector<wxString> messages_;
    int restartPrompts_ = 0;
    int restartAnswer_ = wxID_CANCEL;
    wxString restartTitle_, restartNowLabel_;
};

}  // namespace penvale::test
