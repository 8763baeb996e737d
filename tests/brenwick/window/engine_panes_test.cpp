// The engine's palettes ("Create PDF", "Bookmarks"), its "Pages" document pane and its toolbar
// fields in the running program: where the built-in workspace and the View menu put them, and
// what a user does with them.
#include "app/client/client_app.h"
#include "app/client/widget_factory.h"
#include "app/document/aux_pane.h"
#include "app/document/aux_panes_holder.h"
#include "app/document/document_window.h"
#include "app/document/external_palette.h"
#include "app/document/pdf_canvas.h"
#include "app/locale/language_table.h"
#include "app/frame/pdf_main_frame.h"
#include "app/startup/application.h"
#include "options/dialogs/option_dialogs.h"
#include "options/model/pdf_options.h"
#include "options/model/print_options.h"
#include "platform/desktop/message_box.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/commands/core/palette_commands.h"
#include "ui/commands/toolbars/command_container.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/toolbars/toolbar_combo_box.h"
#include "ui/framework/docking/docked_palettes_holder.h"
#include "ui/framework/docking/palettes_tab_control.h"
#include "ui/framework/controls/translation.h"
#include "ui/framework/docking/palettes_holder.h"
#include "ui/framework/documents/tabbed_docs_pane.h"
#include "ui/framework/frame/window_registry.h"

#include "brenwick/commands.h"
#include "brenwick/model.h"
#include "brenwick/parameters.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"
#include "brenwick/view.h"

#include "tests/app/window/pointer_drag.h"
#include "tests/support/foreign_pdfs.h"
#include "tests/support/gtk_dialog_visit.h"
#include "tests/support/tool_output.h"
#include "tests/support/pdf_maker.h"
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/dataobj.h>
#include <wx/clntdata.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>
#include <wx/menu.h>
#include <wx/treectrl.h>
#include <wx/vlbox.h>
#include <wx/uiaction.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

#include <sys/stat.h>

using penvale::test::WaitFor;
using tarvo::objects::CTarvoClientApp;

namespace {

struct Bookmark {
    std::string title;
    int page;  // 1-based
};

// Gives a file of WritePdf (`pages` pages) a flat outline, as an incremental update.
bool AddOutline(const std::filesystem::path& pdf, int pages, const std::vector<Bookmark>& marks) {
    std::ifstream in(pdf, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch found;
    if (!std::regex_search(text, found, std::regex("startxref\\s+(\\d+)")))
        return false;
    const std::string previous = found[1];
    const int first = 3 + 2 * pages;  // the next free object number
    const int count = static_cast<int>(marks.size());
    std::vector<size_t> offsets;
    std::string out;
    auto object = [&](int number, const std::string& body) {
        offsets.push_back(text.size() + out.size());
        out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    auto ref = [](int number) { return std::to_string(number) + " 0 R"; };
    object(1, "<< /Type /Catalog /Pages 2 0 R /Outlines " + ref(first) + " >>");
    object(first, "<< /Type /Outlines /First " + ref(first + 1) + " /Last " + ref(first + count) +
                      " /Count " + std::to_string(count) + " >>");
    for (int i = 0; i < count; ++i) {
        std::string body = "<< /Title (" + marks[i].title + ") /Parent " + ref(first) + " /Dest [" +
                           ref(3 + 2 * (marks[i].page - 1)) + " /Fit]";
        if (i > 0)
            body += " /Prev " + ref(first + i);
        if (i + 1 < count)
            body += " /Next " + ref(first + i + 2);
        object(first + 1 + i, body + " >>");
    }
    const size_t xref = text.size() + out.size();
    char entry[24];
    out += "xref\n1 1\n";
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets[0]);
    out += entry;
    out += std::to_string(first) + " " + std::to_string(count + 1) + "\n";
    for (size_t i = 1; i < offsets.size(); ++i) {
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets[i]);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(first + count + 1) + " /Root 1 0 R /Prev " + previous +
           " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    std::ofstream(pdf, std::ios::binary | std::ios::app) << out;
    return true;
}

// Ghostscript writes four pages with an outline of two closed branches, "<name> One" and "<name> Two",
// of one entry each; `pageMode` names the catalog's /PageMode when not empty. The reason in error
// when it could not.
bool WriteBranchedOutline(const std::filesystem::path& pdf, const std::string& name,
                          const std::string& pageMode, std::string& error) {
    const std::filesystem::path ps = pdf.string() + ".ps";
    std::ofstream(ps)
        << "%!PS\n"
        << "[ /Title (" << name << " One) /Count -1 /Page 1 /OUT pdfmark\n"
        << "[ /Title (" << name << " One A) /Page 2 /OUT pdfmark\n"
        << "[ /Title (" << name << " Two) /Count -1 /Page 3 /OUT pdfmark\n"
        << "[ /Title (" << name << " Two A) /Page 4 /OUT pdfmark\n"
        << (pageMode.empty() ? "" : "[ /PageMode /" + pageMode + " /DOCVIEW pdfmark\n")
        << "/Helvetica findfont 48 scalefont setfont\n"
           "1 1 4 { /n exch def 72 700 moveto (Page ) show n 3 string cvs show showpage } for\n";
    const penvale::test::ToolOutput made = penvale::test::RunTool(
        "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=" +
        penvale::test::Quoted(pdf.string()) + " " + penvale::test::Quoted(ps.string()));
    error = made.text;
    return made.status == 0;
}

// The top-level entries of the tree, each followed by "+" when it shows its children.
std::string Branches(wxTreeCtrl* tree) {
    std::string shown;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
         item = tree->GetNextChild(tree->GetRootItem(), cookie))
        shown += (shown.empty() ? "" : ", ") + tree->GetItemText(item).utf8_string() +
                 (tree->IsExpanded(item) ? "+" : "");
    return shown;
}

// A PDF of one page, as pdfinfo reads it, that does not claim to be PDF/A.
void ExpectPlainPdfOfOnePage(const std::filesystem::path& file) {
    const std::string info = penvale::test::RunTool("pdfinfo " + penvale::test::Quoted(file.string())).text;
    EXPECT_TRUE(std::regex_search(info, std::regex("\nPages: +1\n"))) << info;
    const std::string meta =
        penvale::test::RunTool("pdfinfo -meta " + penvale::test::Quoted(file.string())).text;
    EXPECT_EQ(meta.find("pdfaid"), std::string::npos) << meta;
}

// Runs `run`, which shows a message box, and answers the box with the key as a user does; the box's
// text.
wxString AnswerWithKey(const std::function<void()>& run, int key, int modifiers) {
    wxString shown;
    penvale::test::AllowModalDialogs allow;
    penvale::test::GtkDialogVisit visit;
    EXPECT_TRUE(visit.RunAnswered(run, [&](const wxString& text) {
        shown = text;
        wxUIActionSimulator keys;
        keys.Char(key, modifiers);
    }));
    return shown;
}

class EnginePanesTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        const char* bin = std::getenv("PENVALE_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        CTarvoClientApp::Tests_SetEngineFolder(bin);
        setenv("OSTREL_SPLASH_MS", "20", 1);
        Tests_ResetApplicationState();
        platform::Tests_SetMessageBoxHook([](const wxString&, const wxString&, long) { return wxOK; });
        // The test program's own application object ends its pending idle work first: under GTK
        // an idle source runs the idle work of whichever object is the application when it
        // fires, and one that fires under another leaves this one holding a removed source,
        // which GLib reports as critical when the program ends.
        penvale::test::PumpEvents();
        previous_ = wxApp::GetInstance();
        app_ = std::make_unique<Application>();
        wxApp::SetInstance(app_.get());
        ASSERT_TRUE(app_->OnInit());
        ASSERT_TRUE(WaitFor([] { return PdfMainFrame::Instance() && PdfMainFrame::Instance()->IsShown(); }));
        frame_ = PdfMainFrame::Instance();
        // A first start opens the frame maximised: the window manager moves it once more after it
        // shows, and a click sent meanwhile lands where the frame was.
        ASSERT_TRUE(WaitFor([&] { return frame_->IsMaximized(); }));
        ASSERT_TRUE(penvale::test::WaitForPaint(frame_));
    }
    void TearDown() override {
        // The case's own answers (which may use what the case held, now gone) do not answer the
        // close: what a failed case left changed is given up, so the next case starts afresh.
        Tests_BrenwickSetUiHook(nullptr);
        platform::Tests_SetMessageBoxHook([](const wxString&, const wxString&, long) { return wxNO; });
        if (app_->IsInitialized() && !IsApplicationClosed())
            app_->CloseApplication();
        EXPECT_TRUE(WaitFor([] { return PdfMainFrame::Instance() == nullptr; }))
            << "the program did not close";
        app_->OnExit();
        app_.reset();
        wxApp::SetInstance(previous_);
        platform::Tests_SetMessageBoxHook(nullptr);
        Tests_BrenwickSetUiHook(nullptr);
        CTarvoClientApp::Tests_SetEngineFolder("");
        unsetenv("OSTREL_SPLASH_MS");
        Tests_ResetApplicationState();
    }

    HRESULT Run(const wchar_t* name, const wxString& file = wxString()) {
        ITarvoComPtr<ITarvoCommand> command = CSessionInfo::findCommand(name);
        if (!command)
            return E_NOINTERFACE;
        CTarvoStringParameter parameter("FileName");
        std::vector<TarvoParameter*> list;
        if (!file.empty()) {
            parameter.setValue(file);
            list.push_back(&parameter);
        }
        return CSessionInfo::getSession()->execute(command.get(), list.data(),
                                                   static_cast<uint32_t>(list.size()), nullptr, 0);
    }
    // Picks the View menu's entry that runs the command, as a menu click does.
    bool PickMenuItemOf(const wxString& commandName) {
        auto* command = tarvo::ui::commands::FindCommandByName(commandName);
        if (!command || !frame_->GetMenuBar() || !frame_->GetMenuBar()->FindItem(command->GetId()))
            return false;
        wxCommandEvent pick(wxEVT_MENU, command->GetId());
        pick.SetEventObject(frame_);
        frame_->ProcessWindowEvent(pick);
        return true;
    }

    // Opens the file and answers its document window and model.
    tarvo::ui::document::DocumentWindow* Open(const std::filesystem::path& pdf,
                                              ITarvoComPtr<ITarvoModelInfo>& model) {
        if (Run(L"FileOpen.command", wxString::FromUTF8(pdf.string())) != S_OK)
            return nullptr;
        CSessionInfo::getSession()->getActiveModel(model.put());
        ITarvoClientWindow* client = nullptr;
        ITarvoComPtr<ITarvoClientApp> app;
        CSessionInfo::getSession()->getClientApp(app.put());
        if (!model || app->findClientWindow(model.get(), &client) != S_OK)
            return nullptr;
        return dynamic_cast<tarvo::ui::document::DocumentWindow*>(client);
    }
    static int32_t PageOf(ITarvoModelInfo* model) {
        int32_t page = 0;
        ITarvoComPtr<ITarvoViewState> state;
        CSessionInfo::getSession()->getViewState(model, state.put());
        if (!state || FAILED(state->getPageNumber(&page)))
            return 0;
        return page;
    }
    // The list of the document window's pages pane, or null.
    static wxListView* PagesListOf(tarvo::ui::document::DocumentWindow* window) {
        tarvo::ui::document::AuxPane* pane = window->GetHolder()->FindPane("Tarvo.DocPane.Pages");
        return pane ? dynamic_cast<wxListView*>(pane->GetEnginePane()->getWindow()) : nullptr;
    }
    // Brings the Bookmarks palette forward through its menu item, as a user does, and gives its tree.
    void ShowBookmarks(wxTreeCtrl** tree) {
        auto* bookmarks = PaletteOf("Tarvo.Palette.Bookmarks");
        ASSERT_NE(bookmarks, nullptr);
        ASSERT_TRUE(
            PickMenuItemOf(tarvo::ui::commands::ActivatePaletteCommandName("Tarvo.Palette.Bookmarks")));
        *tree = dynamic_cast<wxTreeCtrl*>(bookmarks->GetPaneWindow()->FindWindow("Bookmarks"));
        ASSERT_NE(*tree, nullptr);
    }
    static tarvo::ui::document::ExternalPalette* PaletteOf(const wxString& name) {
        tarvo::ui::layout::WindowCreateInfo* info = tarvo::ui::layout::FindWindowCreateInfo(name, wxString());
        return info ? dynamic_cast<tarvo::ui::document::ExternalPalette*>(info->GetWindow()) : nullptr;
    }
    // The widths (points) of the pages a document window's view lays out, in order.
    static std::vector<double> PageWidthsOf(tarvo::ui::document::DocumentWindow* window) {
        std::vector<double> widths;
        auto* canvas = window ? dynamic_cast<tarvo::ui::document::PdfCanvas*>(window->GetCanvas()) : nullptr;
        ITarvoComPtr<ITarvoView> view = canvas ? canvas->GetView() : ITarvoComPtr<ITarvoView>();
        auto layout = view ? view.query<ITarvoPageLayout>() : ITarvoComPtr<ITarvoPageLayout>();
        std::vector<TarvoPageRecord> pages;
        if (layout && SUCCEEDED(layout->getPageList(pages)))
            for (const TarvoPageRecord& page : pages)
                widths.push_back(page.width);
        return widths;
    }
    static wxString ActiveDocumentName() {
        ITarvoComPtr<ITarvoModelInfo> model;
        wxString name;
        if (CSessionInfo::getSession()->getActiveModel(model.put()) == S_OK && model)
            model->getName(name);
        return name;
    }

    // The path a row of the "Create PDF" list stands for (the row may show it shortened).
    static wxString CreatedPath(wxListBox* list, unsigned row) {
        auto* data = static_cast<wxStringClientData*>(list->GetClientObject(static_cast<int>(row)));
        return data ? data->GetData() : wxString();
    }

    std::unique_ptr<Application> app_;
    wxAppConsole* previous_ = nullptr;
    PdfMainFrame* frame_ = nullptr;
};

TEST_F(EnginePanesTest, TheWorkspacePlacesTheCreatePaletteAndItListsWhatTheUserCreates) {
    // Placed by the built-in workspace's tool pane, not shown by the engine on its own.
    tarvo::ui::layout::WindowCreateInfo* info =
        tarvo::ui::layout::FindWindowCreateInfo("Tarvo.Palette.Create", wxString());
    ASSERT_NE(info, nullptr);
    auto* palette = dynamic_cast<tarvo::ui::document::ExternalPalette*>(info->GetWindow());
    ASSERT_NE(palette, nullptr);
    EXPECT_NE(tarvo::ui::layout::GetPalettesHolderOf(palette), nullptr);
    EXPECT_EQ(info->GetTitle(), "Create PDF");
    auto* panel = dynamic_cast<GenericPalettePanel*>(palette->GetPaneWindow());
    ASSERT_NE(panel, nullptr);

    // View > Palettes brings it to the front.
    ASSERT_TRUE(PickMenuItemOf(tarvo::ui::commands::ActivatePaletteCommandName("Tarvo.Palette.Create")));
    ASSERT_TRUE(WaitFor([&] { return panel->IsShownOnScreen() && panel->GetSize().y > 60; }));

    auto* fromFile = dynamic_cast<wxButton*>(panel->FindWindow("CreateFromFile"));
    auto* combine = dynamic_cast<wxButton*>(panel->FindWindow("CombineFiles"));
    // The list box is made when the run has created a file; until then an empty field stands in.
    const auto createdList = [panel] { return dynamic_cast<wxListBox*>(panel->FindWindow("CreatedFiles")); };
    ASSERT_TRUE(fromFile && combine && panel->FindWindow("CreatedFiles"));
    EXPECT_EQ(fromFile->GetLabel(), "From file...");
    EXPECT_EQ(combine->GetLabel(), "Combine files...");

    // "From file..." asks for the file and makes a PDF of it; the palette lists it.
    const std::filesystem::path text = scope_.Temp() / "notes.txt";
    std::ofstream(text) << "first line\nsecond line\n";
    int asked = 0;
    Tests_BrenwickSetUiHook([&](const char* kind, const wxString&, wxString& answer) {
        // Closing asks about the created document, never saved: it is not kept.
        if (std::string(kind) == "question")
            return wxID_NO;
        if (std::string(kind) != "open")
            return wxID_CANCEL;
        ++asked;
        answer = wxString::FromUTF8(text.string());
        return wxID_OK;
    });
    // The list is the run's: earlier tests of this process may have created files too.
    const unsigned before = createdList() ? createdList()->GetCount() : 0;
    ASSERT_TRUE(penvale::test::Click(fromFile));
    ASSERT_TRUE(WaitFor([&] { return createdList() && createdList()->GetCount() == before + 1; }));
    wxListBox* list = createdList();
    EXPECT_TRUE(list->IsShownOnScreen());
    EXPECT_EQ(asked, 1);
    const wxString created = CreatedPath(list, before);
    EXPECT_TRUE(created.EndsWith("/notes.pdf")) << created;
    EXPECT_TRUE(wxFileExists(created));

    // Copy gives the selected paths.
    auto exchange = ITarvoComPtr<ITarvoPalettePane>(palette->GetPane()).query<ITarvoOLEDataExchange>();
    ASSERT_TRUE(exchange);
    list->DeselectAll();
    EXPECT_EQ(exchange->canCopy(), S_FALSE);
    list->SetSelection(static_cast<int>(before));
    ASSERT_EQ(exchange->canCopy(), S_OK);
    wxDataObject* data = nullptr;
    ASSERT_EQ(exchange->copy(&data), S_OK);
    std::unique_ptr<wxDataObject> owned(data);
    auto* textData = dynamic_cast<wxTextDataObject*>(data);
    ASSERT_NE(textData, nullptr);
    EXPECT_EQ(textData->GetText(), created);

    // A language change relabels the buttons from the catalogs.
    fromFile->SetLabel("stale");
    tarvo::ui::document::NotifyExternalPalettesOfLocaleChange();
    EXPECT_EQ(fromFile->GetLabel(), "From file...");
}

// Fault pinned: a created file's path wider than the palette showed its folders and hid the file
// name past the list's right edge.
TEST_F(EnginePanesTest, ACreatedFilesRowFitsThePaletteAndKeepsItsFileNameWhole) {
    auto* palette = PaletteOf("Tarvo.Palette.Create");
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(PickMenuItemOf(tarvo::ui::commands::ActivatePaletteCommandName("Tarvo.Palette.Create")));
    wxWindow* panel = palette->GetPaneWindow();
    ASSERT_TRUE(WaitFor([&] { return panel->IsShownOnScreen() && panel->GetSize().y > 60; }));
    const std::filesystem::path text = scope_.Temp() / "minutes of the board meeting.txt";
    std::ofstream(text) << "minutes\n";
    Tests_BrenwickSetUiHook([&](const char* kind, const wxString&, wxString& answer) {
        if (std::string(kind) == "question")
            return wxID_NO;
        if (std::string(kind) != "open")
            return wxID_CANCEL;
        answer = wxString::FromUTF8(text.string());
        return wxID_OK;
    });
    const auto createdList = [panel] { return dynamic_cast<wxListBox*>(panel->FindWindow("CreatedFiles")); };
    const unsigned before = createdList() ? createdList()->GetCount() : 0;
    ASSERT_TRUE(penvale::test::Click(panel->FindWindow("CreateFromFile")));
    ASSERT_TRUE(WaitFor([&] { return createdList() && createdList()->GetCount() == before + 1; }));
    wxListBox* list = createdList();
    const wxString path = CreatedPath(list, before);
    ASSERT_TRUE(path.EndsWith("/minutes of the board meeting.pdf")) << path;

    // The row's text and the cell's few pixels of padding within the list.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(penvale::test::WaitForLayout(list));
        const wxString shown = list->GetString(before);
        wxClientDC dc(list);
        dc.SetFont(list->GetFont());
        EXPECT_LE(dc.GetTextExtent(shown).x + 8, list->GetClientSize().x) << shown;
        EXPECT_TRUE(shown.EndsWith("/minutes of the board meeting.pdf")) << shown;
        EXPECT_TRUE(shown.StartsWith(path.Left(2))) << shown;
        EXPECT_TRUE(shown.Contains(wxString::FromUTF8("\xE2\x80\xA6"))) << shown;
    };
    {
        wxClientDC dc(list);
        dc.SetFont(list->GetFont());
        ASSERT_GT(dc.GetTextExtent(path).x, list->GetClientSize().x)
            << "the palette is wide enough for " << path;
    }
    check("as the palette opens");
    // Copy still gives the whole path.
    list->DeselectAll();
    list->SetSelection(static_cast<int>(before));
    auto exchange = ITarvoComPtr<ITarvoPalettePane>(palette->GetPane()).query<ITarvoOLEDataExchange>();
    ASSERT_TRUE(exchange);
    wxDataObject* data = nullptr;
    ASSERT_EQ(exchange->copy(&data), S_OK);
    std::unique_ptr<wxDataObject> owned(data);
    auto* textData = dynamic_cast<wxTextDataObject*>(data);
    ASSERT_NE(textData, nullptr);
    EXPECT_EQ(textData->GetText(), path);
}

TEST_F(EnginePanesTest, APagesPaneListsTheDocumentsPagesFollowsTheViewAndF4ShowsAndHidesIt) {
    const std::filesystem::path pdf = scope_.Temp() / "three.pdf";
    ASSERT_TRUE(penvale::test::WritePdf(pdf, 3));
    ASSERT_EQ(Run(L"FileOpen.command", wxString::FromUTF8(pdf.string())), S_OK);
    ITarvoComPtr<ITarvoModelInfo> model;
    ASSERT_EQ(CSessionInfo::getSession()->getActiveModel(model.put()), S_OK);
    ITarvoClientWindow* client = nullptr;
    ITarvoComPtr<ITarvoClientApp> app;
    CSessionInfo::getSession()->getClientApp(app.put());
    ASSERT_EQ(app->findClientWindow(model.get(), &client), S_OK);
    auto* window = dynamic_cast<tarvo::ui::document::DocumentWindow*>(client);
    ASSERT_NE(window, nullptr);
    tarvo::ui::document::AuxPane* pane = window->GetHolder()->FindPane("Tarvo.DocPane.Pages");
    ASSERT_NE(pane, nullptr);
    auto* list = dynamic_cast<wxListView*>(pane->GetEnginePane()->getWindow());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetParent(), pane);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0), "Page 1");
    EXPECT_EQ(list->GetItemText(2), "Page 3");

    // The view's page moves select the row.
    ASSERT_EQ(Run(L"NavigateNextPage.command"), S_OK);
    ASSERT_EQ(list->GetSelectedItemCount(), 1);
    EXPECT_EQ(list->GetFirstSelected(), 1);

    // F4 opens the strip; a click on a row moves the view there.
    ASSERT_FALSE(window->AreDocPanesShown());
    window->GetCanvas()->SetFocus();
    frame_->Raise();
    ASSERT_TRUE(WaitFor([&] { return frame_->IsActive(); }));
    wxUIActionSimulator keys;
    keys.Char(WXK_F4);
    ASSERT_TRUE(WaitFor([&] { return window->AreDocPanesShown(); }));
    ASSERT_TRUE(WaitFor([&] { return list->IsShownOnScreen(); }))
        << pane->IsShown() << " " << pane->GetSize().x << "x" << pane->GetSize().y << " "
        << list->GetSize().x;
    // The rows are laid out once the list has been drawn at its size.
    int rowY = -1;
    ASSERT_TRUE(WaitFor([&] {
        for (int y = 0; y < list->GetClientSize().y && rowY < 0; y += 2)
            if (int flags = 0; list->HitTest(wxPoint(10, y), flags) == 2)
                rowY = y + 4;
        return rowY >= 0;
    }));
    ASSERT_TRUE(penvale::test::ClickAt(list, wxPoint(20, rowY)));
    int32_t page = 0;
    ASSERT_TRUE(WaitFor([&] {
        ITarvoComPtr<ITarvoViewState> state;
        CSessionInfo::getSession()->getViewState(model.get(), state.put());
        return state && SUCCEEDED(state->getPageNumber(&page)) && page == 3;
    })) << page;

    // Select all, Copy, deselect all act on the rows.
    auto selection = ITarvoComPtr<ITarvoAuxPane>(pane->GetEnginePane()).query<ITarvoSelectionSetBase>();
    auto exchange = ITarvoComPtr<ITarvoAuxPane>(pane->GetEnginePane()).query<ITarvoOLEDataExchange>();
    ASSERT_TRUE(selection && exchange);
    ASSERT_EQ(selection->selectAll(), S_OK);
    wxDataObject* data = nullptr;
    ASSERT_EQ(exchange->copy(&data), S_OK);
    std::unique_ptr<wxDataObject> owned(data);
    EXPECT_EQ(static_cast<wxTextDataObject*>(data)->GetText(), "Page 1\nPage 2\nPage 3");
    // The engine's Copy command copies the focused pane's rows to the clipboard.
    list->SetFocus();
    ASSERT_TRUE(WaitFor([&] {
        const wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == list || focus->GetParent() == list);
    }));
    ASSERT_EQ(Run(L"Copy.command"), S_OK);
    wxTextDataObject pasted;
    {
        wxClipboardLocker lock;
        ASSERT_TRUE(!!lock);
        ASSERT_TRUE(wxTheClipboard->GetData(pasted));
    }
    EXPECT_EQ(pasted.GetText(), "Page 1\nPage 2\nPage 3");
    ASSERT_EQ(selection->deselectAll(), S_OK);
    EXPECT_EQ(exchange->canCopy(), S_FALSE);

    // F4 again closes the strip.
    window->GetCanvas()->SetFocus();
    keys.Char(WXK_F4);
    ASSERT_TRUE(WaitFor([&] { return !window->AreDocPanesShown(); }));

    // The View menu's entry for the pane opens the strip on it.
    const wxString showPages = tarvo::ui::commands::ShowDocumentPaneCommandName(
        tarvo::ui::document::FindAuxPaneType("Tarvo.DocPane.Pages").get());
    auto* showCommand = tarvo::ui::commands::FindCommandByName(showPages);
    ASSERT_NE(showCommand, nullptr);
    EXPECT_TRUE(showCommand->IsEnabled());
    ASSERT_TRUE(PickMenuItemOf(showPages));
    EXPECT_TRUE(
        WaitFor([&] { return window->IsDocPaneShown("Tarvo.DocPane.Pages") && list->IsShownOnScreen(); }));
}

TEST_F(EnginePanesTest, APagesPaneWithoutADocumentIsEmpty) {
    ITarvoComPtr<ITarvoAuxPaneType> type = tarvo::ui::document::FindAuxPaneType(L"Tarvo.DocPane.Pages");
    ASSERT_TRUE(type);
    ITarvoComPtr<ITarvoAuxPane> pane;
    ASSERT_EQ(type->createPane(frame_, nullptr, pane.put()), S_OK);
    wxString name, caption;
    pane->getName(name);
    pane->getCaption(caption);
    EXPECT_EQ(name, "Tarvo.DocPane.Pages");
    EXPECT_EQ(caption, "DocPane.Pages.Title");
    // The caption is a key the program translates: the strip showed the bare key without an entry.
    EXPECT_EQ(TarvoGetTranslation(caption.wc_str()), "Pages");
    auto* list = dynamic_cast<wxListView*>(pane->getWindow());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(pane.query<ITarvoSelectionSetBase>()->canSelectAll(), S_FALSE);
    list->Destroy();
    EXPECT_EQ(pane->getWindow(), nullptr);
}

TEST_F(EnginePanesTest, DocumentPropertiesShowWhatTheFileIs) {
    const std::filesystem::path pdf = scope_.Temp() / "three.pdf";
    ASSERT_TRUE(penvale::test::WritePdf(pdf, 3));
    ASSERT_EQ(Run(L"FileOpen.command", wxString::FromUTF8(pdf.string())), S_OK);
    std::map<wxString, wxString> shown;
    wxString title;
    // The dialog is modal: it is read and closed from inside its own loop.
    wxTheApp->CallAfter([&] {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(top);
            if (!dialog || !dialog->IsModal())
                continue;
            title = dialog->GetTitle();
            for (const char* name : {"Path", "Pages", "PageSize", "Version"})
                if (auto* field = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(name)))
                    shown[name] = field->GetValue();
            dialog->EndModal(wxID_CANCEL);
        }
    });
    {
        penvale::test::AllowModalDialogs allow;
        EXPECT_EQ(Run(L"DocumentProperties.command"), S_FALSE);
    }
    EXPECT_EQ(title, "Document Properties");
    EXPECT_EQ(shown["Path"], wxString::FromUTF8(pdf.string()));
    EXPECT_EQ(shown["Pages"], "3");
    // A Letter page, in the user's measurement system.
    EXPECT_EQ(shown["PageSize"],
              tarvo::objects::GetClientAppObject()->isMetricSystem() ? "216 x 279 mm" : "8.50 x 11.00 in");
    EXPECT_FALSE(shown["Version"].empty());
}

TEST_F(EnginePanesTest, BookmarksShareTheCreateGroupAndAClickedEntryMovesTheView) {
    // The built-in layout docks both palettes in one group, whose tab strip then shows.
    auto* bookmarks = PaletteOf("Tarvo.Palette.Bookmarks");
    auto* create = PaletteOf("Tarvo.Palette.Create");
    ASSERT_TRUE(bookmarks && create);
    auto* holder = dynamic_cast<tarvo::ui::layout::DockedPalettesHolder*>(
        tarvo::ui::layout::GetPalettesHolderOf(bookmarks));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(tarvo::ui::layout::GetPalettesHolderOf(create), holder);
    ASSERT_NE(holder->GetTabStrip(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return holder->GetTabStrip()->IsShownOnScreen(); }));
    EXPECT_EQ(bookmarks->GetLabel(), "Bookmarks");

    const std::filesystem::path pdf = scope_.Temp() / "outlined.pdf";
    ASSERT_TRUE(penvale::test::WritePdf(pdf, 5));
    ASSERT_TRUE(AddOutline(pdf, 5, {{"Opening", 1}, {"Middle", 3}, {"Closing", 5}}));
    ITarvoComPtr<ITarvoModelInfo> model;
    ASSERT_NE(Open(pdf, model), nullptr);

    ASSERT_TRUE(PickMenuItemOf(tarvo::ui::commands::ActivatePaletteCommandName("Tarvo.Palette.Bookmarks")));
    auto* tree = dynamic_cast<wxTreeCtrl*>(bookmarks->GetPaneWindow()->FindWindow("Bookmarks"));
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(WaitFor([&] { return tree->IsShownOnScreen() && tree->GetSize().y > 60; }));
    // The outline is read on a worker; its entries follow.
    ASSERT_TRUE(WaitFor([&] { return tree->GetCount() == 3u; })) << tree->GetCount();
    wxTreeItemIdValue cookie;
    tree->GetFirstChild(tree->GetRootItem(), cookie);
    const wxTreeItemId middle = tree->GetNextChild(tree->GetRootItem(), cookie);
    ASSERT_TRUE(middle.IsOk());
    EXPECT_EQ(tree->GetItemText(middle), "Middle");
    ASSERT_EQ(PageOf(model.get()), 1);

    // A click on the entry moves the document's view to its page.
    wxRect r;
    ASSERT_TRUE(tree->GetBoundingRect(middle, r, true));
    ASSERT_TRUE(penvale::test::ClickAt(tree, r.GetPosition() + wxSize(r.width / 2, r.height / 2)));
    EXPECT_TRUE(WaitFor([&] { return PageOf(model.get()) == 3; })) << PageOf(model.get());

    // A document without an outline leaves the palette empty.
    const std::filesystem::path plain = scope_.Temp() / "plain.pdf";
    ASSERT_TRUE(penvale::test::WritePdf(plain, 2));
    ITarvoComPtr<ITarvoModelInfo> other;
    ASSERT_NE(Open(plain, other), nullptr);
    EXPECT_TRUE(WaitFor([&] { return tree->GetCount() == 0; }));
}

TEST_F(EnginePanesTest, EveryFormOfOutlineDestinationLeadsToItsPageAndPlace) {
    // Outline entries of pdfTeX and other producers name their places through /D dictionaries,
    // the catalog's /Dests, the /Names tree and GoTo actions: each leads to its page and place.
    // The fixture's entries in order: page (0: leads nowhere) and how far below the page's top the
    // place begins, in points (-1: the page's top).
    struct Row {
        const char* title;
        int page;
        double offset;
    };
    const Row rows[] = {
        {"Array XYZ", 2, 792 - 400},
        {"Name through Dests", 3, 792 - 300},
        {"String through Names", 4, 792 - 500},
        {"GoTo string", 5, 792 - 200},
        {"GoTo FitR", 6, 792 - 692},
        {"Nowhere", 0, 0},
        {"Page number", 1, -1},
    };
    // The data folder as every test finds it: run outside ctest, no variable names it.
    const std::filesystem::path pdf = penvale::test::DataDir() / "pdf" / "outline_destinations.pdf";
    ITarvoComPtr<ITarvoModelInfo> model;
    tarvo::ui::document::DocumentWindow* window = Open(pdf, model);
    ASSERT_NE(window, nullptr);
    auto* canvas = dynamic_cast<tarvo::ui::document::PdfCanvas*>(window->GetCanvas());
    ASSERT_NE(canvas, nullptr);
    auto layout = canvas->GetView().query<ITarvoPageLayout>();
    ASSERT_TRUE(layout);

    wxTreeCtrl* tree = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowBookmarks(&tree));
    ASSERT_TRUE(WaitFor([&] { return tree->IsShownOnScreen() && tree->GetCount() == std::size(rows); }))
        << tree->GetCount();

    // The page's top edge relative to the view's top, in pixels, and the pixels of a point.
    auto pageTop = [&](int page, double& pixelsPerPoint) {
        std::vector<TarvoPageRecord> pages;
        layout->getPageList(pages);
        pixelsPerPoint = pages.at(page - 1).zoom * 96.0 / 72.0;
        return pages.at(page - 1).top;
    };
    wxUIActionSimulator keys;
    wxTreeItemIdValue cookie;
    wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie);
    int shown = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        ASSERT_TRUE(item.IsOk());
        EXPECT_EQ(tree->GetItemText(item), row.title);
        if (item == tree->GetFirstChild(tree->GetRootItem(), cookie)) {
            wxRect r;
            ASSERT_TRUE(tree->GetBoundingRect(item, r, true));
            ASSERT_TRUE(penvale::test::ClickAt(tree, r.GetPosition() + wxSize(r.width / 2, r.height / 2)));
        } else {
            // The palette's keyboard: Down chooses the next entry.
            ASSERT_TRUE(keys.Char(WXK_DOWN));
        }
        ASSERT_TRUE(WaitFor([&] { return tree->GetSelection() == item; }));
        if (row.page == 0) {
            // Shown greyed; choosing it leaves the view where it was.
            EXPECT_NE(tree->GetItemTextColour(item), tree->GetItemTextColour(tree->GetPrevSibling(item)));
            penvale::test::PumpEvents();
            EXPECT_EQ(PageOf(model.get()), shown);
        } else {
            EXPECT_TRUE(WaitFor([&] { return PageOf(model.get()) == row.page; })) << PageOf(model.get());
            shown = row.page;
            double scale = 0;
            const int top = pageTop(row.page, scale);
            // The view scrolls by whole units of 5 pixels.
            if (row.offset >= 0)
                EXPECT_NEAR(-top, row.offset * scale, 5.0);
            else
                EXPECT_NEAR(top, 8, 5.0);  // the gap above the page shows
        }
        item = tree->GetNextSibling(item);
    }
}

TEST_F(EnginePanesTest, OutlinesThatOtherProgramsWroteLeadToTheirPages) {
    // Ghostscript's pdfmarks, pdfTeX's outline and destinations, Ghostscript's outline inside qpdf's
    // object streams and in a file whose byte offsets are all wrong: the palette lists every entry,
    // nested where the file nests it.
    std::string error;
    auto files = penvale::test::MakeForeignPdfs(scope_.Temp(), error);
    ASSERT_FALSE(files.empty()) << error;
    std::erase_if(files, [](const penvale::test::ForeignPdf& f) { return f.maker == "cairo"; });  // none
    const auto& entries = penvale::test::ForeignOutline();
    wxTreeCtrl* tree = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowBookmarks(&tree));
    wxUIActionSimulator keys;
    for (const auto& file : files) {
        SCOPED_TRACE(file.maker);
        ITarvoComPtr<ITarvoModelInfo> model;
        ASSERT_NE(Open(file.path, model), nullptr);
        ASSERT_TRUE(WaitFor([&] { return tree->IsShownOnScreen() && tree->GetCount() == entries.size(); }))
            << tree->GetCount();
        wxTreeItemIdValue cookie;
        const wxTreeItemId first = tree->GetFirstChild(tree->GetRootItem(), cookie);
        ASSERT_TRUE(first.IsOk());
        wxRect r;
        ASSERT_TRUE(tree->GetBoundingRect(first, r, true));
        ASSERT_TRUE(penvale::test::ClickAt(tree, r.GetPosition() + wxSize(r.width / 2, r.height / 2)));
        int depth = 0;
        for (const auto& entry : entries) {
            SCOPED_TRACE(entry.title);
            // Right opens the entry above when it is closed (on an open one it goes to the first child).
            if (entry.depth > depth && !tree->IsExpanded(tree->GetSelection())) {
                ASSERT_TRUE(keys.Char(WXK_RIGHT));
                ASSERT_TRUE(WaitFor([&] { return tree->IsExpanded(tree->GetSelection()); }));
            }
            if (entry.title != entries.front().title) {
                ASSERT_TRUE(keys.Char(WXK_DOWN));
            }
            depth = entry.depth;
            ASSERT_TRUE(WaitFor([&] {
                const wxTreeItemId at = tree->GetSelection();
                return at.IsOk() && tree->GetItemText(at) == entry.title;
            })) << tree->GetItemText(tree->GetSelection());
            EXPECT_EQ(tree->GetItemParent(tree->GetSelection()) == tree->GetRootItem(), entry.depth == 0);
            EXPECT_TRUE(WaitFor([&] { return PageOf(model.get()) == entry.page; })) << PageOf(model.get());
        }
    }
}

TEST_F(EnginePanesTest, TheReadingPlaceSurvivesEveryChangeOfTheDocumentAreasSize) {
    // Resizing the window (as floating or docking a palette or resetting the layout resizes the
    // document area), the pages pane and a zoom used to send the view back to page 1.
    const std::filesystem::path pdf = scope_.Temp() / "sixty.pdf";
    ASSERT_TRUE(penvale::test::WritePdf(pdf, 60));
    ITarvoComPtr<ITarvoModelInfo> model;
    tarvo::ui::document::DocumentWindow* window = Open(pdf, model);
    ASSERT_NE(window, nullptr);
    auto* canvas = dynamic_cast<tarvo::ui::document::PdfCanvas*>(window->GetCanvas());
    ASSERT_NE(canvas, nullptr);
    auto layout = canvas->GetView().query<ITarvoPageLayout>();
    ASSERT_TRUE(layout);
    // How far page 40's top edge lies above the view's top, as a share of the page's height.
    auto into40 = [&] {
        std::vector<TarvoPageRecord> pages;
        layout->getPageList(pages);
        const TarvoPageRecord& page = pages.at(39);
        return static_cast<double>(-page.top) / (page.bottom - page.top);
    };
    auto* command = tarvo::ui::commands::FindCommandByName("NavigatePageNumber.command");
    ASSERT_NE(command, nullptr);
    ITarvoComPtr<ITarvoCommand> goTo = CSessionInfo::findCommand(L"NavigatePageNumber.command");
    CTarvoIntegerParameter page("Page", 40, 1, INT32_MAX, true);
    page.setValue(40);
    TarvoParameter* parameters[] = {&page};
    ASSERT_EQ(CSessionInfo::getSession()->execute(goTo.get(), parameters, 1, nullptr, 0), S_OK);
    ASSERT_EQ(PageOf(model.get()), 40);
    // A third of the way down the page.
    std::vector<TarvoPageRecord> pages;
    layout->getPageList(pages);
    int ux = 0, uy = 0;
    canvas->GetScrollPixelsPerUnit(&ux, &uy);
    canvas->Scroll(-1, canvas->GetViewStart().y + (pages.at(39).bottom - pages.at(39).top) / 3 / uy);
    penvale::test::PumpEvents();
    const double place = into40();
    ASSERT_NEAR(place, 1.0 / 3, 0.02);

    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        // The window manager applies each state in its own time: a size set while the window is
        // still maximized is undone when the unmaximize arrives, so each step waits for its state.
        {"the window resized",
         [&] {
             frame_->Maximize(false);
             ASSERT_TRUE(WaitFor([&] { return !frame_->IsMaximized(); }));
             frame_->SetSize(wxSize(700, 500));
             ASSERT_TRUE(WaitFor([&] { return frame_->GetSize().x < 800 && frame_->GetSize().y < 600; }))
                 << frame_->GetSize().x << "x" << frame_->GetSize().y;
         }},
        {"the window maximized",
         [&] {
             frame_->Maximize(true);
             ASSERT_TRUE(WaitFor([&] { return frame_->IsMaximized(); }));
         }},
        {"the pages pane opened", [&] { window->ShowDocPanes(); }},
        {"the pages pane closed", [&] { window->HideDocPanes(); }},
        {"a zoom in", [&] { ASSERT_EQ(Run(L"ZoomIn.command"), S_OK); }},
        {"the page width again", [&] { ASSERT_EQ(Run(L"ZoomWidth.command"), S_OK); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        const wxSize before = canvas->GetClientSize();
        const int extentBefore = canvas->GetVirtualSize().y;
        change.change();
        // Each change gives the document area a new size (or the pages a new scale).
        ASSERT_TRUE(WaitFor([&] {
            return canvas->GetClientSize() != before || canvas->GetVirtualSize().y != extentBefore;
        })) << before.x
            << "x" << before.y;
        ASSERT_TRUE(penvale::test::WaitForLayout(canvas));
        EXPECT_EQ(PageOf(model.get()), 40);
        // The view scrolls by whole units of 5 pixels: the page's top stands where it stood, to
        // within one unit (and a pixel of rounding) of the page as it is drawn now. A view that
        // lost part of a unit at every relayout would drift further with each change.
        std::vector<TarvoPageRecord> now;
        layout->getPageList(now);
        const double height = now.at(39).bottom - now.at(39).top;
        EXPECT_LE(std::abs(into40() - place) * height, 6.0) << "of a page " << height << " pixels high";
    }
}

TEST_F(EnginePanesTest, APaletteBehindATabIsMadeWhenItsTabIsFirstClicked) {
    // The first window shows "Create PDF" whole; "Bookmarks" waits behind its tab, not made yet.
    auto* create = PaletteOf("Tarvo.Palette.Create");
    auto* bookmarks = PaletteOf("Tarvo.Palette.Bookmarks");
    ASSERT_TRUE(create && bookmarks);
    ASSERT_NE(create->GetPaneWindow(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return create->GetPaneWindow()->IsShownOnScreen(); }));
    EXPECT_NE(create->GetPaneWindow()->FindWindow("CreateFromFile"), nullptr);
    EXPECT_NE(create->GetPaneWindow()->FindWindow("CreatedFiles"), nullptr);
    EXPECT_EQ(bookmarks->GetPaneWindow(), nullptr);
    EXPECT_TRUE(bookmarks->GetChildren().empty());

    // Its tab has its title and icon all the same; it answers as an empty palette, and the
    // workspace records it.
    auto* holder = dynamic_cast<tarvo::ui::layout::DockedPalettesHolder*>(
        tarvo::ui::layout::GetPalettesHolderOf(bookmarks));
    ASSERT_NE(holder, nullptr);
    tarvo::ui::tabcontrols::PalettesTabControl* strip = holder->GetTabStrip();
    ASSERT_NE(strip, nullptr);
    const int index = strip->IndexOfPalette(bookmarks);
    ASSERT_GE(index, 0);
    EXPECT_EQ(strip->GetTabs()[static_cast<size_t>(index)]->GetTitle(), "Bookmarks");
    EXPECT_TRUE(tarvo::ui::layout::FindWindowCreateInfoByWindow(bookmarks)->GetIcon().IsOk());
    EXPECT_FALSE(bookmarks->CanCopy());
    std::unique_ptr<wxXmlNode> saved(holder->Save());
    ASSERT_NE(saved, nullptr);
    wxStringOutputStream out;
    wxXmlDocument document;
    document.SetRoot(saved.release());
    ASSERT_TRUE(document.Save(out));
    EXPECT_NE(out.GetString().Find("id=\"Tarvo.Palette.Bookmarks\""), wxNOT_FOUND) << out.GetString();

    // A click on its tab shows it, with its content, in place of "Create PDF".
    ASSERT_TRUE(WaitFor([&] { return strip->IsShownOnScreen(); }));
    const wxRect tab = strip->GetTabs()[static_cast<size_t>(index)]->GetRect();
    ASSERT_TRUE(penvale::test::ClickAt(strip, tab.GetPosition() + wxSize(tab.width / 2, tab.height / 2)));
    ASSERT_TRUE(WaitFor([&] { return bookmarks->GetPaneWindow() != nullptr; }));
    auto* tree = dynamic_cast<wxTreeCtrl*>(bookmarks->GetPaneWindow()->FindWindow("Bookmarks"));
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(WaitFor([&] { return tree->IsShownOnScreen() && tree->GetSize().y > 60; }));
    EXPECT_EQ(tarvo::ui::layout::GetActivePalette(), bookmarks);
    EXPECT_FALSE(create->IsShown());
    // The tab takes the pointer on the press; on a busy machine the release may come after all of
    // the above, and the frame must not go while the strip still holds the pointer.
    EXPECT_TRUE(WaitFor([&] { return !strip->HasCapture(); }));
}

TEST_F(EnginePanesTest, AValuePickedInTheZoomBoxZoomsTheDocument) {
    const std::filesystem::path pdf = scope_.Temp() / "zoom.pdf";
    ASSERT_TRUE(penvale::test::WritePdf(pdf, 2));
    ITarvoComPtr<ITarvoModelInfo> model;
    ASSERT_NE(Open(pdf, model), nullptr);
    tarvo::ui::layout::ToolBar* zoom = tarvo::ui::layout::FindToolBar("Zoom.toolbar");
    ASSERT_NE(zoom, nullptr);
    // The zoom's combo box and the page number's text field sit on the toolbar.
    auto* combo = dynamic_cast<tarvo::ui::toolbars::items::ComboBox*>(
        zoom->GetCommandContainer()->FindItem("ZoomTo.command"));
    ASSERT_NE(combo, nullptr);
    EXPECT_NE(dynamic_cast<tarvo::ui::toolbars::items::TextInput*>(
                  zoom->GetCommandContainer()->FindItem("NavigatePageNumber.command")),
              nullptr);
    ASSERT_TRUE(WaitFor([&] { return combo->IsShownOnScreen() && combo->GetSize().x > 20; }));
    auto zoomTo = ITarvoComPtr<ITarvoCommand>(CSessionInfo::findCommand(L"ZoomTo.command"))
                      .query<ITarvoOptionDrivenUiCommand>();
    ASSERT_TRUE(zoomTo);
    auto factor = [&] {
        wxString text;
        int32_t value = 0;
        zoomTo->getCurrentOption(text, &value);
        return value;
    };

    // A click on the arrow opens the list; a click on "200%" zooms to it.
    const wxSize box = combo->GetClientSize();
    ASSERT_TRUE(penvale::test::ClickAt(combo, wxPoint(box.x - 7, box.y / 2)));
    ASSERT_TRUE(WaitFor([] { return tarvo::ui::toolbars::items::ComboBox::Tests_GetOpenDropDownList(); }));
    wxVListBox* list = tarvo::ui::toolbars::items::ComboBox::Tests_GetOpenDropDownList();
    const std::vector<wxString> entries = tarvo::ui::toolbars::items::ComboBox::Tests_GetDropDownEntries();
    const auto at = std::find(entries.begin(), entries.end(), "200%");
    ASSERT_NE(at, entries.end());
    const int row = static_cast<int>(at - entries.begin());
    list->ScrollToRow(row);
    ASSERT_TRUE(WaitFor([&] { return list->IsRowVisible(row); }));
    wxRect rowRect = list->GetItemRect(row);
    ASSERT_TRUE(
        penvale::test::ClickAt(list, rowRect.GetPosition() + wxSize(rowRect.width / 2, rowRect.height / 2)));
    EXPECT_TRUE(WaitFor([&] { return factor() == 200; })) << factor();
    EXPECT_TRUE(WaitFor([&] { return combo->GetEditor()->GetValue() == "200%"; }));
}

TEST_F(EnginePanesTest, ALanguageChangeRelabelsThePagesPane) {
    const std::filesystem::path pdf = scope_.Temp() / "three.pdf";
    ASSERT_TRUE(penvale::test::WritePdf(pdf, 3));
    ITarvoComPtr<ITarvoModelInfo> model;
    tarvo::ui::document::DocumentWindow* window = Open(pdf, model);
    ASSERT_NE(window, nullptr);
    wxListView* list = PagesListOf(window);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemText(0), "Page 1");
    list->Select(1);

    auto* client = tarvo::objects::GetClientAppObject();
    int32_t english = 0;
    ASSERT_EQ(client->getLocale(&english), S_OK);
    const auto* russian = tarvo::locale::FindLanguageByName("ru");
    ASSERT_NE(russian, nullptr);
    ASSERT_EQ(client->setLocale(russian->number), S_OK);
    EXPECT_EQ(list->GetItemText(0), wxString::FromUTF8("Страница 1"));
    EXPECT_EQ(list->GetItemText(2), wxString::FromUTF8("Страница 3"));
    EXPECT_TRUE(list->IsSelected(1));
    ASSERT_EQ(client->setLocale(english), S_OK);
    EXPECT_EQ(list->GetItemText(0), "Page 1");
}

// The pages pane opens on the page the user reads, its row selected and in view, each time it
// is opened, in a long document Ghostscript wrote.
TEST_F(EnginePanesTest, ThePagesPaneOpensOnTheCurrentPageSelectedAndInView) {
    const std::filesystem::path ps = scope_.Temp() / "long.ps", pdf = scope_.Temp() / "long.pdf";
    std::ofstream(ps) << "%!PS\n<< /PageSize [595 842] >> setpagedevice\n"
                         "/Helvetica findfont 48 scalefont setfont\n"
                         "1 1 60 { 72 700 moveto (Page ) show 3 string cvs show showpage } for\n";
    const penvale::test::ToolOutput made = penvale::test::RunTool(
        "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=" +
        penvale::test::Quoted(pdf.string()) + " " + penvale::test::Quoted(ps.string()));
    if (made.status != 0)
        GTEST_SKIP() << "Ghostscript could not write the document: " << made.text;
    ASSERT_NE(penvale::test::RunTool("pdfinfo " + penvale::test::Quoted(pdf.string()))
                  .text.find("Pages:           60\n"),
              std::string::npos);
    ITarvoComPtr<ITarvoModelInfo> model;
    tarvo::ui::document::DocumentWindow* window = Open(pdf, model);
    ASSERT_NE(window, nullptr);
    wxListView* list = PagesListOf(window);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 60);
    const wxString showPages = tarvo::ui::commands::ShowDocumentPaneCommandName(
        tarvo::ui::document::FindAuxPaneType("Tarvo.DocPane.Pages").get());
    ITarvoComPtr<ITarvoCommand> goTo = CSessionInfo::findCommand(L"NavigatePageNumber.command");
    ASSERT_TRUE(goTo);

    for (const int page : {40, 12, 60}) {
        SCOPED_TRACE(page);
        window->HideDocPanes();
        ASSERT_FALSE(list->IsShownOnScreen());
        CTarvoIntegerParameter number("Page", 1, 1, INT32_MAX, true);
        ASSERT_TRUE(number.setValue(page));
        TarvoParameter* parameters[] = {&number};
        ASSERT_EQ(CSessionInfo::getSession()->execute(goTo.get(), parameters, 1, nullptr, 0), S_OK);
        ASSERT_TRUE(WaitFor([&] { return PageOf(model.get()) == page; })) << PageOf(model.get());

        // The View menu's entry opens the strip on the pane, as a user does.
        ASSERT_TRUE(PickMenuItemOf(showPages));
        ASSERT_TRUE(WaitFor([&] { return list->IsShownOnScreen() && list->GetCountPerPage() > 1; }));
        const long row = page - 1;
        const bool shown = WaitFor([&] {
            return list->GetSelectedItemCount() == 1 && list->GetFirstSelected() == row &&
                   list->GetTopItem() <= row && row < list->GetTopItem() + list->GetCountPerPage();
        });
        EXPECT_TRUE(shown) << "selected " << list->GetFirstSelected() << " of "
                           << list->GetSelectedItemCount() << ", rows " << list->GetTopItem() << " to "
                           << list->GetTopItem() + list->GetCountPerPage() - 1 << " in view";
    }
}

TEST_F(EnginePanesTest, PageRowsDraggedOntoAnotherDocumentGoInAsTheDirectiveSays) {
    // The changed target is closed at the end without saving.
    Tests_BrenwickSetUiHook([](const char* kind, const wxString&, wxString&) {
        return std::string(kind) == "question" ? wxID_NO : wxID_CANCEL;
    });
    // The target has two letter-size pages; the source three narrower ones.
    const std::filesystem::path targetPdf = scope_.Temp() / "target.pdf";
    const std::filesystem::path sourcePdf = scope_.Temp() / "source.pdf";
    ASSERT_TRUE(penvale::test::WritePdf(targetPdf, 2));
    ASSERT_TRUE(penvale::test::WritePdf(sourcePdf, 3, 300, 400));
    ITarvoComPtr<ITarvoModelInfo> targetModel, sourceModel;
    tarvo::ui::document::DocumentWindow* target = Open(targetPdf, targetModel);
    tarvo::ui::document::DocumentWindow* source = Open(sourcePdf, sourceModel);
    ASSERT_TRUE(target && source);

    // Side by side: the source in a tab group of its own, its pages pane open.
    ASSERT_TRUE(PickMenuItemOf("NewVerticalTabGroup.command"));
    ASSERT_TRUE(WaitFor(
        [&] { return tarvo::ui::layout::FindTabGroup(source) != tarvo::ui::layout::FindTabGroup(target); }));
    ASSERT_TRUE(PickMenuItemOf(tarvo::ui::commands::ShowDocumentPaneCommandName(
        tarvo::ui::document::FindAuxPaneType("Tarvo.DocPane.Pages").get())));
    wxListView* list = PagesListOf(source);
    ASSERT_NE(list, nullptr);
    wxWindow* targetCanvas = target->GetCanvas();
    ASSERT_TRUE(WaitFor([&] { return list->IsShownOnScreen() && targetCanvas->IsShownOnScreen(); }));
    auto rowPoint = [&](int row) {
        for (int y = 0; y < list->GetClientSize().y; y += 2)
            if (int flags = 0; list->HitTest(wxPoint(10, y), flags) == row)
                return wxPoint(20, y + 4);
        return wxDefaultPosition;
    };
    auto onTarget = [&] {
        return targetCanvas->ClientToScreen(
            wxPoint(targetCanvas->GetClientSize().x / 2, targetCanvas->GetClientSize().y / 3));
    };
    ASSERT_EQ(PageWidthsOf(target), (std::vector<double>{612, 612}));

    // A plain drag of "Page 2" inserts that page, and only it, into the target.
    ASSERT_TRUE(WaitFor([&] { return rowPoint(2) != wxDefaultPosition; }));
    ASSERT_TRUE(penvale::test::DragPointerFrom(list, rowPoint(1), onTarget));
    ASSERT_TRUE(WaitFor([&] { return PageWidthsOf(target).size() == 3; })) << PageWidthsOf(target).size();
    const std::vector<double> widths = PageWidthsOf(target);
    EXPECT_EQ(std::count(widths.begin(), widths.end(), 300.0), 1);
    EXPECT_EQ(PageWidthsOf(source).size(), 3u);

    // With Ctrl held at the drop the dragged page is taken as a file of its own: it opens.
    wxUIActionSimulator keys;
    ASSERT_NE(rowPoint(2), wxDefaultPosition);
    const bool dragged =
        penvale::test::DragPointerFrom(list, rowPoint(2), onTarget, [&] { keys.KeyDown(WXK_CONTROL); });
    keys.KeyUp(WXK_CONTROL);
    ASSERT_TRUE(dragged);
    EXPECT_TRUE(WaitFor([] { return ActiveDocumentName().EndsWith("source - page 3.pdf"); }))
        << ActiveDocumentName();
    EXPECT_EQ(PageWidthsOf(target).size(), 3u);

    // The dragged pages' files are the user's only while the program runs: private, then gone.
    std::vector<std::filesystem::path> draggedFiles;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scope_.Temp()))
        if (entry.path().filename().string().rfind("source - page", 0) == 0)
            draggedFiles.push_back(entry.path());
    ASSERT_EQ(draggedFiles.size(), 2u);
    for (const auto& file : draggedFiles) {
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    }
    app_->CloseApplication();
    ASSERT_TRUE(WaitFor([] { return PdfMainFrame::Instance() == nullptr; }));
    for (const auto& file : draggedFiles)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

TEST_F(EnginePanesTest, InsertWatermarkAsksForTheTextInTheCustomOptionsDialog) {
    const std::filesystem::path pdf = scope_.Temp() / "marked.pdf";
    ASSERT_TRUE(penvale::test::WritePdf(pdf, 2));
    ITarvoComPtr<ITarvoModelInfo> model;
    ASSERT_NE(Open(pdf, model), nullptr);
    ITarvoComPtr<ITarvoCommand> save = CSessionInfo::findCommand(L"SaveFile.command");
    ASSERT_EQ(save.query<ITarvoUiCommand>()->isEnabled(), S_FALSE);

    // Insert > Watermark... opens the dialog over its one page with the keyboard in its Text field;
    // the user types a text at once and picks OK, or Cancel.
    struct Seen {
        wxString title, offered;
        int opacity = 0;
        bool focusInText = false;
    };
    auto answer = [&](Seen& seen, const wxString& typed, int button) {
        wxTheApp->CallAfter([&seen, typed, button] {
            wxDialog* dialog = nullptr;
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* d = dynamic_cast<wxDialog*>(top); d && d->IsModal())
                    dialog = d;
            auto* text = dialog ? dynamic_cast<wxTextCtrl*>(dialog->FindWindow("WatermarkText")) : nullptr;
            auto* opacity =
                dialog ? dynamic_cast<wxSpinCtrl*>(dialog->FindWindow("WatermarkOpacity")) : nullptr;
            if (!text || !opacity) {
                if (dialog)
                    dialog->EndModal(wxID_CANCEL);
                return;
            }
            seen.title = dialog->GetTitle();
            seen.offered = text->GetValue();
            seen.opacity = opacity->GetValue();
            // Keys go to the active window: wait until the window manager has made it so.
            EXPECT_TRUE(WaitFor([&] { return dialog->IsActive(); })) << "the dialog did not become active";
            seen.focusInText = WaitFor([&] { return wxWindow::FindFocus() == text; });
            if (!typed.empty() && seen.focusInText) {
                // Typed at once, the text takes the place of the one offered.
                wxUIActionSimulator keys;
                keys.Text(typed.utf8_str());
                EXPECT_TRUE(WaitFor([&] { return text->GetValue() == typed; }))
                    << "the text reads \"" << text->GetValue() << "\"";
            }
            penvale::test::Click(dialog->FindWindow(button));
        });
    };
    auto* menuCommand = tarvo::ui::commands::FindCommandByName("AddWatermarkOnAllPages.command");
    ASSERT_NE(menuCommand, nullptr);
    {
        penvale::test::AllowModalDialogs allow;
        Seen cancelled;
        answer(cancelled, "", wxID_CANCEL);
        ASSERT_TRUE(PickMenuItemOf("AddWatermarkOnAllPages.command"));
        EXPECT_EQ(cancelled.title, "Watermark");
        EXPECT_EQ(cancelled.offered, "DRAFT");
        EXPECT_EQ(cancelled.opacity, 25);
        // Fault pinned: the keyboard started in the page tree; typed text went nowhere.
        EXPECT_TRUE(cancelled.focusInText) << "the focus is not in the Text field";
        EXPECT_EQ(save.query<ITarvoUiCommand>()->isEnabled(), S_FALSE);  // nothing changed

        Seen taken;
        answer(taken, "SECRET", wxID_OK);
        ASSERT_TRUE(PickMenuItemOf("AddWatermarkOnAllPages.command"));
        EXPECT_EQ(taken.offered, "DRAFT");
        EXPECT_TRUE(taken.focusInText) << "the focus is not in the Text field";
    }
    ASSERT_EQ(save.query<ITarvoUiCommand>()->isEnabled(), S_OK);
    const std::filesystem::path saved = scope_.Temp() / "saved.pdf";
    ASSERT_EQ(Run(L"SaveFileAs.command", wxString::FromUTF8(saved.string())), S_OK);
    std::string text;
    {
        std::unique_ptr<FILE, int (*)(FILE*)> out(
            popen(("pdftotext -raw '" + saved.string() + "' -").c_str(), "r"), pclose);
        char buffer[256];
        while (out && fgets(buffer, sizeof buffer, out.get()))
            text += buffer;
    }
    std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    EXPECT_NE(text.find("SECRET"), std::string::npos) << text;
}

// An emptied watermark text is refused as the option pages refuse bad input: a message, and the
// dialog stays open; nothing is put on the pages.
TEST_F(EnginePanesTest, AnEmptyWatermarkTextIsRefusedAndTheDialogStaysOpen) {
    const std::filesystem::path pdf = scope_.Temp() / "marked.pdf";
    ASSERT_TRUE(penvale::test::WritePdf(pdf, 1));
    ITarvoComPtr<ITarvoModelInfo> model;
    ASSERT_NE(Open(pdf, model), nullptr);
    std::vector<std::string> boxes;  // as UTF-8, which a failure prints as text
    platform::Tests_SetMessageBoxHook([&](const wxString& text, const wxString&, long) {
        boxes.push_back(text.utf8_string());
        return wxOK;
    });
    bool stayed = false;
    wxTheApp->CallAfter([&] {
        wxDialog* dialog = nullptr;
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(top); d && d->IsModal())
                dialog = d;
        auto* text = dialog ? dynamic_cast<wxTextCtrl*>(dialog->FindWindow("WatermarkText")) : nullptr;
        if (!text) {
            if (dialog)
                dialog->EndModal(wxID_CANCEL);
            return;
        }
        EXPECT_TRUE(WaitFor([&] { return dialog->IsActive(); })) << "the dialog did not become active";
        text->ChangeValue("");
        // Once the click is handled, a refusal has been said or never will be.
        // (Shared: the call after it may come once this wait is over.)
        const auto handled = std::make_shared<bool>(false);
        dialog->Bind(
            wxEVT_BUTTON,
            [handled](wxCommandEvent& event) {
                event.Skip();
                wxTheApp->CallAfter([handled] { *handled = true; });
            },
            wxID_OK);
        penvale::test::Click(dialog->FindWindow(wxID_OK));
        EXPECT_TRUE(WaitFor([&] { return !boxes.empty() || !dialog->IsModal() || *handled; }))
            << "OK was not handled";
        stayed = dialog->IsModal() && dialog->IsShown();
        if (stayed)
            penvale::test::Click(dialog->FindWindow(wxID_CANCEL));
    });
    {
        penvale::test::AllowModalDialogs allow;
        ASSERT_TRUE(PickMenuItemOf("AddWatermarkOnAllPages.command"));
    }
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Type the text of the watermark: it cannot be empty.");
    ITarvoComPtr<ITarvoCommand> save = CSessionInfo::findCommand(L"SaveFile.command");
    EXPECT_EQ(save.query<ITarvoUiCommand>()->isEnabled(), S_FALSE);  // nothing put on the page
}

// With PDF/A chosen and "Display warning with option to continue", making a PDF asks in a real box;
// Return (Yes) makes a plain PDF, which pdfinfo reads and which claims no PDF/A, and Alt+N (No)
// makes nothing.
TEST_F(EnginePanesTest, ThePdfAWarningIsAnsweredWithAKey) {
    auto* client = tarvo::objects::GetClientAppObject();
    CPDFOptions* pdf = client->GetPdfCreatorOptions()->GetPDFOptions();
    pdf->SetSaveAsType(1);
    pdf->SetConvertAction(1);
    ASSERT_TRUE(client->GetPdfCreatorOptions()->Save());
    platform::Tests_SetMessageBoxHook(nullptr);
    const struct {
        const char* name;
        int key, modifiers;
        HRESULT result;
    } rows[] = {{"continued", WXK_RETURN, wxMOD_NONE, S_OK}, {"declined", 'n', wxMOD_ALT, S_FALSE}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path notes = scope_.Temp() / (std::string(row.name) + ".txt");
        std::ofstream(notes) << "a line\n";
        const std::filesystem::path made =
            std::filesystem::path(client->getTempFolder().utf8_string()) / (std::string(row.name) + ".pdf");
        HRESULT result = E_NOTIMPL;
        const wxString asked = AnswerWithKey(
            [&] { result = Run(L"CreatePDFFromFile.command", wxString::FromUTF8(notes.string())); }, row.key,
            row.modifiers);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(asked, "The Compliance options ask for PDF/A-1b, which this program cannot make: " +
                             made.filename().string() +
                             " can be made only as a plain PDF, which is not PDF/A. Make it as a plain PDF?");
        EXPECT_EQ(std::filesystem::exists(made), row.result == S_OK);
        if (row.result != S_OK)
            continue;
        ExpectPlainPdfOfOnePage(made);
    }
    // The created document, never saved, is let go when the program closes.
    platform::Tests_SetMessageBoxHook([](const wxString&, const wxString&, long) { return wxNO; });
}

// A document created while the options asked for a plain PDF and saved after they were switched to
// PDF/A is saved as the Compliance page now says, in a real box answered with a key: "Cancel PDF
// creation" refuses with the reason and writes nothing; "Display warning..." asks, Return (Yes)
// saves a plain PDF that pdfinfo reads and that claims no PDF/A, Alt+N (No) writes nothing.
TEST_F(EnginePanesTest, AFirstSaveAfterTheOptionsTurnedToPdfAFollowsTheComplianceChoice) {
    auto* client = tarvo::objects::GetClientAppObject();
    CPDFOptions* pdf = client->GetPdfCreatorOptions()->GetPDFOptions();
    platform::Tests_SetMessageBoxHook(nullptr);
    const struct {
        const char* name;
        int convertAction;  // 0 cancel, 1 warn
        int key, modifiers;
        HRESULT result;
        const char* shown;  // %s: the file's name
    } rows[] = {
        {"cancelled", 0, WXK_RETURN, wxMOD_NONE, E_FAIL,
         "%s was not made: the Compliance options ask for PDF/A-1b, which this program cannot make, and say "
         "to "
         "cancel PDF creation then."},
        {"continued", 1, WXK_RETURN, wxMOD_NONE, S_OK,
         "The Compliance options ask for PDF/A-1b, which this program cannot make: %s can be made only as a "
         "plain PDF, which is not PDF/A. Make it as a plain PDF?"},
        {"declined", 1, 'n', wxMOD_ALT, S_FALSE,
         "The Compliance options ask for PDF/A-1b, which this program cannot make: %s can be made only as a "
         "plain PDF, which is not PDF/A. Make it as a plain PDF?"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        pdf->SetSaveAsType(0);
        ASSERT_TRUE(client->GetPdfCreatorOptions()->Save());
        const std::filesystem::path notes = scope_.Temp() / (std::string(row.name) + ".txt");
        std::ofstream(notes) << "a line\n";
        ASSERT_EQ(Run(L"CreatePDFFromFile.command", wxString::FromUTF8(notes.string())), S_OK);
        pdf->SetSaveAsType(1);
        pdf->SetConvertAction(row.convertAction);
        ASSERT_TRUE(client->GetPdfCreatorOptions()->Save());

        const std::filesystem::path saved = scope_.Temp() / (std::string(row.name) + "-saved.pdf");
        HRESULT result = E_NOTIMPL;
        const wxString shown =
            AnswerWithKey([&] { result = Run(L"SaveFile.command", wxString::FromUTF8(saved.string())); },
                          row.key, row.modifiers);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(shown, wxString::Format(row.shown, saved.filename().string()));
        EXPECT_EQ(std::filesystem::exists(saved), row.result == S_OK);
        if (row.result != S_OK)
            continue;
        ExpectPlainPdfOfOnePage(saved);
    }
    // The created documents never saved are let go when the program closes.
    platform::Tests_SetMessageBoxHook([](const wxString&, const wxString&, long) { return wxNO; });
}

// With the Save page's "ask whether to append or replace", a created document's first save over an
// existing file asks, in a real box in the user's language: Alt+A (Append) puts its page after the
// file's two, Escape (Cancel) in Russian leaves the file as it is.
TEST_F(EnginePanesTest, AFirstSaveOverAFileAsksAppendReplaceOrCancelInTheUsersLanguage) {
    auto* client = tarvo::objects::GetClientAppObject();
    client->GetPdfCreatorOptions()->GetPDFOptions()->SetFileAction(0);
    ASSERT_TRUE(client->GetPdfCreatorOptions()->Save());
    platform::Tests_SetMessageBoxHook(nullptr);
    const std::filesystem::path target = scope_.Temp() / "minutes.pdf";
    ASSERT_TRUE(penvale::test::WritePdf(target, 2));
    auto pages = [&] {
        return penvale::test::RunTool("pdfinfo " + penvale::test::Quoted(target.string())).text;
    };
    const std::filesystem::path notes = scope_.Temp() / "notes.txt";
    std::ofstream(notes) << "a line\n";

    ASSERT_EQ(Run(L"CreatePDFFromFile.command", wxString::FromUTF8(notes.string())), S_OK);
    HRESULT result = E_NOTIMPL;
    wxString shown = AnswerWithKey(
        [&] { result = Run(L"SaveFile.command", wxString::FromUTF8(target.string())); }, 'a', wxMOD_ALT);
    EXPECT_EQ(shown, "The file " + target.string() +
                         " exists already. Append the new document's pages after its own, or replace it?");
    EXPECT_EQ(result, S_OK);
    EXPECT_NE(pages().find("Pages:           3\n"), std::string::npos) << pages();
    // The document is the file now: its window shows the file's pages and then its own.
    ITarvoComPtr<ITarvoModelInfo> model;
    ASSERT_EQ(CSessionInfo::getSession()->getActiveModel(model.put()), S_OK);
    ITarvoClientWindow* shownIn = nullptr;
    ASSERT_EQ(client->findClientWindow(model.get(), &shownIn), S_OK);
    auto* window = dynamic_cast<tarvo::ui::document::DocumentWindow*>(shownIn);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(WaitFor([&] { return PageWidthsOf(window).size() == 3; })) << PageWidthsOf(window).size();
    EXPECT_EQ(ActiveDocumentName(), wxString::FromUTF8(target.string()));

    int32_t english = 0;
    ASSERT_EQ(client->getLocale(&english), S_OK);
    const auto* russian = tarvo::locale::FindLanguageByName("ru");
    ASSERT_NE(russian, nullptr);
    ASSERT_EQ(client->setLocale(russian->number), S_OK);
    ASSERT_EQ(Run(L"CreatePDFFromFile.command", wxString::FromUTF8(notes.string())), S_OK);
    result = E_NOTIMPL;
    shown = AnswerWithKey([&] { result = Run(L"SaveFile.command", wxString::FromUTF8(target.string())); },
                          WXK_ESCAPE, wxMOD_NONE);
    // The first tab shows the file now, and the question says so.
    EXPECT_EQ(shown, wxString::FromUTF8("Файл " + target.string() +
                                        " уже существует. Добавить страницы нового документа после его "
                                        "страниц или заменить его?\n\nФайл " +
                                        target.string() + " открыт и в другой вкладке."));
    EXPECT_EQ(result, S_FALSE);
    EXPECT_NE(pages().find("Pages:           3\n"), std::string::npos) << pages();
    ASSERT_EQ(client->setLocale(english), S_OK);
    // The created document never saved is let go when the program closes.
    platform::Tests_SetMessageBoxHook([](const wxString&, const wxString&, long) { return wxNO; });
}

TEST_F(EnginePanesTest, PromptOptionsShowsTheProgramsCreateOptionsDialogBeforeCreating) {
    const std::filesystem::path notes = scope_.Temp() / "asked.txt";
    std::ofstream(notes) << "a line\n";
    bool shown = false;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<tarvo::ui::dialogs::options::CCreatePdfOptionsDlg*>(top);
                dialog && dialog->IsModal() && dialog->IsShown()) {
                poll.Stop();
                shown = dialog->GetPageCount() > 0;
                penvale::test::Click(dialog->FindWindow(wxID_CANCEL));
                return;
            }
    });
    poll.Start(20);
    ITarvoComPtr<ITarvoCommand> command = CSessionInfo::findCommand(L"CreatePDFFromFile.command");
    ASSERT_TRUE(command);
    CTarvoStringParameter file("FileName");
    file.setValue(wxString::FromUTF8(notes.string()));
    CTarvoBooleanParameter prompt("PromptOptions", false);
    prompt.setValue(true);
    std::vector<TarvoParameter*> list{&file, &prompt};
    penvale::test::AllowModalDialogs allow;
    // Cancelled there, nothing is made.
    EXPECT_EQ(CSessionInfo::getSession()->execute(command.get(), list.data(), 2, nullptr, 0), S_FALSE);
    poll.Stop();
    EXPECT_TRUE(shown);
    EXPECT_EQ(ActiveDocumentName(), wxString());
}

}  // namespace

namespace {

// Fault pinned: outline entries the file marks open (a positive /Count) showed collapsed.
TEST_F(EnginePanesTest, OutlineEntriesOpenAsTheFileMarksThem) {
    // Two parents of one child each: "Open" with /Count 1, "Shut" with /Count -1; qpdf writes the
    // cross-reference table the hand-made file lacks.
    const std::filesystem::path raw = scope_.Temp() / "marks-raw.pdf";
    const std::filesystem::path pdf = scope_.Temp() / "marks.pdf";
    std::ofstream(raw, std::ios::binary)
        << "%PDF-1.4\n"
           "1 0 obj << /Type /Catalog /Pages 2 0 R /Outlines 4 0 R /PageMode /UseOutlines >> endobj\n"
           "2 0 obj << /Type /Pages /Count 1 /Kids [3 0 R] >> endobj\n"
           "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n"
           "4 0 obj << /Type /Outlines /First 5 0 R /Last 7 0 R /Count 3 >> endobj\n"
           "5 0 obj << /Title (Open) /Parent 4 0 R /Next 7 0 R /First 6 0 R /Last 6 0 R /Count 1"
           " /Dest [3 0 R /Fit] >> endobj\n"
           "6 0 obj << /Title (Inside open) /Parent 5 0 R /Dest [3 0 R /Fit] >> endobj\n"
           "7 0 obj << /Title (Shut) /Parent 4 0 R /Prev 5 0 R /First 8 0 R /Last 8 0 R /Count -1"
           " /Dest [3 0 R /Fit] >> endobj\n"
           "8 0 obj << /Title (Inside shut) /Parent 7 0 R /Dest [3 0 R /Fit] >> endobj\n"
           "trailer << /Root 1 0 R >>\n%%EOF\n";
    const auto fixed = penvale::test::RunTool("qpdf '" + raw.string() + "' '" + pdf.string() + "'");
    ASSERT_TRUE(fixed.status == 0 || fixed.status == 3) << fixed.text;  // 3: repaired with warnings

    wxTreeCtrl* tree = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowBookmarks(&tree));
    ITarvoComPtr<ITarvoModelInfo> model;
    ASSERT_NE(Open(pdf, model), nullptr);
    ASSERT_TRUE(WaitFor([&] { return tree->IsShownOnScreen() && tree->GetCount() == 4; }))
        << tree->GetCount();
    wxTreeItemIdValue cookie;
    const wxTreeItemId open = tree->GetFirstChild(tree->GetRootItem(), cookie);
    const wxTreeItemId shut = tree->GetNextChild(tree->GetRootItem(), cookie);
    ASSERT_TRUE(open.IsOk() && shut.IsOk());
    EXPECT_EQ(tree->GetItemText(open), "Open");
    EXPECT_EQ(tree->GetItemText(shut), "Shut");
    EXPECT_TRUE(tree->IsExpanded(open));
    EXPECT_FALSE(tree->IsExpanded(shut));
}

// Fault pinned: the branches a user opened closed again each time another document came forward.
TEST_F(EnginePanesTest, EachDocumentKeepsTheBranchesTheUserOpenedOrClosed) {
    const std::filesystem::path first = scope_.Temp() / "first.pdf", second = scope_.Temp() / "second.pdf";
    std::string error;
    if (!WriteBranchedOutline(first, "Alpha", "", error) || !WriteBranchedOutline(second, "Beta", "", error))
        GTEST_SKIP() << "Ghostscript could not write the files: " << error;
    wxTreeCtrl* tree = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowBookmarks(&tree));
    wxUIActionSimulator keys;
    // Opens or closes the branch as a user does: a click on its title, then Right or Left.
    const auto toggle = [&](const std::string& title, int key) {
        wxTreeItemIdValue cookie;
        wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie);
        while (item.IsOk() && tree->GetItemText(item) != title)
            item = tree->GetNextChild(tree->GetRootItem(), cookie);
        ASSERT_TRUE(item.IsOk()) << title << " is not among " << Branches(tree);
        wxRect r;
        ASSERT_TRUE(tree->GetBoundingRect(item, r, true));
        ASSERT_TRUE(penvale::test::ClickAt(tree, r.GetPosition() + wxSize(r.width / 2, r.height / 2)));
        ASSERT_TRUE(WaitFor([&] { return tree->GetSelection() == item && wxWindow::FindFocus() == tree; }));
        ASSERT_TRUE(keys.Char(key));
        ASSERT_TRUE(WaitFor([&] { return tree->IsExpanded(item) == (key == WXK_RIGHT); })) << title;
    };
    const auto shows = [&](const std::string& branches) {
        return WaitFor(
            [&] { return tree->IsShownOnScreen() && tree->GetCount() == 4 && Branches(tree) == branches; });
    };
    ITarvoComPtr<ITarvoModelInfo> firstModel, secondModel;
    tarvo::ui::document::DocumentWindow* a = Open(first, firstModel);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(shows("Alpha One, Alpha Two")) << Branches(tree);
    ASSERT_NO_FATAL_FAILURE(toggle("Alpha One", WXK_RIGHT));
    tarvo::ui::document::DocumentWindow* b = Open(second, secondModel);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(shows("Beta One, Beta Two")) << Branches(tree);
    ASSERT_NO_FATAL_FAILURE(toggle("Beta Two", WXK_RIGHT));
    // Back and forth, as the Window menu switches; on the way a branch is opened and one closed.
    const auto toFront = [&](tarvo::ui::document::DocumentWindow* document) {
        tarvo::ui::commands::ExecuteCommand(tarvo::ui::commands::FindSwitchToWindowCommand(document));
    };
    ASSERT_NO_FATAL_FAILURE(toFront(a));
    EXPECT_TRUE(shows("Alpha One+, Alpha Two")) << Branches(tree);
    ASSERT_NO_FATAL_FAILURE(toggle("Alpha Two", WXK_RIGHT));
    ASSERT_NO_FATAL_FAILURE(toFront(b));
    EXPECT_TRUE(shows("Beta One, Beta Two+")) << Branches(tree);
    ASSERT_NO_FATAL_FAILURE(toggle("Beta Two", WXK_LEFT));
    ASSERT_NO_FATAL_FAILURE(toFront(a));
    EXPECT_TRUE(shows("Alpha One+, Alpha Two+")) << Branches(tree);
    ASSERT_NO_FATAL_FAILURE(toFront(b));
    EXPECT_TRUE(shows("Beta One, Beta Two")) << Branches(tree);
}

// Fault pinned: a file that asks to open with its outline left the Bookmarks palette behind the
// Create PDF palette's tab.
TEST_F(EnginePanesTest, AFileThatAsksForItsOutlineBringsTheBookmarksPaletteForward) {
    const std::filesystem::path plain = scope_.Temp() / "plain.pdf", asks = scope_.Temp() / "asks.pdf";
    std::string error;
    if (!WriteBranchedOutline(plain, "Plain", "", error) ||
        !WriteBranchedOutline(asks, "Asks", "UseOutlines", error))
        GTEST_SKIP() << "Ghostscript could not write the files: " << error;
    auto* bookmarks = PaletteOf("Tarvo.Palette.Bookmarks");
    auto* create = PaletteOf("Tarvo.Palette.Create");
    ASSERT_TRUE(bookmarks && create);
    ASSERT_TRUE(PickMenuItemOf(tarvo::ui::commands::ActivatePaletteCommandName("Tarvo.Palette.Create")));
    ASSERT_TRUE(WaitFor([&] { return create->IsShownOnScreen(); }));
    EXPECT_FALSE(bookmarks->IsShownOnScreen());
    // A file with an outline that does not ask for it leaves the palettes as they are.
    ITarvoComPtr<ITarvoModelInfo> plainModel, asksModel;
    ASSERT_NE(Open(plain, plainModel), nullptr);
    penvale::test::PumpEvents();
    EXPECT_TRUE(create->IsShownOnScreen());
    EXPECT_FALSE(bookmarks->IsShownOnScreen());

    tarvo::ui::document::DocumentWindow* document = Open(asks, asksModel);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(WaitFor([&] { return bookmarks->IsShownOnScreen() && !create->IsShownOnScreen(); }))
        << "the Bookmarks palette stays behind";
    wxTreeCtrl* tree = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        tree = bookmarks->GetPaneWindow()
                   ? dynamic_cast<wxTreeCtrl*>(bookmarks->GetPaneWindow()->FindWindow("Bookmarks"))
                   : nullptr;
        return tree && tree->IsShownOnScreen() && Branches(tree) == "Asks One, Asks Two";
    })) << (tree ? Branches(tree) : "no tree");
    // The document keeps the keyboard.
    EXPECT_TRUE(ActiveDocumentName().EndsWith("asks.pdf")) << ActiveDocumentName();
    EXPECT_TRUE(WaitFor([&] {
        for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
            if (w == document)
                return true;
        return false;
    })) << "the focus is not in the document";
}

}  // namespace
