// Every text the main window shows comes from the catalogue of the user's language (or, where a
// partial one lacks it, from English or the toolkit): the menus, the toolbars' titles, the
// commands' names, the dialogs' titles and the option pages, in every built language; and no two
// titles of the menu bar, nor two items of one menu, share a mnemonic (the dialogs' mnemonics are
// looked at where every dialog is opened, dialog_fit_test.cpp).
#include "app/client/client_app.h"
#include "app/frame/pdf_main_frame.h"
#include "app/locale/locale_manager.h"
#include "options/dialogs/option_dialogs.h"
#include "tests/app/window/application_fixture.h"
#include "tests/support/built_languages.h"
#include "tests/support/mnemonics.h"
#include "tests/support/pdf_maker.h"
#include "tests/support/po_catalogue.h"
#include "tests/support/scoped_language.h"
#include "tests/support/window_test.h"
#include "ui/commands/core/command.h"
#include "ui/commands/dialogs/customize_dialog.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/commands/menus/menu_owner.h"
#include "ui/commands/dialogs/new_toolbar_dialog.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/dialogs/windows_dialog.h"

#include <gtest/gtest.h>
#include <wx/anybutton.h>
#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textentry.h>
#include <wx/translation.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

namespace {

using penvale::test::WaitFor;

using penvale::test::ScopedLanguage;

// The texts a language shows, without their mnemonic marks: its catalogue's, and where a partial one
// lacks an entry, English's, or the toolkit's word for a standard button or title.
std::set<wxString> ShownTexts(const penvale::test::TableRow& row) {
    const auto catalogue = penvale::test::ReadCatalogueSource(penvale::test::SourceName(row));
    EXPECT_FALSE(catalogue.empty()) << row.source;
    std::vector<std::string> texts;
    for (const auto& [key, text] : catalogue)
        texts.push_back(text);
    if (row.partial) {
        wxTranslations toolkit;
        toolkit.SetLanguage(row.canonical);
        toolkit.AddCatalog("wxstd-3.2", wxLANGUAGE_UNKNOWN);
        for (const auto& [key, english] : penvale::test::ReadCatalogueSource("en")) {
            texts.push_back(english);
            if (const wxString* word = toolkit.GetTranslatedString(wxString::FromUTF8(english), "wxstd-3.2"))
                texts.push_back(word->utf8_string());
        }
    }
    std::set<wxString> shown;
    for (const std::string& text : texts) {
        wxString plain = wxString::FromUTF8(text);
        plain.Replace("&", "");
        plain.Replace("\n", " ");
        shown.insert(plain);
    }
    return shown;
}

class ScreenTexts : public penvale::test::ApplicationFixture,
                    public ::testing::WithParamInterface<penvale::test::TableRow> {
protected:
    void TearDown() override {
        CTarvoLocale::Tests_SetMissListener(nullptr);
        ApplicationFixture::TearDown();
    }

    // Refreshes the menu and its submenus as opening them does, and reports items that share
    // a mnemonic.
    void WalkMenu(wxMenu* menu, const wxString& path) {
        tarvo::ui::menu::OfficeLikeMenu::UpdateMenuItems(menu);
        std::vector<wxString> labels;
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator())
                continue;
            labels.push_back(item->GetItemLabel());
            if (wxMenu* sub = item->GetSubMenu())
                WalkMenu(sub, path + " > " + item->GetItemLabelText());
        }
        for (const wxString& clash : penvale::test::MnemonicClashes(labels, path))
            sharedMnemonics_.push_back(clash);
        ++menus_;
    }

    // Notes every text the window and the windows below it show as a label or title (most of
    // them laid out from XRC resources) that is not a text of the catalogue: a raw key, or a
    // text in another language.
    void WalkLabels(wxWindow* window, const wxString& path, const std::set<wxString>& catalogue) {
        wxString text;
        if (window->IsTopLevel())
            text = window->GetLabel();
        else if (dynamic_cast<wxStaticText*>(window) || dynamic_cast<wxAnyButton*>(window) ||
                 dynamic_cast<wxStaticBox*>(window))
            text = window->GetLabel();
        text.Replace("&", "");
        text.Replace("\n", " ");  // wrapped lines
        if (!dynamic_cast<wxTextEntry*>(window) && text.find_first_of(kLetters) != wxString::npos &&
            !catalogue.count(text))
            foreignLabels_.insert(path + ": \"" + text + "\"");
        for (wxWindow* child : window->GetChildren())
            if (!child->IsTopLevel())
                WalkLabels(child, path, catalogue);
    }

    static constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

    std::set<wxString> missing_;
    std::vector<wxString> sharedMnemonics_;
    int menus_ = 0;
    std::set<wxString> foreignLabels_;
};

// Faults pinned: raw keys ("Standard.toolbar", "Exit.command", "DocProps.Title") on screen, English
// engine entries under a Russian desktop, three Document menu items on "p", and a half-done
// French's "&Affichage" and "&Aide" on one letter of the menu bar.
TEST_P(ScreenTexts, EveryTextHasACatalogueEntryAndNoMenuSharesAMnemonic) {
    ScopedLanguage language(penvale::test::UserLocale(GetParam()).c_str());
    CTarvoLocale::Tests_SetMissListener([this](int, const wxString& key) {
        if (!key.empty())
            missing_.insert(key);
    });
    // The document brings the engine's document menus and panes.
    ASSERT_NO_FATAL_FAILURE(StartWithDocument(scope_.Home() / "one.pdf"));

    wxMenuBar* bar = PdfMainFrame::Instance()->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    std::vector<wxString> titles;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        titles.push_back(bar->GetMenuLabel(i));
        WalkMenu(bar->GetMenu(i), bar->GetMenuLabelText(i));
    }
    for (const wxString& clash : penvale::test::MnemonicClashes(titles, "menu bar"))
        sharedMnemonics_.push_back(clash);
    EXPECT_GE(menus_, 6);
    for (const wxString& name : tarvo::ui::layout::GetToolBarNames())
        tarvo::ui::layout::FindToolBar(name)->GetDisplayTitle();
    // The customise dialog lists the commands of the categories by their names.
    for (tarvo::ui::commands::Command* command : tarvo::ui::commands::GetAllCommands())
        if (!command->GetCategory().empty())
            command->GetTranslatedName();
    // The texts shown in windows, without their mnemonic marks.
    const std::set<wxString> shown = ShownTexts(GetParam());
    {
        tarvo::ui::dialogs::CustomizeDlg customize(PdfMainFrame::Instance());
        WalkLabels(&customize, "Customize", shown);
    }
    {
        tarvo::ui::dialogs::NewToolBarDlg newToolbar(PdfMainFrame::Instance());
        WalkLabels(&newToolbar, "New Toolbar", shown);
    }
    {
        tarvo::ui::dialogs::WindowsDlg windows(PdfMainFrame::Instance());
        WalkLabels(&windows, "Windows", shown);
    }
    using namespace tarvo::ui::dialogs;
    using namespace tarvo::ui::dialogs::options;
    for (auto* dialog : std::initializer_list<TreePanesDialog*>{
             new OptionsDialog(tarvo::objects::GetPropertyBag()), new DocPropsDialog(L"DocProps.Title")}) {
        for (size_t i = 0; i < dialog->GetPageCount(); ++i) {
            dialog->SelectPage(i);
            if (wxWindow* page = dialog->GetShownPage() ? dialog->GetShownPage()->getWindow() : nullptr)
                WalkLabels(page, dialog->GetTitle() + " > " + page->GetName(), shown);
        }
        dialog->Destroy();
    }
    // Some panels hand a text they translated back to the lookup; that text is no missing key.
    std::set<wxString> translated;
    for (const auto& [key, text] : penvale::test::ReadCatalogueSource(penvale::test::SourceName(GetParam())))
        translated.insert(wxString::FromUTF8(text));
    std::erase_if(missing_, [&](const wxString& key) { return translated.count(key) > 0; });
    std::vector<std::string> lacking;
    for (const wxString& key : missing_)
        lacking.push_back(key.utf8_string());
    penvale::test::ExpectNothingLacking(GetParam(), lacking, "the main window");
    wxString shared;
    for (const wxString& pair : sharedMnemonics_)
        shared += "\n  " + pair;
    EXPECT_TRUE(sharedMnemonics_.empty()) << "items sharing a mnemonic:" << shared;
    wxString foreign;
    for (const wxString& label : foreignLabels_)
        foreign += "\n  " + label;
    EXPECT_TRUE(foreignLabels_.empty())
        << foreignLabels_.size() << " labels that are no text of the catalogue:" << foreign;
}

INSTANTIATE_TEST_SUITE_P(BuiltLanguages, ScreenTexts, ::testing::ValuesIn(penvale::test::BuiltLanguages()),
                         penvale::test::BuiltLanguageName);

}  // namespace
