// The language walk's half-done French (tests/data/lang/fr.po, not shipped) as its user meets it:
// the program's standard buttons that the catalogue lacks read as the toolkit's French boxes do
// beside them, the others as the catalogue has them.
#include "app/frame/pdf_main_frame.h"
#include "app/locale/locale_manager.h"
#include "platform/desktop/message_box.h"
#include "tests/app/window/application_fixture.h"
#include "tests/support/gtk_dialog_visit.h"
#include "tests/support/modal_visit.h"
#include "tests/support/scoped_language.h"
#include "tests/support/window_test.h"
#include "ui/commands/core/command.h"

#include "brenwick/model.h"
#include "brenwick/session_info.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class HalfDoneFrench : public penvale::test::ApplicationFixture {
protected:
    void SetUp() override {
        const char* bin = std::getenv("PENVALE_BIN_DIR");
        const char* french = std::getenv("PENVALE_WALK_FRENCH");
        if (!bin || !french)
            GTEST_SKIP() << "PENVALE_BIN_DIR or PENVALE_WALK_FRENCH is not set";
        if (!fs::exists("/usr/share/locale/fr/LC_MESSAGES/wxstd-3.2.mo"))
            GTEST_SKIP()
                << "the toolkit's French catalogue (package wx3.2-i18n, which scripts/setup installs) "
                   "is missing";
        // The program's English and the walk's French, where the program looks for them.
        const fs::path lang = scope_.Root() / "lang";
        fs::create_directories(lang / "en");
        fs::create_directories(lang / "fr");
        fs::copy_file(fs::path(bin) / "lang/en/pven.mo", lang / "en/pven.mo");
        fs::copy_file(french, lang / "fr/fr.mo");
        // Before the application, whose locale manager reads them.
        CTarvoLocaleManager::Tests_SetCatalogFolder(lang);
        ApplicationFixture::SetUp();
    }
    void TearDown() override {
        ApplicationFixture::TearDown();
        CTarvoLocaleManager::Tests_SetCatalogFolder({});
    }
};

// Fault pinned: the Options dialog's OK and Cancel, and the close question's Cancel, in English in a
// French the catalogue of which lacks them, beside the toolkit's "Annuler".
TEST_F(HalfDoneFrench, StandardButtonsTheCatalogueLacksReadAsTheToolkitsFrench) {
    penvale::test::ScopedLanguage language("fr_FR.UTF-8");
    ASSERT_NO_FATAL_FAILURE(StartWithDocument(scope_.Home() / "one.pdf"));
    penvale::test::AllowModalDialogs modal;

    std::string ok, cancel, defaults;
    EXPECT_TRUE(penvale::test::ModalVisit().Run(
        [] { tarvo::ui::commands::ExecuteCommandByName("Options.command"); },
        [&](wxDialog& dialog) {
            for (auto [id, label] :
                 {std::pair{wxID_OK, &ok}, {wxID_CANCEL, &cancel}, {wxID_APPLY, &defaults}})
                if (wxWindow* button = dialog.FindWindow(id))
                    *label = button->GetLabel().utf8_string();
        }))
        << "Options did not open";
    EXPECT_EQ(ok, "Ok");  // the toolkit's word: fr.po lacks "OK"
    EXPECT_EQ(cancel, "Annuler");
    EXPECT_EQ(defaults, "Valeurs par défaut");  // fr.po's own

    // The close question of a changed document, shown as the program shows it, its answer Cancel.
    ITarvoComPtr<ITarvoModelInfo> changed;
    ASSERT_EQ(
        Tests_BrenwickAddModel(wxString::FromUTF8((scope_.Home() / "two.pdf").string()), true, changed.put()),
        S_OK);
    platform::Tests_SetMessageBoxHook(nullptr);
    penvale::test::GtkDialogVisit visit;
    std::string save, dontSave, closeCancel;
    EXPECT_TRUE(visit.Run([&] { EXPECT_FALSE(app_->CloseApplication()); },
                          [&](const wxRect&, const wxString&) {
                              save = visit.ButtonLabel(-8).utf8_string();
                              dontSave = visit.ButtonLabel(-9).utf8_string();
                              closeCancel = visit.ButtonLabel(-6).utf8_string();
                          }))
        << "the close asked nothing";
    // The program's own close does not keep the document.
    platform::Tests_SetMessageBoxHook([](const wxString&, const wxString&, long) { return wxNO; });
    EXPECT_EQ(save, "_Enregistrer");
    EXPECT_EQ(dontSave, "_Ne pas enregistrer");
    EXPECT_EQ(closeCancel, "Annuler");  // the toolkit's word: fr.po leaves it empty
}

}  // namespace
