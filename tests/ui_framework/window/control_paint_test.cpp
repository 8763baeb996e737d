// Control containers on a real display: the colours each button state paints (read back from a
// memory DC), the rectangles repainted for one control, child-window controls, the mouse
// through the window with the shared tooltip, and themed check boxes.
#include "ui/framework/controls/control.h"
#include "ui/framework/controls/control_container.h"
#include "ui/framework/controls/theme_api.h"
#include "ui/framework/controls/tool_button.h"
#include "ui/framework/controls/tooltip.h"

#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <vector>

using namespace tarvo::ui::widgets;
using namespace tarvo::ui::widgets::windowless;
using penvale::test::WaitFor;

namespace {

const wxColour kHostColour(255, 255, 255);
const wxColour kFrame(99, 101, 99);
const wxColour kHot(173, 215, 255);
const wxColour kPressed(120, 160, 202);

class TestCloseButton : public CloseGlyphButton {
public:
    using CloseGlyphButton::CloseGlyphButton;
    void OnClick() override { ++clicks; }
    int clicks = 0;
};

// Records every rectangle the window is asked to repaint.
class RecordingContainer : public WindowBasedControlContainer {
public:
    using WindowBasedControlContainer::WindowBasedControlContainer;
    void Refresh(bool eraseBackground, const wxRect* rect) override {
        refreshed.push_back(rect ? *rect : wxRect(wxPoint(0, 0), GetClientSize()));
        WindowBasedControlContainer::Refresh(eraseBackground, rect);
    }
    std::vector<wxRect> refreshed;
};

wxColour PixelAt(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

std::string Describe(const wxColour& c) {
    return c.GetAsString(wxC2S_CSS_SYNTAX).utf8_string();
}

#define EXPECT_PIXEL(image, x, y, colour) \
    EXPECT_EQ(Describe(PixelAt(image, x, y)), Describe(colour)) << "at (" << (x) << ", " << (y) << ")"

class ControlPaint : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(0, 0), wxSize(300, 200));
        // A frame stretches a sole child over its client area; the panel keeps the size set here.
        auto* panel = new wxPanel(frame);
        container = new RecordingContainer(panel);
        container->SetBackgroundColour(kHostColour);
        container->SetSize(0, 0, 100, 30);
        frame->Show();
        ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen() && container->GetBounds().width == 100; }));
    }
    void TearDown() override {
        frame->Destroy();
        penvale::test::PumpEvents();
    }

    // Paints the container as its paint handler does, into a bitmap over a red ground.
    wxImage Render(ControlContainer& what, const wxSize& size) {
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxRED_BRUSH);
            dc.Clear();
            what.PaintBackground(dc);
            what.PaintControls(dc);
        }
        return bitmap.ConvertToImage();
    }

    wxFrame* frame = nullptr;
    RecordingContainer* container = nullptr;
};

TEST_F(ControlPaint, EachButtonStatePaintsItsColours) {
    const std::uint16_t states[] = {0, WindowlessControl::hot, WindowlessControl::pressed};
    for (int i = 0; i < 3; ++i) {
        auto* button = new TestCloseButton(container);
        button->SetBounds(i * 20, 0, 16, 16);
        button->SetState(states[i]);
    }
    const wxImage image = Render(*container, wxSize(100, 30));
    const wxColour fills[] = {kHostColour, kHot, kPressed};
    const wxColour frames[] = {kHostColour, kFrame, kFrame};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int left = i * 20;
        // The 9 by 8 cross in a 16 by 16 button starts at (3, 4): the odd pixel stays right.
        EXPECT_PIXEL(image, left + 3, 4, *wxBLACK);
        EXPECT_PIXEL(image, left + 11, 11, *wxBLACK);
        EXPECT_PIXEL(image, left + 12, 11, fills[i]);
        EXPECT_PIXEL(image, left + 2, 4, fills[i]);
        EXPECT_PIXEL(image, left + 7, 4, fills[i]);  // a gap of the cross's top row
        EXPECT_PIXEL(image, left + 1, 8, fills[i]);
        // The frame on the four edges, away from the rounded corners.
        EXPECT_PIXEL(image, left, 8, frames[i]);
        EXPECT_PIXEL(image, left + 15, 8, frames[i]);
        EXPECT_PIXEL(image, left + 8, 0, frames[i]);
        EXPECT_PIXEL(image, left + 8, 15, frames[i]);
        // Nothing is drawn outside the button.
        EXPECT_PIXEL(image, left + 16, 8, kHostColour);
        EXPECT_PIXEL(image, left + 8, 16, kHostColour);
    }
}

TEST_F(ControlPaint, AContainerInsideItsHostPaintsAtItsOwnPlace) {
    ControlContainer inner(container);
    inner.SetBounds(30, 10, 50, 20);
    auto* button = new TestCloseButton(&inner);
    button->SetBounds(2, 2, 16, 16);
    button->SetState(WindowlessControl::pressed);
    const wxImage image = Render(inner, wxSize(100, 40));
    EXPECT_PIXEL(image, 29, 15, *wxRED);  // left of the container: untouched
    EXPECT_PIXEL(image, 30, 10, kHostColour);
    EXPECT_PIXEL(image, 79, 29, kHostColour);
    EXPECT_PIXEL(image, 80, 29, *wxRED);
    EXPECT_PIXEL(image, 32, 20, kFrame);  // the button's left edge, in host coordinates
    EXPECT_PIXEL(image, 33, 20, kPressed);
    EXPECT_PIXEL(image, 35, 16, *wxBLACK);  // the glyph's top-left point
}

// A container with a background of its own that leaves one control undrawn.
class GreenContainer : public ControlContainer {
public:
    using ControlContainer::ControlContainer;
    void PaintBackground(wxDC& dc) override {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxGREEN_BRUSH);
        dc.DrawRectangle(GetBounds());
    }
    bool DrawControl(wxDC& dc, Control* control) override {
        // Drawn either way: only the answer decides whether it shows.
        const bool drawn = ControlContainer::DrawControl(dc, control);
        return control == skipped ? false : drawn;
    }
    Control* skipped = nullptr;
};

TEST_F(ControlPaint, BufferedBackgroundCopiesThePartAskedFor) {
    GreenContainer inner(container);
    inner.SetBounds(30, 10, 50, 20);
    wxBitmap bitmap(100, 40, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
        inner.PaintBackgroundBuffered(dc, wxRect(5, 5, 10, 10));
    }
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_PIXEL(image, 5, 5, *wxGREEN);
    EXPECT_PIXEL(image, 14, 14, *wxGREEN);
    EXPECT_PIXEL(image, 4, 5, *wxRED);
    EXPECT_PIXEL(image, 15, 14, *wxRED);
    EXPECT_PIXEL(image, 35, 15, *wxRED);
}

// The answer of DrawControl was ignored: a control drawn with the answer false still showed.
TEST_F(ControlPaint, PaintingGoesThroughTheContainersDrawControl) {
    GreenContainer inner(container);
    inner.SetBounds(0, 0, 60, 20);
    auto* drawn = new TestCloseButton(&inner);
    drawn->SetBounds(0, 0, 16, 16);
    auto* skipped = new TestCloseButton(&inner);
    skipped->SetBounds(20, 0, 16, 16);
    inner.skipped = skipped;
    const wxImage image = Render(inner, wxSize(60, 20));
    EXPECT_PIXEL(image, 3, 4, *wxBLACK);
    EXPECT_PIXEL(image, 23, 4, *wxGREEN);
}

TEST_F(ControlPaint, HiddenControlsAreNotPainted) {
    auto* button = new TestCloseButton(container);
    button->SetBounds(0, 0, 16, 16);
    button->SetState(WindowlessControl::hot);
    button->Show(false);
    const wxImage image = Render(*container, wxSize(100, 30));
    EXPECT_PIXEL(image, 3, 4, kHostColour);
    EXPECT_PIXEL(image, 1, 8, kHostColour);
}

TEST_F(ControlPaint, OneControlIsRepaintedOverItsWholeRectangle) {
    auto* first = new TestCloseButton(container);
    first->SetBounds(0, 0, 16, 16);
    auto* button = new TestCloseButton(container);
    button->SetBounds(20, 2, 16, 14);
    container->refreshed.clear();

    button->SetState(WindowlessControl::hot);
    ASSERT_EQ(container->refreshed.size(), 1u);
    EXPECT_EQ(container->refreshed.back(), wxRect(20, 2, 16, 14));

    // Removing a control repaints the whole container, last row and column included.
    container->refreshed.clear();
    delete first;
    ASSERT_EQ(container->refreshed.size(), 1u);
    EXPECT_EQ(container->refreshed.back(), wxRect(0, 0, 100, 30));

    // Moving repaints where the control was and where it goes.
    container->refreshed.clear();
    button->Move(40, 2);
    EXPECT_EQ(container->refreshed, (std::vector<wxRect>{wxRect(20, 2, 16, 14), wxRect(40, 2, 16, 14)}));

    // A hidden control asks for no repaint.
    container->refreshed.clear();
    button->Show(false);
    button->SetState(0);
    EXPECT_TRUE(container->refreshed.empty());
}

TEST_F(ControlPaint, HoverThroughTheWindowLightsTheButtonAndShowsItsToolTip) {
    auto* button = new TestCloseButton(container);
    button->SetBounds(0, 0, 16, 16);

    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(5, 5));
    move.SetEventObject(container);
    container->ProcessWindowEvent(move);
    EXPECT_EQ(container->GetHot(), button);
    EXPECT_EQ(button->GetState(), WindowlessControl::hot);
    EXPECT_TRUE(ToolTip::IsShown());

    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(container);
    container->ProcessWindowEvent(leave);
    EXPECT_EQ(container->GetHot(), nullptr);
    EXPECT_EQ(button->GetState(), 0);
    EXPECT_FALSE(ToolTip::IsShown());
}

TEST_F(ControlPaint, APressWithoutMotionBeforeItUnlightsTheOldHotButton) {
    auto* first = new TestCloseButton(container);
    first->SetBounds(0, 0, 16, 16);
    auto* second = new TestCloseButton(container);
    second->SetBounds(40, 0, 16, 16);
    auto send = [&](wxEventType type, int x, bool leftDown) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, 5));
        event.SetLeftDown(leftDown);
        event.SetEventObject(container);
        container->ProcessWindowEvent(event);
    };
    send(wxEVT_MOTION, 5, false);
    ASSERT_EQ(first->GetState(), WindowlessControl::hot);
    // The pointer jumped (a touch, a warp): the press arrives with no motion over the second.
    send(wxEVT_LEFT_DOWN, 45, true);
    EXPECT_EQ(first->GetState(), 0);
    EXPECT_EQ(container->GetHot(), second);
    EXPECT_EQ(second->GetState() & WindowlessControl::pressed, WindowlessControl::pressed);
    send(wxEVT_LEFT_UP, 45, false);
    EXPECT_EQ(second->clicks, 1);
    EXPECT_EQ(first->clicks, 0);
    EXPECT_EQ(first->GetState(), 0);
}

// A child-window control that counts its own paints.
class CountingWinControl : public WinControl {
public:
    using WinControl::WinControl;
    void Draw(wxDC&) override { ++draws; }
    void OnSizeChanged() override { ++sizeChanges; }
    int draws = 0;
    int sizeChanges = 0;
};

TEST_F(ControlPaint, ChildWindowControlsLiveOnlyInWindowContainers) {
    auto* listed = new CountingWinControl(container);
    EXPECT_EQ(container->GetControls().size(), 1u);
    EXPECT_EQ(listed->GetParent(), container);
    listed->SetBounds(10, 5, 40, 20);
    EXPECT_EQ(listed->GetRect(), wxRect(10, 5, 40, 20));
    EXPECT_TRUE(WaitFor([&] { return listed->sizeChanges > 0; }));
    // The container leaves it to paint itself.
    Render(*container, wxSize(100, 30));
    EXPECT_EQ(listed->draws, 0);
    listed->Refresh();
    EXPECT_TRUE(WaitFor([&] { return listed->draws > 0; }));

    // A container that is not itself a window keeps child windows out of its list.
    ControlContainer plain(container);
    auto* refused = new CountingWinControl(&plain);
    EXPECT_TRUE(plain.GetControls().empty());
    EXPECT_EQ(refused->GetContainer(), nullptr);
    refused->Destroy();

    delete listed;
    EXPECT_TRUE(container->GetControls().empty());
}

TEST_F(ControlPaint, DestroyingTheWindowDeletesItsControls) {
    auto* a = new TestCloseButton(container);
    auto* b = new CountingWinControl(container);
    auto* c = new TestCloseButton(container);
    container->Destroy();
    EXPECT_FALSE(Control::IsAlive(a));
    EXPECT_FALSE(Control::IsAlive(b));
    EXPECT_FALSE(Control::IsAlive(c));
}

TEST_F(ControlPaint, ThemedCheckBoxesDrawThroughTheNativeRenderer) {
    EXPECT_TRUE(ThemeApi::IsThemeActive());
    EXPECT_EQ(ThemeApi::OpenThemeData(container, "Edit"), nullptr);
    EXPECT_EQ(ThemeApi::OpenThemeData(nullptr, "Button"), nullptr);
    ThemeApi::Theme theme = ThemeApi::OpenThemeData(container, "Edit; button");
    ASSERT_NE(theme, nullptr);

    wxBitmap bitmap(40, 40, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxRED_BRUSH);
    dc.Clear();
    wxSize size;
    ASSERT_EQ(ThemeApi::GetThemePartSize(theme, &dc, ThemeApi::kButtonCheckBox, 5, nullptr,
                                         ThemeApi::kTrueSize, size),
              S_OK);
    EXPECT_GT(size.x, 0);
    EXPECT_GT(size.y, 0);
    EXPECT_EQ(ThemeApi::DrawThemeBackground(theme, dc, ThemeApi::kButtonCheckBox, 5,
                                            wxRect(wxPoint(2, 2), size), nullptr),
              S_OK);
    EXPECT_EQ(ThemeApi::DrawThemeBackground(theme, dc, 1, 1, wxRect(0, 0, 10, 10), nullptr), E_FAIL);
    EXPECT_EQ(ThemeApi::DrawThemeBackground(theme, dc, ThemeApi::kButtonCheckBox, 13, wxRect(0, 0, 10, 10),
                                            nullptr),
              E_FAIL);
    dc.SelectObject(wxNullBitmap);
    // Something of the box was drawn over the red ground.
    const wxImage image = bitmap.ConvertToImage();
    bool drawn = false;
    for (int y = 2; y < 2 + size.y && !drawn; ++y)
        for (int x = 2; x < 2 + size.x && !drawn; ++x)
            drawn = PixelAt(image, x, y) != *wxRED;
    EXPECT_TRUE(drawn);
    EXPECT_EQ(ThemeApi::CloseThemeData(theme), S_OK);
    EXPECT_EQ(ThemeApi::CloseThemeData(nullptr), E_FAIL);
}

}  // namespace
