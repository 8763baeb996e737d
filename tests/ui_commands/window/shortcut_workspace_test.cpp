// The "shortcuts" element of workspace.xml: what is written, and what reading it does.
#include "ui/commands/core/command.h"
#include "ui/commands/core/command_services.h"
#include "ui/commands/core/shortcut.h"

#include "tests/support/temp_scope.h"
#include "tests/ui_commands/window/fake_command.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>

using namespace tarvo::ui::commands;
using penvale::test::FakeCommand;

namespace {

// Collects the messages traced while shortcuts are read, so a test can count what was reported.
// The fixture empties it and installs the recorder before each test. The tests then save commands'
// custom shortcuts to an element, or load them from one, and look at the result through the
// commands themselves.
std::vector<wxString> g_trace;
void RecordTrace(int, const wxString& text) {
    g_trace.push_back(text);
}

class ShortcutsElement : public penvale::test::ScopedTest {
protected:
    // The command registry is shared by the whole process, so it is emptied first. The recorder
    // goes in last, which keeps anything traced by that clean-up out of the counts.
    void SetUp() override {
        DestroyAllCommands();
        g_trace.clear();
        SetTraceFunction(&RecordTrace);
    }
    // A test's local commands are already destroyed when this runs. The recorder is removed before
    // the remaining commands go.
    void TearDown() override {
        SetTraceFunction(nullptr);
        DestroyAllCommands();
    }

    // Parses a "shortcuts" element from text.
    static std::unique_ptr<wxXmlDocument> Parse(const char* xml) {
        wxStringInputStream in(wxString::FromUTF8(xml));
        auto doc = std::make_unique<wxXmlDocument>();
        // An EXPECT, because an ASSERT returns without a value and would not compile in a function
        // that returns the document.
        EXPECT_TRUE(doc->Load(in));
        return doc;
    }
};

// A default shortcut does not count as custom, so with only Ctrl+W as a default there is nothing
// to write and no empty element is made.
TEST_F(ShortcutsElement, NoCustomShortcutMeansNoElement) {
    FakeCommand close("CloseDocument.command", kFileCategory, Shortcut('W', false, true, false));
    EXPECT_FALSE(HasCustomShortcuts());
    EXPECT_EQ(SaveShortcuts(), nullptr);
}

TEST_F(ShortcutsElement, OnlyCustomShortcutsAreWrittenInRegistryOrder) {
    auto a = std::make_unique<FakeCommand>("A.command", "", Shortcut('A', false, true, false));
    auto b = std::make_unique<FakeCommand>("B.command", "", Shortcut(0x73, false, false, false));
    auto c = std::make_unique<FakeCommand>("C.command");
    a->SetCustomShortcut(Shortcut('L', false, true, true));
    // An empty custom shortcut is still a custom one: it hides the default F4 and is written as
    // key 0. C has no custom shortcut and must not appear at all.
    b->SetCustomShortcut(Shortcut());  // removed by the user
    ASSERT_TRUE(HasCustomShortcuts());

    // The caller owns the returned element, so it is held here to be freed.
    std::unique_ptr<wxXmlNode> element(SaveShortcuts());
    ASSERT_TRUE(element);
    EXPECT_EQ(element->GetName(), "shortcuts");
    std::vector<std::pair<wxString, wxString>> written;
    for (wxXmlNode* n = element->GetChildren(); n; n = n->GetNext()) {
        EXPECT_EQ(n->GetName(), "shortcut");
        written.emplace_back(n->GetAttribute("command"), n->GetAttribute("key"));
    }
    std::vector<std::pair<wxString, wxString>> expected = {{"A.command", "196684"}, {"B.command", "0"}};
    // The registry order expected here follows the commands' addresses, which the heap may hand
    // out either way round.
    if (b.get() < a.get())
        std::swap(expected[0], expected[1]);
    EXPECT_EQ(written, expected);
}

TEST_F(ShortcutsElement, RoundTripRestoresEveryCustomShortcut) {
    FakeCommand a("A.command", "", Shortcut('A', false, true, false));
    FakeCommand b("B.command", "", Shortcut(0x73, false, false, false));
    FakeCommand c("C.command", "", Shortcut(0x77, true, false, false));
    a.SetCustomShortcut(Shortcut(0x7B, true, true, true));
    b.SetCustomShortcut(Shortcut());
    std::unique_ptr<wxXmlNode> element(SaveShortcuts());

    // Clearing the custom shortcuts first makes sure that what is checked after loading came from
    // the element.
    ResetCustomShortcuts();
    EXPECT_FALSE(HasCustomShortcuts());
    EXPECT_EQ(b.GetShortcut(), Shortcut(0x73, false, false, false));

    LoadShortcuts(element.get());
    EXPECT_EQ(a.GetShortcut(), Shortcut(0x7B, true, true, true));
    // The pointer tells a removed shortcut from one never changed: B has a custom shortcut that is
    // empty, while C has none.
    ASSERT_NE(b.GetCustomShortcut(), nullptr);
    EXPECT_TRUE(b.GetShortcut().IsEmpty());
    EXPECT_EQ(c.GetCustomShortcut(), nullptr);
    EXPECT_TRUE(g_trace.empty());
}

// Key 65601 is 0x10041, Ctrl+A, a valid value, so the first three entries can fail only by their
// element name or command. The malformed keys have trailing letters, a minus sign, or a value
// beyond 32 bits.
TEST_F(ShortcutsElement, LoadingSkipsWhatItCannotUse) {
    FakeCommand save("SaveFile.command", "", Shortcut('S', false, true, false));
    FakeCommand open("FileOpen.command", "", Shortcut('O', false, true, false));
    FakeCommand help("Help.command", "", Shortcut(0x70, false, false, false));
    FakeCommand exit("Exit.command", "", Shortcut('Q', false, true, false));
    auto doc = Parse(R"(<shortcuts>
        <other command="SaveFile.command" key="65601"/>
        <shortcut key="65601"/>
        <shortcut command="Unknown.command" key="65601"/>
        <shortcut command="SaveFile.command" key="12abc"/>
        <shortcut command="SaveFile.command" key="-1"/>
        <shortcut command="SaveFile.command" key="99999999999"/>
        <shortcut command="FileOpen.command"/>
        <shortcut command="Help.command" key="327797"/>
        <shortcut command="Exit.command" key=""/>
    </shortcuts>)");
    LoadShortcuts(doc->GetRoot());

    // Malformed keys leave the command as it was instead of removing its shortcut.
    EXPECT_EQ(save.GetCustomShortcut(), nullptr);
    // The default still answers, so none of the three bad keys was taken as 0.
    EXPECT_EQ(save.GetShortcut(), Shortcut('S', false, true, false));
    // A missing or empty key removes the shortcut, hiding the default.
    ASSERT_NE(open.GetCustomShortcut(), nullptr);
    EXPECT_TRUE(open.GetShortcut().IsEmpty());
    EXPECT_TRUE(exit.GetShortcut().IsEmpty());
    // 327797 = 0x50075: Alt+Ctrl+F6.
    EXPECT_EQ(help.GetShortcut(), Shortcut(0x75, true, true, false));
    // The unknown name and the three malformed keys are traced.
    EXPECT_EQ(g_trace.size(), 4u);
    // Entries are handled in document order, and the two before the unknown name are skipped
    // without a trace, so its message comes first.
    EXPECT_NE(g_trace.front().Find("Unknown.command"), wxNOT_FOUND);

    // A null element, as when nothing was stored, must be accepted.
    LoadShortcuts(nullptr);
}

TEST_F(ShortcutsElement, BitsAboveTheModifiersAreDroppedWhenRead) {
    FakeCommand save("SaveFile.command");
    auto doc = Parse(R"(<shortcuts><shortcut command="SaveFile.command" key="4294508627"/></shortcuts>)");
    LoadShortcuts(doc->GetRoot());  // 0xFFF90053
    // The number fits in 32 bits, so it is not malformed. Of its upper half, 0xFFF9, only bit 16
    // counts as a modifier, which leaves Ctrl with key 0x53.
    EXPECT_EQ(save.GetShortcut(), Shortcut('S', false, true, false));
}

}  // namespace
