// The main frame with real windows: its placement survives a save and a load (normal and
// maximised), a close the application refuses leaves it open, empty dock bars leave the client
// window at (5, 5), a tool window dragged onto the right arrow docks at the workspace's right
// edge, windows dock in dock-bar rows, and the document area is made once.
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"
#include "tests/ui_framework/docking/docking_fixture.h"
#include "ui/framework/docking/dock_bar.h"
#include "ui/framework/docking/docked_palettes_holder.h"
#include "ui/framework/documents/docs_panes_place_holder.h"
#include "ui/framework/docking/drag_manager.h"
#include "ui/framework/model/frame_placement.h"
#include "ui/framework/frame/main_client_window.h"
#include "ui/framework/frame/main_frame.h"
#include "ui/framework/docking/panes_place_holder.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/frame/window_registry.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/sstream.h>
#include <wx/uiaction.h>
#include <wx/xml/xml.h>

#include <memory>
#include <vector>

using namespace tarvo::ui;
using namespace tarvo::ui::layout;
using penvale::test::PumpEvents;
using penvale::test::WaitFor;

namespace {

class TestFrame : public tarvo::ui::layout::MainFrame {
public:
    TestFrame() : MainFrame("main", wxPoint(40, 60), wxSize(640, 480)) {}
    bool allowClose = false;
    int closeAsked = 0;
    std::vector<int> commands;

protected:
    bool CloseApplicationFromFrame() override {
        ++closeAsked;
        return allowClose;
    }
    void ExecuteCommandId(int id) override { commands.push_back(id); }
};

// A documents pane stand-in: counts how often it is made and loaded.
class DocumentsPane : public wxWindow, public XmlPersistent, public DocumentsDropTarget {
public:
    void AddDocument(wxWindow* window, bool show) override {
        window->Reparent(this);
        window->Show(show);
        documents.push_back(window);
    }
    std::vector<wxWindow*> documents;
    explicit DocumentsPane(wxWindow* parent) : wxWindow(parent, wxID_ANY) { ++made; }
    wxXmlNode* Save() override { return new wxXmlNode(wxXML_ELEMENT_NODE, "tabbeddocspane"); }
    bool Load(const wxXmlNode*) override {
        ++loaded;
        return true;
    }
    static inline int made = 0;
    static inline int loaded = 0;
};

wxWindow* MakeDocumentsPane(wxWindow* parent) {
    return new DocumentsPane(parent);
}

std::unique_ptr<wxXmlDocument> Parse(const char* xml) {
    wxStringInputStream in(xml);
    auto doc = std::make_unique<wxXmlDocument>();
    if (!doc->Load(in))
        ADD_FAILURE() << "bad test XML";
    return doc;
}

class MainFrameTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        RegisterWindowCreator("", &creator_);
        DocumentsPane::made = DocumentsPane::loaded = 0;
    }
    void TearDown() override {
        if (wxGetMouseState().LeftIsDown())
            wxUIActionSimulator().MouseUp();
        DragManager::Get().Shutdown();
        SetActivePalette(nullptr);
        DestroyAllToolWindows();
        for (wxWindow* w : wxTopLevelWindows)
            w->Destroy();
        PumpEvents();
        Tests_ResetWindowRegistry();
        SetDocumentsPaneFactory(nullptr);
    }
    TestFrame* MakeFrame() {
        auto* frame = new TestFrame;
        wxTheApp->SetTopWindow(frame);
        return frame;
    }
    static wxXmlNode* PlacementElement(const LayoutRect& normal, const char* maximized) {
        FramePlacement p;
        p.normal = normal;
        auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "mainframe");
        WritePlacementAttrs(element, p);
        element->DeleteAttribute("maximized");
        if (maximized)
            element->AddAttribute("maximized", maximized);
        return element;
    }

    docking_test::Creator creator_;
};

TEST_F(MainFrameTest, ANormalPlacementComesBackAfterASaveAndALoad) {
    TestFrame* frame = MakeFrame();
    std::unique_ptr<wxXmlNode> stored(PlacementElement({100, 80, 500, 400}, "0"));
    ASSERT_TRUE(frame->Load(stored.get()));
    frame->ApplyPlacementAndShow();
    ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen() && frame->GetSize() == wxSize(500, 400); }));
    EXPECT_FALSE(frame->IsMaximized());
    std::unique_ptr<wxXmlNode> saved(frame->Save());
    const FramePlacement back = ReadPlacementAttrs(saved.get());
    EXPECT_EQ(back.normal, (LayoutRect{100, 80, 500, 400}));
    EXPECT_FALSE(back.maximized);
    EXPECT_EQ(saved->GetAttribute("maximized"), "0");
    EXPECT_EQ(saved->GetAttribute("restoredRight"), "599");
    ASSERT_NE(saved->GetChildren(), nullptr);
    EXPECT_EQ(saved->GetChildren()->GetName(), "mainclientwindow");
    EXPECT_EQ(saved->GetChildren()->GetAttribute("formState"), "1");
}

TEST_F(MainFrameTest, AMissingMaximizedRestoresAMaximisedFrameThatKeepsItsNormalRectangle) {
    TestFrame* frame = MakeFrame();
    std::unique_ptr<wxXmlNode> stored(PlacementElement({120, 90, 420, 300}, nullptr));
    ASSERT_TRUE(frame->Load(stored.get()));
    frame->ApplyPlacementAndShow();
    ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen() && frame->IsMaximized(); }));
    // The maximised size reaches the window after the state; wait until it is larger.
    ASSERT_TRUE(WaitFor([&] { return frame->GetSize().x > 420; }));
    PumpEvents();
    std::unique_ptr<wxXmlNode> saved(frame->Save());
    EXPECT_EQ(saved->GetAttribute("maximized"), "true");
    EXPECT_EQ(ReadPlacementAttrs(saved.get()).normal, (LayoutRect{120, 90, 420, 300}));

    // Restored, the frame takes its normal rectangle again.
    const wxSize maximizedSize = frame->GetSize();
    frame->Maximize(false);
    ASSERT_TRUE(WaitFor([&] { return !frame->IsMaximized() && frame->GetSize().x < maximizedSize.x; }));
}

TEST_F(MainFrameTest, ACloseTheApplicationRefusesLeavesTheFrameOpen) {
    TestFrame* frame = MakeFrame();
    frame->ApplyPlacementAndShow();
    ASSERT_TRUE(WaitFor([&] { return frame->IsActive(); }));
    wxWeakRef<wxWindow> weak = frame;
    // The window manager's close key, as the close box does.
    wxUIActionSimulator().KeyDown(WXK_F4, wxMOD_ALT);
    wxUIActionSimulator().KeyUp(WXK_F4, wxMOD_ALT);
    ASSERT_TRUE(WaitFor([&] { return frame->closeAsked == 1; }));
    PumpEvents();
    ASSERT_TRUE(weak);
    EXPECT_TRUE(frame->IsShown());

    frame->allowClose = true;
    frame->Close();
    ASSERT_TRUE(WaitFor([&] { return !weak; }));
}

TEST_F(MainFrameTest, MenuCommandsGoToTheProgramAndStopThere) {
    TestFrame* frame = MakeFrame();
    int reachedApp = 0;
    wxTheApp->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { ++reachedApp; }, 5001);
    wxCommandEvent event(wxEVT_MENU, 5001);
    frame->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(frame->commands, std::vector<int>({5001}));
    EXPECT_EQ(reachedApp, 0);
    wxTheApp->Unbind(
        wxEVT_MENU, [&](wxCommandEvent&) {}, 5001);
}

TEST_F(MainFrameTest, EmptyDockBarsAreFivePixelsAndTheClientWindowStartsAtFiveFive) {
    TestFrame* frame = MakeFrame();
    frame->ApplyPlacementAndShow();
    ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));
    // Without a stored placement the frame keeps the rectangle it was made with.
    EXPECT_EQ(frame->GetSize(), wxSize(640, 480));
    ASSERT_TRUE(docking_test::PlaceAt(frame, wxPoint(40, 60)));
    // The frame's client size settles once the window manager has decorated it.
    wxSize client;
    EXPECT_TRUE(WaitFor([&] {
        client = frame->GetClientSize();
        return frame->GetClientWindow()->GetRect() == wxRect(5, 5, client.x - 10, client.y - 10);
    }));
    EXPECT_EQ(frame->GetDockBar(kDockBarTop)->GetRect(), wxRect(0, 0, client.x, 5));
    EXPECT_EQ(frame->GetDockBar(kDockBarRight)->GetRect(), wxRect(client.x - 5, 5, 5, client.y - 10));
    // The workspace fills the client window.
    EXPECT_EQ(frame->GetClientWindow()->GetPanesPlaceHolder()->GetSize(),
              frame->GetClientWindow()->GetClientSize());
}

TEST_F(MainFrameTest, ToolbarSizedWindowsDockInARowOfTheTopBar) {
    // Left hidden: a window manager moving the frame meanwhile would shift the drop points.
    TestFrame* frame = MakeFrame();
    DockBar* top = frame->GetDockBar(kDockBarTop);
    auto* first = new wxWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(60, 24), 0, "first");
    top->DockAt(first, top->ClientToScreen(wxPoint(30, 2)));
    EXPECT_EQ(first->GetParent(), top);
    EXPECT_EQ(first->GetRect(), wxRect(30, 0, 60, 24));
    EXPECT_EQ(top->GetSize().y, 24);
    EXPECT_EQ(frame->GetClientWindow()->GetPosition(), wxPoint(5, 24));

    // Dropped within the row's first three quarters at the same place: the row takes it at its
    // front, so the newcomer keeps the place and the first one is pushed behind it.
    auto* second = new wxWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(80, 26), 0, "second");
    top->DockAt(second, top->ClientToScreen(wxPoint(30, 10)));
    ASSERT_EQ(top->GetRows().Rows().size(), 1u);
    EXPECT_EQ(second->GetRect(), wxRect(30, 0, 80, 26));
    EXPECT_EQ(first->GetRect(), wxRect(110, 0, 60, 26));
    EXPECT_EQ(top->GetSize().y, 26);
    EXPECT_EQ(frame->GetClientWindow()->GetPosition(), wxPoint(5, 26));

    // Stored and read into the empty bottom bar: the row keeps its stored order (it used to come
    // back reversed, so every start changed the layout), and an unknown name or an empty row adds
    // nothing.
    std::unique_ptr<wxXmlNode> saved(top->Save());
    const wxXmlNode* row = saved->GetChildren();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetChildren()->GetAttribute("toolbarName"), "second");
    auto doc = Parse(
        "<docbars><docbar orientation=\"9\"/><docbar orientation=\"1\"><row/>"
        "<row><toolbar toolbarName=\"nothing\" position=\"3\"/></row>"
        "<row><toolbar toolbarName=\"second\" position=\"0\"/>"
        "<toolbar toolbarName=\"first\" position=\"70\"/></row></docbar></docbars>");
    DockBar::LoadAll(doc->GetRoot());
    DockBar* bottom = frame->GetDockBar(kDockBarBottom);
    ASSERT_EQ(bottom->GetRows().Rows().size(), 1u);
    EXPECT_TRUE(top->GetRows().Rows().empty());
    EXPECT_EQ(top->GetSize().y, 5);
    EXPECT_EQ(bottom->GetRows().Rows()[0][0].item, second);
    EXPECT_EQ(bottom->GetRows().Rows()[0][1].item, first);
    EXPECT_EQ(first->GetParent(), bottom);
    EXPECT_EQ(bottom->GetSize().y, 26);
    EXPECT_EQ(DockBar::FindAtPoint(bottom->ClientToScreen(wxPoint(10, 3)), 0), bottom);
    // Grown by the margin, the top bar takes a point just below it, ahead of the side bars.
    EXPECT_EQ(DockBar::FindAtPoint(top->ClientToScreen(wxPoint(10, 7)), 4), top);
    EXPECT_EQ(DockBar::FindAtPoint(top->ClientToScreen(wxPoint(-3000, -3000)), 4), nullptr);
    EXPECT_EQ(DockBar::FromDockCode(1), nullptr);
    EXPECT_EQ(DockBar::FromDockCode(3), bottom);
}

TEST_F(MainFrameTest, AToolWindowDroppedOnTheRightArrowDocksAtTheWorkspacesRightEdge) {
    TestFrame* frame = MakeFrame();
    frame->ApplyPlacementAndShow();
    ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));
    ASSERT_TRUE(docking_test::PlaceAt(frame, wxPoint(40, 60)));
    MainClientWindow* client = frame->GetClientWindow();
    GenericPanesPlaceHolder* workspace = client->GetPanesPlaceHolder();

    auto* tool = new ToolWindow(docking_test::Make(frame, "floating"), wxPoint(150, 150), wxSize(220, 160));
    ASSERT_TRUE(WaitFor([&] { return tool->IsShownOnScreen(); }));
    ASSERT_TRUE(docking_test::PlaceAt(tool, wxPoint(150, 150)));
    wxWeakRef<ToolWindow> weak = tool;
    auto* group = dynamic_cast<DockedPalettesHolder*>(GetFirstShownHolder(tool->GetPlaceHolder()));
    ASSERT_NE(group, nullptr);

    wxUIActionSimulator mouse;
    const wxPoint grip = tool->GetCaption()->GetScreenPosition() + wxPoint(30, 9);
    mouse.MouseMove(grip);
    ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == grip; }));
    mouse.MouseDown();
    ASSERT_TRUE(WaitFor([&] { return tool->GetCaption()->IsPressed(); }));
    mouse.MouseMove(grip + wxPoint(DragSource::GetDragThreshold().x + 3, 0));
    ASSERT_TRUE(WaitFor([&] { return DragManager::Get().IsDragging(); }));

    // Over the client window the four arrows show; the right one is index 3.
    const wxRect area = client->GetScreenRect();
    const wxPoint middle(area.x + area.width / 2, area.y + area.height / 2);
    mouse.MouseMove(middle);
    ASSERT_TRUE(WaitFor([&] {
        SimpleImageWindow* arrow = DragManager::Get().GetDockArrow(3);
        return arrow && arrow->IsShownOnScreen();
    }));
    const wxRect arrowRect = DragManager::Get().GetDockArrow(3)->GetScreenRect();
    const wxPoint onArrow(arrowRect.x + arrowRect.width / 2, arrowRect.y + arrowRect.height / 2);
    mouse.MouseMove(onArrow);
    ASSERT_TRUE(WaitFor([&] {
        return DragManager::Get().GetCurrentSite() == static_cast<DockingSite*>(client) &&
               DragManager::Get().GetCurrentCode() == kDockRight;
    }));
    ASSERT_NE(DragManager::Get().GetPreviewWindow(), nullptr);
    // A band at the workspace's right edge, a quarter of it wide.
    const wxRect preview = client->GetPreviewRect();
    const wxRect workspaceOnScreen = workspace->GetScreenRect();
    EXPECT_NEAR(preview.GetRight(), workspaceOnScreen.GetRight(), 1);
    EXPECT_EQ(preview.y, workspaceOnScreen.y);
    EXPECT_EQ(preview.height, workspaceOnScreen.height);
    EXPECT_LE(preview.width, workspaceOnScreen.width / 2)
        << preview.x << "," << preview.y << " " << preview.width << "x" << preview.height << " in "
        << workspaceOnScreen.x << "," << workspaceOnScreen.y << " " << workspaceOnScreen.width << "x"
        << workspaceOnScreen.height;

    mouse.MouseUp();
    ASSERT_TRUE(WaitFor([&] { return !DragManager::Get().IsDragging() && !weak; }));
    EXPECT_EQ(group->GetParent(), workspace);
    EXPECT_NE(workspace->FindSite(group), nullptr);
    ASSERT_TRUE(WaitFor([&] { return group->GetRect().GetRight() >= workspace->GetClientSize().x - 2; }));
    TabbedDocsPanesPlaceHolder* documents = TabbedDocsPanesPlaceHolder::Get();
    ASSERT_NE(documents, nullptr);
    EXPECT_LT(documents->GetRect().GetRight(), group->GetRect().x) << workspace->Dump();
    EXPECT_EQ(workspace->GetTree().CheckInvariants(), "");
    EXPECT_EQ(DragManager::Get().GetPreviewWindow(), nullptr);
    EXPECT_EQ(client->GetDockCode(), 0);
}

TEST_F(MainFrameTest, TheDocumentAreaAndItsPaneAreMadeOnceAndSurviveALoadWithoutThem) {
    SetDocumentsPaneFactory(&MakeDocumentsPane);
    TestFrame* frame = MakeFrame();
    TabbedDocsPanesPlaceHolder* area = TabbedDocsPanesPlaceHolder::Get();
    ASSERT_NE(area, nullptr);
    GenericPanesPlaceHolder* workspace = frame->GetClientWindow()->GetPanesPlaceHolder();
    EXPECT_EQ(GetDocPanesPlaceHolder(workspace, nullptr, kSideRight), area);
    EXPECT_EQ(DocumentsPane::made, 1);
    ASSERT_NE(area->GetDocumentsPane(), nullptr);

    // A stored area whose tree holds the pane and an unloadable group: the pane loads in place,
    // no second pane and no empty group are made.
    auto doc = Parse(
        "<docPanesPlaceHolder left=\"0\" top=\"0\" width=\"300\" height=\"200\" visible=\"true\">"
        "<sizerpane vertical=\"false\"><tabbeddocspane sizeRatio=\"60\"/>"
        "<toolpane sizeRatio=\"40\"/></sizerpane></docPanesPlaceHolder>");
    const size_t childrenBefore = area->GetChildren().size();
    area->Load(doc->GetRoot());
    PumpEvents();
    EXPECT_EQ(DocumentsPane::made, 1);
    EXPECT_EQ(DocumentsPane::loaded, 1);
    EXPECT_NE(area->FindSite(area->GetDocumentsPane()), nullptr);
    EXPECT_LE(area->GetChildren().size(), childrenBefore);

    // A stored workspace without the document area keeps it.
    auto workspaceDoc = Parse(
        "<mainclientwindow left=\"5\" top=\"5\" width=\"300\" height=\"200\" visible=\"true\" "
        "formState=\"3\">"
        "<panesPlaceHolder left=\"0\" top=\"0\" width=\"300\" height=\"200\" visible=\"true\">"
        "<toolpane/></panesPlaceHolder></mainclientwindow>");
    EXPECT_TRUE(frame->GetClientWindow()->Load(workspaceDoc->GetRoot()));
    EXPECT_NE(workspace->FindSite(area), nullptr);
    EXPECT_EQ(TabbedDocsPanesPlaceHolder::Get(), area);
}

TEST_F(MainFrameTest, AToolWindowDroppedOnTheMiddleHandsItsPalettesToTheDocumentsPane) {
    SetDocumentsPaneFactory(&MakeDocumentsPane);
    TestFrame* frame = MakeFrame();
    frame->ApplyPlacementAndShow();
    ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));
    Palette* palette = docking_test::Make(frame, "floating");
    auto* tool = new ToolWindow(palette, wxPoint(150, 150), wxSize(220, 160));
    wxWeakRef<ToolWindow> weak = tool;
    MainClientWindow* client = frame->GetClientWindow();
    client->ShowDockPreview(tool, kDockCentre);
    EXPECT_EQ(client->GetDockCode(), kDockCentre);
    // The whole workspace is the preview of a drop on the middle.
    EXPECT_EQ(client->GetPreviewRect().GetSize(), client->GetPanesPlaceHolder()->GetSize());
    client->Dock(tool);
    auto* pane = dynamic_cast<DocumentsPane*>(TabbedDocsPanesPlaceHolder::Get()->GetDocumentsPane());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->documents, std::vector<wxWindow*>({palette}));
    EXPECT_EQ(client->GetDockCode(), 0);
    EXPECT_EQ(DragManager::Get().GetPreviewWindow(), nullptr);
    // Emptied, the tool window goes.
    ASSERT_TRUE(WaitFor([&] { return !weak; }));
}

}  // namespace
