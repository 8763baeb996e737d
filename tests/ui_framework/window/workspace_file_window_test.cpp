// workspace.xml with the real framework windows: a layout of two tool windows, a split document
// area and a docked group comes back from its document into fresh windows and saves to the same
// bytes; a document that fails midway leaves nothing of itself under the built-in layout; the
// reset of the window layout parks what the built-in layout does not place.
#include "tests/support/temp_scope.h"
#include "tests/support/window_record.h"
#include "tests/support/window_test.h"
#include "tests/ui_framework/palette_creator.h"
#include "ui/framework/docking/dock_bar.h"
#include "ui/framework/docking/docked_palettes_holder.h"
#include "ui/framework/documents/docs_panes_place_holder.h"
#include "ui/framework/frame/main_client_window.h"
#include "ui/framework/frame/main_frame.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/palettes_tab_control.h"
#include "ui/framework/docking/panes_place_holder.h"
#include "ui/framework/model/tab_groups.h"
#include "ui/framework/documents/tabbed_docs_palette.h"
#include "ui/framework/documents/tabbed_docs_pane.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/frame/window_registry.h"
#include "ui/framework/frame/workspace_file.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace tarvo::ui::layout;
using penvale::test::PumpEvents;
using penvale::test::WaitFor;

namespace {

using Creator = penvale::test::PaletteCreator;

std::string Text(const wxXmlDocument& doc) {
    wxStringOutputStream out;
    EXPECT_TRUE(doc.Save(out, 1));
    return out.GetString().utf8_string();
}

std::string Saved() {
    wxXmlDocument doc;
    BuildWorkspaceDocument(doc);
    return Text(doc);
}

std::unique_ptr<wxXmlDocument> Parse(const std::string& xml) {
    wxStringInputStream in(wxString::FromUTF8(xml));
    auto doc = std::make_unique<wxXmlDocument>();
    EXPECT_TRUE(doc->Load(in, "UTF-8"));
    return doc;
}

std::vector<DockedPalettesHolder*> DockedGroups(wxWindow* window) {
    std::vector<DockedPalettesHolder*> groups;
    for (PalettesHolder* holder : GetPalettesHolders(window))
        if (auto* group = dynamic_cast<DockedPalettesHolder*>(holder))
            groups.push_back(group);
    return groups;
}

class WorkspaceFileTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        RegisterWindowCreator("", &creator_);
        RegisterDocumentId("Doc");
        GetPaletteServices().addDocument = [](wxWindow* window, bool) {
            if (auto* palette = dynamic_cast<Palette*>(window))
                GetTabbedDocsPane(window->GetParent())->AddDocument(palette, true);
        };
        SetDocumentsPaneFactory([](wxWindow* area) -> wxWindow* { return GetTabbedDocsPane(area); });
        MakeFrame();
    }
    void TearDown() override {
        SetCommandWorkspaceParts({});
        CloseFrame();
        GetPaletteServices() = PaletteServices();
        SetDocumentsPaneFactory(nullptr);
        Tests_ResetWindowRegistry();
    }
    void MakeFrame() {
        frame_ = new MainFrame("main", wxPoint(30, 40), wxSize(900, 700));
        wxTheApp->SetTopWindow(frame_);
    }
    // What quitting does to the windows: every tool window and the frame go.
    void CloseFrame() {
        SetActivePalette(nullptr);
        DestroyAllToolWindows();
        for (wxWindow* w : wxTopLevelWindows)
            w->Destroy();
        PumpEvents();
        frame_ = nullptr;
    }
    Palette* Make(const char* id, const char* param = "") {
        return dynamic_cast<Palette*>(CreateWindowById(frame_, id, param)->GetWindow());
    }
    // Waits until the window manager has placed the main window and every tool window: what is
    // saved before then is not where a user sees them.
    static bool Placed() {
        if (!penvale::test::WaitForPlacement(GetMainFrame()))
            return false;
        for (ToolWindow* window : ToolWindow::All())
            if (window->IsShown() && !penvale::test::WaitForPlacement(window))
                return false;
        return true;
    }
    GenericPanesPlaceHolder* Workspace() const { return frame_->GetClientWindow()->GetPanesPlaceHolder(); }
    // A docked group of two palettes at the workspace's left, two tool windows of one palette
    // each, and two documents in two groups side by side.
    void BuildLayout() {
        frame_->ApplyPlacementAndShow();
        auto* group = new DockedPalettesHolder(Workspace());
        Workspace()->AddWindow(group, TabbedDocsPanesPlaceHolder::Get(), kSideLeft, 30);
        group->Show();
        group->AddPalette(Make("Tarvo.Palette.Search"));
        group->AddPalette(Make("Tarvo.Palette.Scan"));
        new ToolWindow(Make("Tarvo.Palette.Picture"), wxPoint(100, 120), wxSize(220, 260));
        new ToolWindow(Make("Tarvo.Palette.Watermarks"), wxPoint(400, 150), wxSize(240, 200));
        Make("Doc", "1");
        Palette* second = Make("Doc", "2");
        frame_->LayoutBars();
        TabbedDocsPane* pane = GetTabbedDocsPane(frame_);
        ASSERT_TRUE(pane->CanNewVerticalTabGroup(second));
        pane->NewTabGroup(second, true);
        ASSERT_TRUE(WaitFor([&] { return pane->GetTabGroups().size() == 2u; }));
        ASSERT_TRUE(Placed());
    }

    Creator creator_;
    MainFrame* frame_ = nullptr;
};

TEST_F(WorkspaceFileTest, ALayoutComesBackIntoFreshWindowsAndSavesToTheSameBytes) {
    BuildLayout();
    // Each round saves what the windows are, quits and applies the saved document to fresh
    // windows; from the first restored layout on, the saves agree to the byte.
    std::string saved = Saved();
    std::vector<std::string> rounds;
    for (int round = 0; round < 2; ++round) {
        CloseFrame();
        ASSERT_TRUE(ToolWindow::All().empty());
        ASSERT_TRUE(Palette::All().empty());
        MakeFrame();
        std::unique_ptr<wxXmlDocument> doc = Parse(saved);
        ASSERT_TRUE(ApplyWorkspace(*doc));
        frame_->ApplyPlacementAndShow();
        ASSERT_TRUE(Placed());

        EXPECT_EQ(ToolWindow::All().size(), 2u);
        const std::vector<DockedPalettesHolder*> groups = DockedGroups(Workspace());
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups.front()->GetPalettes().size(), 2u);
        ASSERT_NE(FindExistingTabbedDocsPane(), nullptr);
        EXPECT_EQ(FindExistingTabbedDocsPane()->GetTabGroups().size(), 2u);
        EXPECT_EQ(FindExistingTabbedDocsPane()->GetSplitting(), kGroupsSideBySide);
        saved = Saved();
        rounds.push_back(saved);
    }
    EXPECT_EQ(rounds[1], rounds[0]);
}

TEST_F(WorkspaceFileTest, ToolWindowsComeBackWhereTheyWereStoredTheScreensCornerToo) {
    BuildLayout();
    std::unique_ptr<wxXmlDocument> doc = Parse(Saved());
    // 0,0 is where the toolkit takes a new window to be before it is placed.
    const std::vector<std::pair<int, int>> stored = {{0, 0}, {300, 0}};
    std::vector<wxXmlNode*> elements;
    for (wxXmlNode* part = doc->GetRoot()->GetChildren(); part; part = part->GetNext())
        if (part->GetName() == "toolwindows")
            for (wxXmlNode* tool = part->GetChildren(); tool; tool = tool->GetNext())
                if (tool->GetType() == wxXML_ELEMENT_NODE)
                    elements.push_back(tool);
    ASSERT_EQ(elements.size(), stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        elements[i]->DeleteAttribute("left");
        elements[i]->AddAttribute("left", wxString::Format("%d", stored[i].first));
        elements[i]->DeleteAttribute("top");
        elements[i]->AddAttribute("top", wxString::Format("%d", stored[i].second));
    }
    CloseFrame();

    MakeFrame();
    ASSERT_TRUE(ApplyWorkspace(*doc));
    frame_->ApplyPlacementAndShow();
    ASSERT_TRUE(Placed());
    std::vector<std::pair<int, int>> onScreen;
    for (ToolWindow* tool : ToolWindow::All())
        onScreen.emplace_back(tool->GetScreenPosition().x, tool->GetScreenPosition().y);
    std::sort(onScreen.begin(), onScreen.end());
    EXPECT_EQ(onScreen, stored);
}

TEST_F(WorkspaceFileTest, ADocumentThatFailsMidwayLeavesNothingUnderTheBuiltInLayout) {
    ASSERT_TRUE(ApplyBuiltInWorkspace());
    frame_->ApplyPlacementAndShow();
    // The built-in layout maximises the window, which the window manager does in its own time.
    ASSERT_TRUE(WaitFor([&] { return frame_->IsMaximized(); }));
    ASSERT_TRUE(Placed());
    const std::string builtIn = Saved();
    CloseFrame();

    MakeFrame();
    BuildLayout();
    std::unique_ptr<wxXmlDocument> doc = Parse(Saved());
    CloseFrame();
    // The file's last element cannot be read: the main window and the tool windows were applied
    // before it.
    doc->GetRoot()->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "shortcuts"));
    int resets = 0;
    CommandWorkspaceParts commands;
    commands.shortcuts.load = [](const wxXmlNode&) { throw std::runtime_error("unreadable"); };
    commands.reset = [&] { ++resets; };
    SetCommandWorkspaceParts(commands);

    MakeFrame();
    EXPECT_FALSE(ApplyWorkspace(*doc));
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(ToolWindow::All().empty());
    EXPECT_TRUE(DockedGroups(Workspace()).empty());
    ASSERT_TRUE(ApplyBuiltInWorkspace());
    frame_->ApplyPlacementAndShow();
    ASSERT_TRUE(WaitFor([&] { return frame_->IsMaximized(); }));
    ASSERT_TRUE(Placed());
    EXPECT_EQ(Saved(), builtIn);
}

// Palettes that note each id shown (a palette of the program makes its content then).
class ShowNotingCreator final : public tarvo::ui::layout::WindowCreator {
public:
    class NotingPalette final : public Palette {
    public:
        NotingPalette(wxWindow* parent, wxString id, std::vector<wxString>& shown)
            : Palette(parent), id_(std::move(id)), shown_(shown) {}
        bool Show(bool show = true) override {
            if (show && !IsShown())
                shown_.push_back(id_);
            return Palette::Show(show);
        }

    private:
        wxString id_;
        std::vector<wxString>& shown_;
    };
    WindowCreateInfo* CreateWindowInfo(wxWindow* parent, const wxString& id, const wxString& param) override {
        return new penvale::test::WindowRecord(id, param, new NotingPalette(parent, id, shown), id);
    }
    std::vector<wxString> shown;
};

TEST_F(WorkspaceFileTest, TheBuiltInLayoutShowsOnlyTheSelectedPaletteOfEachGroupAndSavesThemAll) {
    ShowNotingCreator creator;
    RegisterWindowCreator("", &creator);
    ASSERT_TRUE(ApplyBuiltInWorkspace());
    frame_->ApplyPlacementAndShow();
    ASSERT_TRUE(Placed());
    // The tool pane has all eight palettes, with "Tarvo.Palette.Converter" selected; the others
    // were never shown on the way, nor was anything but the start page in the documents area.
    const std::vector<DockedPalettesHolder*> groups = DockedGroups(Workspace());
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups.front()->GetPalettes().size(), 8u);
    Palette* selected = groups.front()->GetTabStrip()->GetSelectedPalette();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(FindWindowCreateInfoByWindow(selected)->GetId(), "Tarvo.Palette.Converter");
    EXPECT_EQ(groups.front()->GetShownPalette(), selected);
    std::vector<wxString> shown = creator.shown;
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<wxString>{"Tarvo.Palette.Converter", "Tarvo.Palette.StartPage"}));
    const std::string saved = Saved();
    for (const char* id :
         {"Scan", "Search", "Picture", "Watermarks", "Create", "Bookmarks", "Convert", "Converter"})
        EXPECT_NE(
            saved.find(std::string("<palette id=\"Tarvo.Palette.") + id + "\" param=\"\" visible=\"true\"/>"),
            std::string::npos)
            << id;
    CloseFrame();
}

TEST_F(WorkspaceFileTest, AnOldVersionTouchesNothing) {
    BuildLayout();
    const std::string before = Saved();
    std::unique_ptr<wxXmlDocument> doc = Parse("<workspace version=\"3\"><toolwindows/></workspace>");
    EXPECT_FALSE(ApplyWorkspace(*doc));
    EXPECT_EQ(ToolWindow::All().size(), 2u);
    EXPECT_EQ(Saved(), before);
}

TEST_F(WorkspaceFileTest, TheBuiltInLayoutIsVersionFourWithItsToolbarsAndDockBars) {
    std::unique_ptr<wxXmlDocument> doc = LoadBuiltInWorkspace();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetRoot()->GetAttribute("version"), "4");
    std::vector<wxString> names;
    for (const wxXmlNode* child = doc->GetRoot()->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE)
            names.push_back(child->GetName());
    EXPECT_EQ(names, (std::vector<wxString>{"mainframe", "toolwindows", "toolbars", "docbars"}));
}

TEST_F(WorkspaceFileTest, TheResetKeepsPalettesTheBuiltInLayoutDoesNotPlaceInAShownToolWindow) {
    ASSERT_TRUE(ApplyBuiltInWorkspace());
    frame_->ApplyPlacementAndShow();
    PumpEvents();
    Palette* search = Make("Tarvo.Palette.Search");
    new ToolWindow(search, wxPoint(100, 100), wxSize(200, 200));
    Palette* own = Make("Own.Palette");
    new ToolWindow(own, wxPoint(300, 100), wxSize(200, 200));
    Palette* document = Make("Doc", "1");
    PumpEvents();

    RestoreDefaultLayout();
    PumpEvents();
    // Search has its place in the built-in group; the other palette waits in a tool window.
    ASSERT_TRUE(Palette::IsAlive(search));
    EXPECT_EQ(FindAncestor<ToolWindow>(search, false), nullptr);
    const std::vector<DockedPalettesHolder*> groups = DockedGroups(Workspace());
    ASSERT_EQ(groups.size(), 1u);
    const std::vector<Palette*> placed = groups.front()->GetPalettes();
    EXPECT_NE(std::find(placed.begin(), placed.end(), search), placed.end());
    ASSERT_TRUE(Palette::IsAlive(own));
    ToolWindow* parked = FindAncestor<ToolWindow>(own, false);
    ASSERT_NE(parked, nullptr);
    EXPECT_TRUE(parked->IsShown());
    EXPECT_TRUE(frame_->GetClientWindow()->IsShown());
    // The document stays where it was.
    EXPECT_NE(FindTabGroup(document), nullptr);

    // With every palette placed, the parking window goes.
    parked->Close();
    own->Destroy();
    // The palette goes at idle time, which a busy machine reaches only after other events.
    ASSERT_TRUE(WaitFor([&] { return !Palette::IsAlive(own); }));
    PumpEvents();
    const size_t toolWindowsBefore = ToolWindow::All().size();
    RestoreDefaultLayout();
    PumpEvents();
    EXPECT_EQ(ToolWindow::All().size(), toolWindowsBefore);
    EXPECT_EQ(FindAncestor<ToolWindow>(search, false), nullptr);
}

}  // namespace
