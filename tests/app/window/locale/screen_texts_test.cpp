// Every text the main window shows comes from the catalogue of the user's language: the menus,
// the toolbars' titles, the commands' names, the dialogs' titles and the option pages, in English
// and in Russian; and no menu has two items on one mnemonic.
#include "app/client/client_app.h"
#include "app/frame/pdf_main_frame.h"
#include "app/locale/locale_manager.h"
#include "options/dialogs/option_dialogs.h"
#include "tests/app/window/application_fixture.h"
#include "tests/support/pdf_maker.h"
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

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

namespace {

using penvale::test::WaitFor;

using penvale::test::ScopedLanguage;

// The mnemonic of a label: the character after a single "&", lower case; 0 when none.
wxChar Mnemonic(const wxString& label) {
    for (size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != '&')
            continue;
        if (label[i + 1] == '&') {
            ++i;
            continue;
        }
        return wxTolower(label[i + 1]);
    }
    return 0;
}

// The texts of the language's catalogue (resources/lang/<language>.po).
std::set<wxString> CatalogueTexts(const std::string& locale) {
    const std::filesystem::path po = penvale::test::DataDir().parent_path().parent_path() / "resources" /
                                     "lang" / (locale.substr(0, 2) + ".po");
    std::ifstream in(po);
    std::set<wxString> texts;
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("msgstr \"", 0) == 0 && line.size() > 9)
            texts.insert(wxString::FromUTF8(line.substr(8, line.size() - 9)));
    EXPECT_FALSE(texts.empty()) << po;
    return texts;
}

class ScreenTexts : public penvale::test::ApplicationFixture,
                    public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        CTarvoLocale::Tests_SetMissListener(nullptr);
        ApplicationFixture::TearDown();
    }

    // Refreshes the menu and its submenus as opening them does, and reports items that share
    // a mnemonic.
    void WalkMenu(wxMenu* menu, const wxString& path) {
        tarvo::ui::menu::OfficeLikeMenu::UpdateMenuItems(menu);
        std::map<wxChar, wxString> taken;
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator())
                continue;
            const wxString label = item->GetItemLabel().BeforeFirst('\t');
            if (const wxChar m = Mnemonic(label)) {
                if (auto [it, added] = taken.emplace(m, label); !added)
                    sharedMnemonics_.push_back(path + ": \"" + it->second + "\" and \"" + label + "\"");
            }
            if (wxMenu* sub = item->GetSubMenu())
                WalkMenu(sub, path + " > " + item->GetItemLabelText());
        }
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
    std::set<wxString> foreignLabels_;
};

// Fault pinned: raw keys ("Standard.toolbar", "Exit.command", "DocProps.Title") on screen, English
// engine entries under a Russian desktop, and three Document menu items on "p".
TEST_P(ScreenTexts, EveryTextHasACatalogueEntryAndNoMenuSharesAMnemonic) {
    ScopedLanguage language(GetParam());
    CTarvoLocale::Tests_SetMissListener([this](int, const wxString& key) {
        if (!key.empty())
            missing_.insert(key);
    });
    // The document brings the engine's document menus and panes.
    ASSERT_NO_FATAL_FAILURE(StartWithDocument(scope_.Home() / "one.pdf"));

    wxMenuBar* bar = PdfMainFrame::Instance()->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        WalkMenu(bar->GetMenu(i), bar->GetMenuLabelText(i));
    for (const wxString& name : tarvo::ui::layout::GetToolBarNames())
        tarvo::ui::layout::FindToolBar(name)->GetDisplayTitle();
    // The customise dialog lists the commands of the categories by their names.
    for (tarvo::ui::commands::Command* command : tarvo::ui::commands::GetAllCommands())
        if (!command->GetCategory().empty())
            command->GetTranslatedName();
    // The texts shown in windows, without their mnemonic marks.
    const std::set<wxString> translated = CatalogueTexts(GetParam());
    std::set<wxString> shown;
    for (wxString text : translated) {
        text.Replace("&", "");
        text.Replace("\\n", " ");
        shown.insert(text);
    }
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
    std::erase_if(missing_, [&](const wxString& key) { return translated.count(key) > 0; });
    wxString list;
    for (const wxString& key : missing_)
        list += "\n  " + key;
    EXPECT_TRUE(missing_.empty()) << missing_.size() << " texts without a catalogue entry:" << list;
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

INSTANTIATE_TEST_SUITE_P(Languages, ScreenTexts, ::testing::Values("en_US.UTF-8", "ru_RU.UTF-8"));

}  // namespace
