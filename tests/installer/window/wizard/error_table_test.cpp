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

// Every numbered error as its box says it, in English: the message and the caption after the
// product's name (none: the product's name alone). Errors past the table's end are a cancel.
TEST_F(ErrorTableTest, AReportedErrorIsCaptionedWithTheProductAndItsCaption) {
    Options options;
    options.productName = "Penvale";
    const struct {
        int error;
        const char* text;
        const char* caption;
    } cases[] = {
        {0, "The extraction has been aborted.", "Penvale - Operation canceled."},
        {1, "Canceling", "Penvale - Canceling"},
        {2,
         "The path cannot be found in the file system. Check the ini file to correct the system "
         "paths(%ProgramFile%, %SystemRoot%, etc.).",
         "Penvale - Incorrect system path."},
        {3, "Could not open file on the disk for writing data from one of CAB file.",
         "Penvale - File open error."},
        {4, "You do not have permission to view this folder.", "Penvale - Access denied."},
        {5, "Could not extract the package. Maybe the internal CAB data is corrupt.",
         "Penvale - Corrupted data."},
        {6, "The internal CAB data is corrupt.", "Penvale - Corrupted data."},
        {7, "Extraction failed. Internal CAB is not a cabinet file.", "Penvale - Not CAB file."},
        {8, "Could not copy file from internal CAB file.", "Penvale - Copy failed."},
        {9, "Could not delete FDI content. ", "Penvale"},
        {10, "Invalid the INI file. Please check the valid format of this file.",
         "Penvale - Error in the INI file"},
        {11, "The application is running.", "Penvale"},
        {12, "You have not access to download the components. Run the application as administrator.",
         "Penvale"},
        {13, "Canceling", "Penvale - Canceling"},
        {-1, "Canceling", "Penvale - Canceling"},
        {1000, "Canceling", "Penvale - Canceling"},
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
