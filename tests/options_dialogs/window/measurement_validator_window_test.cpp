// The length validator on a real text field: the user's measurement system decides the unit of a
// bare number, conversion refuses what does not fit, and the placeholder helpers of messages.
#include "tests/options_dialogs/window/forms_fixture.h"

#include "options/dialogs/measurement_validator.h"

#include <gtest/gtest.h>

using penvale::test::FormsTestBase;

namespace {

class MeasurementValidatorTest : public FormsTestBase {};

TEST_F(MeasurementValidatorTest, TheMeasurementSystemGivesTheUnitOfABareNumber) {
    struct Case {
        const char* iMeasure;
        const char* text;
        int target;
        int expected;
    };
    // A bare number counts as millimetres under "0" and as inches under "1". So 100 gives 100 *
    // 1000 = 100000 for target 1 and 100 / 25.4 * 1000, cut to 3937, for target 6. A written unit
    // overrides the setting: 1 ft is 12 inches, hence 12000. The mile's 1609344000 still fits in a
    // 32-bit int.
    const Case cases[] = {
        {"0", "100", 1, 100000}, {"0", "100", 6, 3937},   {"1", "10", 6, 10000},
        {"1", "10", 1, 254000},  {"1", "1 ft", 6, 12000}, {"0", "1 mi", 1, 1609344000},
    };
    for (const auto& c : cases) {
        penvale::test::SetMeasurementSystem(c.iMeasure[0] == '0');
        auto* field = new wxFocusTextCtrl();
        field->Create(frame_, wxID_ANY, c.text);
        field->SetValidator(wxMeasurementValidator());
        // SetValidator stores a clone tied to the field, so the test must fetch that copy; the
        // temporary passed in never gets a window to read from.
        auto* validator = dynamic_cast<wxMeasurementValidator*>(field->GetValidator());
        ASSERT_NE(validator, nullptr);
        int out = -1;
        EXPECT_TRUE(validator->ConvertToUnits(&out, c.target)) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
        field->Destroy();
    }
}

TEST_F(MeasurementValidatorTest, ARefusedTextLeavesTheOutputAlone) {
    auto* field = new wxTextCtrl(frame_, wxID_ANY, "5 km");
    field->SetValidator(wxMeasurementValidator());
    auto* validator = dynamic_cast<wxMeasurementValidator*>(field->GetValidator());
    int out = 7;
    // 5 km would be 5000000000 for target 1, beyond the 2147483647 an int can hold.
    EXPECT_FALSE(validator->ConvertToUnits(&out, 1));
    // A separator without digits holds no number, so it is refused too, and 7 must survive both
    // refusals.
    field->ChangeValue(",");
    EXPECT_FALSE(validator->ConvertToUnits(&out, 1));
    EXPECT_EQ(out, 7);
    // Any other window: nothing to read, and nothing refused.
    wxMeasurementValidator onPanel;
    onPanel.SetWindow(frame_);
    EXPECT_TRUE(onPanel.TransferFromWindow());
}

TEST_F(MeasurementValidatorTest, PlaceholdersAreReplacedByNumber) {
    wxString text = "from {1} to {2}";
    EXPECT_TRUE(ReplacePlaceholder(text, 2, wxString("B")));
    EXPECT_EQ(text, "from {1} to B");
    EXPECT_FALSE(ReplacePlaceholder(text, 3, wxString("C")));
    EXPECT_EQ(text, "from {1} to B");
    // A number goes in with the decimals asked for, here none, so 25.4 reads as 25.
    EXPECT_TRUE(ReplacePlaceholder(text, 1, 25.4, 0));
    EXPECT_EQ(text, "from 25 to B");
}

}  // namespace
