// The installer's error table: the message and caption of every numbered error, and the caption
// a reported error's box gets.
#include "installer/wizard/messages.h"
#include "installer/core/options.h"
#include "installer/core/translation.h"
#include "tests/installer/window/installer_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quenby {
namespace {

class ErrorTableTest : public test::InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        setenv("LC_ALL", "C", 1);
    }
    void TearDown() override {
        unsetenv("LC_ALL");
        InstallerTest::TearDown();
    }
};

TEST_F(ErrorTableTest, EveryErrorHasItsTexts) {
    const struct {
        int error;
        unsigned message;
        unsigned caption;  // 0: none
    } cases[] = {
        {0, 14, 15},  {1, 31, 31},  {2, 16, 17},  {3, 18, 19},    {4, 20, 21},  {5, 22, 23},
        {6, 24, 23},  {7, 26, 27},  {8, 28, 29},  {9, 30, 0},     {10, 64, 65}, {11, 73, 0},
        {12, 111, 0}, {13, 31, 31}, {-1, 31, 31}, {1000, 31, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const ErrorTexts texts = ErrorTableEntry(c.error);
        EXPECT_EQ(texts.message, c.message);
        EXPECT_EQ(texts.caption, c.caption);
    }
}

TEST_F(ErrorTableTest, AReportedErrorIsCaptionedWithTheProductAndItsCaption) {
    Options options;
    options.productName = "Penvale";
    const struct {
        int error;
        const char* text;
        const char* caption;
    } cases[] = {
        {7, "Extraction failed. Internal CAB is not a cabinet file.", "Penvale - Not CAB file."},
        {9, "Could not delete FDI content. ", "Penvale"},
        {11, "The application is running.", "Penvale"},
        {13, "Canceling", "Penvale - Canceling"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        boxes.clear();
        ReportError(options, c.error);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, c.caption);
    }
}

// Pins the box for an over-long folder that was wider than the screen: a word too long for a line
// loses its middle, a path keeps its last name, the rest of the text stays.
TEST(FitWords, ALongWordLosesItsMiddle) {
    const std::string folder = "'/home/user/" + std::string(40, 'x') + "/Penvale'";
    EXPECT_EQ(FitWords("The specified path " + folder + " is unavailable.\n\nShort  words stay.", 30),
              "The specified path '/home/user/xxxxxx.../Penvale' is unavailable.\n\nShort  words stay.");
    EXPECT_EQ(FitWords(folder, folder.size()), folder);
}

}  // namespace
}  // namespace quenby
