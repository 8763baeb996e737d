// The General and warnings pages inside the running program: a new language is stored on OK and
// offered as a restart, now or at the next start; a warning switched off is not shown by the
// engine any more, also after the program starts again.
#include "tests/options_dialogs/window/options_program_fixture.h"

#include "libs/ostrel/ostrel_facade.h"
#include "options/dialogs/general_options_pane.h"

#include "brenwick/model.h"
#include "brenwick/session.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>

using penvale::test::OptionsDialogTest;
using penvale::test::WaitFor;
using tarvo::ui::dialogs::TreePanesDialog;

namespace {

class GeneralAndWarningsTest : public OptionsDialogTest {
protected:
    // Picks a language in the General page's box, where each is named in its own language, as the
    // user's choice would, then OK.
    void ChooseLanguageAndConfirm(const wxString& language) {
        OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
            auto* box = wxDynamicCast(dialog.FindWindow("ID_COMBOBOX_LANG"), wxComboBox);
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->IsShownOnScreen());  // the first page
            const int item = box->FindString(language, true);
            ASSERT_NE(item, wxNOT_FOUND);
            box->SetSelection(item);
            wxCommandEvent chosen(wxEVT_COMBOBOX, box->GetId());
            chosen.SetEventObject(box);
            chosen.SetInt(item);
            box->GetEventHandler()->ProcessEvent(chosen);
            Click(dialog.FindWindow(wxID_OK));
        });
    }
    static wxString OptionsMenuText() {
        auto* options = tarvo::ui::commands::FindCommandByName("Options.command");
        return options ? options->GetMenuText() : wxString();
    }
};

TEST_F(GeneralAndWarningsTest, ConfirmingUntouchedKeepsTheLanguageAndOffersNoRestart) {
    const wxString before = ReadIni(L"exe.options.general", L"locale");  // the start-up's
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) { Click(dialog.FindWindow(wxID_OK)); });
    EXPECT_EQ(ReadIni(L"exe.options.general", L"locale"), before);
    EXPECT_FALSE(app_->IsRestartNeeded());
    EXPECT_EQ(restartPrompts_, 0);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(GeneralAndWarningsTest, RussianWithRestartNowComesBackInRussian) {
    const wxString english = OptionsMenuText();
    restartAnswer_ = wxID_OK;
    ChooseLanguageAndConfirm(wxString::FromUTF8("Русский"));
    EXPECT_EQ(restartPrompts_, 1);
    EXPECT_EQ(ReadIni(L"exe.options.general", L"locale"), "Russian");
    // The orderly close ran and left the request that makes the program start itself again.
    EXPECT_TRUE(WaitFor([] { return PdfMainFrame::Instance() == nullptr; }));
    EXPECT_TRUE(OstrelFacade::TakeRestartRequest());
    StartProgram();
    EXPECT_EQ(OptionsMenuText(), wxString::FromUTF8("&Параметры..."));
    EXPECT_NE(OptionsMenuText(), english);
    // Back to English: the prompt speaks Russian, the language in force.
    restartAnswer_ = wxID_CANCEL;
    ChooseLanguageAndConfirm("English");
    EXPECT_EQ(restartTitle_, wxString::FromUTF8("Penvale - Перезапуск"));
    EXPECT_EQ(ReadIni(L"exe.options.general", L"locale"), "English");
}

TEST_F(GeneralAndWarningsTest, RestartLaterKeepsRunningAndTheNextStartIsInRussian) {
    restartAnswer_ = wxID_CANCEL;
    ChooseLanguageAndConfirm(wxString::FromUTF8("Русский"));
    EXPECT_EQ(restartPrompts_, 1);
    // Asked in the language still in force.
    EXPECT_EQ(restartTitle_, "Penvale - Restart");
    EXPECT_EQ(restartNowLabel_, "&Restart now");
    penvale::test::PumpEvents();
    ASSERT_NE(PdfMainFrame::Instance(), nullptr);
    EXPECT_FALSE(IsApplicationClosed());
    EXPECT_EQ(OptionsMenuText(), "&Options...");
    StartProgram();
    EXPECT_EQ(OptionsMenuText(), wxString::FromUTF8("&Параметры..."));
}

TEST_F(GeneralAndWarningsTest, AWarningSwitchedOffIsNotShownAndStaysOffAfterAStart) {
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        auto* box = wxDynamicCast(dialog.FindWindow("Warning.CloseModified"), wxCheckBox);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->GetValue());
        ShowPageOf(dialog, box);
        ASSERT_TRUE(WaitFor([&] { return box->IsShownOnScreen(); }));
        Click(box);
        ASSERT_TRUE(WaitFor([&] { return !box->GetValue(); }));
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(ReadIni(L"brenwick.warnings", L"Warning.CloseModified"), "0");

    // A changed document now closes without the engine's question.
    int questions = 0;
    Tests_BrenwickSetUiHook([&](const char*, const wxString&, wxString&) {
        ++questions;
        return wxID_CANCEL;
    });
    ITarvoModelInfo* model = nullptr;
    ASSERT_EQ(Tests_BrenwickAddModel("/tmp/changed.pdf", true, &model), S_OK);
    EXPECT_TRUE(CSessionUIHelper::closeDocument(model));
    model->release();
    EXPECT_EQ(questions, 0);
    Tests_BrenwickSetUiHook(nullptr);

    StartProgram();
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        auto* box = wxDynamicCast(dialog.FindWindow("Warning.CloseModified"), wxCheckBox);
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->GetValue());
        auto* other = wxDynamicCast(dialog.FindWindow("Warning.OverwriteFile"), wxCheckBox);
        ASSERT_NE(other, nullptr);
        EXPECT_TRUE(other->GetValue());
        Click(dialog.FindWindow(wxID_CANCEL));
    });
}

TEST_F(GeneralAndWarningsTest, ResetDefaultsThenCancelChangesNothing) {
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        auto* box = wxDynamicCast(dialog.FindWindow("Warning.OverwriteFile"), wxCheckBox);
        ASSERT_NE(box, nullptr);
        box->SetValue(false);
        Click(dialog.FindWindow(wxID_APPLY));  // "Reset Defaults": every page, shown or not
        ASSERT_TRUE(WaitFor([&] { return box->GetValue(); }));
        Click(dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_TRUE(ReadIni(L"brenwick.warnings", L"Warning.OverwriteFile").empty());
}

}  // namespace
