// Control containers without a display: hit-testing, the hot/pressed mouse logic with its
// notifications, clicks and tooltip requests, and controls deleted by their own handlers.
#include "ui/framework/controls/control.h"
#include "ui/framework/controls/control_container.h"
#include "ui/framework/controls/control_tooltip.h"
#include "ui/framework/controls/tool_button.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tarvo::ui::widgets;
using tarvo::ui::widgets::windowless::ToolButton;

namespace {

// Records the tooltip requests as "hide" and "show:<text>".
class RecordingToolTip : public ControlToolTip {
public:
    // Tests_Set hands back the tooltip that was installed before, and the destructor puts that one
    // back. Two recorders alive at once must therefore be destroyed in reverse order of creation.
    // Tests that use a recorder declare it ahead of the container, so it outlives a container on
    // the stack and still receives requests made during teardown.
    RecordingToolTip() { previous_ = ControlToolTip::Tests_Set(this); }
    ~RecordingToolTip() override { ControlToolTip::Tests_Set(previous_); }
    void Hide() override { log.push_back("hide"); }
    void ShowText(const wxString& text) override { log.push_back("show:" + text.utf8_string()); }
    std::vector<std::string> log;

private:
    ControlToolTip* previous_;
};

// A plain windowless control that logs its notifications into a shared journal.
class LoggingControl : public WindowlessControl {
public:
    // The journal is held by reference and must outlive any notification sent to this control.
    // Several controls can share one journal, which makes the order of calls between them visible.
    LoggingControl(ControlContainer* container, std::string name, std::vector<std::string>& journal)
        : WindowlessControl(container), name_(std::move(name)), journal_(journal) {
        // Hit-testing passes over hidden controls, so the control is shown at once and can take
        // part without further setup.
        Show(true);
    }
    // This and the three overrides below log before calling the base, so the entry comes ahead of
    // anything the base handler sets off. The base call has to stay, since it maintains the state
    // bits that the tests read.
    void OnMouseDown() override {
        Log("down");
        WindowlessControl::OnMouseDown();
    }
    void OnMouseUp() override {
        Log("up");
        WindowlessControl::OnMouseUp();
    }
    void OnMouseEnter() override {
        Log("enter");
        WindowlessControl::OnMouseEnter();
    }
    void OnMouseLeave() override {
        Log("leave");
        WindowlessControl::OnMouseLeave();
    }

private:
    void Log(const char* what) { journal_.push_back(std::string(what) + " " + name_); }
    std::string name_;
    std::vector<std::string>& journal_;
};

// A button that counts its clicks and may run something extra when clicked.
class CountingButton : public ToolButton {
public:
    CountingButton(ControlContainer* container, wxString tip) : ToolButton(container), tip_(std::move(tip)) {
        Show(true);
    }
    // The count goes up before the callback runs because the callback may delete this button, or
    // the container that owns it. No member may be touched after onClick() returns. A handler can
    // also read the new count, which is 1 on the first click.
    void OnClick() override {
        ++clicks;
        if (onClick)
            onClick();
    }
    void DrawForeground(wxDC&) override {}
    wxString GetToolTipText() const override { return tip_; }
    std::uint16_t State() const { return GetState(); }

    int clicks = 0;
    std::function<void()> onClick;

private:
    wxString tip_;
};

// Just the type and position are filled in. Button flags such as "left is down" keep their
// defaults, so a sequence expresses presses and releases through event types alone.
wxMouseEvent MouseEvent(wxEventType type, int x, int y) {
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    return event;
}

// The container lies at (10, 5) of its host; positions below are host coordinates.
constexpr int kOriginX = 10;
constexpr int kOriginY = 5;
// A point over button A, another over A, one over B, and one over no control.
const wxPoint kOverA(kOriginX + 4, kOriginY + 4);
// Host (22, 15) is (12, 10) inside the container, still within A's 16 by 16 square. A release here
// after a press at kOverA tests that the same control counts, not the same point.
const wxPoint kOverA2(kOriginX + 12, kOriginY + 10);
// Host (34, 9) is (24, 4) inside the container, and B covers x from 20 to 35 there.
const wxPoint kOverB(kOriginX + 24, kOriginY + 4);
// Host (80, 9) is (70, 4) inside the container: within its 100 by 20 area but to the right of both
// buttons.
const wxPoint kOverNothing(kOriginX + 70, kOriginY + 4);

struct Step {
    wxEventType type;
    wxPoint at;
};

// One row of the table: the events to send, then what must hold once the last has been handled.
// The tooltip log is compared as a whole, so an extra or missing "hide" fails the row just as a
// wrong text does.
struct MouseCase {
    const char* name;
    std::vector<Step> steps;
    bool showToolTips;
    int clicksA;
    int clicksB;
    // The container's hot control and a button's own hot bit are separate facts. When A is pressed
    // and the release lands on B without motion, A is still the container's hot control while
    // stateA is 0.
    const char* hot;      // "A", "B" or "" after the sequence
    const char* pressed;  // the same for the pressed control
    std::vector<std::string> toolTip;
    // State bits are checked for A alone. Rows that end over B expect 0 here, which shows that A
    // was unlit.
    std::uint16_t stateA;
};

class MouseSequence : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseSequence, GivesTheNotificationsClicksAndToolTips) {
    const MouseCase& c = GetParam();
    RecordingToolTip toolTip;
    // A null host means there is no window behind the container, so events are handed to
    // HandleMouseEvent directly.
    ControlContainer container(nullptr);
    container.SetBounds(kOriginX, kOriginY, 100, 20);
    container.showToolTips = c.showToolTips;
    // The constructor enters the button in the container's list, and the container deletes what is
    // still listed when it is destroyed. That is why nothing here deletes the buttons.
    auto* a = new CountingButton(&container, "Tip A");
    // The empty tip lets the table check that moving onto B asks for a hide and never for a show
    // with empty text.
    auto* b = new CountingButton(&container, "");
    a->SetBounds(0, 0, 16, 16);
    b->SetBounds(20, 0, 16, 16);

    for (const Step& step : c.steps) {
        wxMouseEvent event = MouseEvent(step.type, step.at.x, step.at.y);
        container.HandleMouseEvent(event);
    }

    // The map turns pointers into letters so that a failure reads as "A" against "B". Since at()
    // throws for an unknown key, a pointer to anything but A, B or null also fails the test.
    const std::map<const Control*, std::string> names{{nullptr, ""}, {a, "A"}, {b, "B"}};
    EXPECT_EQ(a->clicks, c.clicksA);
    EXPECT_EQ(b->clicks, c.clicksB);
    EXPECT_EQ(names.at(container.GetHot()), c.hot);
    EXPECT_EQ(names.at(container.GetPressed()), c.pressed);
    EXPECT_EQ(toolTip.log, c.toolTip);
    EXPECT_EQ(a->State(), c.stateA);
}

constexpr std::uint16_t kHot = WindowlessControl::hot;
constexpr std::uint16_t kPressed = WindowlessControl::pressed;

// A click needs press and release on one control with no departure between: dragging off A and
// back gives 0 clicks even though the release is over A. In the double-click row the second press
// arrives as wxEVT_LEFT_DCLICK, which presses nothing, so the second release finds nothing to
// click and the total stays 1. The row with motion alone logs "hide", "show:Tip A"; the third
// entry, "hide", in the first row therefore comes from the press and release.
INSTANTIATE_TEST_SUITE_P(
    Table, MouseSequence,
    ::testing::Values(
        MouseCase{"PressAndReleaseOnOneControlClicks",
                  {{wxEVT_MOTION, kOverA}, {wxEVT_LEFT_DOWN, kOverA}, {wxEVT_LEFT_UP, kOverA2}},
                  true,
                  1,
                  0,
                  "A",
                  "",
                  {"hide", "show:Tip A", "hide"},
                  kHot},
        MouseCase{"PressLeaveReturnReleaseDoesNotClick",
                  {{wxEVT_MOTION, kOverA},
                   {wxEVT_LEFT_DOWN, kOverA},
                   {wxEVT_MOTION, kOverNothing},
                   {wxEVT_MOTION, kOverA},
                   {wxEVT_LEFT_UP, kOverA}},
                  true,
                  0,
                  0,
                  "A",
                  "",
                  {"hide", "show:Tip A", "hide", "hide", "hide", "hide", "hide", "show:Tip A"},
                  kHot},
        MouseCase{"PressOnOneReleaseOnAnotherWithoutMotionDoesNotClick",
                  {{wxEVT_MOTION, kOverA}, {wxEVT_LEFT_DOWN, kOverA}, {wxEVT_LEFT_UP, kOverB}},
                  true,
                  0,
                  0,
                  "A",
                  "",
                  {"hide", "show:Tip A", "hide"},
                  0},
        MouseCase{"PressThenDragOntoAnotherClicksNeither",
                  {{wxEVT_MOTION, kOverA},
                   {wxEVT_LEFT_DOWN, kOverA},
                   {wxEVT_MOTION, kOverB},
                   {wxEVT_LEFT_UP, kOverB}},
                  true,
                  0,
                  0,
                  "B",
                  "",
                  {"hide", "show:Tip A", "hide", "hide", "hide", "hide"},
                  0},
        MouseCase{"LeavingTheWindowClearsHotPressedAndTheToolTip",
                  {{wxEVT_MOTION, kOverA}, {wxEVT_LEFT_DOWN, kOverA}, {wxEVT_LEAVE_WINDOW, kOverNothing}},
                  true,
                  0,
                  0,
                  "",
                  "",
                  {"hide", "show:Tip A", "hide", "hide", "hide"},
                  0},
        MouseCase{"MovingWithinOneControlShowsItsToolTipOnce",
                  {{wxEVT_MOTION, kOverA}, {wxEVT_MOTION, kOverA2}, {wxEVT_MOTION, kOverA}},
                  true,
                  0,
                  0,
                  "A",
                  "",
                  {"hide", "show:Tip A"},
                  kHot},
        MouseCase{"NoToolTipWhenTheContainerShowsNone",
                  {{wxEVT_MOTION, kOverA}},
                  false,
                  0,
                  0,
                  "A",
                  "",
                  {"hide", "hide"},
                  kHot},
        MouseCase{"AnEmptyToolTipHidesTheToolTip",
                  {{wxEVT_MOTION, kOverB}},
                  true,
                  0,
                  0,
                  "B",
                  "",
                  {"hide", "hide"},
                  0},
        MouseCase{"PressWithoutMotionMakesTheControlHotAndPressed",
                  {{wxEVT_LEFT_DOWN, kOverA}},
                  true,
                  0,
                  0,
                  "A",
                  "A",
                  {},
                  kHot | kPressed},
        MouseCase{"APressOverNothingPressesNothing",
                  {{wxEVT_LEFT_DOWN, kOverNothing}, {wxEVT_LEFT_UP, kOverA}},
                  true,
                  0,
                  0,
                  "",
                  "",
                  {},
                  0},
        MouseCase{"OtherButtonsDoubleClicksEnterAndWheelChangeNothing",
                  {{wxEVT_RIGHT_DOWN, kOverA},
                   {wxEVT_RIGHT_UP, kOverA},
                   {wxEVT_MIDDLE_DOWN, kOverA},
                   {wxEVT_MIDDLE_UP, kOverA},
                   {wxEVT_LEFT_DCLICK, kOverA},
                   {wxEVT_ENTER_WINDOW, kOverA},
                   {wxEVT_MOUSEWHEEL, kOverA}},
                  true,
                  0,
                  0,
                  "",
                  "",
                  {},
                  0},
        MouseCase{"ADoubleClickIsOneClickAfterTheFirstPress",
                  {{wxEVT_MOTION, kOverA},
                   {wxEVT_LEFT_DOWN, kOverA},
                   {wxEVT_LEFT_UP, kOverA},
                   {wxEVT_LEFT_DCLICK, kOverA},
                   {wxEVT_LEFT_UP, kOverA}},
                  true,
                  1,
                  0,
                  "A",
                  "",
                  {"hide", "show:Tip A", "hide"},
                  kHot}),
    [](const ::testing::TestParamInfo<MouseCase>& info) { return std::string(info.param.name); });

TEST(ControlContainer, PlainControlsGetEnterLeaveDownAndUpInOrder) {
    RecordingToolTip toolTip;
    std::vector<std::string> journal;
    ControlContainer container(nullptr);
    container.SetBounds(kOriginX, kOriginY, 100, 20);
    auto* a = new LoggingControl(&container, "A", journal);
    auto* b = new LoggingControl(&container, "B", journal);
    a->SetBounds(0, 0, 16, 16);
    b->SetBounds(20, 0, 16, 16);

    // The steps cover a full press and release on A, a move to B, and a departure while B is still
    // held. Moving from A to B must log "leave A" before "enter B".
    for (const Step& step : std::vector<Step>{{wxEVT_MOTION, kOverA},
                                              {wxEVT_LEFT_DOWN, kOverA},
                                              {wxEVT_LEFT_UP, kOverA},
                                              {wxEVT_MOTION, kOverB},
                                              {wxEVT_LEFT_DOWN, kOverB},
                                              {wxEVT_LEAVE_WINDOW, kOverNothing}}) {
        wxMouseEvent event = MouseEvent(step.type, step.at.x, step.at.y);
        container.HandleMouseEvent(event);
    }
    // Leaving the window with B hot and pressed tells B twice, as the hot and as the pressed one.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter A", "down A", "up A", "leave A", "enter B", "down B",
                                                 "leave B", "leave B"}));
    // A was released and then left, so neither bit may remain.
    EXPECT_EQ(a->GetState(), 0);
    // Leaving clears only the hot bit of a plain control; buttons clear both.
    EXPECT_EQ(b->GetState(), WindowlessControl::pressed);
}

// Enable(false) does not hold back a click. Code that wants an inert button cannot rely on it, and
// a change to that behaviour would show up here.
TEST(ControlContainer, ADisabledControlIsClickedLikeAnyOther) {
    RecordingToolTip toolTip;
    ControlContainer container(nullptr);
    auto* a = new CountingButton(&container, "");
    a->SetBounds(0, 0, 16, 16);
    a->Enable(false);
    // The container is given no bounds in this test, so (5, 5) is used with no origin to take off
    // and falls inside the button.
    for (wxEventType type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event = MouseEvent(type, 5, 5);
        container.HandleMouseEvent(event);
    }
    EXPECT_EQ(a->clicks, 1);
}

// ---- Hit-testing -----------------------------------------------------------------------------

struct HitCase {
    const char* name;
    wxPoint at;  // host coordinates
    const char* expected;
};

class HitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTest, FindsTheFirstShownControlUnderThePoint) {
    std::vector<std::string> journal;
    ControlContainer container(nullptr);
    container.SetBounds(kOriginX, kOriginY, 100, 20);
    // Creation order is list order, and the first shown match wins. In container coordinates A
    // covers x from 0 to 15 and O from 8 to 23, while H and B share 40 to 55.
    auto* a = new LoggingControl(&container, "A", journal);
    auto* overlap = new LoggingControl(&container, "O", journal);
    auto* hidden = new LoggingControl(&container, "H", journal);
    auto* below = new LoggingControl(&container, "B", journal);
    a->SetBounds(0, 0, 16, 16);
    overlap->SetBounds(8, 0, 16, 16);  // listed after A, overlapping its right half
    hidden->SetBounds(40, 0, 16, 16);  // above B, hidden
    hidden->Show(false);
    below->SetBounds(40, 0, 16, 16);

    const std::map<const Control*, std::string> names{
        {nullptr, ""}, {a, "A"}, {overlap, "O"}, {hidden, "H"}, {below, "B"}};
    EXPECT_EQ(names.at(container.ControlAt(GetParam().at)), GetParam().expected);
}

// Right and bottom edges are exclusive. At x = 16 A has ended, so O, which began at 8, answers; at
// y = 16 nothing does, although the container is 20 high. Host (3, 3) becomes (-7, -2) once the
// origin is taken off; without that step it would wrongly hit A. The gap point at x = 30 lies
// between O's last column, 23, and the next control at 40.
INSTANTIATE_TEST_SUITE_P(
    Table, HitTest,
    ::testing::Values(HitCase{"TopLeftCornerIsInside", {kOriginX, kOriginY}, "A"},
                      HitCase{"OverlapGoesToTheEarlierControl", {kOriginX + 10, kOriginY + 3}, "A"},
                      HitCase{"RightEdgeOfAIsOutsideIt", {kOriginX + 16, kOriginY + 3}, "O"},
                      HitCase{"BottomEdgeIsOutside", {kOriginX + 3, kOriginY + 16}, ""},
                      HitCase{"HiddenControlIsPassedOver", {kOriginX + 45, kOriginY + 3}, "B"},
                      HitCase{"ContainerOffsetIsTakenOff", {3, 3}, ""},
                      HitCase{"GapBetweenControls", {kOriginX + 30, kOriginY + 3}, ""}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

// ---- Lists and lifetime ----------------------------------------------------------------------

TEST(ControlContainer, AddingTwiceKeepsOneEntryAndRemovingForgetsHotAndPressed) {
    RecordingToolTip toolTip;
    ControlContainer container(nullptr);
    auto* a = new CountingButton(&container, "");
    a->SetBounds(0, 0, 16, 16);
    // The constructor has already added the button, so this second call must leave the list as it
    // is. A duplicate entry would put the same pointer in the list twice.
    container.AddControl(a);
    ASSERT_EQ(container.GetControls().size(), 1u);

    // A press with no motion before it makes the button both hot and pressed, which gives
    // RemoveControl two references to clear.
    wxMouseEvent down = MouseEvent(wxEVT_LEFT_DOWN, 5, 5);
    container.HandleMouseEvent(down);
    ASSERT_EQ(container.GetPressed(), a);
    // Removal detaches the control without deleting it. Ownership passes to the caller, hence the
    // explicit delete at the end of the test.
    container.RemoveControl(a);
    EXPECT_TRUE(container.GetControls().empty());
    EXPECT_EQ(container.GetHot(), nullptr);
    EXPECT_EQ(container.GetPressed(), nullptr);
    EXPECT_EQ(a->GetContainer(), nullptr);
    delete a;
}

TEST(ControlContainer, DestroyingAContainerDeletesItsControls) {
    std::vector<std::string> journal;
    // Held by pointer so that the container can be destroyed midway and its controls queried
    // afterwards.
    auto container = std::make_unique<ControlContainer>(nullptr);
    std::vector<Control*> controls;
    for (const char* name : {"A", "B", "C"})
        controls.push_back(new LoggingControl(container.get(), name, journal));
    for (Control* c : controls)
        EXPECT_TRUE(Control::IsAlive(c));
    container.reset();
    // The pointers dangle by now. IsAlive has to answer from the pointer value, without reading
    // the object behind it.
    for (Control* c : controls)
        EXPECT_FALSE(Control::IsAlive(c));
}

TEST(ControlContainer, DeletedControlLeavesItsContainer) {
    std::vector<std::string> journal;
    ControlContainer container(nullptr);
    auto* a = new LoggingControl(&container, "A", journal);
    a->SetBounds(0, 0, 16, 16);
    // The control is made hot first, so its deletion has to clear the container's hot pointer as
    // well as the list entry.
    wxMouseEvent move = MouseEvent(wxEVT_MOTION, 5, 5);
    container.HandleMouseEvent(move);
    ASSERT_EQ(container.GetHot(), a);
    delete a;
    EXPECT_TRUE(container.GetControls().empty());
    EXPECT_EQ(container.GetHot(), nullptr);
    EXPECT_FALSE(Control::IsAlive(a));
}

TEST(ControlContainer, ANewControlAtAFreedAddressIsNotTheOldOne) {
    ControlContainer container(nullptr);
    std::vector<std::string> journal;
    auto* a = new LoggingControl(&container, "A", journal);
    // The serial must be read while the control is alive. Kept beside the pointer, it identifies
    // this object even if a later control receives the same address.
    const std::uint64_t serial = a->GetLiveSerial();
    EXPECT_TRUE(Control::IsAlive(a, serial));
    delete a;
    auto* b = new LoggingControl(&container, "B", journal);
    EXPECT_TRUE(Control::IsAlive(b));
    // B is asked about with A's serial, so the result does not depend on whether the allocator
    // really reused the address.
    EXPECT_FALSE(Control::IsAlive(b, serial));
}

// ---- Handlers that delete their own button or container ---------------------------------------

TEST(ToolButtonClick, AHandlerThatDeletesItsButtonLeavesNothingBehind) {
    RecordingToolTip toolTip;
    ControlContainer container(nullptr);
    auto* a = new CountingButton(&container, "Tip A");
    a->SetBounds(0, 0, 16, 16);
    // The count is copied out to a local because the button's own counter is gone once the handler
    // has deleted it.
    int clicks = 0;
    a->onClick = [&] {
        clicks = a->clicks;
        delete a;
    };
    // The click happens during the release, so the button is deleted while the container is still
    // inside HandleMouseEvent. Neither the button nor the container may use the old pointer on the
    // way out.
    for (wxEventType type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event = MouseEvent(type, 5, 5);
        container.HandleMouseEvent(event);
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Control::IsAlive(a));
    EXPECT_TRUE(container.GetControls().empty());
    EXPECT_EQ(container.GetHot(), nullptr);
    EXPECT_EQ(container.GetPressed(), nullptr);

    // The container goes on working for what follows.
    wxMouseEvent move = MouseEvent(wxEVT_MOTION, 6, 6);
    // The point (6, 6) lay over the deleted button, so a stale list entry or hot pointer would be
    // reached by this motion.
    container.HandleMouseEvent(move);
    wxMouseEvent leave = MouseEvent(wxEVT_LEAVE_WINDOW, 6, 6);
    container.HandleMouseEvent(leave);
    EXPECT_EQ(container.GetHot(), nullptr);
}

TEST(ToolButtonClick, AHandlerThatDeletesItsContainerLeavesNothingBehind) {
    RecordingToolTip toolTip;
    // Allocated by hand because the click handler deletes it; a container on the stack would be
    // destroyed twice.
    auto* container = new ControlContainer(nullptr);
    auto* a = new CountingButton(container, "");
    auto* b = new CountingButton(container, "");
    a->SetBounds(0, 0, 16, 16);
    b->SetBounds(20, 0, 16, 16);
    // Deleting the container also deletes both buttons, including the one whose handler is
    // running.
    a->onClick = [&] { delete container; };
    // The release has to be the last event, because the container pointer dangles after it and
    // another pass would call through it.
    for (wxEventType type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event = MouseEvent(type, 5, 5);
        container->HandleMouseEvent(event);
    }
    EXPECT_FALSE(Control::IsAlive(a));
    EXPECT_FALSE(Control::IsAlive(b));
}

TEST(ToolButtonClick, ReleaseAfterTheClickClearsPressedAndKeepsHot) {
    RecordingToolTip toolTip;
    ControlContainer container(nullptr);
    auto* a = new CountingButton(&container, "");
    a->SetBounds(0, 0, 16, 16);
    // The handlers are called directly, bypassing the container, to test the button's own state. A
    // press sets both bits even though no OnMouseEnter came before it.
    a->OnMouseDown();
    EXPECT_EQ(a->State(), kHot | kPressed);
    a->OnMouseUp();
    EXPECT_EQ(a->clicks, 1);
    EXPECT_EQ(a->State(), kHot);
    // A release without a press first clicks nothing.
    a->OnMouseUp();
    EXPECT_EQ(a->clicks, 1);
    // The pointer's departure, not the release, is what clears the hot bit.
    a->OnMouseLeave();
    EXPECT_EQ(a->State(), 0);
}

}  // namespace
