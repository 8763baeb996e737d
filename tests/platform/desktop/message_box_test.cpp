#include "platform/desktop/message_box.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <string>

namespace {

struct Shown {
    wxString text, caption, yes;
    long style = 0;
    int calls = 0;
};
Shown g_shown;
int g_showerAnswer = 0;

int RecordingShower(const wxString& text, const wxString& caption, long style, wxWindow*,
                    const platform::MessageBoxLabels& labels) {
    g_shown = {text, caption, labels.yes, style, g_shown.calls + 1};
    return g_showerAnswer;
}

class MessageBox : public ::testing::Test {
protected:
    void SetUp() override { g_shown = {}; }
    void TearDown() override {
        platform::SetMessageBoxShower(nullptr);
        platform::Tests_SetMessageBoxHook(nullptr);
    }
};

// An empty caption is the product's name; any other is kept as it is.
TEST_F(MessageBox, AnEmptyCaptionIsTheProductsName) {
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {{"", "Penvale"}, {"About Penvale", "About Penvale"}, {" ", " "}};
    platform::SetMessageBoxShower(&RecordingShower);
    g_showerAnswer = wxOK;
    for (const auto& c : cases) {
        EXPECT_EQ(platform::MessageBoxCaption(c.given), c.shown) << c.given;
        EXPECT_EQ(platform::ShowMessageBox("text", c.given, wxOK), wxOK);
        EXPECT_EQ(g_shown.caption, c.shown) << c.given;
        std::string hooked;
        platform::Tests_SetMessageBoxHook([&](const wxString&, const wxString& caption, long) {
            hooked = caption.utf8_string();
            return wxOK;
        });
        platform::ShowMessageBox("text", c.given, wxOK);
        platform::Tests_SetMessageBoxHook(nullptr);
        EXPECT_EQ(hooked, c.shown) << c.given;
    }
}

// The hook answers in the box's stead: the shower sees nothing.
TEST_F(MessageBox, TheHookAnswersInsteadOfTheShower) {
    platform::SetMessageBoxShower(&RecordingShower);
    wxString text;
    long style = 0;
    platform::Tests_SetMessageBoxHook([&](const wxString& t, const wxString&, long s) {
        text = t;
        style = s;
        return wxNO;
    });
    EXPECT_EQ(platform::ShowMessageBox("Replace it?", "", wxYES_NO | wxICON_QUESTION), wxNO);
    EXPECT_EQ(text, "Replace it?");
    EXPECT_EQ(style, wxYES_NO | wxICON_QUESTION);
    EXPECT_EQ(g_shown.calls, 0);
}

// The shower gets the text, the style and a question's labels, and its answer is the box's.
TEST_F(MessageBox, TheShowerShowsWhatItIsGiven) {
    platform::SetMessageBoxShower(&RecordingShower);
    g_showerAnswer = wxYES;
    EXPECT_EQ(
        platform::ShowMessageBox("Save the changes?", "", wxYES_NO | wxCANCEL, nullptr, {"Save", "", ""}),
        wxYES);
    EXPECT_EQ(g_shown.calls, 1);
    EXPECT_EQ(g_shown.text, "Save the changes?");
    EXPECT_EQ(g_shown.style, wxYES_NO | wxCANCEL);
    EXPECT_EQ(g_shown.yes, "Save");
}

// With nothing to show it (no shower yet, or one that may not show a box now) the answer is the
// box's cancel one, else its default one.
TEST_F(MessageBox, ABoxNobodyCanSeeTakesTheAnswerThatChangesNothing) {
    const struct {
        long style;
        int answer;
    } cases[] = {{wxOK | wxICON_ERROR, wxOK},
                 {wxYES_NO, wxYES},
                 {wxYES_NO | wxNO_DEFAULT, wxNO},
                 {wxYES_NO | wxCANCEL, wxCANCEL},
                 {wxOK | wxCANCEL, wxCANCEL}};
    g_showerAnswer = 0;
    for (const bool withShower : {false, true}) {
        platform::SetMessageBoxShower(withShower ? &RecordingShower : nullptr);
        for (const auto& c : cases)
            EXPECT_EQ(platform::ShowMessageBox("Nobody reads this.", "", c.style), c.answer)
                << c.style << (withShower ? " with a shower" : " without one");
    }
    EXPECT_EQ(g_shown.calls, static_cast<int>(std::size(cases)));
}

}  // namespace
