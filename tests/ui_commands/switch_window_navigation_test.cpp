// Moving between the entries of the switch-window popup: a row per case gives the entry counts,
// the button focused first, the keys, and where the focus and the shown entries end up.
#include "ui/commands/model/switch_window_navigation.h"

#include <gtest/gtest.h>

#include <string>

using tarvo::ui::dialogs::SwitchWindowNavigation;

namespace {

constexpr int T = SwitchWindowNavigation::kTools;
constexpr int F = SwitchWindowNavigation::kFiles;
constexpr int kNone = -1;

struct Case {
    const char* name;
    int tools, files;
    int column, button;  // focused first
    const char* keys;    // n next (Tab), p previous, d down, u up, r right, l left
    int endColumn, endButton, endEntry;
    int toolsFirst, filesFirst;  // the entry each column's first button shows afterwards
};

const Case kCases[] = {
    // Tab walks down a column and wraps to its first entry.
    {"TabWalksTheColumn", 0, 3, F, 0, "nn", F, 2, 2, 0, 0},
    {"TabWrapsToTheFirst", 0, 3, F, 2, "n", F, 0, 0, 0, 0},
    {"ShiftTabWrapsToTheLast", 0, 3, F, 0, "p", F, 2, 2, 0, 0},
    // Twelve tool windows: the ninth button scrolls, the twelfth wraps to the first nine.
    {"DownOnTheNinthScrolls", 12, 0, T, 8, "d", T, 8, 9, 1, 0},
    {"DownOnTheTwelfthWraps", 12, 0, T, 8, "dddd", T, 0, 0, 0, 0},
    {"DownOnTheTwelfthGoesToTheFiles", 12, 2, T, 8, "dddd", F, 0, 0, 3, 0},
    {"UpOnTheFirstScrollsToTheLast", 12, 0, T, 0, "u", T, 8, 11, 3, 0},
    {"UpOnTheFirstFileGoesToTheLastTool", 12, 2, F, 0, "u", T, 8, 11, 3, 0},
    {"PreviousOnAScrolledFirstButton", 12, 0, T, 8,
     "dd"
     "pppppppp"
     "p",
     T, 0, 1, 1, 0},
    // Right and left go through the file columns and across to the tool column.
    {"RightToTheNextFileColumn", 2, 20, F, 3, "r", F, 12, 12, 0, 0},
    {"RightIntoAShortColumnTakesItsLast", 2, 20, F, 3, "rr", F, 19, 19, 0, 0},
    {"RightFromTheLastFileColumnToTheTools", 2, 20, F, 19, "r", T, 1, 1, 0, 0},
    {"RightFromTheToolsToTheFirstFileColumn", 2, 20, T, 1, "r", F, 1, 1, 0, 0},
    {"LeftFromTheFirstFileColumnToTheTools", 2, 20, F, 0, "l", T, 0, 0, 0, 0},
    {"LeftFromTheToolsToTheLastFileColumn", 2, 20, T, 0, "l", F, 18, 18, 0, 0},
    // With only documents, the empty tool column takes no focus.
    {"RightIntoAnEmptyToolColumn", 0, 3, F, 1, "r", F, 1, 1, 0, 0},
    {"DownOnTheLastWithoutToolsWraps", 0, 3, F, 2, "d", F, 0, 0, 0, 0},
    // 27 file buttons at most; the 28th entry is reached by scrolling.
    {"TheFileColumnScrollsPastTwentySeven", 0, 30, F, 26, "n", F, 26, 27, 0, 1},
};

class Navigation : public testing::TestWithParam<Case> {};

TEST_P(Navigation, EndsWhereExpected) {
    const Case& c = GetParam();
    SwitchWindowNavigation nav(c.tools, c.files);
    nav.SetFocus(c.column, c.button);
    ASSERT_TRUE(nav.HasFocus());
    for (const char* key = c.keys; *key; ++key) {
        switch (*key) {
            case 'n':
                nav.Next();
                break;
            case 'p':
                nav.Previous();
                break;
            case 'd':
                nav.Down();
                break;
            case 'u':
                nav.Up();
                break;
            case 'r':
                nav.Right();
                break;
            case 'l':
                nav.Left();
                break;
        }
    }
    EXPECT_EQ(nav.FocusColumn(), c.endColumn);
    EXPECT_EQ(nav.FocusButton(), c.endButton);
    EXPECT_EQ(nav.FocusEntry(), c.endEntry);
    EXPECT_EQ(nav.EntryOf(T, 0), c.toolsFirst);
    EXPECT_EQ(nav.EntryOf(F, 0), c.filesFirst);
    EXPECT_LE(nav.Buttons(T), 9);
    EXPECT_LE(nav.Buttons(F), 27);
}

INSTANTIATE_TEST_SUITE_P(SwitchWindow, Navigation, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(SwitchWindowNavigation, OnlyAMoveThatChangesTheShownEntriesAsksForARedraw) {
    SwitchWindowNavigation nav(12, 0);
    nav.SetFocus(T, 7);
    EXPECT_FALSE(nav.Next());   // to the ninth button
    EXPECT_TRUE(nav.Next());    // the buttons show the tenth entry
    EXPECT_FALSE(nav.Right());  // within the one column of its own: no scrolling
}

TEST(SwitchWindowNavigation, NothingMovesWithoutAFocusOrOntoAMissingButton) {
    SwitchWindowNavigation nav(0, 2);
    nav.SetFocus(T, 0);  // the tool column has no button
    EXPECT_FALSE(nav.HasFocus());
    nav.SetFocus(F, 2);
    EXPECT_FALSE(nav.HasFocus());
    for (auto move :
         {&SwitchWindowNavigation::Next, &SwitchWindowNavigation::Previous, &SwitchWindowNavigation::Down,
          &SwitchWindowNavigation::Up, &SwitchWindowNavigation::Right, &SwitchWindowNavigation::Left})
        EXPECT_FALSE((nav.*move)());
    EXPECT_EQ(nav.FocusEntry(), kNone);
}

}  // namespace
