// With a test catalog whose every text is wrapped in ⟦ ⟧ (built from en.po), every text the
// main window's menus, the dialogs and the engine's questions and messages show is marked: a
// text that did not come through the catalogs (an English literal, a toolkit label) is named
// with where it was seen. File names and numbers need no mark.
#include "app/help/help_controller.h"
#include "app/locale/locale_manager.h"
#include "app/startup/single_instance.h"
#include "options/dialogs/option_dialogs.h"
#include "platform/desktop/message_box.h"
#include "platform/spooler/spooler.h"
#include "tests/app/window/application_fixture.h"
#include "tests/support/modal_visit.h"
#include "tests/support/scoped_language.h"
#include "tests/support/temp_scope.h"
#include "ui/commands/dialogs/customize_dialog.h"
#include "ui/commands/dialogs/new_toolbar_dialog.h"
#include "ui/commands/dialogs/windows_dialog.h"
#include "ui/commands/menus/menu_owner.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/toolbars/toolbar_decorators.h"
#include "ui/commands/toolbars/toolbar_options_prompt.h"
#include "ui/framework/controls/check_list.h"
#include "ui/framework/controls/control.h"
#include "ui/framework/controls/control_container.h"
#include "ui/framework/controls/tooltip.h"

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
#include <wx/fontenum.h>
#include <wx/html/helpdata.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/hyperlink.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>

namespace {

using penvale::test::ScopedLanguage;
using platform::Tests_SetMessageBoxHook;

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
        // The tooltips of the buttons drawn inside toolbars, title bars and tab strips.
        if (auto* container = dynamic_cast<tarvo::ui::widgets::ControlContainer*>(window))
            for (tarvo::ui::widgets::Control* control : container->GetControls())
                if (const wxString tip = control->GetToolTip(); !tip.empty())
                    Check(where + " " + window->GetName() + " tooltip", tip);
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

    // Every top-level window's controls with their tooltips, the chevron's tooltip and its
    // "Add or Remove Buttons" prompt, and Customize's rename dialog and delete question.
    void WalkToolbarsAndCustomize() {
        namespace layout = tarvo::ui::layout;
        for (wxWindow* top : wxTopLevelWindows)
            if (top->IsShown())
                WalkWindow(top, "top-level " + top->GetName());
        std::vector<wxString> names = layout::GetToolBarNames();
        ASSERT_FALSE(names.empty());
        layout::ToolBar* first = layout::FindToolBar(names.front());
        ASSERT_NE(first, nullptr);
        layout::ToolBar::OptionsPrompt* prompt = layout::ShowOptionsPopup(first, wxPoint(300, 300));
        ASSERT_NE(prompt, nullptr);
        Check("chevron prompt", prompt->GetLabelText());
        prompt->Dismiss();
        int chevrons = 0;
        WalkChevrons(PdfMainFrame::Instance(), chevrons);

        layout::ToolBar* mine = layout::CreateCustomToolbar("PseudoWalk", "PseudoWalk");
        ASSERT_NE(mine, nullptr);
        userData_.push_back("PseudoWalk");
        tarvo::ui::dialogs::CustomizeDlg customize(PdfMainFrame::Instance());
        std::vector<std::pair<wxString, wxString>> asked;
        penvale::test::AllowModalDialogs modal;
        penvale::test::ModalVisit outer;
        // The toolbar list is filled when the dialog shows.
        EXPECT_TRUE(outer.Run(
            [&] { customize.ShowModal(); },
            [&](wxDialog&) {
                auto* list = dynamic_cast<tarvo::ui::widgets::CheckList*>(
                    customize.FindWindow(XRCID("windows_listctrl")));
                ASSERT_NE(list, nullptr);
                for (unsigned n = 0; n < list->GetCount(); ++n)
                    if (list->GetItemData(n) == static_cast<void*>(mine))
                        list->SetSelection(static_cast<int>(n));
                ASSERT_NE(list->GetSelection(), wxNOT_FOUND);
                auto press = [&](const char* name) {
                    wxWindow* button = customize.FindWindow(XRCID(name));
                    ASSERT_NE(button, nullptr) << name;
                    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
                    click.SetEventObject(button);
                    button->GetEventHandler()->ProcessEvent(click);
                };
                penvale::test::ModalVisit visit;
                EXPECT_TRUE(visit.Run([&] { press("rename_toolbar_button"); },
                                      [&](wxDialog& rename) { WalkWindow(&rename, "Rename Toolbar"); }));
                Tests_SetMessageBoxHook([&asked](const wxString& text, const wxString& caption, long) {
                    asked.emplace_back(text, caption);
                    return wxNO;
                });
                press("delete_toolbar_button");
                Tests_SetMessageBoxHook([](const wxString&, const wxString&, long) { return wxOK; });
            }));
        ASSERT_EQ(asked.size(), 1u);
        Check("Customize delete question", asked.front().first);
        EXPECT_EQ(asked.front().second, "Penvale");
        layout::DestroyToolBar(mine);
    }

    void WalkChevrons(wxWindow* window, int& seen) {
        if (auto* chevron = dynamic_cast<tarvo::ui::toolbars::decorators::Chevron*>(window)) {
            ++seen;
            wxMouseEvent motion(wxEVT_MOTION);
            motion.SetEventObject(chevron);
            chevron->GetEventHandler()->ProcessEvent(motion);
            Check("chevron tooltip", tarvo::ui::widgets::ToolTip::Instance()->GetLabel());
            tarvo::ui::widgets::ToolTip::Hide();
        }
        for (wxWindow* child : window->GetChildren())
            WalkChevrons(child, seen);
    }

    // The help viewer and its options dialog.
    void WalkHelpViewer() {
        wxCHMTarvoHelpController* controller = app_->GetHelpController();
        ASSERT_NE(controller, nullptr);
        ASSERT_TRUE(controller->DisplayContents());
        wxHtmlHelpFrame* frame = dynamic_cast<wxHtmlHelpFrame*>(controller->GetFrame());
        ASSERT_NE(frame, nullptr);
        // The book's own titles, contents and index are the help's, not the program's texts.
        std::vector<wxString> book;
        const wxHtmlHelpData& data = *controller->GetHelpData();
        for (size_t i = 0; i < data.GetBookRecArray().size(); ++i)
            book.push_back(data.GetBookRecArray()[i].GetTitle());
        for (size_t i = 0; i < data.GetContentsArray().size(); ++i)
            book.push_back(data.GetContentsArray()[i].name);
        for (size_t i = 0; i < data.GetIndexArray().size(); ++i)
            book.push_back(data.GetIndexArray()[i].name);
        std::sort(book.begin(), book.end(),
                  [](const wxString& a, const wxString& b) { return a.size() > b.size(); });
        const size_t before = userData_.size();
        userData_.insert(userData_.begin(), book.begin(), book.end());
        WalkWindow(frame, "help viewer");
        wxHtmlHelpWindow* window = frame->GetHelpWindow();
        ASSERT_NE(window, nullptr);
        // Its options dialog lists the system's fonts.
        std::vector<wxString> faces;
        for (const wxString& face : wxFontEnumerator::GetFacenames())
            faces.push_back(face);
        std::sort(faces.begin(), faces.end(),
                  [](const wxString& a, const wxString& b) { return a.size() > b.size(); });
        userData_.insert(userData_.begin(), faces.begin(), faces.end());
        penvale::test::AllowModalDialogs modal;
        penvale::test::ModalVisit visit;
        EXPECT_TRUE(visit.Run(
            [&] {
                wxCommandEvent options(wxEVT_TOOL, wxID_HTML_OPTIONS);
                options.SetEventObject(window);
                window->GetEventHandler()->ProcessEvent(options);
            },
            [&](wxDialog& dialog) { WalkWindow(&dialog, "help options"); }));
        controller->Quit();
        userData_.erase(userData_.begin(), userData_.begin() + static_cast<long>(userData_.size() - before));
    }

    // Starts the real program from a program folder of its own whose catalogues are the test's, as
    // a user of its own (so it never hands its command line to this test's program), waits for its
    // end and answers what it wrote to standard error. `closed`: a close signal waits for it from
    // its first instruction on, as one sent while the loader maps its libraries does.
    std::string StartProgram(const std::vector<std::string>& arguments, bool closed) {
        const char* bin = std::getenv("PENVALE_BIN_DIR");
        if (!bin) {
            ADD_FAILURE() << "PENVALE_BIN_DIR names the build's program folder (ctest sets it)";
            return {};
        }
        namespace fs = std::filesystem;
        const fs::path program = scope_.Root() / "program";
        if (!fs::exists(program)) {
            fs::create_directories(program);
            // The program's folder is where its executable is, so that one is a file here; its
            // libraries and data may be links to the build's.
            std::error_code linked;
            fs::create_hard_link(fs::path(bin) / "penvale", program / "penvale", linked);
            if (linked)
                fs::copy_file(fs::path(bin) / "penvale", program / "penvale");
            for (const fs::directory_entry& entry : fs::directory_iterator(bin))
                if (const fs::path name = entry.path().filename(); name != "penvale" && name != "lang")
                    fs::create_symlink(entry.path(), program / name);
            fs::create_directory_symlink(std::getenv("PENVALE_PSEUDO_LANG"), program / "lang");
        }
        const fs::path user = scope_.Root() / ("user-" + std::to_string(++starts_));
        fs::create_directories(user / "run");
        fs::create_directories(user / "tmp");
        fs::permissions(user / "run", fs::perms::owner_all);
        std::vector<std::string> environment;
        for (char** variable = environ; *variable; ++variable) {
            const std::string_view text(*variable);
            if (!text.starts_with("HOME=") && !text.starts_with("XDG_") && !text.starts_with("TMPDIR=") &&
                !text.starts_with("VELBROOK_MACHINE_DIR="))
                environment.emplace_back(text);
        }
        const std::string home = user.string();
        for (const std::string& variable :
             {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
              "XDG_CACHE_HOME=" + home + "/cache", "XDG_RUNTIME_DIR=" + home + "/run",
              "TMPDIR=" + home + "/tmp", "VELBROOK_MACHINE_DIR=" + home + "/machine"})
            environment.push_back(variable);
        std::vector<std::string> argv{(program / "penvale").string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> argvPointers, environmentPointers;
        for (std::string& argument : argv)
            argvPointers.push_back(argument.data());
        argvPointers.push_back(nullptr);
        for (std::string& variable : environment)
            environmentPointers.push_back(variable.data());
        environmentPointers.push_back(nullptr);

        const std::string errors = (user / "stderr.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t held, defaults;
        sigemptyset(&held);
        sigemptyset(&defaults);
        // The close signals as a user's shell leaves them, held back for a close sent at once.
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            sigaddset(&defaults, signal);
            if (closed)
                sigaddset(&held, signal);
        }
        posix_spawnattr_setsigmask(&attributes, &held);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, argvPointers.data(),
                                        environmentPointers.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (spawned != 0) {
            ADD_FAILURE() << argv[0] << " could not be started: " << std::strerror(spawned);
            return {};
        }
        if (closed)
            kill(pid, SIGTERM);
        int status = 0;
        const bool ended =
            penvale::test::WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 120000);
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        const std::string said = penvale::test::ReadFile(errors);
        EXPECT_TRUE(ended) << argv[0] << " had not ended two minutes after its start; it said: " << said;
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "; it said: " << said;
        return said;
    }

    // What a failing script, a script its start's close stopped and a refused second start write to
    // standard error: each is a line the user reads, in the catalogue's words.
    void WalkStandardError(const wxString& folder) {
        const std::filesystem::path script = scope_.Temp() / "failing.pvs";
        std::ofstream(script) << "NoSuchThing\n";
        std::string lines = StartProgram({"-i", script.string(), "-f", "script"}, false);
        lines += StartProgram({"-i", script.string(), "-f", "script"}, true);
        // A hand-over nobody takes: the start waits for the program that closes.
        testing::internal::CaptureStderr();
        const std::optional<int> said =
            HandOverCommandLine((scope_.Temp() / "no-such-instance").string(), {"penvale", "-i", "x.pdf"});
        StartWaitSaid waits;
        SayProgramCloses(waits);
        lines += testing::internal::GetCapturedStderr();
        EXPECT_FALSE(said.has_value());
        userData_.push_back("NoSuchThing");
        userData_.push_back(folder);
        int count = 0;
        for (const wxString& line : wxSplit(wxString::FromUTF8(lines), '\n', '\0')) {
            if (line.empty())
                continue;
            ++count;
            // The program's name before the first colon is no text of ours.
            Check("standard error", line.AfterFirst(':'));
        }
        // The script's failure, the closed start's line and the start's wait, each once.
        EXPECT_EQ(count, 3) << lines;
    }

    std::vector<wxString> userData_;
    std::set<wxString> unmarked_;
    size_t checked_ = 0;
    int starts_ = 0;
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
    // The main window's title is the product's name.
    userData_.push_back("Penvale");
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

    WalkToolbarsAndCustomize();
    WalkHelpViewer();
    WalkStandardError(wxString::FromUTF8(scope_.Temp().string()));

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
