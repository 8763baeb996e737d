// The Options dialog inside the running program: opened by its command through a key, it shows
// the program's and the engine's pages; OK stores, Cancel does not; a page with an invalid entry
// keeps the dialog on that page with its message; PDF/A together with encryption is refused.
#include "tests/options_dialogs/window/options_program_fixture.h"

#include <gtest/gtest.h>

using penvale::test::NumberPageCreator;
using penvale::test::OptionsDialogTest;
using penvale::test::WaitFor;
using tarvo::ui::dialogs::TreePanesDialog;

namespace {

TEST_F(OptionsDialogTest, TheKeyOpensTheTreeAndOkStoresTheEnginesPageInOptionsIni) {
    ASSERT_TRUE(ReadIni(L"brenwick.view", L"OpenPagesPane").empty());
    std::vector<wxString> labels;
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        labels = TopLabels(dialog.GetTree());
        // The engine's page: its check box, ticked by a click, then OK by a click.
        auto* box = wxDynamicCast(dialog.FindWindow("OpenPagesPane"), wxCheckBox);
        ASSERT_NE(box, nullptr);
        ShowPageOf(dialog, box);
        ASSERT_TRUE(WaitFor([&] { return box->IsShownOnScreen(); }));
        Click(box);
        ASSERT_TRUE(WaitFor([&] { return box->GetValue(); }));
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(labels,
              (std::vector<wxString>{
                  TarvoGetTranslation(L"General"), TarvoGetTranslation(L"DocumentView.Options.Page"),
                  TarvoGetTranslation(L"Create PDF"), TarvoGetTranslation(L"Warnings.Title.Panel.Text")}));
    EXPECT_EQ(ReadIni(L"brenwick.view", L"OpenPagesPane"), "1");
    EXPECT_TRUE(messages_.empty());
}

TEST_F(OptionsDialogTest, CancelStoresNothing) {
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        auto* box = wxDynamicCast(dialog.FindWindow("OpenPagesPane"), wxCheckBox);
        ASSERT_NE(box, nullptr);
        box->SetValue(true);
        Click(dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_TRUE(ReadIni(L"brenwick.view", L"OpenPagesPane").empty());
}

TEST_F(OptionsDialogTest, AnInvalidEntryKeepsTheDialogOnItsPageWithItsMessage) {
    NumberPageCreator& creator = numbers_;
    Register(L"Test/Numbers", &creator);
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        ASSERT_NE(creator.page, nullptr);
        creator.page->field->SetValue("abc");
        // The dialog opens on the first page; OK must bring the offending page forward.
        ASSERT_NE(dialog.GetShownPage(), static_cast<ITarvoOptionsPane*>(creator.page));
        Click(dialog.FindWindow(wxID_OK));
        ASSERT_TRUE(WaitFor([&] { return messages_.size() == 1; }));
        EXPECT_EQ(messages_[0], "Penvale: Enter a number.");
        EXPECT_TRUE(dialog.IsShown());
        EXPECT_EQ(dialog.GetShownPage(), static_cast<ITarvoOptionsPane*>(creator.page));
        EXPECT_EQ(wxWindow::FindFocus(), creator.page->field);
        EXPECT_EQ(creator.page->field->GetStringSelection(), "abc");
        EXPECT_EQ(creator.page->applied, 0);
        // Leaving the page with the bad entry is refused as well.
        dialog.SelectPage(0);
        ASSERT_TRUE(WaitFor([&] { return messages_.size() == 2; }));
        EXPECT_EQ(dialog.GetShownPage(), static_cast<ITarvoOptionsPane*>(creator.page));
        creator.page->field->SetValue("7");
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(messages_.size(), 2u);
}

TEST_F(OptionsDialogTest, PdfAWithEncryptionIsRefusedOnTheEncryptingPage) {
    NumberPageCreator& compliance = compliance_;
    NumberPageCreator& security = security_;
    compliance.pdfA = true;
    security.encrypts = true;
    Register(L"Test/Compliance", &compliance);
    Register(L"Test/Security", &security);
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        Click(dialog.FindWindow(wxID_OK));
        ASSERT_TRUE(WaitFor([&] { return messages_.size() == 1; }));
        EXPECT_EQ(messages_[0], "Penvale: " + TarvoGetTranslation(L"PdfA_Incompatible_settings"));
        EXPECT_TRUE(dialog.IsShown());
        EXPECT_EQ(dialog.GetShownPage(), static_cast<ITarvoOptionsPane*>(security.page));
        EXPECT_EQ(security.page->conflictFocused, 1);
        EXPECT_EQ(compliance.page->applied + security.page->applied, 0);
        // Without the encryption the same OK stores both pages and closes.
        security.page->encrypts = false;
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(messages_.size(), 1u);
}

}  // namespace
