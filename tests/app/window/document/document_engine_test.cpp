// Documents the engine opens or makes appear in document windows, and dropped files become
// engine commands.
#include "app/document/aux_panes_holder.h"
#include "app/document/document_window.h"
#include "app/document/navigation_bar.h"
#include "app/frame/pdf_main_frame.h"
#include "app/transfer/dropped_file_dispatch.h"
#include "app/document/aux_pane.h"
#include "tests/app/window/client_app_fixture.h"
#include "tests/app/window/document_fakes.h"
#include "platform/desktop/message_box.h"
#include "tests/support/window_record.h"
#include "tests/app/window/pointer_drag.h"
#include "ui/framework/docking/tool_window.h"
#include "tests/support/window_test.h"

#include "brenwick/commands.h"
#include "brenwick/server.h"
#include "brenwick/model.h"
#include "brenwick/session.h"
#include "tests/app/window/quiet_main_frame_host.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/command_services.h"
#include "ui/framework/documents/docs_panes_place_holder.h"
#include "ui/framework/docking/sash_control.h"
#include "ui/framework/documents/tabbed_docs_palette.h"
#include "ui/framework/documents/tabbed_docs_pane.h"
#include "ui/framework/frame/window_registry.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/dnd.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <filesystem>
#include <memory>

using namespace tarvo::ui::document;
using namespace tarvo::ui::layout;

namespace {

// Its one child is an empty panel, so a test sees what DocumentWindow itself builds around its
// content: the holder of the panes, the navigation bar and the sizes between them.
class PlainDocument : public DocumentWindow {
public:
    explicit PlainDocument(wxWindow* parent) : DocumentWindow(parent) { CreateChildren(new wxPanel(this)); }
};

class DocumentCreator final : public WindowCreator {
public:
    // Both strings go into the record as they came. The fixture's opener passes the model's name
    // as `param`, which is why GetPaletteParam gives that name back for a document window.
    WindowCreateInfo* CreateWindowInfo(wxWindow* parent, const wxString& id, const wxString& param) override {
        auto* document = new PlainDocument(parent);
        document->Show();  // shown documents join the documents pane's tabs
        return new penvale::test::WindowRecord(id, param, document);
    }
};

// AnswerQuestion appends here and SetUp empties it, so within a test the size is the number of
// questions asked so far, over all its drops.
std::vector<wxString> g_questions;
// SetUp does not reset this: the value outlives a test, so a test that expects a question sets its
// answer before the drop.
int g_answer = wxYES;

// Stands in for the message box while the hook is set: it notes the text and returns at once, so
// no test waits for a user. Caption and style are ignored, and g_answer is returned whatever
// buttons the caller wanted.
int AnswerQuestion(const wxString& text, const wxString&, long) {
    g_questions.push_back(text);
    return g_answer;
}

// Runs the command in a shell and collects its standard output only; the exit status is dropped. A
// tool that is missing therefore shows up as an empty string, which fails the caller's comparison.
std::string RunCommand(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buffer[256];
    // fgets takes at most 255 characters a turn, so a longer line arrives in pieces that the
    // appending joins again. A pipe that could not be opened is null and skips the loop.
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    return out;
}

// Drives the real path from a drop to a window: DispatchDroppedFiles hands the files on, the
// engine asks for a window through the opener set in SetUp, and the opener makes a PlainDocument
// and notes it in `opened_`. The tests then compare `opened_`, the recorded questions and the
// session's active model.
class DocumentEngineTest : public penvale::test::ClientAppTest {
protected:
    void SetUp() override {
        ClientAppTest::SetUp();
        // Picture() saves PNG files, which wxImage can do only once the PNG handler is registered.
        wxInitAllImageHandlers();
        Tests_ResetWindowRegistry();
        // Registered by address under the id the opener asks for. `creator_` is a member, so it
        // lives until after TearDown has reset the registry.
        RegisterWindowCreator("PdfDocument", &creator_);
        frame_ = new wxFrame(nullptr, wxID_ANY, "documents", wxPoint(0, 0), wxSize(800, 600));
        frame_->Show();
        // The lambda holds `this`, so TearDown has to take the opener away before the fixture is
        // gone.
        tarvo::objects::CTarvoClientApp::SetDocumentWindowOpener(
            [this](ITarvoModelInfo* model) -> ITarvoClientWindow* {
                wxString name;
                model->getName(name);
                // `parent_` is read at each opening, not when the opener is set, so a test can
                // redirect later documents to another window after SetUp has run.
                WindowCreateInfo* info = CreateWindowById(parent_ ? parent_ : frame_, "PdfDocument", name);
                auto* window = info ? dynamic_cast<DocumentWindow*>(info->GetWindow()) : nullptr;
                // Without a record, or with a window of another type, the caller gets null and
                // `opened_` does not grow; the tests' counts show it.
                if (!window)
                    return nullptr;
                window->SetSize(frame_->GetClientSize());
                window->Show();
                window->setModel(ITarvoComPtr<ITarvoModelInfo>(model));
                // Kept in the order of opening, and not owned. A window that closes stays in the
                // list, so its entry must not be used after that.
                opened_.push_back(window);
                return window;
            });
        CSessionInfo::getServerApp()->startEngine();
        session_ = CSessionInfo::getSession();
        ASSERT_TRUE(session_);
        // Only the bare pointer is handed over; `session_` holds the reference. TearDown clears
        // the process session first and lets go of `session_` afterwards.
        tarvo::objects::SetProcessSession(session_.get());
        // The provider is the function, not its present result, so commands look up whichever
        // session is set at the time they run.
        tarvo::ui::commands::SetSessionProvider(tarvo::objects::GetProcessSession);
        ASSERT_EQ(session_->setEmbedder(object_), S_OK);
        platform::Tests_SetMessageBoxHook(AnswerQuestion);
        g_questions.clear();
    }
    // Undoes SetUp from the users to the used: hook, commands and opener go before the session,
    // and the session before the windows' frame.
    void TearDown() override {
        platform::Tests_SetMessageBoxHook(nullptr);
        tarvo::ui::commands::DestroyAllCommands();
        tarvo::objects::CTarvoClientApp::SetDocumentWindowOpener(nullptr);
        tarvo::objects::SetProcessSession(nullptr);
        session_ = nullptr;
        ClientAppTest::TearDown();
        frame_->Destroy();
        // The palettes the engine floated for the documents go with them, as the main frame's
        // close takes them in the program; left on the screen they would cover the next test's.
        tarvo::ui::layout::DestroyAllToolWindows();
        // Destroy() on a frame only queues it; the deletion happens when events are handled. The
        // registry is reset after that, when the frame and its children are gone.
        penvale::test::PumpEvents();
        Tests_ResetWindowRegistry();
    }
    // Writes a 40 by 30 PNG of one colour under the test's home. `name` may contain folders, which
    // are made first. The save is checked with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    std::filesystem::path Picture(const std::string& name, const wxColour& colour) {
        const std::filesystem::path path = scope_.Home() / name;
        std::filesystem::create_directories(path.parent_path());
        wxImage image(40, 30);
        image.SetRGB(wxRect(0, 0, 40, 30), colour.Red(), colour.Green(), colour.Blue());
        EXPECT_TRUE(image.SaveFile(path.string(), wxBITMAP_TYPE_PNG));
        return path;
    }
    // Passes (-1, -1) as the drop point; a test in which the point matters calls the dispatcher
    // itself. True does not mean that a document was made: a drop answered with Cancel returns
    // true as well.
    bool Drop(const std::vector<std::filesystem::path>& files) {
        wxFileDataObject data;
        for (const auto& file : files)
            data.AddFile(file.string());
        return shared::dnd::DispatchDroppedFiles(&data, -1, -1);
    }
    // Empty when the session has no active model, so a comparison with an expected path fails
    // instead of the call crashing.
    wxString ActiveDocumentName() {
        ITarvoComPtr<ITarvoModelInfo> model;
        wxString name;
        if (session_->getActiveModel(model.put()) == S_OK && model)
            model->getName(name);
        return name;
    }

    DocumentCreator creator_;
    wxFrame* frame_ = nullptr;
    ITarvoComPtr<ITarvoSessionExt> session_;
    std::vector<DocumentWindow*> opened_;
    wxWindow* parent_ = nullptr;  // where new document windows go; the plain frame when null
};

// A text file goes in and a PDF named after it comes out: notes.txt becomes notes.pdf. The name is
// the full path on disk, which lets pdfinfo open the file at the end.
TEST_F(DocumentEngineTest, ADocumentTheEngineMakesShowsItsPanesStripAndNavigationBar) {
    const std::filesystem::path text = scope_.Home() / "notes.txt";
    penvale::test::WriteFile(text, "first line\nsecond line\n");
    ASSERT_TRUE(Drop({text}));

    ASSERT_EQ(opened_.size(), 1u);
    DocumentWindow* window = opened_.front();
    const wxString created = ActiveDocumentName();
    EXPECT_TRUE(created.EndsWith("/notes.pdf")) << created;
    EXPECT_EQ(GetPaletteParam(window), created);
    ITarvoComPtr<ITarvoModelInfo> model;
    window->getModel(model);
    ASSERT_TRUE(model);

    // The engine asked for the strip closed: only the pane buttons' column shows.
    ASSERT_TRUE(penvale::test::WaitFor([&] { return window->GetHolder()->IsShown(); }));
    EXPECT_FALSE(window->AreDocPanesShown());
    // The width of the closed strip; with the pages pane open the same holder is 220 wide.
    EXPECT_EQ(window->GetHolder()->GetSize().x, 60);
    NavigationBar* bar = window->GetNavigationBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsShownOnScreen());
    // The bar's lower edge has to meet the bottom of the window: in a client area 600 high, a bar
    // 24 high must start at 576.
    EXPECT_EQ(bar->GetPosition().y + bar->GetSize().y, window->GetClientSize().y);
    EXPECT_EQ(bar->GetSize().x, window->GetClientSize().x);
    // The two short lines fit on one page. The blanks are pdfinfo's own column padding and are
    // part of the comparison.
    EXPECT_EQ(RunCommand("pdfinfo '" + created.utf8_string() + "' | grep '^Pages:'"), "Pages:           1\n");
}

TEST_F(DocumentEngineTest, ThreeDroppedPicturesMakeOneDocumentAfterTheQuestion) {
    const auto a = Picture("a.png", *wxRED), b = Picture("b.png", *wxGREEN), c = Picture("c.png", *wxBLUE);
    g_answer = wxYES;
    ASSERT_TRUE(Drop({a, b, c}));
    ASSERT_EQ(g_questions.size(), 1u);
    // Only a fragment is compared, so the rest of the question may be reworded without breaking
    // the test.
    EXPECT_TRUE(g_questions[0].Contains("single document")) << g_questions[0];
    ASSERT_EQ(opened_.size(), 1u);
    const wxString created = ActiveDocumentName();
    // The joined document takes its name from the first file dropped, and has one page for each of
    // the three pictures.
    EXPECT_TRUE(created.EndsWith("/a.pdf")) << created;
    EXPECT_EQ(RunCommand("pdfinfo '" + created.utf8_string() + "' | grep '^Pages:'"), "Pages:           3\n");
}

// Both counts run over the two drops. Cancel asks once and opens nothing, No asks once and opens
// two, which makes two questions and two windows at the end.
TEST_F(DocumentEngineTest, AnsweringNoMakesOneDocumentPerPictureAndCancelNone) {
    const auto a = Picture("a.png", *wxRED), b = Picture("b.png", *wxGREEN);
    g_answer = wxCANCEL;
    EXPECT_TRUE(Drop({a, b}));
    EXPECT_TRUE(opened_.empty());
    g_answer = wxNO;
    EXPECT_TRUE(Drop({a, b}));
    EXPECT_EQ(opened_.size(), 2u);
    EXPECT_EQ(g_questions.size(), 2u);
}

TEST_F(DocumentEngineTest, APictureAndATextAreNotAskedAboutAndAPdfIsOpened) {
    const auto a = Picture("a.png", *wxRED);
    const std::filesystem::path text = scope_.Home() / "t.txt";
    penvale::test::WriteFile(text, "text");
    // Two files again, but of different kinds: each becomes a document of its own without a
    // question, unlike two pictures.
    EXPECT_TRUE(Drop({a, text}));
    EXPECT_TRUE(g_questions.empty());
    ASSERT_EQ(opened_.size(), 2u);

    // A PDF file is opened as it is, and a second drop of it opens no second window.
    const wxString made = ActiveDocumentName();
    // The copy has a path that is not open yet, so the first drop raises the count from 2 to 3.
    // The second drop finds that path open and the count stays at 3.
    const std::filesystem::path copy = scope_.Home() / "copy.pdf";
    std::filesystem::copy_file(made.utf8_string(), copy);
    EXPECT_TRUE(Drop({copy}));
    EXPECT_EQ(opened_.size(), 3u);
    EXPECT_EQ(ActiveDocumentName(), wxString(copy.string()));
    EXPECT_TRUE(Drop({copy}));
    EXPECT_EQ(opened_.size(), 3u);
}

// The result differs though neither call opens a window: data of another kind gives false, no data
// at all gives true.
TEST_F(DocumentEngineTest, DataWithoutFilesRunsNothing) {
    wxTextDataObject text("not a file");
    EXPECT_FALSE(shared::dnd::DispatchDroppedFiles(&text, 0, 0));
    EXPECT_TRUE(shared::dnd::DispatchDroppedFiles(nullptr, 0, 0));
    EXPECT_TRUE(opened_.empty());
}

TEST_F(DocumentEngineTest, ClosingTheWindowFiresTheEventsAroundItsDestruction) {
    const auto a = Picture("a.png", *wxRED);
    ASSERT_TRUE(Drop({a}));
    ASSERT_EQ(opened_.size(), 1u);
    ITarvoClientWindow* window = opened_.front();
    ASSERT_TRUE(object_->Tests_HasWindow(window));
    wxWeakRef<wxWindow> watched(window->getWindow());
    EXPECT_EQ(window->close(), S_OK);
    // The weak reference turns null when the window is destroyed. No events are handled in
    // between, so the destruction has to happen inside close() and not at some later idle time.
    EXPECT_FALSE(watched);
    // The client heard 3859 and forgot the window.
    EXPECT_FALSE(object_->Tests_HasWindow(window));
}

TEST_F(DocumentEngineTest, EachDocumentGivesItsPanesCommandsOfTheirOwn) {
    // The type lives on the test's stack and is registered by address, so ClearAuxPaneTypes has to
    // run before the test returns.
    penvale::test::FakePaneType pages("Pages");
    RegisterAuxPaneType("Pages", &pages);
    const auto a = Picture("a.png", *wxRED), b = Picture("b.png", *wxGREEN);
    g_answer = wxNO;
    ASSERT_TRUE(Drop({a, b}));
    ASSERT_EQ(opened_.size(), 2u);
    std::vector<wxString> names;
    for (DocumentWindow* window : opened_) {
        AuxPane* pane = window->GetHolder()->FindPane("Pages");
        ASSERT_NE(pane, nullptr);
        names.push_back(pane->GetActivateCommand()->GetName());
        // The document's own parameter ends the name. Without it, two documents with a Pages pane
        // would claim the same command name, and the lookup by name could not tell them apart.
        EXPECT_EQ(names.back(), "activate.aux.pane.Pages." + GetPaletteParam(window));
        EXPECT_EQ(tarvo::ui::commands::FindCommandByName(names.back()), pane->GetActivateCommand());
    }
    EXPECT_NE(names[0], names[1]);

    // Running a pane's command opens the strip on it; running it again closes every pane.
    DocumentWindow* window = opened_.front();
    tarvo::ui::commands::ExecuteCommandByName(names[0]);
    EXPECT_TRUE(window->AreDocPanesShown());
    EXPECT_TRUE(window->IsDocPaneShown("Pages"));
    tarvo::ui::commands::ExecuteCommandByName(names[0]);
    EXPECT_FALSE(window->AreDocPanesShown());
    ClearAuxPaneTypes();
    // Back to the single reference the test itself stands for: nothing still counts on the type
    // when it goes out of scope.
    EXPECT_EQ(pages.refs, 1u);
}

TEST_F(DocumentEngineTest, TheEngineOpensThePanesStripWhenTheUserAskedForThePagesPane) {
    penvale::test::FakePaneType pages("Pages");
    RegisterAuxPaneType("Pages", &pages);
    // Has to be written before the drop, since the strip is expected open as soon as the document
    // is there, with no command run in between.
    ASSERT_EQ(object_->writeProperty(L"brenwick.view", L"OpenPagesPane", L"1"), S_OK);
    ASSERT_TRUE(Drop({Picture("a.png", *wxRED)}));
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_TRUE(opened_[0]->AreDocPanesShown());
    EXPECT_TRUE(opened_[0]->IsDocPaneShown("Pages"));
    EXPECT_EQ(opened_[0]->GetHolder()->GetSize().x, 220);
    ClearAuxPaneTypes();
}

TEST_F(DocumentEngineTest, TheNavigationBarListensUntilItsWindowGoes) {
    const auto a = Picture("a.png", *wxRED);
    ASSERT_TRUE(Drop({a}));
    ASSERT_EQ(opened_.size(), 1u);
    NavigationBar* bar = opened_.front()->GetNavigationBar();
    // A value that is neither null nor a real object, so the check after the refused query shows
    // that a failure leaves `out` untouched.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(bar->queryInterface("Tarvo.ITarvoView", &out), E_FAIL);
    EXPECT_EQ(out, reinterpret_cast<void*>(1));
    // The name is accepted in lower case.
    ASSERT_EQ(bar->queryInterface("tarvo.itarvoeventlistener", &out), S_OK);
    // The cast matters: a base class's part can lie at another address than the object, and the
    // query must return the listener's part.
    EXPECT_EQ(out, static_cast<ITarvoEventListener*>(bar));
    // Gives back the reference the successful query took.
    bar->release();
    // No page moves are registered and no view reports a page yet.
    const NavigationBar::NavigationState state = NavigationBar::ComputeNavigationState();
    EXPECT_EQ(state.flags, 0);
    EXPECT_EQ(state.page, 0);

    ITarvoComPtr<ITarvoEventManager> events = CSessionInfo::getEventManager();
    EXPECT_EQ(events->fire(tarvo::engine::events::kCurrentPageChanged, nullptr), S_OK);
    // The same event is fired before and after this, so the bar is tried both while it listens and
    // once its window has closed.
    opened_.front()->close();
    // Unsubscribed with its window: the events reach nothing destroyed.
    EXPECT_EQ(events->fire(tarvo::engine::events::kCommandExecuted, nullptr), S_OK);
    EXPECT_EQ(events->fire(tarvo::engine::events::kCurrentPageChanged, nullptr), S_OK);
}

TEST_F(DocumentEngineTest, PicturesDraggedOntoTheMainWindowBecomeOneDocument) {
    const auto a = Picture("a.png", *wxRED), b = Picture("b.png", *wxGREEN), c = Picture("c.png", *wxBLUE);
    // Declared before the frame that uses it, and the frame is destroyed and the events handled
    // before the test returns, so the host outlives it.
    penvale::test::QuietMainFrameHost host;
    auto* main = new PdfMainFrame("penvale", host);
    // Both beside the fixture's frame of documents, which may stay above a new window.
    ASSERT_TRUE(penvale::test::ShowAt(main, wxRect(850, 0, 400, 300)));
    auto* sourceFrame = new wxFrame(nullptr, wxID_ANY, "source", wxPoint(850, 400), wxSize(200, 150));
    ASSERT_TRUE(penvale::test::ShowAt(sourceFrame, wxRect(850, 400, 200, 150)));

    g_answer = wxYES;
    // Starts as an error, so wxDragCopy at the end can only come from a drag that ran to its
    // finish.
    wxDragResult result = wxDragError;
    // The drag starts from a real button press, since the toolkit needs one under way. `files`
    // stays alive in the handler until the drag returns, as wxDropSource only refers to it.
    sourceFrame->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) {
        wxFileDataObject files;
        for (const auto& file : {a, b, c})
            files.AddFile(file.string());
        wxDropSource source(files, sourceFrame);
        result = penvale::test::DragWithPointer(source, main, wxPoint(150, 120));
    });
    // The pointer must be over the source frame before the button goes down, or the press would
    // reach another window and the handler would not run.
    ASSERT_TRUE(penvale::test::MovePointerTo(sourceFrame, wxPoint(40, 40)));
    wxUIActionSimulator sim;
    sim.MouseDown();
    // The dispatch runs after the drop has ended.
    EXPECT_TRUE(penvale::test::WaitFor([&] { return !opened_.empty(); }));
    sim.MouseUp();  // in case the drag never started
    penvale::test::PumpEvents();
    EXPECT_EQ(result, wxDragCopy);
    ASSERT_EQ(g_questions.size(), 1u);
    ASSERT_EQ(opened_.size(), 1u);
    const wxString created = ActiveDocumentName();
    EXPECT_EQ(RunCommand("pdfinfo '" + created.utf8_string() + "' | grep '^Pages:'"), "Pages:           3\n");
    sourceFrame->Destroy();
    main->Destroy();
    penvale::test::PumpEvents();
}

TEST_F(DocumentEngineTest, DocumentsADropOpenedMoveIntoTheTabGroupUnderTheDropPoint) {
    // As start-up does: the main window's document area makes the documents pane, and documents
    // made for the top window go into it.
    SetDocumentsPaneFactory([](wxWindow* area) -> wxWindow* { return GetTabbedDocsPane(area); });
    RegisterDocumentId("PdfDocument");
    penvale::test::QuietMainFrameHost host;
    auto* main = new PdfMainFrame("penvale", host);
    wxTheApp->SetTopWindow(main);
    // From here the opener makes documents inside the main window, where the tabs are, and not in
    // the fixture's plain frame.
    parent_ = main;
    ASSERT_TRUE(penvale::test::ShowAt(main, wxRect(0, 0, 800, 500)));
    TabbedDocsPane* pane = FindExistingTabbedDocsPane();
    ASSERT_NE(pane, nullptr);

    const auto a = Picture("a.png", *wxRED), b = Picture("b.png", *wxGREEN), c = Picture("c.png", *wxBLUE);
    ASSERT_TRUE(Drop({a}));
    ASSERT_TRUE(Drop({b}));
    ASSERT_EQ(opened_.size(), 2u);
    DocumentWindow* first = opened_[0];
    DocumentWindow* second = opened_[1];
    ASSERT_NE(FindTabGroup(second), nullptr);
    ASSERT_TRUE(pane->CanNewVerticalTabGroup(second));
    // Moves the second document into a new group, so that the two groups hold one document each
    // and a wrong target can be told from the right one.
    pane->NewTabGroup(second, true);
    penvale::test::PumpEvents();
    ASSERT_EQ(pane->GetTabGroups().size(), 2u);
    TabbedDocsPalette* target = FindTabGroup(first);
    TabbedDocsPalette* secondGroup = FindTabGroup(second);
    ASSERT_NE(target, secondGroup);

    // A drop on the first document's group: the document it opens goes there, the others stay.
    // Read once the groups are laid out in the frame the window manager has placed.
    wxPoint point;
    int index = -1;
    ASSERT_TRUE(penvale::test::WaitFor([&] {
        // A point a little inside the group's upper left corner: a group at (0, 100) gives (20,
        // 140). It is worked out afresh on each try because the group may still be moving.
        point = target->GetScreenRect().GetPosition() + wxPoint(20, 40);
        index = pane->GetTabGroupIndexAt(point.x, point.y);
        return index >= 0;
    }));
    EXPECT_EQ(pane->GetTabGroups()[index], target);
    // New documents go to the active group unless the drop moves them.
    ActivateOrFloatPalette(second);
    penvale::test::PumpEvents();
    ASSERT_EQ(pane->GetActiveTabGroup(), secondGroup);
    wxFileDataObject data;
    data.AddFile(c.string());
    ASSERT_TRUE(shared::dnd::DispatchDroppedFiles(&data, point.x, point.y));
    ASSERT_EQ(opened_.size(), 3u);
    EXPECT_EQ(FindTabGroup(opened_[2]), target);
    EXPECT_EQ(FindTabGroup(second), secondGroup);
    // These settings outlast the main window or the test, and TearDown does not reset them, so
    // they are put back here before the window they point to is destroyed.
    parent_ = nullptr;
    wxTheApp->SetTopWindow(nullptr);
    SetDocumentsPaneFactory(nullptr);
    main->Destroy();
    penvale::test::PumpEvents();
}

}  // namespace
