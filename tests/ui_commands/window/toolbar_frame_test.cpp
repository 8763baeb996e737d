// Floating toolbar frames with a real pointer: floating off the dock bars, resizing in whole
// button steps, docking by the caption, closing, and the "toolbarFrames" element.
#include "ui/commands/toolbars/command_container.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/toolbars/toolbar_frame.h"
#include "ui/commands/toolbars/toolbar_workspace.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/docking/dock_bar.h"
#include "ui/framework/frame/main_frame.h"
#include "ui/framework/frame/workspace_file.h"

#include "tests/support/temp_scope.h"
#include "tests/support/tool_output.h"
#include "tests/support/x11_map_state.h"
#include "tests/support/window_test.h"
#include "tests/ui_commands/window/fake_command.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>
#include <wx/xml/xml.h>

using namespace tarvo::ui;
using penvale::test::PumpEvents;
using penvale::test::WaitFor;
using penvale::test::WaitForPaint;

namespace {

class ToolbarFrameTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        frame = new layout::MainFrame("toolbars", wxPoint(20, 20), wxSize(700, 400));
        weakFrame = frame;
        frame->ApplyPlacementAndShow();
        ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));
        for (const char* name :
             {"A.command", "B.command", "C.command", "D.command", "E.command", "F.command"})
            new penvale::test::FakeCommand(name);
        toolbar = layout::CreateToolBar("Test.toolbar", "", 2);
        for (const char* name :
             {"A.command", "B.command", "C.command", "D.command", "E.command", "F.command"})
            toolbar->AddButton(name);
        ASSERT_TRUE(WaitFor([&] { return toolbar->IsShownOnScreen(); }));
        // Painted, it is on the screen where the window manager put the frame: screen points
        // taken now are where the pointer finds them.
        ASSERT_TRUE(WaitForPaint(toolbar));
    }
    void TearDown() override {
        for (const wxString& name : layout::GetToolBarNames())
            layout::DestroyToolBar(layout::FindToolBar(name));
        if (weakFrame)
            frame->Destroy();
        EXPECT_TRUE(WaitFor([&] { return !weakFrame; })) << "the main frame was not destroyed";
        EXPECT_TRUE(WaitFor([] { return toolbars::Frame::All().empty(); }))
            << toolbars::Frame::All().size() << " floating frames were left";
        commands::DestroyAllCommands();
    }
    static void MoveTo(const wxPoint& screen) {
        wxUIActionSimulator sim;
        sim.MouseMove(screen);
        EXPECT_TRUE(WaitFor([&] { return wxGetMousePosition() == screen; }))
            << "the pointer stayed at " << wxGetMousePosition().x << "," << wxGetMousePosition().y;
        PumpEvents();
    }
    // Presses at `from`, moves in steps to `to` and lets go.
    static void Drag(const wxPoint& from, const wxPoint& to) {
        MoveTo(from);
        wxUIActionSimulator sim;
        sim.MouseDown();
        PumpEvents();
        for (int step = 1; step <= 4; ++step)
            MoveTo(from + (to - from) * step / 4);
        sim.MouseUp();
        PumpEvents();
    }
    // Floats the toolbar by dragging its grip to the middle of the main window.
    toolbars::Frame* FloatByGrip() {
        const wxRect client = frame->GetScreenRect();
        const wxPoint target(client.x + client.width / 2, client.y + client.height / 2);
        Drag(toolbar->ClientToScreen(wxPoint(3, 10)), target);
        EXPECT_TRUE(WaitFor([&] { return !toolbar->IsDragging() && toolbar->GetFloatingFrame(); }))
            << (toolbar->IsDragging() ? "the drag did not end" : "the toolbar did not float");
        toolbars::Frame* floating = toolbar->GetFloatingFrame();
        if (floating) {
            EXPECT_TRUE(WaitForPaint(floating)) << "the floating frame was not painted";
        }
        return floating;
    }

    layout::MainFrame* frame = nullptr;
    wxWeakRef<wxWindow> weakFrame;
    layout::ToolBar* toolbar = nullptr;
};

TEST_F(ToolbarFrameTest, AGripDragOffTheBarsFloatsItAndTheCaptionDocksItAgain) {
    toolbars::Frame* floating = FloatByGrip();
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(toolbar->GetDockBar(), nullptr);
    EXPECT_EQ(toolbar->GetOrientation(), toolbars::kOrientationWrapped);
    EXPECT_TRUE(toolbar->IsShownOnScreen());
    // The frame sits under the pointer, away from the bar the toolbar came from.
    EXPECT_TRUE(floating->GetScreenRect().Contains(wxGetMousePosition()));
    EXPECT_EQ(floating->GetClientSize(), toolbar->GetSize() + wxSize(6, 26));

    wxWeakRef<wxWindow> weakFloating = floating;
    layout::DockBar* top = layout::DockBar::FromDockCode(2);
    const wxRect bar = top->GetScreenRect();
    Drag(floating->ClientToScreen(wxPoint(10, 10)), wxPoint(bar.x + 100, bar.y + bar.height / 2));
    ASSERT_TRUE(WaitFor([&] { return toolbar->GetDockBar() == top && !toolbar->IsDragging(); }));
    EXPECT_EQ(toolbar->GetOrientation(), toolbars::kOrientationRow);
    EXPECT_TRUE(WaitFor([&] { return !weakFloating; }));
    EXPECT_TRUE(toolbars::Frame::All().empty());
}

// Fault pinned: a frame dragged to the screen's corner or stored below it lay partly off the
// screen, its caption out of reach.
TEST_F(ToolbarFrameTest, TheFrameStaysWhollyInsideTheWorkArea) {
    toolbars::Frame* floating = FloatByGrip();
    ASSERT_NE(floating, nullptr);
    const wxRect area = wxDisplay(0u).GetClientArea();
    Drag(floating->ClientToScreen(wxPoint(10, 10)), wxPoint(area.GetRight() - 1, area.GetBottom() - 1));
    ASSERT_TRUE(WaitFor([&] { return !toolbar->IsDragging(); }));
    // On its way the drag may cross a bar, which docks the toolbar and floats it again in a new
    // frame: the frame it ends in is the one that counts.
    floating = toolbar->GetFloatingFrame();
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(WaitFor([&] { return area.Contains(floating->GetScreenRect()); }))
        << "dragged to " << floating->GetScreenRect().x << "," << floating->GetScreenRect().y;

    wxXmlNode element(wxXML_ELEMENT_NODE, "toolbarFrames");
    auto* stored = new wxXmlNode(&element, wxXML_ELEMENT_NODE, "toolbarFrame");
    stored->AddAttribute("toolbarName", "Test.toolbar");
    stored->AddAttribute("left", wxString::Format("%d", area.x - 300));
    stored->AddAttribute("top", wxString::Format("%d", area.GetBottom() - 10));
    stored->AddAttribute("width", "200");
    stored->AddAttribute("height", "60");
    stored->AddAttribute("visible", "true");
    toolbars::LoadToolbarFrames(element);
    toolbars::Frame* loaded = toolbar->GetFloatingFrame();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(WaitFor([&] { return loaded->IsShownOnScreen() && area.Contains(loaded->GetScreenRect()); }))
        << "loaded at " << loaded->GetScreenRect().x << "," << loaded->GetScreenRect().y;
}

TEST_F(ToolbarFrameTest, TheRightEdgeDraggedInWrapsTheButtonsInWholeSteps) {
    // A title narrower than two buttons: the frame's least width is the buttons' own.
    toolbar->SetTitle("Tb");
    toolbars::Frame* floating = FloatByGrip();
    ASSERT_NE(floating, nullptr);
    const wxSize oneRow = toolbar->GetSize();
    const wxRect r = floating->GetScreenRect();
    Drag(wxPoint(r.GetRight() - 2, r.y + r.height / 2), wxPoint(r.x + r.width / 3, r.y + r.height / 2));
    ASSERT_TRUE(WaitFor([&] { return floating->GetSize().x < r.width; }));
    PumpEvents();
    // The frame is exactly the toolbar's wrapped size plus its border; the left edge stays.
    const wxSize wrapped = toolbar->GetSize();
    EXPECT_GT(wrapped.y, oneRow.y);
    EXPECT_LT(wrapped.x, oneRow.x);
    const toolbars::ItemSize expected = toolbar->GetCommandContainer()->CalcSize(wrapped.x);
    EXPECT_EQ(wrapped, wxSize(expected.width, expected.height));
    EXPECT_EQ(floating->GetSize(), wrapped + wxSize(6, 26));
    EXPECT_EQ(floating->GetScreenPosition().x, r.x);
}

TEST_F(ToolbarFrameTest, TheFrameFollowsTheButtonsItsToolbarShows) {
    toolbars::Frame* floating = FloatByGrip();
    ASSERT_NE(floating, nullptr);
    const int before = floating->GetSize().x;
    toolbar->SetButtonShown("F.command", false, true);
    EXPECT_TRUE(WaitFor([&] { return floating->GetSize().x < before; }));
    EXPECT_EQ(floating->GetClientSize(), toolbar->GetSize() + wxSize(6, 26));
}

TEST_F(ToolbarFrameTest, TheCloseButtonHidesTheToolbarWithItsFrame) {
    toolbars::Frame* floating = FloatByGrip();
    ASSERT_NE(floating, nullptr);
    const wxRect buttons = floating->GetCaptionButtonsRect();
    // The close button is the right one of the two.
    const wxPoint close =
        floating->ClientToScreen(wxPoint(buttons.GetRight() - 8, buttons.y + buttons.height / 2));
    MoveTo(close);
    wxUIActionSimulator sim;
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return !toolbar->IsShown(); }));
    EXPECT_TRUE(WaitFor([&] { return !floating->IsShown(); }));
    // Shown again (as the View menu's Toolbars entry does), it comes back in the same frame.
    toolbar->Show(true);
    EXPECT_TRUE(WaitFor([&] { return floating->IsShownOnScreen(); }));
    EXPECT_EQ(toolbar->GetFloatingFrame(), floating);
}

TEST_F(ToolbarFrameTest, ADoubleClickOnTheCaptionOfANeverDockedToolbarDocksItInTheTopBar) {
    layout::ToolBar* loose = layout::CreateToolBar("Loose.toolbar", "", 0);
    ASSERT_NE(loose, nullptr);
    // Wide enough for a caption beside the caption buttons.
    for (const char* name : {"A.command", "B.command", "C.command", "D.command"})
        loose->AddButton(name);
    loose->Float();
    toolbars::Frame* floating = loose->GetFloatingFrame();
    ASSERT_NE(floating, nullptr);
    floating->Move(250, 250);
    loose->Show(true);
    ASSERT_TRUE(WaitForPaint(floating));
    MoveTo(floating->ClientToScreen(wxPoint(8, 10)));
    wxUIActionSimulator sim;
    sim.MouseDblClick();
    EXPECT_TRUE(WaitFor([&] { return loose->GetDockBar() == layout::DockBar::FromDockCode(2); }));
    EXPECT_TRUE(loose->IsShown());
}

// Fault pinned: a toolbar of a few buttons floated in a frame as narrow as its buttons, whose
// caption cut the title to its first letter ("П...").
TEST_F(ToolbarFrameTest, TheCaptionShowsTheWholeTitleOfAToolbarOfFewButtons) {
    layout::ToolBar* few = layout::CreateToolBar("Few.toolbar", "", 0);
    ASSERT_NE(few, nullptr);
    few->AddButton("A.command");
    few->Float();
    toolbars::Frame* floating = few->GetFloatingFrame();
    ASSERT_NE(floating, nullptr);
    floating->Move(250, 250);
    few->Show(true);
    ASSERT_TRUE(WaitForPaint(floating));
    // The room the caption leaves the title: from its left margin to the caption buttons.
    const auto titleRoom = [&] { return floating->GetCaptionButtonsRect().x - 6; };
    const auto titleWidth = [&](const wxString& title) {
        const wxFont font = GetMenuFont(kMenuFontBold);
        int width = 0, height = 0;
        floating->GetTextExtent(title, &width, &height, nullptr, nullptr, &font);
        return width;
    };
    for (const char* title : {"Page Display and Navigation", "Параметры страницы и масштаб"}) {
        SCOPED_TRACE(title);
        const wxString text = wxString::FromUTF8(title);
        few->SetTitle(text);
        EXPECT_TRUE(WaitFor([&] { return titleWidth(text) <= titleRoom(); }))
            << "the title needs " << titleWidth(text) << " px, the caption has " << titleRoom();
        // The frame still holds its toolbar below the caption.
        EXPECT_TRUE(wxRect(floating->GetClientSize()).Contains(few->GetRect()));

        // The right edge dragged in as far as it goes stops where the title still fits.
        ASSERT_TRUE(WaitForPaint(floating));
        const wxRect r = floating->GetScreenRect();
        Drag(wxPoint(r.GetRight() - 1, r.y + r.height / 2), wxPoint(r.x + 10, r.y + r.height / 2));
        PumpEvents();
        EXPECT_LE(titleWidth(text), titleRoom()) << "after the drag the caption has " << titleRoom();
    }
    // A frame stored narrower (by a run in a language of shorter titles) comes back wide enough.
    wxXmlNode element(wxXML_ELEMENT_NODE, "toolbarFrames");
    auto* stored = new wxXmlNode(&element, wxXML_ELEMENT_NODE, "toolbarFrame");
    stored->AddAttribute("toolbarName", "Few.toolbar");
    stored->AddAttribute("left", "250");
    stored->AddAttribute("top", "250");
    stored->AddAttribute("width", "40");
    stored->AddAttribute("height", "60");
    stored->AddAttribute("visible", "true");
    toolbars::LoadToolbarFrames(element);
    floating = few->GetFloatingFrame();
    ASSERT_NE(floating, nullptr);
    const wxString last = few->GetDisplayTitle();
    EXPECT_TRUE(WaitFor([&] { return titleWidth(last) <= titleRoom(); }))
        << "loaded, the caption has " << titleRoom() << " px for " << titleWidth(last);
}

// Fault pinned: a floating toolbar's frame had an empty window title, a nameless window in the
// desktop's window lists.
TEST_F(ToolbarFrameTest, TheFramesWindowTitleIsTheTitleItsCaptionShows) {
    toolbars::Frame* floating = FloatByGrip();
    ASSERT_NE(floating, nullptr);
    ASSERT_TRUE(WaitForPaint(floating));
    const unsigned long id = penvale::test::XWindowIdOf(floating->GetHandle());
    ASSERT_NE(id, 0u);
    // As the X server holds it, read by another program.
    const auto names = [id] {
        return penvale::test::RunTool("xprop -id " + std::to_string(id) + " WM_NAME _NET_WM_NAME").text;
    };
    const std::string first = toolbar->GetDisplayTitle().utf8_string();
    EXPECT_TRUE(WaitFor([&] {
        return names().find("WM_NAME(STRING) = \"" + first + "\"") != std::string::npos;
    })) << names();
    toolbar->SetTitle("Renamed Buttons");
    EXPECT_TRUE(WaitFor([&] {
        const std::string now = names();
        return now.find("WM_NAME(STRING) = \"Renamed Buttons\"") != std::string::npos &&
               now.find("_NET_WM_NAME(UTF8_STRING) = \"Renamed Buttons\"") != std::string::npos;
    })) << names();
}

TEST_F(ToolbarFrameTest, HidingTheMainFrameHidesTheToolbarFrames) {
    toolbars::Frame* floating = FloatByGrip();
    ASSERT_NE(floating, nullptr);
    frame->HideFrameAndFloatingChildren();
    EXPECT_FALSE(floating->IsShown());
}

TEST_F(ToolbarFrameTest, AFloatingToolbarComesBackFromTheWorkspaceElement) {
    toolbars::Frame* floating = FloatByGrip();
    ASSERT_NE(floating, nullptr);
    floating->Move(300, 250);
    ASSERT_TRUE(WaitFor([&] { return floating->GetScreenPosition() == wxPoint(300, 250); }));
    const wxRect saved = floating->GetScreenRect();

    layout::CommandWorkspaceParts parts;
    layout::InstallToolbarWorkspace(parts);
    layout::SetCommandWorkspaceParts(parts);
    wxXmlDocument document;
    layout::BuildWorkspaceDocument(document);
    layout::SetCommandWorkspaceParts({});
    const wxXmlNode* element = document.GetRoot()->GetChildren();
    while (element && element->GetName() != "toolbarFrames")
        element = element->GetNext();
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->GetChildren(), nullptr);
    EXPECT_EQ(element->GetChildren()->GetAttribute("toolbarName"), "Test.toolbar");

    // Docked again, as a fresh start would have it before the element is read.
    toolbar->DockToLast();
    ASSERT_TRUE(WaitFor([] { return toolbars::Frame::All().empty(); }));
    ASSERT_NE(toolbar->GetDockBar(), nullptr);

    parts.toolbarFrames.load(*element);
    toolbars::Frame* loaded = toolbar->GetFloatingFrame();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(toolbar->GetDockBar(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return loaded->IsShownOnScreen() && loaded->GetScreenRect() == saved; }));
    EXPECT_TRUE(toolbar->IsShown());
}

}  // namespace
