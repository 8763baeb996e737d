// What the new-toolbar dialog refuses.
#include "ui/commands/model/toolbar_name_rules.h"

#include <gtest/gtest.h>

using namespace tarvo::ui::commands;

namespace {

// The expected text is held by reference, so each row has to name a string that outlives the
// table; a temporary would dangle.
struct EntriesCase {
    const char* name;
    const char* caption;
    bool taken;
    const wxString& expected;
};

// An empty message means that the entries are accepted.
const wxString kAccepted;

class ToolbarEntries : public ::testing::TestWithParam<EntriesCase> {};

// An empty name is reported before an empty title and before a taken name, as the second row shows
// with all three at once.
TEST_P(ToolbarEntries, AreRefusedWithTheFirstFault) {
    const EntriesCase& c = GetParam();
    EXPECT_EQ(CheckToolbarEntries(wxString::FromUTF8(c.name), wxString::FromUTF8(c.caption), c.taken),
              c.expected);
}

// Only a truly empty entry is refused: a single space passes as a name or a title, without
// trimming.
INSTANTIATE_TEST_SUITE_P(Cases, ToolbarEntries,
                         ::testing::Values(EntriesCase{"", "", false, kToolbarNameEmptyMessage},
                                           EntriesCase{"", "", true, kToolbarNameEmptyMessage},
                                           EntriesCase{"Mine", "", false, kToolbarTitleEmptyMessage},
                                           EntriesCase{"Mine", "My tools", true, kToolbarNameTakenMessage},
                                           EntriesCase{"Mine", " ", false, kAccepted},
                                           EntriesCase{" ", "My tools", false, kAccepted},
                                           EntriesCase{"Mine", "My tools", false, kAccepted}));

}  // namespace
