// The trace lines of rejected parameter values: the words scripts report through the tracer.
#include "brenwick/parameters.h"
#include "brenwick/session_info.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The trace sink is installed as a plain function with no context argument, so what it receives
// has to sit at namespace scope, where Collect and the tests can both reach it.
std::vector<std::pair<int, std::string>> g_lines;

void Collect(int level, const wxString& text) {
    g_lines.emplace_back(level, text.utf8_string());
}

// The sink is process-wide state. SetUp empties the list before it installs Collect, and TearDown
// takes the sink away again so that later tests don't write into this list.
class ParameterMessages : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        TarvoSetTraceSink(Collect);
    }
    void TearDown() override { TarvoSetTraceSink(nullptr); }
};

// `set` builds a temporary parameter, makes one call on it and hands back the setter's own result.
struct Rejection {
    const char* what;
    std::function<bool()> set;
    const char* line;  // null: nothing is written
};

// Pins the exact level-3 texts of every setter that refuses a value.
TEST_F(ParameterMessages, RejectedValuesAreReportedInTheScriptsWords) {
    // The enum knows 1 and 2, so 7 and "Tall" are both refused.
    const CTarvoEnumParameter::Names modes = {{"Actual", 1}, {"Width", 2}};
    const std::vector<Rejection> cases = {
        {"integer", [] { return CTarvoIntegerParameter("Count", 1, 1, 10).setValue(11); },
         "Count parameter must be [1, 10]. Current value id 11"},
        {"dword", [] { return CTarvoDwordParameter("location", 1, 0, 1).setValue(5); },
         "location parameter must be [0, 1]. Current value id 5"},
        {"double", [] { return CTarvoDoubleParameter("Opacity", 0.25, 0, 1).setValue(2.5); },
         "Opacity parameter must be [0.000000, 1.000000]. Current value id 2.500000"},
        {"enum by number", [&] { return CTarvoEnumParameter("Mode", modes, 1, false).setValue(7); },
         "Mode parameter has not 7"},
        {"enum by name", [&] { return CTarvoEnumParameter("Mode", modes, 1, false).setValueByName("Tall"); },
         "Mode parameter has not Tall"},
        {"enum by empty name",
         [&] { return CTarvoEnumParameter("Mode", modes, 1, false).setValueByName(""); }, nullptr},
        {"unnamed parameter", [] { return CTarvoIntegerParameter("", 1, 1, 10).setValue(0); }, nullptr},
    };
    for (const Rejection& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case, because the checks below expect exactly one line from this call alone.
        g_lines.clear();
        EXPECT_FALSE(c.set());
        if (!c.line) {
            EXPECT_TRUE(g_lines.empty());
            continue;
        }
        // Must be an ASSERT: the next two lines index element 0.
        ASSERT_EQ(g_lines.size(), 1u);
        EXPECT_EQ(g_lines[0].first, 3);
        EXPECT_EQ(g_lines[0].second, c.line);
    }
}

// Pins the bound of a message: at most 259 characters, however long the name.
TEST_F(ParameterMessages, ALongNameIsCutToTheMessageBuffer) {
    // The 400 letters alone exceed the limit, so the cut falls inside the name.
    CTarvoIntegerParameter p(std::string(400, 'N'), 1, 1, 10);
    EXPECT_FALSE(p.setValue(0));
    ASSERT_EQ(g_lines.size(), 1u);
    // Decoded first, so that characters are counted and not UTF-8 bytes.
    EXPECT_EQ(wxString::FromUTF8(g_lines[0].second).length(), 259u);
}

}  // namespace
