// The document a user brings to the front is the one every command acts on, however it came to the
// front; and the Window menu names each document.
#include "app/document/document_window.h"
#include "app/document/navigation_bar.h"
#include "app/frame/pdf_main_frame.h"
#include "brenwick/commands.h"
#include "brenwick/model.h"
#include "brenwick/parameters.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"
#include "tests/app/window/application_fixture.h"
#include "tests/support/pdf_maker.h"
#include "tests/support/window_test.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/commands/toolbars/command_container.h"
#include "ui/commands/menus/menu.h"
#include "ui/commands/menus/window_menu.h"
#include "ui/framework/documents/docs_tab_control.h"
#include "ui/framework/documents/tabbed_docs_palette.h"
#include "ui/framework/documents/tabbed_docs_pane.h"
#include "ui/framework/frame/window_registry.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using penvale::test::WaitFor;
using tarvo::ui::layout::Palette;

class FrontDocument : public penvale::test::ApplicationFixture {
protected:
    // The program started with two documents: four pages, then 36 pages (in front).
    void Start() {
        few_ = scope_.Home() / "four.pdf";
        many_ = scope_.Home() / "many.pdf";
        ASSERT_TRUE(penvale::test::WritePdf(few_, 4));
        ASSERT_TRUE(penvale::test::WritePdf(many_, 36));
        SetArguments({"penvale", "-i", few_.string(), many_.string()});
        ASSERT_TRUE(app_->OnInit());
        ASSERT_TRUE(WaitFor([&] {
            auto* pane = tarvo::ui::layout::FindExistingTabbedDocsPane();
            return pane && pane->GetAllDocuments().size() == 2 && PdfMainFrame::Instance()->IsActive() &&
                   Front() && Front()->IsShownOnScreen() && EngineDocument().EndsWith("many.pdf");
        }));
    }
    static Palette* Front() { return tarvo::ui::commands::GetActiveDocumentPalette(); }
    static Palette* Document(const wxString& file) {
        for (Palette* palette : tarvo::ui::layout::FindExistingTabbedDocsPane()->GetAllDocuments())
            if (NameOf(palette).EndsWith(file))
                return palette;
        return nullptr;
    }
    static wxString NameOf(Palette* palette) {
        auto* window = dynamic_cast<ITarvoClientWindow*>(palette);
        ITarvoComPtr<ITarvoModelInfo> model;
        wxString name;
        if (!window || FAILED(window->getModel(model)) || !model || FAILED(model->getName(name)))
            return {};
        return name;
    }
    // The document the engine's commands act on.
    static wxString EngineDocument() {
        ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
        ITarvoComPtr<ITarvoModelInfo> model;
        wxString name;
        if (!session || session->getActiveModel(model.put()) != S_OK || !model ||
            FAILED(model->getName(name)))
            return {};
        return name;
    }
    // In front, active for the engine and holding the keyboard focus.
    static bool AtTheFront(Palette* document) {
        wxWindow* focus = wxWindow::FindFocus();
        return Front() == document && EngineDocument() == NameOf(document) && focus &&
               (focus == document || document->IsDescendant(focus));
    }

    std::filesystem::path few_, many_;
};

// The Window menu's entry of the document, chosen.
void ChooseWindowMenuEntry(Palette* document) {
    wxMenu* menu = tarvo::ui::menu::GetWindowMenu();
    ASSERT_NE(menu, nullptr);
    for (wxMenuItem* item : menu->GetMenuItems()) {
        auto* entry = dynamic_cast<tarvo::ui::menu::WindowsMenu::MenuItem*>(item);
        if (entry && entry->GetWindow() == document) {
            wxCommandEvent choice(wxEVT_MENU, item->GetId());
            PdfMainFrame::Instance()->GetEventHandler()->ProcessEvent(choice);
            return;
        }
    }
    FAIL() << "no Window menu entry for the document";
}

// Fault pinned: after a switch the engine's commands kept acting on the document shown before.
// Ctrl+Tab is tried on the real program (tests/app/program/front_document.sh).
// Each way switches to the other document of the two.
TEST_F(FrontDocument, EveryWayToTheFrontMakesItTheDocumentTheCommandsActOn) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Palette* few = Document("four.pdf");
    Palette* many = Document("many.pdf");
    ASSERT_TRUE(few && many);
    const struct {
        const char* way;
        std::function<void(Palette*)> bring;
    } ways[] = {
        {"Window menu", ChooseWindowMenuEntry},
        {"Window menu, back", ChooseWindowMenuEntry},
    };
    Palette* target = few;
    for (const auto& way : ways) {
        ASSERT_TRUE(WaitFor([&] { return AtTheFront(target == few ? many : few); })) << way.way;
        way.bring(target);
        EXPECT_TRUE(WaitFor([&] { return AtTheFront(target); }))
            << way.way << ": in front " << NameOf(Front()) << ", the engine's " << EngineDocument();
        target = target == few ? many : few;
    }
}

// Fault pinned: a first start's tabs came as f b c d e a. Its documents opened while the window
// manager was still maximising the window; the last tab did not fit that passing width and
// changed places with the first for good. Handed over, the order was kept.
class StartTabOrder : public FrontDocument, public testing::WithParamInterface<bool> {};

TEST_P(StartTabOrder, TheTabsComeInTheOrderGivenWithTheLastInFront) {
    const bool handedOver = GetParam();
    // Six tabs that fit the maximised window's strip, though not the strip it had before.
    std::vector<std::string> files;
    for (const char* name :
         {"report a.pdf", "report b.pdf", "report c.pdf", "report d.pdf", "report e.pdf", "report f.pdf"}) {
        files.push_back((scope_.Home() / name).string());
        ASSERT_TRUE(penvale::test::WritePdf(files.back(), 1));
    }
    std::vector<std::string> arguments{"penvale", "-i"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    if (!handedOver)
        SetArguments(arguments);
    ASSERT_TRUE(app_->OnInit());
    ASSERT_TRUE(WaitFor([] { return PdfMainFrame::Instance() && PdfMainFrame::Instance()->IsShown(); }));
    // The window at the size it keeps: the built-in layout maximises it.
    const wxSize screen = wxDisplay(0u).GetClientArea().GetSize();
    const auto kept = [&] { return PdfMainFrame::Instance()->GetSize() == screen; };
    if (handedOver) {
        ASSERT_TRUE(WaitFor(kept));
        ASSERT_EQ(HandOverCode(std::vector<wxString>(arguments.begin(), arguments.end())), 0);
    }
    auto* pane = tarvo::ui::layout::FindExistingTabbedDocsPane();
    ASSERT_TRUE(WaitFor([&] { return pane && pane->GetAllDocuments().size() == files.size(); }));
    auto* strip = pane->GetTabGroups().front()->GetDocsTabStrip();
    const auto titles = [&] {
        std::vector<std::string> shown;
        for (auto* tab : strip->GetTabs())
            shown.push_back(tab->GetTitle().utf8_string());
        return shown;
    };
    // Every tab fits the strip once the window has the size it keeps.
    ASSERT_TRUE(WaitFor([&] { return kept() && !strip->HasHiddenTabs(); }))
        << "the window " << PdfMainFrame::Instance()->GetSize().x << " pixels wide, hidden tabs "
        << strip->HasHiddenTabs();
    const std::vector<std::string> expected{"report a.pdf", "report b.pdf", "report c.pdf",
                                            "report d.pdf", "report e.pdf", "report f.pdf"};
    EXPECT_EQ(titles(), expected);
    EXPECT_TRUE(WaitFor([&] { return NameOf(Front()) == wxString::FromUTF8(files.back()); }))
        << NameOf(Front());
}

INSTANTIATE_TEST_SUITE_P(OwnOrHandedOver, StartTabOrder, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "HandedOver" : "OwnStart";
                         });

// Fault pinned: the entries read "1", "2" without the documents' names.
TEST_F(FrontDocument, TheWindowMenuNamesEachDocumentMostRecentFirst) {
    ASSERT_NO_FATAL_FAILURE(Start());
    wxMenu* menu = tarvo::ui::menu::GetWindowMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<wxString> labels;
    for (wxMenuItem* item : menu->GetMenuItems())
        if (dynamic_cast<tarvo::ui::menu::WindowsMenu::MenuItem*>(item))
            labels.push_back(item->GetItemLabelText());
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_TRUE(labels[0].StartsWith("1 ") && labels[0].Contains("many.pdf")) << labels[0];
    EXPECT_TRUE(labels[1].StartsWith("2 ") && labels[1].Contains("four.pdf")) << labels[1];
}

// Fault pinned: after a Save As onto the file another tab shows, the saved tab kept its old name
// (in the Window menu too), and its next Save As renamed the other tab.
TEST_F(FrontDocument, SavesAsOntoAnotherTabsFileKeepEveryTabNamedAfterItsDocument) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Palette* few = Document("four.pdf");
    Palette* many = Document("many.pdf");
    ASSERT_TRUE(few && many);
    Tests_BrenwickSetUiHook([](const char*, const wxString&, wxString&) { return wxID_YES; });
    struct Restore {
        ~Restore() { Tests_BrenwickSetUiHook({}); }
    } restore;
    // Saves the front document as `file` in the test's home.
    const auto saveAs = [&](const std::string& file) {
        ITarvoComPtr<ITarvoCommand> command = CSessionInfo::findCommand(L"SaveFileAs.command");
        ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
        ASSERT_TRUE(command && session);
        CTarvoStringParameter name("FileName");
        name.setValue(wxString::FromUTF8((scope_.Home() / file).string()));
        TarvoParameter* parameters[] = {&name};
        ASSERT_EQ(session->execute(command.get(), parameters, 1, nullptr, 0), S_OK) << file;
    };
    // The tab's title, its Window menu entry and its document all name `file`. Compared as UTF-8,
    // which a failure prints as text (a wxString it prints as its characters' codes).
    const auto expectNamed = [&](Palette* tab, const std::string& file, const char* when) {
        const std::string path = (scope_.Home() / file).string();
        EXPECT_EQ(NameOf(tab).utf8_string(), path) << when;
        auto* info = tarvo::ui::layout::FindWindowCreateInfoByWindow(tab);
        ASSERT_NE(info, nullptr) << when;
        EXPECT_EQ(info->GetTitle().utf8_string(), file) << when;
        EXPECT_EQ(info->GetParam().utf8_string(), path) << when;
        wxString label;
        for (wxMenuItem* item : tarvo::ui::menu::GetWindowMenu()->GetMenuItems()) {
            auto* entry = dynamic_cast<tarvo::ui::menu::WindowsMenu::MenuItem*>(item);
            if (entry && entry->GetWindow() == tab)
                label = item->GetItemLabelText();
        }
        EXPECT_TRUE(label.EndsWith(" " + file)) << when << ": the Window menu says " << label;
    };

    ASSERT_NO_FATAL_FAILURE(saveAs("four.pdf"));
    expectNamed(many, "four.pdf", "many.pdf saved as four.pdf");
    expectNamed(few, "four.pdf", "the tab whose file was replaced");
    ASSERT_NO_FATAL_FAILURE(saveAs("e.pdf"));
    expectNamed(many, "e.pdf", "saved again, as e.pdf");
    expectNamed(few, "four.pdf", "the other tab, after e.pdf");
    ChooseWindowMenuEntry(few);
    ASSERT_TRUE(WaitFor([&] { return AtTheFront(few); }, 60000));
    ASSERT_NO_FATAL_FAILURE(saveAs("f.pdf"));
    expectNamed(few, "f.pdf", "the other tab saved as f.pdf");
    expectNamed(many, "e.pdf", "the first tab, after f.pdf");
}

// The navigation bar of the document window: its full height along the bottom, with its fields
// inside it, and the document window inside its tab group.
void ExpectWholeNavigationBar(tarvo::ui::document::DocumentWindow* document, const char* state) {
    tarvo::ui::document::NavigationBar* bar = document->GetNavigationBar();
    const wxSize client = document->GetClientSize();
    EXPECT_GE(bar->GetBarHeight(), 30) << state;
    EXPECT_EQ(bar->GetRect(), wxRect(0, client.y - bar->GetBarHeight(), client.x, bar->GetBarHeight()))
        << state;
    for (wxWindow* group :
         {static_cast<wxWindow*>(bar->GetLayoutGroup()), static_cast<wxWindow*>(bar->GetZoomGroup()),
          static_cast<wxWindow*>(bar->GetNavigationGroup())})
        EXPECT_LE(group->GetRect().GetBottom(), bar->GetClientSize().y - 1) << state;
    EXPECT_GT(document->GetCanvas()->GetSize().y, 0) << state;
    const wxRect group(wxPoint(), document->GetParent()->GetClientSize());
    EXPECT_TRUE(group.Contains(document->GetRect()))
        << state << ": " << document->GetRect().GetBottom() << " in " << group.GetBottom();
}

// Fault pinned: the bar showed its top 16 pixels only, and GTK was given a scroll bar of
// negative size.
TEST_F(FrontDocument, TheNavigationBarHasItsFullHeightMaximisedAndRestored) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto* document = dynamic_cast<tarvo::ui::document::DocumentWindow*>(Front());
    ASSERT_NE(document, nullptr);
    ExpectWholeNavigationBar(document, "as started");
    PdfMainFrame* frame = PdfMainFrame::Instance();
    const bool wasMaximised = frame->IsMaximized();
    frame->Maximize(!wasMaximised);
    ASSERT_TRUE(WaitFor([&] { return frame->IsMaximized() != wasMaximised; }));
    EXPECT_TRUE(WaitFor([&] {
        return document->GetNavigationBar()->GetRect().GetBottom() == document->GetClientSize().y - 1;
    })) << "the navigation bar's bottom stayed at "
        << document->GetNavigationBar()->GetRect().GetBottom();
    ExpectWholeNavigationBar(document, wasMaximised ? "restored" : "maximised");
    frame->Maximize(wasMaximised);
    ASSERT_TRUE(WaitFor([&] { return frame->IsMaximized() == wasMaximised; }));
    EXPECT_TRUE(WaitFor([&] {
        return document->GetNavigationBar()->GetRect().GetBottom() == document->GetClientSize().y - 1;
    })) << "the navigation bar's bottom stayed at "
        << document->GetNavigationBar()->GetRect().GetBottom();
    ExpectWholeNavigationBar(document, "back");
}

// Notes the first menu that opens and closes it with Escape.
class MenuWatcher : public wxEventFilter {
public:
    MenuWatcher() { wxEvtHandler::AddFilter(this); }
    ~MenuWatcher() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_MENU_OPEN && labels.empty()) {
            if (wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu()) {
                for (wxMenuItem* item : menu->GetMenuItems())
                    labels.push_back(item->GetItemLabelText().utf8_string());
            }
            close_.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
            close_.StartOnce(200);
        }
        return Event_Skip;
    }
    std::vector<std::string> labels;  // as UTF-8, which a failure prints as text

private:
    wxTimer close_;
};

// Fault pinned: a right click on the page showed no menu.
TEST_F(FrontDocument, ARightClickOnThePageOpensItsContextMenu) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto* document = dynamic_cast<tarvo::ui::document::DocumentWindow*>(Front());
    ASSERT_NE(document, nullptr);
    wxWindow* canvas = document->GetCanvas();
    MenuWatcher watcher;
    wxUIActionSimulator mouse;
    mouse.MouseMove(canvas->GetScreenRect().GetPosition() + wxPoint(60, 60));
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return !watcher.labels.empty(); }));
    EXPECT_EQ(watcher.labels, std::vector<std::string>{"Copy"});
}

}  // namespace
