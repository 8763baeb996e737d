// Typed lengths: parsing, conversion, and the page panel's margin arithmetic.
#include "options/dialogs/model/custom_forms_store.h"
#include "options/dialogs/model/measurement.h"
#include "options/dialogs/model/page_geometry.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <clocale>
#include <optional>
#include <utility>
#include <string>

namespace {

namespace m = tarvo::ui::dialogs::measurement;
namespace page = tarvo::ui::dialogs::page;
namespace forms = tarvo::ui::dialogs::forms;

// One typed text and its expected result. metric picks the unit of a bare number: "100" with
// target 1 gives 100000 when metric and ten times 25400 for "10" when not. Results are thousandths
// of the target unit, so 21 cm comes out as 210000.
struct ConvertCase {
    const wchar_t* text;
    bool metric;
    int target;
    std::optional<int> expected;
};

// Folds both ways to fail into nullopt: a text Parse refuses and a length ConvertToUnits cannot
// give as an int. The table therefore shows that a text is refused, not at which of the two steps.
std::optional<int> Convert(const wchar_t* text, bool metric, int target) {
    const auto parsed = m::Parse(text, metric);
    if (!parsed)
        return std::nullopt;
    return m::ConvertToUnits(*parsed, target);
}

// The largest rows sit around the int range: 1 mi is 1609344000 thousandths of a millimetre and
// still fits below 2147483647, while 2 mi would be 3218688000 and 5 km 5000000000, so both are
// refused rather than wrapped.
TEST(MeasurementTest, ParsesAndConvertsTypedLengths) {
    const ConvertCase cases[] = {
        {L"210", true, 1, 210000},
        {L"21 cm", true, 1, 210000},
        {L"8.5in", true, 1, 215900},
        {L"8.5 IN", true, 6, 8500},
        {L"11\"", true, 6, 11000},
        {L"  2,5 mm ", true, 1, 2500},
        {L".5", true, 1, 500},
        {L"100", true, 1, 100000},
        {L"100", true, 6, 3937},
        {L"10", false, 6, 10000},
        {L"10", false, 1, 254000},
        {L"1 ft", true, 6, 12000},
        {L"1 mi", true, 1, 1609344000},
        {L"1 Millimeter", false, 1, 1000},
        {L"0.001 km", true, 1, 1000000},
        {L"2 dm", true, 1, 200000},
        {L"1 m", true, 1, 1000000},
        {L"1 yd", true, 6, 36000},
        {L"2,5 мм", false, 1, 2500},
        {L"21 см", false, 1, 210000},
        // refused
        {L"8.5 in x", true, 1, std::nullopt},
        {L"-3", true, 1, std::nullopt},
        {L"+3", true, 1, std::nullopt},
        {L"abc", true, 1, std::nullopt},
        {L"3 furlong", true, 1, std::nullopt},
        {L"", true, 1, std::nullopt},
        {L"   ", true, 1, std::nullopt},
        {L",", true, 1, std::nullopt},
        {L".", true, 1, std::nullopt},
        {L"1.2.3", true, 1, std::nullopt},
        {L"nan mm", true, 1, std::nullopt},
        {L"inf in", true, 1, std::nullopt},
        {L"1e3 mm", true, 1, std::nullopt},
        {L"0x10 mm", true, 1, std::nullopt},
        {L"1e12 mm", true, 1, std::nullopt},
        {L"999999999999 mm", true, 1, std::nullopt},
        {L"5 km", true, 1, std::nullopt},
        {L"2 mi", true, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        // Wrapped in wxString because the narrow test stream would not print a wide literal as
        // text.
        EXPECT_EQ(Convert(c.text, c.metric, c.target), c.expected) << wxString(c.text);
    }
}

// The bound holds for the whole text, whichever part is long: the first text has a short number
// and a huge unit, the second is nothing but digits, one past kMaxTextLength.
TEST(MeasurementTest, RefusesTextsLongerThanTheBound) {
    std::wstring longUnit = L"1 " + std::wstring(10000, L'm');
    EXPECT_FALSE(m::Parse(longUnit, true));
    std::wstring longNumber(m::kMaxTextLength + 1, L'1');
    EXPECT_FALSE(m::Parse(longNumber, true));
}

TEST(MeasurementTest, IgnoresTheNumericLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string at once, because the pointer setlocale returns may be overwritten by
    // the next setlocale call.
    const std::string saved = previous ? previous : "C";
    // setlocale returns null and changes nothing when a locale is not installed, so the skip
    // leaves no locale to put back. The second name is tried only if the first fails.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma here";
    // Under these locales the C library's own number functions expect a comma and would stop after
    // the 8. Parse must still read the point, and FormatFixed must still write one.
    EXPECT_EQ(Convert(L"8.5 in", true, 6), 8500);
    EXPECT_EQ(m::FormatFixed(25.4, 1), "25.4");
    // The locale belongs to the whole process, so later tests would inherit the comma. The EXPECT
    // checks above do not return early, so this line is reached even when they fail.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(MeasurementTest, FormatsFixedDecimals) {
    EXPECT_EQ(m::FormatFixed(25.4, 0), "25");
    EXPECT_EQ(m::FormatFixed(200.0, 1), "200.0");
    EXPECT_EQ(m::FormatFixed(1.0, 2), "1.00");
}

TEST(MeasurementTest, FormatsUpToDecimalsWithoutTrailingZeros) {
    EXPECT_EQ(m::FormatUpTo(152.4, 1), "152.4");
    EXPECT_EQ(m::FormatUpTo(210.0, 1), "210");
    EXPECT_EQ(m::FormatUpTo(7.25, 2), "7.25");
    EXPECT_EQ(m::FormatUpTo(8.5, 2), "8.5");
    // Rounding comes before trimming: 99.999 becomes 100.0, then loses its fraction and the point.
    // The zeros of 100 itself must stay.
    EXPECT_EQ(m::FormatUpTo(99.999, 1), "100");
    // A value that rounds away completely leaves a plain 0, without a point or decimals.
    EXPECT_EQ(m::FormatUpTo(0.001, 2), "0");
}

// The largest margin is a third of its side, and the limit named is the largest length the
// fields turn into no more than it: typed back, it is taken, and one step more is not.
TEST(PageGeometryTest, MarginLimitsAreAThirdOfTheSideNamedAsTheFieldsShowThem) {
    // The side is divided by three and cut: 8267 gives 2755. That is 69.98 mm, shown as 70.0 mm,
    // and 70.0 mm typed back is 2755.9, cut to 2755 again. In inches 3666 must be named 3.66,
    // since 3.67 would be 3670 and over the limit.
    const struct {
        int side;  // thousandths of an inch
        bool metric;
        int limit;
        const wchar_t* named;
    } cases[] = {
        {8267, true, 2755, L"70.0 mm"},   // A5 landscape width
        {5826, true, 1942, L"49.3 mm"},   // A5 landscape height
        {8500, false, 2833, L"2.83\""},   // Letter width
        {11000, false, 3666, L"3.66\""},  // Letter height
        {0, true, 0, L"0.0 mm"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(page::MarginLimit(c.side), c.limit) << c.side;
        EXPECT_EQ(page::FormatMarginLimit(c.limit, c.metric), c.named) << c.side;
    }
    // The message speaks the interface language's numbers, as the fields do.
    EXPECT_EQ(page::FormatMarginLimit(2755, true, L"мм", L','), L"70,0 мм");
    // The unit word applies to metric text only; inches keep their mark whatever word is passed,
    // but they do take the decimal point given.
    EXPECT_EQ(page::FormatMarginLimit(2833, false, L"mm", L','), L"2,83\"");
    // Margins are listed top, left, right, bottom. Each value here equals its limit exactly, 1942
    // from the height 5826 and 2755 from the width 8267, and a margin at its limit is accepted.
    const page::Margins fits{1942, 2755, 2755, 1942};
    EXPECT_EQ(page::MarginOverLimit(fits, 8267, 5826), page::MarginSide::None);
    // One field at a time goes one past its limit, so the answer must name that field and measure
    // left and right by the width, top and bottom by the height.
    for (auto [side, margins] : {std::pair{page::MarginSide::Left, page::Margins{0, 2756, 0, 0}},
                                 std::pair{page::MarginSide::Top, page::Margins{1943, 0, 0, 0}},
                                 std::pair{page::MarginSide::Right, page::Margins{0, 0, 2756, 0}},
                                 std::pair{page::MarginSide::Bottom, page::Margins{0, 0, 0, 1943}}})
        EXPECT_EQ(page::MarginOverLimit(margins, 8267, 5826), side);
}

TEST(PageGeometryTest, MarginsTurnWithThePaperAndBack) {
    // Held as the landscape page showed them: Top 500, Left 250, Right 0, Bottom 1000.
    const page::Margins shownLandscape{500, 250, 0, 1000};
    // The held form is that of the upright page. Turning moves each margin with its paper edge:
    // landscape Right 0 becomes Top, Top 500 becomes Left, Bottom 1000 becomes Right and Left 250
    // becomes Bottom.
    const page::Margins held = page::ShownToHeld(shownLandscape, true);
    EXPECT_EQ(page::HeldToShown(held, false), (page::Margins{0, 500, 1000, 250}));
    EXPECT_EQ(page::HeldToShown(held, true), shownLandscape);
    EXPECT_EQ(page::ShownToHeld(shownLandscape, false), shownLandscape);
}

// Opposite margins may fill the side exactly: 4000 and 4500 pass on 8500, one more fails. A fault
// names the first field of the pair, Left or Top. In the last case the sum, 4000000000, would wrap
// to a negative number in 32 bits and pass, so it has to be formed in a wider way.
TEST(PageGeometryTest, MarginSumsNameTheFieldThatOverflows) {
    const int w = 8500, h = 11000;
    struct Case {
        page::Margins shown;
        int width, height;
        page::MarginFault expected;
    };
    const Case cases[] = {
        {{0, 4000, 4500, 0}, w, h, page::MarginFault::None},
        {{0, 4000, 4501, 0}, w, h, page::MarginFault::Left},
        {{5000, 0, 0, 6000}, w, h, page::MarginFault::None},
        {{5000, 0, 0, 6001}, w, h, page::MarginFault::Top},
        // Landscape: the page stands swapped, and the field that overflows is named.
        {{0, 5000, 6000, 0}, h, w, page::MarginFault::None},
        {{0, 5000, 6001, 0}, h, w, page::MarginFault::Left},
        {{4000, 0, 0, 4501}, h, w, page::MarginFault::Top},
        {{0, 2000000000, 2000000000, 0}, w, h, page::MarginFault::Left},
    };
    for (const auto& c : cases)
        EXPECT_EQ(page::CheckMarginSums(c.shown, c.width, c.height), c.expected);
}

// Sizes are thousandths of a millimetre: 25400 is one inch and 5080000 is two hundred. Both ends
// are included, and one side out of range is enough to refuse the form.
TEST(PageGeometryTest, OffersFormsBetweenOneAndTwoHundredInches) {
    EXPECT_TRUE(page::IsOfferedFormSize(25400, 25400));
    EXPECT_FALSE(page::IsOfferedFormSize(25300, 25400));
    EXPECT_FALSE(page::IsOfferedFormSize(25400, 25300));
    EXPECT_TRUE(page::IsOfferedFormSize(5080000, 210000));
    EXPECT_FALSE(page::IsOfferedFormSize(5081000, 210000));
    // 210 mm is 8267.7 thousandths of an inch; the fraction is cut, not rounded.
    EXPECT_EQ(page::PaperToInches(210000), 8267);
}

TEST(PageGeometryTest, WritesMarginsInTheUsersUnit) {
    EXPECT_EQ(page::FormatMargin(1000, true), L"25.4 mm");
    EXPECT_EQ(page::FormatMargin(1000, false), L"1.00\"");
    EXPECT_STREQ(page::DefaultFormName(true), L"A4");
    EXPECT_STREQ(page::DefaultFormName(false), L"Letter");
}

TEST(PageGeometryTest, WritesMarginsWithTheGivenDecimalPoint) {
    // 787 thousandths of an inch is 19.99 mm, which rounds to 20,0 and keeps its one decimal.
    EXPECT_EQ(page::FormatMargin(787, true, L"\u043C\u043C", L','), L"20,0 \u043C\u043C");
    EXPECT_EQ(page::FormatMargin(8500, false, L"mm", L','), L"8,50\"");
    EXPECT_EQ(m::FormatFixed(8.5, 1, L','), L"8,5");
    EXPECT_EQ(m::FormatFixed(210.0, 0, L','), L"210");
}

// Words beside the built-in names (the catalogues' words, in the program): asked for once, when a
// name is first not a built-in one; Cyrillic case ignored as Latin is.
TEST(MeasurementTest, FurtherUnitNamesComeFromTheirSourceOnce) {
    int asked = 0;
    // The lambda holds a reference to the local counter, so the source has to be taken out again
    // before this test ends.
    m::SetUnitNamesSource([&asked] {
        ++asked;
        return m::UnitNames{{L"\u0434\u044E\u0439\u043C\u0430", m::kInch}, {L"furlongish", m::kYard}};
    });
    EXPECT_EQ(Convert(L"210 mm", true, m::kMillimetre), 210000);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Convert(L"8,5 \u0414\u042E\u0419\u041C\u0410", true, m::kMillimetre), 215900);
    EXPECT_EQ(Convert(L"2 FURLONGISH", true, m::kInch), 72000);
    EXPECT_EQ(Convert(L"2 parsecs", true, m::kInch), std::nullopt);
    // Three texts needed the further names, one of them in vain, yet the source ran once: the
    // answer is kept, and an unknown unit does not ask again.
    EXPECT_EQ(asked, 1);
    // Removing the source also drops the words already fetched from it, as the next check shows.
    m::SetUnitNamesSource(nullptr);
    EXPECT_EQ(Convert(L"8,5 \u0434\u044E\u0439\u043C\u0430", true, m::kMillimetre), std::nullopt);
}

TEST(CustomFormsTest, CancelUndoesAdditionsAndRemovalsOnly) {
    const std::vector<forms::FormEntry> opening{{"Kept", 100000, 100000}, {"Gone", 50000, 60000}};
    // Two added, "Gone" removed, "Kept" resized (and its case changed).
    const std::vector<forms::FormEntry> current{
        {"KEPT", 120000, 100000}, {"New1", 30000, 30000}, {"New2", 40000, 40000}};
    // Forms are matched by name without regard to case, so KEPT counts as Kept and its new width
    // of 120000 is left alone. Only names missing from the opening list are removed, and Gone
    // comes back with its opening size.
    const auto plan = forms::PlanCancelUndo(opening, current);
    EXPECT_EQ(plan.remove, (std::vector<wxString>{"New1", "New2"}));
    EXPECT_EQ(plan.restore, (std::vector<forms::FormEntry>{{"Gone", 50000, 60000}}));
}

}  // namespace
