// Items of a command container: the insert and separator rules, showing and hiding, the button
// colours, the context reference, and text fields that run their engine command on Return.
#include "ui/commands/toolbars/command_container.h"
#include "ui/commands/core/command_services.h"
#include "ui/commands/core/external_command.h"
#include "ui/commands/toolbars/toolbar_item.h"

#include "brenwick/commands.h"
#include "platform/base/utf16.h"

#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"
#include "tests/ui_commands/window/fake_command.h"
#include "tests/ui_commands/window/fake_engine.h"
#include "tests/ui_commands/window/fake_session.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>

#include <dlfcn.h>

#include <memory>

using namespace tarvo::ui;
using penvale::test::WaitFor;
using toolbars::items::Item;

namespace {

// Reports whatever the test puts in `checked`, so a button's checked look can be set without
// running anything. Instances are made with plain `new` and never deleted by the tests;
// `DestroyAllCommands` in `TearDown` clears the registered commands.
class CheckableCommand : public penvale::test::FakeCommand {
public:
    using FakeCommand::FakeCommand;
    bool IsChecked() override { return checked; }
    bool checked = false;
};

// A text-driven engine command whose text tests set and whose reads they count.
class PageCommand : public penvale::test::FixedUiCommand<ITarvoTextDrivenUiCommand> {
public:
    PageCommand() : FixedUiCommand("NavigatePageNumber.command", "Page", "View.command.category") {}
    // Fills `out` even when `result` is a failure code, so a test can show that a field ignores
    // the text of a failed read.
    HRESULT getText(wxString& out) override {
        out = text;
        return result;
    }
    // Answers with a fixed text unlike `text`, so the field's content tells which of the two reads
    // was used. It ignores `result`, and keeps the context as a bare pointer for comparison only,
    // without a reference.
    HRESULT getTextForContext(ITarvoUnknown* context, wxString& out) override {
        lastContext = context;
        out = "in context";
        return S_OK;
    }
    wxString text = "3";
    HRESULT result = S_OK;
    ITarvoUnknown* lastContext = nullptr;
};

// A reference counter for contexts that live on the test's stack. `release` never deletes, and
// `refs` starts at 1 for the test itself, so anything above 1 is held by toolbar items.
class Counted : public ITarvoUnknown {
public:
    HRESULT queryInterface(const char*, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t addRef() override { return ++refs; }
    uint32_t release() override { return --refs; }
    uint32_t refs = 1;
};

// The colour the X server shows at the screen point: what the user sees there.
wxColour ScreenPixel(const wxPoint& at) {
    using Root = void* (*)();
    using FromWindow = void* (*)(void*, int, int, int, int);
    using Pixels = unsigned char* (*)(void*);
    using Unref = void (*)(void*);
    // The GDK functions are looked up by name in the running process, once each, so the test needs
    // no GTK headers or link dependency. A name that isn't loaded gives null.
    static const auto root = reinterpret_cast<Root>(dlsym(RTLD_DEFAULT, "gdk_get_default_root_window"));
    static const auto fromWindow =
        reinterpret_cast<FromWindow>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
    static const auto pixels = reinterpret_cast<Pixels>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_pixels"));
    static const auto unref = reinterpret_cast<Unref>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    // An invalid colour means the screen can't be read; the frame tests check `IsOk()` for this
    // and skip themselves.
    if (!root || !fromWindow || !pixels || !unref)
        return wxColour();
    // Copies a single pixel from the root window, so `at` must be in screen coordinates. The
    // returned pixbuf belongs to the caller and is released below.
    void* pixbuf = fromWindow(root(), at.x, at.y, 1, 1);
    if (!pixbuf)
        return wxColour();
    // The pixel's bytes start with red, green and blue. They go into `colour` before the unref,
    // because `p` points into the pixbuf's own memory.
    const unsigned char* p = pixels(pixbuf);
    const wxColour colour(p[0], p[1], p[2]);
    unref(pixbuf);
    return colour;
}

// The session provider is a plain function and can't capture a test's local session, so the
// session passes through this global. Null stands for no session.
penvale::test::FakeSession* g_session = nullptr;
ITarvoSessionExt* CurrentSession() {
    return g_session;
}

class ToolbarItemTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        commands::SetSessionProvider(&CurrentSession);
        frame = new wxFrame(nullptr, wxID_ANY, "items", wxPoint(30, 30), wxSize(400, 120));
        strip = new toolbars::WindowBasedCommandContainer(frame);
        frame->Show();
        strip->SetSize(0, 0, 300, 40);
        strip->SetBounds(0, 0, 300, 40);
    }
    // Destroying a top-level window is deferred, so events are pumped to let the frame and its
    // items go before the commands they refer to are destroyed.
    void TearDown() override {
        frame->Destroy();
        penvale::test::PumpEvents();
        commands::DestroyAllCommands();
        g_session = nullptr;
        commands::SetSessionProvider(nullptr);
    }

    // Passing true keeps the separators in the list, where they show up as empty names.
    std::vector<wxString> Names() const { return strip->GetItemNames(true); }

    wxFrame* frame = nullptr;
    toolbars::WindowBasedCommandContainer* strip = nullptr;
};

TEST_F(ToolbarItemTest, InsertAndSeparatorRules) {
    strip->AddSeparator();  // a separator may open the list
    strip->AddSeparator();  // but never follows another one
    EXPECT_EQ(Names(), std::vector<wxString>{""});
    strip->AddButton("A.command");
    strip->AddButton("A.command");
    // A name already in the list is not inserted again, and the call returns 1. New names return
    // 0, so the result is not a position: B below goes to the end and still gives 0.
    EXPECT_EQ(strip->InsertButton("A.command", "", true), 1);
    EXPECT_EQ(strip->InsertButton("B.command", "Unknown.command", true), 0);
    EXPECT_EQ(strip->InsertButton("C.command", "", true), 0);
    // False places the new button after the named one. The list is then C, separator, A, D, B.
    EXPECT_EQ(strip->InsertButton("D.command", "A.command", false), 0);
    strip->InsertSeparator("D.command", true);
    strip->InsertSeparator("D.command", true);  // always inserts
    EXPECT_EQ(Names(),
              (std::vector<wxString>{"C.command", "", "A.command", "", "", "D.command", "B.command"}));
    EXPECT_EQ(strip->GetItemNames(false),
              (std::vector<wxString>{"C.command", "A.command", "D.command", "B.command"}));
    strip->ClearItems();
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(strip->GetControls().empty());
}

TEST_F(ToolbarItemTest, HidingAnItemLaysTheOthersOutAndKeepsItsPlace) {
    strip->AddButton("A.command");
    strip->AddButton("B.command");
    // A takes 33 pixels from x = 0, so B starts at 33. With A hidden, B moves to 0 and the width
    // needed drops to 33.
    EXPECT_EQ(strip->FindItem("B.command")->GetControl()->GetRect().x, 33);
    strip->SetItemShown("A.command", false);
    EXPECT_FALSE(strip->IsItemShown("A.command"));
    EXPECT_EQ(strip->FindItem("B.command")->GetControl()->GetRect().x, 0);
    EXPECT_EQ(Names(), (std::vector<wxString>{"A.command", "B.command"}));
    EXPECT_EQ(strip->CalcSize(0).width, 33);
    // The required length is one more than the calculated width: 33 + 1 = 34.
    EXPECT_EQ(strip->RequiredLength(), 34);
    // A name that isn't in the container counts as not shown.
    EXPECT_FALSE(strip->IsItemShown("Unknown.command"));
}

TEST_F(ToolbarItemTest, ButtonBackgrounds) {
    // Both checked and disabled, to show which wins: the checked colour is expected even though
    // the command is disabled.
    auto* checked = new CheckableCommand("Checked.command");
    checked->checked = true;
    checked->enabled = false;
    auto* disabled = new CheckableCommand("Disabled.command");
    disabled->enabled = false;
    new CheckableCommand("Enabled.command");
    strip->AddButton("Checked.command");
    strip->AddButton("Disabled.command");
    strip->AddButton("Enabled.command");
    strip->AddButton("Unknown.command");
    // Sets the state directly instead of moving a pointer, then reads the colour the button picks
    // for it. The name must belong to a button in the strip, since the cast result is used
    // unchecked.
    const auto background = [&](const char* name, std::uint16_t state) {
        auto* button = dynamic_cast<toolbars::items::Button*>(strip->FindItem(name));
        button->SetState(state);
        return button->GetBackgroundColour();
    };
    using widgets::WindowlessControl;
    const std::uint16_t hotPressed = WindowlessControl::hot | WindowlessControl::pressed;
    EXPECT_EQ(background("Checked.command", 0), toolbars::items::kCheckedButtonColour);
    // An invalid colour means no background is drawn. A disabled button gets none even when hot
    // and pressed, and neither does the button without a registered command below.
    EXPECT_FALSE(background("Disabled.command", hotPressed).IsOk());
    EXPECT_FALSE(background("Enabled.command", 0).IsOk());
    EXPECT_EQ(background("Enabled.command", WindowlessControl::hot),
              widgets::windowless::kToolButtonHotColour);
    // With both bits set, pressed wins over hot.
    EXPECT_EQ(background("Enabled.command", hotPressed), widgets::windowless::kToolButtonPressedColour);
    EXPECT_FALSE(background("Unknown.command", hotPressed).IsOk());
    EXPECT_EQ(dynamic_cast<toolbars::items::Button*>(strip->FindItem("Enabled.command"))->GetToolTipText(),
              "hint:Enabled.command");
}

TEST_F(ToolbarItemTest, TheSameContextHandedOverTwiceStaysAlive) {
    Counted context;
    strip->AddButton("A.command");
    strip->AddButton("B.command");
    strip->SetContext(&context);
    // One reference is the test's own and each of the two buttons adds one: 1 + 2 = 3.
    EXPECT_EQ(context.refs, 3u);
    strip->SetContext(&context);
    // Handing over the same context must leave the count unchanged. Releasing the old reference
    // before taking the new one could destroy an object that only the items hold.
    EXPECT_EQ(context.refs, 3u);
    strip->SetContext(nullptr);
    EXPECT_EQ(context.refs, 1u);
}

TEST_F(ToolbarItemTest, ReturnInATextFieldRunsTheEngineCommandWithTheTextAndShowsItsAnswer) {
    PageCommand engine;
    // Declared after `engine`, so it is destroyed first and never outlives the engine command it
    // wraps.
    auto command = std::make_unique<commands::ExternalCommand>(&engine);
    penvale::test::FakeSession session;
    // Stands in for the engine: it reads the first parameter as null-terminated UTF-16 and changes
    // the command's text. The added " of 9" shows that the field reads the text again after the
    // run instead of keeping what was typed.
    session.onExecute = [&](ITarvoCommand*, TarvoParameter* const* parameters, uint32_t) {
        const std::u16string units(static_cast<const char16_t*>(parameters[0]->value.p));
        engine.text = wxString::FromUTF8(platform::Utf16ToUtf8(units)) + " of 9";
    };
    auto* input = strip->AddTextInput("NavigatePageNumber.command");
    ASSERT_NE(input, nullptr);
    // A second field under the same name is refused with null.
    EXPECT_EQ(strip->AddTextInput("NavigatePageNumber.command"), nullptr);
    input->Refresh();
    EXPECT_EQ(input->GetEditor()->GetValue(), "3");

    // Without a session nothing runs; the field shows the command's text again.
    input->GetEditor()->ChangeValue("5");
    input->Commit("5");
    EXPECT_EQ(input->GetEditor()->GetValue(), "3");

    g_session = &session;
    input->GetEditor()->ChangeValue("Seite 7");
    // The key event is built by hand and processed synchronously, so the run and the field's new
    // text can be checked straight away without waiting.
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    enter.SetEventObject(input->GetEditor());
    input->GetEditor()->GetEventHandler()->ProcessEvent(enter);
    ASSERT_EQ(session.runs.size(), 1u);
    ASSERT_EQ(session.runs[0].copies.size(), 1u);
    EXPECT_EQ(session.runs[0].copies[0].type, 8u);
    // "Seite 7" is 7 UTF-16 units; with the terminating null that makes 8 units, or 16 bytes.
    EXPECT_EQ(session.runs[0].copies[0].size, (7u + 1) * sizeof(char16_t));
    EXPECT_EQ(input->GetEditor()->GetValue(), "Seite 7 of 9");

    // A failing read leaves what the field shows; a context is asked for its own text.
    engine.result = E_FAIL;
    engine.text = "other";
    input->Refresh();
    EXPECT_EQ(input->GetEditor()->GetValue(), "Seite 7 of 9");
    Counted context;
    strip->SetContext(&context);
    // `engine.result` is still a failure here, so the new text can only come from
    // `getTextForContext`.
    input->Refresh();
    EXPECT_EQ(engine.lastContext, &context);
    EXPECT_EQ(input->GetEditor()->GetValue(), "in context");
    // The field must go before this test ends: `context`, `command` and `engine` are locals, while
    // the strip lives on until `TearDown`.
    strip->ClearItems();
    EXPECT_EQ(context.refs, 1u);
    EXPECT_EQ(engine.refs, 2u);  // only the registered command holds it now
}

TEST_F(ToolbarItemTest, ATextFieldWithoutAnEngineCommandKeepsWhatTheUserTyped) {
    auto* input = strip->AddTextInput("Unknown.command");
    input->GetEditor()->ChangeValue("typed");
    g_session = nullptr;
    // With no command there is no text to read back, so the commit leaves the editor alone, unlike
    // the earlier case where the command's "3" returned.
    input->Commit("typed");
    EXPECT_EQ(input->GetEditor()->GetValue(), "typed");
}

// Fault pinned: the field kept its active frame after the pointer left over its text, or after the
// focus went elsewhere, until something else repainted it.
TEST_F(ToolbarItemTest, ATextFieldsFrameShowsWhileThePointerOrTheFocusIsInItAndGoesWithThem) {
    auto* input = strip->AddTextInput("Unknown.command");
    ASSERT_NE(input, nullptr);
    // Gives the focus somewhere else to go. The frame window owns it and destroys it.
    auto* other = new wxButton(frame, wxID_ANY, "Elsewhere", wxPoint(10, 60));
    ASSERT_TRUE(penvale::test::WaitForPaint(frame));
    ASSERT_TRUE(penvale::test::WaitForPaint(input));
    wxTextCtrl* editor = input->GetEditor();
    // The frame's top edge and, just inside it, the field's own background, as the screen shows them.
    const auto framePixel = [&] {
        return ScreenPixel(input->ClientToScreen(wxPoint(input->GetSize().x / 2, 0)));
    };
    const auto background = [&] {
        return ScreenPixel(input->ClientToScreen(wxPoint(1, input->GetSize().y / 2)));
    };
    // Comparing two pixels of the same field avoids depending on the theme's colours: a frame
    // makes the top edge differ from the inside.
    const auto framed = [&] { return framePixel() != background(); };
    // A point near the bottom-right corner of the client area, clear of both the strip and the
    // button.
    const wxPoint away(frame->GetClientSize().x - 20, frame->GetClientSize().y - 10);
    if (!ScreenPixel(input->GetScreenPosition()).IsOk())
        GTEST_SKIP() << "the toolkit cannot read the screen here";

    ASSERT_TRUE(penvale::test::MovePointerTo(frame, away));
    // Repainting follows the pointer with a delay, so the pixels are polled until they change.
    EXPECT_TRUE(WaitFor([&] { return !framed(); })) << "framed with the pointer and the focus elsewhere";
    // The pointer straight onto the text, and off it again.
    ASSERT_TRUE(
        penvale::test::MovePointerTo(editor, wxPoint(editor->GetSize().x / 2, editor->GetSize().y / 2)));
    EXPECT_TRUE(WaitFor(framed)) << "no frame with the pointer over the field's text";
    ASSERT_TRUE(penvale::test::MovePointerTo(frame, away));
    EXPECT_TRUE(WaitFor([&] { return !framed(); }))
        << "the frame stayed after the pointer left over the text";

    // A click into the text gives it the focus: the frame stays when the pointer leaves, and goes
    // with the focus.
    ASSERT_TRUE(penvale::test::Click(editor));
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == editor; }));
    ASSERT_TRUE(penvale::test::MovePointerTo(frame, away));
    // The frame is already visible at this point, so polling for it would succeed at once on the
    // old picture. Waiting for a paint first makes the single check below look at the result of
    // the pointer leaving.
    ASSERT_TRUE(penvale::test::WaitForPaint(input));
    EXPECT_TRUE(framed()) << "the focused field lost its frame when the pointer left";
    ASSERT_TRUE(penvale::test::Click(other));
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == other; }));
    EXPECT_TRUE(WaitFor([&] { return !framed(); }))
        << "the frame stayed after the focus went to another control";
}

}  // namespace

// Fault pinned: the frame followed only the pointer's moves over the text, or missed a field that
// appeared under the pointer, since it no longer asks the server where the pointer is at each draw.
TEST_F(ToolbarItemTest, ATextFieldIsFramedWithThePointerOnItsEdgeAndWhenItAppearsUnderThePointer) {
    auto* input = strip->AddTextInput("Unknown.command");
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(penvale::test::WaitForPaint(frame));
    ASSERT_TRUE(penvale::test::WaitForPaint(input));
    const wxSize size = input->GetSize();
    const auto framed = [&] {
        return ScreenPixel(input->ClientToScreen(wxPoint(size.x / 2, 0))) !=
               ScreenPixel(input->ClientToScreen(wxPoint(1, size.y / 2)));
    };
    if (!ScreenPixel(input->GetScreenPosition()).IsOk())
        GTEST_SKIP() << "the toolkit cannot read the screen here";
    const wxPoint away(frame->GetClientSize().x - 20, frame->GetClientSize().y - 10);
    // The field's own edge, right of its text and below the frame's line.
    const wxPoint edge(size.x - 2, 1);
    wxTextCtrl* editor = input->GetEditor();
    // Guards the test's premise: if the editor covered this point, the pointer would be on the
    // text and the edge case would go untested.
    ASSERT_FALSE(editor->GetRect().Contains(edge));

    ASSERT_TRUE(penvale::test::MovePointerTo(frame, away));
    ASSERT_TRUE(WaitFor([&] { return !framed(); })) << "framed with the pointer elsewhere";
    ASSERT_TRUE(penvale::test::MovePointerTo(input, edge));
    EXPECT_TRUE(WaitFor(framed)) << "no frame with the pointer on the field's edge";
    ASSERT_TRUE(
        penvale::test::MovePointerTo(editor, wxPoint(editor->GetSize().x / 2, editor->GetSize().y / 2)));
    // Goes from the child editor back to its parent field, where leaving the text must not count
    // as leaving the field.
    ASSERT_TRUE(penvale::test::MovePointerTo(input, edge));
    ASSERT_TRUE(penvale::test::WaitForPaint(input));
    EXPECT_TRUE(framed()) << "the frame went when the pointer came back from the text to the edge";
    ASSERT_TRUE(penvale::test::MovePointerTo(frame, away));
    EXPECT_TRUE(WaitFor([&] { return !framed(); })) << "the frame stayed after the pointer left the edge";

    // Hidden with the pointer away, then shown again under the pointer.
    const wxPoint edgeInFrame = frame->ScreenToClient(input->ClientToScreen(edge));
    strip->SetItemShown("Unknown.command", false);
    ASSERT_TRUE(WaitFor([&] { return !input->IsShownOnScreen(); }));
    // The pointer is in place before the field returns and the test doesn't move it again, so the
    // frame must come from the field appearing there.
    ASSERT_TRUE(penvale::test::MovePointerTo(frame, edgeInFrame));
    strip->SetItemShown("Unknown.command", true);
    ASSERT_TRUE(WaitFor([&] { return input->IsShownOnScreen(); }));
    ASSERT_TRUE(penvale::test::WaitForPaint(input));
    EXPECT_TRUE(WaitFor(framed)) << "no frame on a field shown under the pointer";
}
