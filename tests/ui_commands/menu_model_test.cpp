// The window-free rules of the menus: popup entries, the recent-files list, labels, measuring,
// colours and mnemonics.
#include "ui/commands/model/menu_model.h"

#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

using namespace tarvo::ui::menu;

namespace {

using Names = std::vector<std::optional<wxString>>;
// An empty optional in a Names list stands for a separator; a filled one carries a command name.
const std::nullopt_t sep = std::nullopt;

// Writes each separator as "|", so that a whole popup compares with a plain list of strings. No
// command in these cases may be called "|", or it could not be told from a separator.
std::vector<wxString> Flatten(const std::vector<PopupEntry>& entries) {
    std::vector<wxString> out;
    for (const PopupEntry& e : entries)
        out.push_back(e.separator ? wxString("|") : e.name);
    return out;
}

TEST(CommandPopup, KeepsSeparatorsOnlyBetweenUsableCommands) {
    const std::set<wxString> enabled{"a", "b", "c"};
    // "off" and "gone" are missing from the enabled set, so they act as commands that cannot be
    // used.
    const auto usable = [&](const wxString& name) { return enabled.count(name) > 0; };
    struct Case {
        Names names;
        std::vector<wxString> expected;
    };
    // A separator appears only once a usable command follows one already kept. In the first case
    // the two separators after "a" become one when "b" arrives, and the last is dropped because
    // nothing follows it. In the final case "off" vanishes, so the separators on both sides of it
    // merge.
    const std::vector<Case> cases{
        {{"a", sep, sep, "b", sep}, {"a", "|", "b"}},
        {{sep, "a", "b"}, {"a", "b"}},
        {{"off", sep, "a"}, {"a"}},       // nothing kept before the separator
        {{"a", "off", "gone"}, {"a"}},    // only the first is enabled
        {{"off", sep, "gone", sep}, {}},  // nothing at all: no menu
        {{"a", sep, "off", sep, "c"}, {"a", "|", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Flatten(CollapseCommandList(c.names, usable)), c.expected);
}

TEST(MenuInsertPositions, ToolbarsBeforeTheFirstSeparatorWindowsBeforeTheLastCommand) {
    struct ToolbarCase {
        std::vector<bool> separators;
        int position;
    };
    // The expected position is the index of the first true, so {false, false, true, ...} gives 2,
    // and -1 means that there is no place to insert.
    const std::vector<ToolbarCase> toolbars{
        {{true, false, false, false}, 0},         // the resource's menu: separator, three commands
        {{false, false, true, false, false}, 2},  // two toolbars listed already
        {{false, false}, -1},                     // no separator: no item
        {{}, -1},
    };
    for (const ToolbarCase& c : toolbars)
        EXPECT_EQ(ToolbarItemPosition(c.separators), c.position);

    // With true the list goes before the last command, 12 - 1 = 11; with false it goes at the end.
    // An empty menu gives 0 both ways, where taking one from an unsigned zero would wrap to a huge
    // position.
    EXPECT_EQ(WindowListPosition(12, true), 11u);
    EXPECT_EQ(WindowListPosition(12, false), 12u);
    EXPECT_EQ(WindowListPosition(0, false), 0u);
    EXPECT_EQ(WindowListPosition(0, true), 0u);
}

class RecentFiles : public penvale::test::ScopedTest {};

TEST_F(RecentFiles, NewestFirstBoundedAndFoldedBySameFile) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "recent";
    std::filesystem::create_directories(dir / "sub");
    const wxString a = wxString::FromUTF8((dir / "a.pdf").string());
    // Only a.pdf is written to disk, which gives the link a real target. b.pdf and c.pdf stay
    // names without a file, so the "sub/../b.pdf" case below also covers folding when there is
    // nothing to open.
    std::ofstream(a.utf8_string()) << "%PDF-";
    std::filesystem::create_symlink(dir / "a.pdf", dir / "link.pdf");

    // Added in the order b, c, a, the list reads a, c, b, because the newest goes to the front.
    std::vector<wxString> files;
    for (const char* name : {"b.pdf", "c.pdf"})
        AddRecentFile(files, wxString::FromUTF8((dir / name).string()));
    AddRecentFile(files, a);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], a);

    // The same file under another spelling (dot segments, a link) moves up with its first
    // spelling; a name that differs only in case is another file here.
    struct Case {
        wxString added;
        wxString top;
        size_t size;
    };
    // A copy, since the calls below reorder the vector and files[2] will then hold another name.
    const wxString b = files[2];
    const std::vector<Case> cases{
        {wxString::FromUTF8((dir / "sub" / ".." / "b.pdf").string()), b, 3},
        {wxString::FromUTF8((dir / "link.pdf").string()), a, 3},
        {wxString::FromUTF8((dir / "A.pdf").string()), wxString::FromUTF8((dir / "A.pdf").string()), 4},
    };
    // The cases build on each other and must run in this order: a, c, b becomes b, a, c, then a,
    // b, c through the link, and A.pdf makes it four.
    for (const Case& c : cases) {
        AddRecentFile(files, c.added);
        EXPECT_EQ(files.front(), c.top) << c.added;
        EXPECT_EQ(files.size(), c.size) << c.added;
    }

    // Seven different files keep the six newest.
    std::vector<wxString> seven;
    for (int i = 1; i <= 7; ++i)
        AddRecentFile(seven, wxString::Format("/nowhere/%d.pdf", i));
    // The list runs from 7 down to 2; file 1, the oldest, is the one that falls off the end.
    ASSERT_EQ(seven.size(), kMaxRecentFiles);
    EXPECT_EQ(seven.front(), "/nowhere/7.pdf");
    EXPECT_EQ(seven.back(), "/nowhere/2.pdf");
    AddRecentFile(seven, "");
    EXPECT_EQ(seven.size(), kMaxRecentFiles);
}

TEST(MenuLabels, NamesAreTextAndWindowsAreNumbered) {
    // The ampersand is doubled so that it shows as text and marks no key. The tab becomes a space,
    // because a tab in a menu label starts the shortcut part. "%s" passes through unformatted.
    EXPECT_EQ(EscapeMenuText("Q&A %s\tx.pdf"), "Q&&A %s x.pdf");
    EXPECT_EQ(WindowEntryLabel(1, "report.pdf"), "1 report.pdf");
    EXPECT_EQ(WindowEntryLabel(10, "R&D %d"), "10 R&&D %d");
    // Letters map to the lower-case keyval, and a code without a counterpart gives 0.
    EXPECT_EQ(VkToGdkKeyval('O'), unsigned('o'));
    EXPECT_EQ(VkToGdkKeyval(0x73), 0xffc1u);  // F4
    EXPECT_EQ(VkToGdkKeyval(0x2E), 0xffffu);  // Delete
    EXPECT_EQ(VkToGdkKeyval(0xFF), 0u);
}

TEST(MenuMeasure, HeightsAndWidthsFollowTheFont) {
    struct Case {
        int textHeight, itemHeight, separatorHeight;
    };
    // Items are the text height plus 6 but at least 22: 13 would give 19 and is raised to 22,
    // while 17 gives 23. Separators are half the text height, rounded down, plus 2: 17 gives 8 + 2
    // = 10.
    for (const Case& c : std::vector<Case>{{13, 22, 8}, {16, 22, 10}, {17, 23, 10}, {20, 26, 12}}) {
        EXPECT_EQ(PopupItemHeight(c.textHeight), c.itemHeight) << c.textHeight;
        EXPECT_EQ(SeparatorHeight(c.textHeight), c.separatorHeight) << c.textHeight;
    }
    // The fixed part is 44, so 80 gives 124. A shortcut adds its own width, 124 + 40 = 164, and
    // the last argument adds another 24, which makes 188.
    EXPECT_EQ(PopupItemWidth(80, 0, false), 124);
    EXPECT_EQ(PopupItemWidth(80, 40, false), 164);
    EXPECT_EQ(PopupItemWidth(80, 40, true), 188);
    // A wide shortcut keeps its whole width.
    EXPECT_EQ(PopupItemWidth(80, 300, false), 424);
    EXPECT_EQ(MenuBarItemWidth(30), 34);
    EXPECT_EQ(MenuLabelPart("Save &As...\tCtrl+Shift+S"), "Save As...");
    // Of the three ampersands the first two are an escaped pair and stay doubled; the third marks
    // the D and is removed.
    EXPECT_EQ(MenuLabelPart("R&&&D"), "R&&D");
    EXPECT_EQ(MenuShortcutPart("Save &As...\tCtrl+Shift+S"), "Ctrl+Shift+S");
    // The shortcut is what follows the last tab, so the middle part "b" is not returned.
    EXPECT_EQ(MenuShortcutPart("a\tb\tc"), "c");
    EXPECT_EQ(MenuShortcutPart("Plain"), "");
}

TEST(MenuColours, DerivedFromFaceAndHighlight) {
    // Greys stay grey; the percentages work on lightness with truncation.
    const MenuColours grey = DeriveMenuColours(Rgb{200, 200, 200}, Rgb{200, 200, 200});
    EXPECT_EQ(grey.lightFace, (Rgb{211, 211, 211}));     // 200 + 20% of 55
    EXPECT_EQ(grey.paleFace, (Rgb{240, 240, 240}));      // 200 + 73% of 55
    EXPECT_EQ(grey.whiteFace, (Rgb{241, 241, 241}));     // 200 + 75% of 55
    EXPECT_EQ(grey.disabledText, (Rgb{164, 164, 164}));  // 82% of 200
    EXPECT_EQ(grey.dimBullet, (Rgb{146, 146, 146}));     // 73% of 200
    // The gradient does not stay grey with its inputs: it starts at a bluish tint and ends at
    // white.
    EXPECT_EQ(grey.gradientStart, (Rgb{180, 196, 228}));
    EXPECT_EQ(grey.gradientEnd, (Rgb{255, 255, 255}));

    // A blue highlight gives lighter, less saturated fills of the same hue.
    const Rgb highlight{51, 102, 204};
    const MenuColours blue = DeriveMenuColours(Rgb{212, 208, 200}, highlight);
    // The fills come back as RGB, so their hue, saturation and lightness have to be computed
    // again. Rounding to whole channel values shifts them slightly, hence the tolerances below.
    const Hsl h = RgbToHsl(highlight), hot = RgbToHsl(blue.hotFill), pressed = RgbToHsl(blue.pressedFill);
    EXPECT_NEAR(hot.h, h.h, 2);
    EXPECT_NEAR(hot.l, LightenPercent(h.l, 70), 2);
    EXPECT_NEAR(hot.s, ScalePercent(h.s, 43), 3);
    EXPECT_NEAR(pressed.l, LightenPercent(h.l, 50), 2);
    EXPECT_GT(blue.hotFill.b, blue.hotFill.r);

    // Black has no hue or saturation to recover and pure red is fully saturated, so the round trip
    // is tried at the extremes as well as on ordinary colours.
    for (const Rgb& c : {Rgb{0, 0, 0}, Rgb{255, 0, 0}, Rgb{10, 36, 106}, Rgb{212, 208, 200}}) {
        const Rgb back = HslToRgb(RgbToHsl(c));
        EXPECT_NEAR(back.r, c.r, 2);
        EXPECT_NEAR(back.g, c.g, 2);
        EXPECT_NEAR(back.b, c.b, 2);
    }
}

TEST(MenuColours, GradientBands) {
    using B = GradientBand;
    // The largest channel difference sets the number of steps: red goes from 0 to 4, so 8 pixels
    // from 10 on split into four bands 2 wide. The end colour itself is not reached; the last band
    // has red 3.
    EXPECT_EQ(
        GradientBands(Rgb{0, 0, 0}, Rgb{4, 0, 0}, 10, 8),
        (std::vector<B>{{10, 12, {0, 0, 0}}, {12, 14, {1, 0, 0}}, {14, 16, {2, 0, 0}}, {16, 18, {3, 0, 0}}}));
    // More steps than pixels: empty bands are skipped.
    const std::vector<B> narrow = GradientBands(Rgb{0, 0, 0}, Rgb{0, 0, 100}, 0, 4);
    ASSERT_EQ(narrow.size(), 4u);
    // There are 100 steps on 4 pixels, and step i runs from i * 4 / 100 to (i + 1) * 4 / 100,
    // rounded down. Steps 0 to 23 are empty; step 24 is the first to reach pixel 1, so the first
    // band has blue 24.
    EXPECT_EQ(narrow.front(), (B{0, 1, {0, 0, 24}}));
    EXPECT_EQ(narrow.back().right, 4);
    // Equal colours: one band.
    EXPECT_EQ(GradientBands(Rgb{9, 9, 9}, Rgb{9, 9, 9}, 5, 3), (std::vector<B>{{5, 8, {9, 9, 9}}}));
    EXPECT_TRUE(GradientBands(Rgb{}, Rgb{255, 0, 0}, 0, 0).empty());
}

TEST(MenuMnemonics, SingleAmpersandMarksTheKey) {
    const std::vector<wxString> items{"&File", "E&xit\tAlt+X", "R&&D", "", "Save &as", "&&&B"};
    struct Case {
        wxUniChar key;
        int position;
    };
    // The result is the index in items, whatever the case of the key: 'X' and 'x' both find
    // "E&xit". The pair in "R&&D" is a literal ampersand, so 'D' finds nothing, nor does 'B' in
    // "&&&B". The empty item keeps its index, which puts "Save &as" at 4.
    for (const Case& c :
         std::vector<Case>{{'f', 0}, {'X', 1}, {'x', 1}, {'D', -1}, {'A', 4}, {'B', -1}, {'q', -1}})
        EXPECT_EQ(MenuCharToItem(items, c.key), c.position) << wxString(c.key);
}

}  // namespace
