// Help, the art provider and the restart prompt inside a running application: the help provider
// turns a window's help text into a topic of the engine's "Help.command", the help controller
// shows the CHM's pages, and a confirmed restart ends the program with the restart flag set.
#include "app/startup/application.h"
#include "app/startup/art_provider.h"
#include "app/client/client_app.h"
#include "app/help/help_controller.h"
#include "app/help/help_provider.h"
#include "app/locale/locale_manager.h"
#include "app/frame/pdf_main_frame.h"
#include "app/startup/restart_prompt.h"
#include "options/dialogs/restart_dlg.h"
#include "options/dialogs/option_dialogs.h"
#include "options/dialogs/panels/xrc_panel.h"
#include "options/dialogs/printer_list_dlg.h"

#include "brenwick/commands.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include "tests/app/window/application_fixture.h"
#include "tests/support/modal_visit.h"
#include "tests/support/temp_scope.h"
#include "tests/support/toolkit_warnings.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/bookctrl.h>
#include <wx/html/helpdata.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

using penvale::test::DataDir;
using penvale::test::WaitFor;
using penvale::test::WriteFile;
using tarvo::objects::CTarvoClientApp;

namespace {

// Records what the client application asks of the help instead of showing it.
class RecordingHelpController : public wxCHMTarvoHelpController {
public:
    bool DisplaySection(int section) override {
        shown.push_back(section);
        return true;
    }
    bool DisplayContents() override {
        shown.push_back(-1);
        return true;
    }
    std::vector<int> shown;
};

class HelpTest : public penvale::test::ApplicationFixture {
protected:
    void TearDown() override {
        Tests_SetHelpController(nullptr);
        Tests_SetRestartPromptHook(nullptr);
        ApplicationFixture::TearDown();
        delete wxHelpProvider::Set(nullptr);
        // Start-up pushed the program's art provider.
        if (started_)
            wxArtProvider::Pop();
    }

    bool Start() {
        started_ = true;
        return app_->OnInit();
    }

    bool started_ = false;
};

TEST_F(HelpTest, StartupInstallsTheHelpProviderArtProviderAndHelpController) {
    ASSERT_TRUE(Start());
    EXPECT_NE(dynamic_cast<wxHelpProviderEx*>(wxHelpProvider::Get()), nullptr);
    EXPECT_NE(app_->GetHelpController(), nullptr);
    // Any client: the 24 x 24 image (a size asked for is the toolkit's to scale to).
    for (const char* client : {wxART_TOOLBAR, wxART_OTHER, wxART_BUTTON}) {
        const wxBitmap help = wxArtProvider::GetBitmap(wxART_TARVO_HELP, client);
        ASSERT_TRUE(help.IsOk());
        EXPECT_EQ(help.GetSize(), wxSize(24, 24));
        EXPECT_NE(help.GetMask(), nullptr);
    }
    EXPECT_EQ(wxArtProvider::GetBitmap(wxART_TARVO_HELP, wxART_TOOLBAR, wxSize(16, 16)).GetSize(),
              wxSize(16, 16));
    // Other ids reach the toolkit's own providers.
    EXPECT_TRUE(wxArtProvider::GetBitmap(wxART_FILE_OPEN, wxART_TOOLBAR).IsOk());
    EXPECT_FALSE(wxArtProvider::GetBitmap("wxART_TARVO_NONE", wxART_TOOLBAR).IsOk());
}

TEST_F(HelpTest, AWindowsHelpTextOpensItsTopicThroughTheEngine) {
    ASSERT_TRUE(Start());
    const auto ini = scope_.Root() / "help.ini";
    WriteFile(ini, "[HelpIDSection]\n@@HelpStartPage@@=12abc\nLetters=abc\nEmpty=\n");
    auto* provider = new wxHelpProviderEx(wxString::FromUTF8(ini.string()));
    delete wxHelpProvider::Set(provider);
    RecordingHelpController controller;
    Tests_SetHelpController(&controller);

    wxFrame* frame = PdfMainFrame::Instance();
    frame->SetHelpText("@@HelpStartPage@@");
    EXPECT_TRUE(provider->ShowHelp(frame));
    EXPECT_EQ(controller.shown, std::vector<int>{12});
    // Letters only: topic 0, which shows the contents.
    EXPECT_TRUE(provider->ShowHelpByKey("Letters"));
    EXPECT_EQ(controller.shown, (std::vector<int>{12, -1}));
    // No text, no value, no key: nothing.
    frame->SetHelpText("");
    EXPECT_FALSE(provider->ShowHelp(frame));
    EXPECT_FALSE(provider->ShowHelpByKey("Empty"));
    EXPECT_FALSE(provider->ShowHelpByKey("Missing"));
    EXPECT_EQ(controller.shown.size(), 2u);
    // The engine's keyword request reaches the same provider.
    auto* client = tarvo::objects::GetClientAppObject();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->showHelpByKeyword(L"@@HelpStartPage@@"), S_OK);
    EXPECT_EQ(client->showHelpByKeyword(nullptr), S_OK);
    EXPECT_EQ(controller.shown, (std::vector<int>{12, -1, 12, -1}));
}

TEST_F(HelpTest, AnUnknownHelpCommandStillAnswersTrue) {
    // Without a running application there is no session and so no "Help.command".
    const auto ini = scope_.Root() / "help.ini";
    WriteFile(ini, "[HelpIDSection]\nKey=3\n");
    RecordingHelpController controller;
    Tests_SetHelpController(&controller);
    wxHelpProviderEx provider(wxString::FromUTF8(ini.string()));
    EXPECT_TRUE(provider.ShowHelpByKey("Key"));
    EXPECT_TRUE(controller.shown.empty());
    EXPECT_FALSE(wxHelpProviderEx(wxString()).ShowHelpByKey("Key"));
}

// The help viewer's page, once it shows one.
wxString OpenedPage(wxCHMTarvoHelpController& controller) {
    wxHtmlHelpWindow* window = controller.GetHelpWindow();
    return window && window->GetHtmlWindow() ? window->GetHtmlWindow()->GetOpenedPage() : wxString();
}

TEST_F(HelpTest, TheControllerShowsTheCHMsNumberedPagesAndContents) {
    wxCHMTarvoHelpController controller;
    ASSERT_TRUE(controller.Initialize(wxString::FromUTF8((DataDir() / "help" / "index.chm").string())));
    const auto folder = wxCHMTarvoHelpController::ExtractFolderFor("index.chm");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "pages" / "options.html"));
    EXPECT_TRUE(folder.string().starts_with(scope_.Cache().string()));

    ASSERT_TRUE(controller.DisplaySection(12));
    EXPECT_TRUE(WaitFor([&] { return OpenedPage(controller).EndsWith("options.html"); }))
        << OpenedPage(controller);
    // The viewer is a frame of its own, not a child of the program's windows.
    wxWindow* frame = controller.GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetParent(), nullptr);
    // An unknown number shows the contents, which open on the default topic.
    EXPECT_TRUE(controller.DisplaySection(99));
    EXPECT_TRUE(WaitFor([&] { return OpenedPage(controller).EndsWith("start.html"); }))
        << OpenedPage(controller);
    controller.Quit();

    // A second start finds the pages of the same file and does not extract them again.
    std::filesystem::remove(folder / "start.html");
    wxCHMTarvoHelpController again;
    EXPECT_TRUE(again.Initialize(wxString::FromUTF8((DataDir() / "help" / "index.chm").string())));
    EXPECT_FALSE(std::filesystem::exists(folder / "start.html"));
    EXPECT_FALSE(
        wxCHMTarvoHelpController().Initialize(wxString::FromUTF8((scope_.Root() / "none.chm").string())));
}

// After an earlier viewer (the suite's test above, then this test's first round) the window
// manager's frame is known and a new viewer's frame is shown at once: its panes must have their
// sizes by then, or GTK complains of scroll bars given too little room. Each viewer lies wholly
// inside the work area.
TEST_F(HelpTest, TheViewerOpensAgainInsideTheWorkAreaWithoutToolkitComplaints) {
    penvale::test::FailOnToolkitWarnings toolkit;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        wxCHMTarvoHelpController controller;
        ASSERT_TRUE(controller.Initialize(wxString::FromUTF8((DataDir() / "help" / "index.chm").string())));
        ASSERT_TRUE(controller.DisplaySection(12));
        wxWindow* frame = controller.GetFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(WaitFor([&] { return OpenedPage(controller).EndsWith("options.html"); }))
            << OpenedPage(controller);
        const wxRect area = wxDisplay(frame).GetClientArea();
        EXPECT_TRUE(WaitFor([&] {
            return frame->IsShownOnScreen() && area.Contains(frame->GetScreenRect());
        })) << "frame "
            << frame->GetScreenRect().x << "," << frame->GetScreenRect().y << " "
            << frame->GetScreenRect().width << "x" << frame->GetScreenRect().height << ", work area "
            << area.x << "," << area.y << " " << area.width << "x" << area.height;
        controller.Quit();
        EXPECT_TRUE(WaitFor([&] {
            return std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), frame) ==
                   wxTopLevelWindows.end();
        }));
    }
}

TEST_F(HelpTest, TheHelpBookIsReadWhenHelpIsFirstAskedForNotAtStart) {
    ASSERT_TRUE(Start());
    const auto folder = wxCHMTarvoHelpController::ExtractFolderFor("index.chm");
    EXPECT_FALSE(std::filesystem::exists(folder));
    auto* controller = app_->GetHelpController();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->DisplayContents()) << "no help file beside the program";
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(WaitFor([&] { return OpenedPage(*controller).EndsWith("start.html"); }))
        << OpenedPage(*controller);
    EXPECT_NE(controller->GetBook(), nullptr);
    controller->Quit();
}

TEST_F(HelpTest, ChoosingLaterLeavesTheProgramAsItWas) {
    ASSERT_TRUE(Start());
    bool loaded = false;
    Tests_SetRestartPromptHook([&](wxRestartDlg& prompt) {
        loaded = prompt.IsLoaded() && dynamic_cast<wxButton*>(prompt.FindWindow(wxID_OK)) &&
                 prompt.GetProgramPath() == GetProgramPath();
        return wxID_CANCEL;
    });
    app_->Restart();
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(app_->GetFacade().GetRestartFlag());
    EXPECT_NE(PdfMainFrame::Instance(), nullptr);
    EXPECT_FALSE(IsApplicationClosed());
}

TEST_F(HelpTest, RestartingSetsTheFlagAndRunsExit) {
    ASSERT_TRUE(Start());
    Tests_SetRestartPromptHook([](wxRestartDlg&) { return wxID_OK; });
    app_->Restart();
    EXPECT_TRUE(app_->GetFacade().GetRestartFlag());
    EXPECT_TRUE(WaitFor([] { return IsApplicationClosed(); }));
    app_->GetFacade().SetRestartFlag(false);
}

// Regression: a restart that could not run Exit left the flag set, so a later ordinary exit
// would have restarted the program.
TEST_F(HelpTest, ARestartWithoutTheEngineKeepsTheFlagClear) {
    Tests_SetRestartPromptHook([](wxRestartDlg&) { return wxID_OK; });
    app_->Restart();
    EXPECT_FALSE(app_->GetFacade().GetRestartFlag());
}

}  // namespace

namespace {

// GTK, as the toolkit loaded it (the build has no GTK headers of its own).
template <typename Function>
Function Gtk(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// The tab labels of the book that GTK keeps out of sight behind its scroll arrows.
std::vector<wxString> HiddenTabs(wxBookCtrlBase* book) {
    using Pages = int (*)(void*);
    using Page = void* (*)(void*, int);
    using Label = void* (*)(void*, void*);
    using Flag = int (*)(void*);
    const auto pages = Gtk<Pages>("gtk_notebook_get_n_pages");
    const auto page = Gtk<Page>("gtk_notebook_get_nth_page");
    const auto label = Gtk<Label>("gtk_notebook_get_tab_label");
    const auto mapped = Gtk<Flag>("gtk_widget_get_mapped");
    const auto childVisible = Gtk<Flag>("gtk_widget_get_child_visible");
    if (!pages || !page || !label || !mapped || !childVisible)
        return {"(GTK's notebook functions were not found)"};
    std::vector<wxString> hidden;
    void* notebook = book->GetHandle();
    for (int i = 0; i < pages(notebook); ++i) {
        void* tab = label(notebook, page(notebook, i));
        if (!tab || !mapped(tab) || !childVisible(tab))
            hidden.push_back(book->GetPageText(static_cast<size_t>(i)));
    }
    return hidden;
}

wxBookCtrlBase* FindBook(wxWindow* window) {
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(window))
        return book;
    for (wxWindow* child : window->GetChildren())
        if (wxBookCtrlBase* found = FindBook(child))
            return found;
    return nullptr;
}

// Faults pinned: the Russian book title read as mojibake at the root of the contents and in the
// search's book list (the help project was read as Latin-1), the Index and Search tabs hid behind
// the tab strip's arrows, and Escape did not close the viewer.
TEST_F(HelpTest, TheRussianViewerShowsItsTitleAndEveryTabAndClosesOnEscape) {
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    const std::filesystem::path chm = std::filesystem::path(bin) / "docs" / "ru" / "index.chm";
    ASSERT_TRUE(std::filesystem::exists(chm)) << chm;
    CPdfKestrelLocaleManager manager(bin, {});
    ASSERT_NE(manager.getLocale(156), nullptr);
    const wxString title = wxString::FromUTF8("Справка Penvale");

    wxCHMTarvoHelpController controller;
    ASSERT_TRUE(controller.Initialize(wxString::FromUTF8(chm.string())));
    const wxHtmlBookRecArray& books = controller.GetHelpData()->GetBookRecArray();
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(books[0].GetTitle(), title);
    const wxHtmlHelpDataItems& contents = controller.GetHelpData()->GetContentsArray();
    ASSERT_FALSE(contents.empty());
    EXPECT_EQ(contents[0].name, title);
    // The entries the contents file names in its own charset stay as they were.
    EXPECT_EQ(contents[1].name, wxString::FromUTF8("Запуск Penvale"));

    ASSERT_TRUE(controller.DisplayContents());
    wxWindow* frame = controller.GetFrame();
    ASSERT_NE(frame, nullptr);
    wxBookCtrlBase* book = FindBook(frame);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetPageCount(), 3u);
    EXPECT_TRUE(WaitFor([&] { return frame->IsShownOnScreen() && HiddenTabs(book).empty(); }))
        << "hidden: " << wxJoin(wxArrayString(HiddenTabs(book).size(), HiddenTabs(book).data()), ',');

    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(escape);
    EXPECT_TRUE(WaitFor([&] { return controller.GetFrame() == nullptr; }));
}

}  // namespace

namespace {

// The Add/Edit Custom Forms resource as its dialog loads it, without the forms behind it.
class AddEditFormsResource : public tarvo::ui::dialogs::CXRCDialog {
public:
    explicit AddEditFormsResource(wxWindow* parent) {
        loaded = LoadResource(this, "ADDEDITCUSTOMFORM.XRC", "ID_ADD_EDIT_CUSTOM_FORM", parent);
    }
    bool loaded = false;
};

// Fault pinned: F1 did nothing in Document Properties, Watermark, the printer list and Add/Edit
// Custom Forms: nothing in them named a help topic.
TEST_F(HelpTest, F1InEveryDialogOpensItsPage) {
    ASSERT_NO_FATAL_FAILURE(StartWithDocument(scope_.Home() / "one.pdf"));
    started_ = true;
    const tarvo::help::ChmBook* book = app_->GetHelpController()->GetBook();
    ASSERT_NE(book, nullptr) << "no help file beside the program";
    RecordingHelpController controller;
    Tests_SetHelpController(&controller);
    // The page F1 in the dialog opens, through the key filter the help provider installed.
    auto pressF1 = [&](wxWindow* dialog) -> std::string {
        controller.shown.clear();
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_F1;
        key.SetEventObject(dialog);
        dialog->GetEventHandler()->ProcessEvent(key);
        if (controller.shown.size() != 1)
            return "(" + std::to_string(controller.shown.size()) + " topics)";
        return tarvo::help::FindTopicPage(*book, controller.shown.front()).value_or("(no page)");
    };

    {
        tarvo::ui::dialogs::options::DocPropsDialog properties(L"DocProps.Title");
        properties.Show();
        properties.SelectPage(0);
        EXPECT_EQ(pressF1(&properties), "document.html");
    }
    {
        PrinterListDlg printers(PdfMainFrame::Instance(), {}, {});
        ASSERT_TRUE(printers.IsLoaded());
        printers.Show();
        EXPECT_EQ(pressF1(&printers), "options_page.html");
    }
    {
        AddEditFormsResource forms(PdfMainFrame::Instance());
        ASSERT_TRUE(forms.loaded);
        forms.Show();
        EXPECT_EQ(pressF1(&forms), "options_page.html");
    }
    // The watermark command without a text asks for one in its dialog.
    std::string watermark;
    penvale::test::AllowModalDialogs modal;
    penvale::test::ModalVisit visit;
    EXPECT_TRUE(visit.Run(
        [&] {
            ITarvoComPtr<ITarvoCommand> command =
                CSessionInfo::findCommand(L"AddWatermarkOnAllPages.command");
            ASSERT_TRUE(command);
            CSessionInfo::getSession()->execute(command.get(), nullptr, 0, nullptr, 0);
        },
        [&](wxDialog& dialog) { watermark = pressF1(&dialog); }));
    EXPECT_EQ(watermark, "watermark.html");
}

}  // namespace
