// With a test catalog whose every text is wrapped in ⟦ ⟧ (built from en.po), every text the
// main window's menus, the dialogs and the engine's questions and messages show is marked: a
// text that did not come through the catalogs (an English literal, a toolkit label) is named
// with where it was seen. File names and numbers need no mark.
#include "app/locale/locale_manager.h"
#include "options/dialogs/option_dialogs.h"
#include "platform/spooler/spooler.h"
#include "tests/app/window/application_fixture.h"
#include "tests/support/scoped_language.h"
#include "ui/commands/dialogs/customize_dialog.h"
#include "ui/commands/dialogs/new_toolbar_dialog.h"
#include "ui/commands/dialogs/windows_dialog.h"
#include "ui/commands/menus/menu_owner.h"

#include "brenwick/commands.h"
#include "brenwick/model.h"
#include "brenwick/parameters.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include <gtest/gtest.h>
#include <wx/anybutton.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/ctrlsub.h>
#include <wx/hyperlink.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

namespace {

using penvale::test::ScopedLanguage;

const wxString kOpen = wxString::FromUTF8("\xE2\x9F\xA6");   // ⟦
const wxString kClose = wxString::FromUTF8("\xE2\x9F\xA7");  // ⟧

// Whether every word of `text` stands inside a mark, once the mnemonic marks, the keyboard
// shortcut after a tab, the given user data and words with a slash (paths, which a field may
// show shortened) are taken out.
bool IsMarked(wxString text, const std::vector<wxString>& userData) {
    text = text.BeforeFirst('\t');
    text.Replace("&", "");
    for (const wxString& data : userData)
        text.Replace(data, "");
    wxString outside;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const wxString c(text[i]);
        if (c == kOpen || c == kClose) {
            depth = c == kOpen ? depth + 1 : std::max(depth - 1, 0);
            outside += ' ';
        } else if (depth == 0) {
            outside += c;
        }
    }
    outside.Replace("\n", " ");
    for (const wxString& word : wxSplit(outside, ' ', '\0')) {
        if (word.Contains("/"))
            continue;
        for (const wxUniChar u : word)
            if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                (u.GetValue() >= 0x400 && u.GetValue() <= 0x4FF))
                return false;
    }
    return true;
}

class PseudoLanguageTest : public penvale::test::ApplicationFixture {
protected:
    void SetUp() override {
        const char* folder = std::getenv("PENVALE_PSEUDO_LANG");
        ASSERT_NE(folder, nullptr) << "PENVALE_PSEUDO_LANG names the test catalog's folder (ctest sets it)";
        CTarvoLocaleManager::Tests_SetCatalogFolder(folder);
        ApplicationFixture::SetUp();
    }
    void TearDown() override {
        // The close at the end gives the changed documents up.
        Tests_BrenwickSetUiHook([](const char*, const wxString&, wxString&) { return wxID_NO; });
        ApplicationFixture::TearDown();
        Tests_BrenwickSetUiHook(nullptr);
        CTarvoLocaleManager::Tests_SetCatalogFolder({});
    }

    void Check(const wxString& where, const wxString& text) {
        ++checked_;
        if (!IsMarked(text, userData_))
            unmarked_.insert(where + ": \"" + text + "\"");
    }

    void WalkMenu(wxMenu* menu, const wxString& path) {
        tarvo::ui::menu::OfficeLikeMenu::UpdateMenuItems(menu);
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator())
                continue;
            Check(path, item->GetItemLabel());
            if (wxMenu* sub = item->GetSubMenu())
                WalkMenu(sub, path + " > " + item->GetItemLabelText());
        }
    }

    // Every text the window and the windows below it show: titles, labels, buttons, boxes,
    // tab titles, list headers, list and tree items.
    void WalkWindow(wxWindow* window, const wxString& where) {
        if (window->IsTopLevel() || dynamic_cast<wxStaticText*>(window) ||
            dynamic_cast<wxAnyButton*>(window) || dynamic_cast<wxStaticBox*>(window) ||
            dynamic_cast<wxCheckBox*>(window) || dynamic_cast<wxRadioButton*>(window) ||
            dynamic_cast<wxHyperlinkCtrlBase*>(window))
            Check(where + " " + window->GetName(), window->GetLabel());
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(window))
            for (size_t i = 0; i < book->GetPageCount(); ++i)
                Check(where + " tab", book->GetPageText(i));
        if (auto* list = dynamic_cast<wxListCtrl*>(window); list && list->InReportView())
            for (int i = 0; i < list->GetColumnCount(); ++i) {
                wxListItem column;
                column.SetMask(wxLIST_MASK_TEXT);
                list->GetColumn(i, column);
                Check(where + " list header", column.GetText());
            }
        if (auto* items = dynamic_cast<wxItemContainerImmutable*>(window))
            for (unsigned i = 0; i < items->GetCount(); ++i)
                Check(where + " " + window->GetName() + " item", items->GetString(i));
        if (auto* tree = dynamic_cast<wxTreeCtrl*>(window))
            WalkTree(tree, tree->GetRootItem(), where + " tree");
        for (wxWindow* child : window->GetChildren())
            if (!child->IsTopLevel())
                WalkWindow(child, where);
    }

    void WalkTree(wxTreeCtrl* tree, const wxTreeItemId& item, const wxString& where) {
        if (!item.IsOk())
            return;
        if (item != tree->GetRootItem() || !tree->HasFlag(wxTR_HIDE_ROOT))
            Check(where, tree->GetItemText(item));
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
             child = tree->GetNextChild(item, cookie))
            WalkTree(tree, child, where);
    }

    // Runs an engine command with a file name, as a script would.
    static HRESULT Run(const wchar_t* name, const wxString& file) {
        ITarvoComPtr<ITarvoCommand> command = CSessionInfo::findCommand(name);
        if (!command)
            return E_NOINTERFACE;
        CTarvoStringParameter parameter("FileName");
        parameter.setValue(file);
        TarvoParameter* list[] = {&parameter};
        return CSessionInfo::getSession()->execute(command.get(), list, 1, nullptr, 0);
    }

    std::vector<wxString> userData_;
    std::set<wxString> unmarked_;
    size_t checked_ = 0;
};

// Fault pinned: English left in a translated interface (the engine's close and replace questions,
// its not-a-PDF message, Customize's "Toolbars" tab, the toolkit's OK and Cancel).
TEST_F(PseudoLanguageTest, EveryTextOnScreenComesFromTheCatalog) {
    ScopedLanguage language("en_US.UTF-8");
    const std::filesystem::path pdf = scope_.Home() / "one.pdf";
    ASSERT_NO_FATAL_FAILURE(StartWithDocument(pdf));
    const std::filesystem::path other = scope_.Temp() / "other.pdf";
    const std::filesystem::path text = scope_.Temp() / "notes.pdf";
    ASSERT_TRUE(penvale::test::WritePdf(other, 1));
    std::ofstream(text) << "no document\n";
    // The longer names first: a path holds its file's name. The home folder is offered as a
    // target folder.
    for (const std::filesystem::path& path : {pdf, other, text, scope_.Home()})
        userData_.push_back(wxString::FromUTF8(path.string()));
    for (const std::filesystem::path& path : {pdf, other, text})
        userData_.push_back(wxString::FromUTF8(path.filename().string()));
    // The language list names every other language in that language.
    userData_.push_back(wxString::FromUTF8("Русский"));
    // The paper list shows the printing system's form names, which are not ours to translate.
    // The longer first again: "A4 Extra" holds "A4".
    namespace sp = platform::spooler;
    sp::PrinterHandle server{};
    std::vector<sp::FORM_INFO_1> forms;
    if (sp::OpenPrinter({}, &server) == ERROR_SUCCESS) {
        sp::EnumForms(server, forms);
        sp::ClosePrinter(server);
    }
    std::vector<wxString> formNames;
    for (const auto& form : forms)
        formNames.push_back(wxString::FromUTF8(form.pName));
    std::sort(formNames.begin(), formNames.end(),
              [](const wxString& a, const wxString& b) { return a.size() > b.size(); });
    userData_.insert(userData_.end(), formNames.begin(), formNames.end());

    wxMenuBar* bar = PdfMainFrame::Instance()->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        Check("menu bar", bar->GetMenuLabel(i));
        WalkMenu(bar->GetMenu(i), bar->GetMenuLabelText(i));
    }
    {
        tarvo::ui::dialogs::CustomizeDlg customize(PdfMainFrame::Instance());
        WalkWindow(&customize, "Customize");
    }
    {
        tarvo::ui::dialogs::NewToolBarDlg newToolbar(PdfMainFrame::Instance());
        WalkWindow(&newToolbar, "New Toolbar");
    }
    {
        tarvo::ui::dialogs::WindowsDlg windows(PdfMainFrame::Instance());
        WalkWindow(&windows, "Windows");
    }
    using namespace tarvo::ui::dialogs;
    using namespace tarvo::ui::dialogs::options;
    for (auto* dialog : std::initializer_list<TreePanesDialog*>{
             new OptionsDialog(tarvo::objects::GetPropertyBag()), new DocPropsDialog(L"DocProps.Title")}) {
        for (size_t i = 0; i < dialog->GetPageCount(); ++i) {
            dialog->SelectPage(i);
            WalkWindow(dialog, wxString::Format("%s page %zu", dialog->GetName(), i));
        }
        dialog->Destroy();
    }

    // The engine's questions and messages, through its hook.
    std::vector<std::pair<std::string, wxString>> asked;
    auto answer = [&](int id) {
        Tests_BrenwickSetUiHook([&asked, id](const char* kind, const wxString& said, wxString&) {
            asked.emplace_back(kind, said);
            return id;
        });
    };
    answer(wxID_NO);
    EXPECT_EQ(Run(L"SaveFileAs.command", wxString::FromUTF8(other.string())), S_FALSE);  // replace?
    ITarvoModelInfo* opened = nullptr;
    EXPECT_TRUE(FAILED(CSessionUIHelper::loadDocument(wxString::FromUTF8(text.string()).wc_str(), &opened,
                                                      nullptr, 0, 0, false)));  // not a PDF
    ITarvoComPtr<ITarvoModelInfo> changed;
    ASSERT_EQ(Tests_BrenwickAddModel(wxString::FromUTF8(other.string()), true, changed.put()), S_OK);
    answer(wxID_CANCEL);
    EXPECT_FALSE(app_->CloseApplication());  // save the changes?
    ASSERT_EQ(asked.size(), 3u);
    for (const auto& [kind, said] : asked)
        Check("engine " + kind, said);

    EXPECT_GT(checked_, 500u);  // the walks reached the windows' texts
    wxString list;
    for (const wxString& seen : unmarked_)
        list += "\n  " + seen;
    EXPECT_TRUE(unmarked_.empty()) << unmarked_.size() << " texts that are not the catalog's:" << list;
}

}  // namespace
