/*
 * Checks the path from configuration text to what the user sees: ParseIniText fills the options
 * and returns a result, and ReportConfiguration turns that result into message boxes and a
 * go-or-stop answer. One test feeds hand-made results to the reporting step alone, the others
 * parse the built-in configuration with the answers of the system. They share the fixture's
 * options and container and the recorded boxes, so a parse has to come before its options are
 * read.
 */
#include "installer/setup/configuration_report.h"

#include "installer/core/options.h"
#include "tests/installer/window/installer_test_support.h"
#include "tests/support/tool_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace quenby {
namespace {

namespace fs = std::filesystem;
using Error = ConfigurationError;

class ConfigurationReportTest : public test::InstallerTest {
protected:
    // GoogleTest builds a new fixture object for each test, so what one parse writes here cannot
    // reach the next test.
    Options options;
    IniContainer container;
};

// Each result is the message the program showed before the parser returned it.
TEST_F(ConfigurationReportTest, ShowsTheMessageOfEachResult) {
    const struct {
        const char* name;
        // Filled by position: the error, the strings put into its message, then the notices. For
        // LibraryFromPackage the first string names the library and the second the Debian package.
        ConfigurationResult result;
        // Order counts: a notice's box comes before the error's. An empty list means that no box
        // may appear, as for Relaunched and LogLost, which still stop the start.
        std::vector<std::pair<std::string, std::string>> boxes;  // text, caption
    } cases[] = {
        {"none", {}, {}},
        {"broken",
         {Error::Broken, {}, {}},
         {{"Invalid the INI file. Please check the valid format of this file.",
           "Tarvo SFX - Error in the INI file"}}},
        {"library from a package",
         {Error::LibraryFromPackage, {"Microsoft XML Core Services 3.0 SP1", "libxml2"}, {}},
         {{"Microsoft XML Core Services 3.0 SP1 is missing on this computer. Install the Debian package "
           "libxml2 and start the installation again.",
           "Tarvo SFX"}}},
        {"runner missing",
         {Error::RunnerMissing, {"/opt/setup"}, {}},
         {{"The package runner msiexec was not found beside the set-up program in /opt/setup, in the "
           "product's "
           "folder or on the search path. Copy msiexec, which comes with the set-up program, into /opt/setup "
           "and "
           "start the installation again.",
           "Tarvo SFX"}}},
        {"no rights",
         {Error::NoRights, {"Penvale"}, {}},
         {{"You have no privileges to install this component: Penvale. \n Logon as administrator and try "
           "again.",
           "Tarvo SFX - Access denied."}}},
        {"relaunched", {Error::Relaunched, {}, {}}, {}},
        {"log lost", {Error::LogLost, {}, {}}, {}},
        {"notice, then no rights",
         {Error::NoRights, {"Tool"}, {ConfigurationNotice::InstallPathOutsideProgramFiles}},
         {{"The install path is not correct in the ini file.", "Tarvo SFX"},
          {"You have no privileges to install this component: Tool. \n Logon as administrator and try again.",
           "Tarvo SFX - Access denied."}}},
        {"notice alone",
         {Error::None, {}, {ConfigurationNotice::InstallPathOutsideProgramFiles}},
         {{"The install path is not correct in the ini file.", "Tarvo SFX"}}},
    };
    for (const auto& c : cases) {
        // All cases run in one fixture, so without this the boxes of earlier cases would be
        // compared again.
        boxes.clear();
        // Only the error decides the answer: "notice alone" shows a box and still returns true,
        // while "relaunched" shows none and returns false.
        EXPECT_EQ(ReportConfiguration(options, c.result), c.result.error == Error::None) << c.name;
        std::vector<std::pair<std::string, std::string>> shown;
        for (const test::ShownBox& box : boxes)
            shown.emplace_back(box.text, box.caption);
        // Comparing whole vectors checks number, order, text and caption at once, so an extra box
        // fails the case too.
        EXPECT_EQ(shown, c.boxes) << c.name;
    }
}

TEST_F(ConfigurationReportTest, ReadsTheBuiltInTextFromTheMachineFolders) {
    // The parse is an argument, so it has finished filling the options before the report starts.
    ASSERT_TRUE(ReportConfiguration(options, ParseIniText(options, container, false, SystemAnswers())));
    const std::string data = (fs::path(scope_.Machine()) / "ProgramData/Velbrook/Installer/Penvale").string();
    // Only the start and the end of the path are pinned; whatever lies between them is left open.
    // The trailing slash is part of the expected value.
    EXPECT_TRUE(options.workingFolder.starts_with(data)) << options.workingFolder;
    EXPECT_TRUE(options.workingFolder.ends_with("/TarvoSFX_Data/")) << options.workingFolder;
    EXPECT_TRUE(fs::is_directory(options.workingFolder));
    EXPECT_EQ(options.installPath, (fs::path(scope_.Machine()) / "Program Files/Velbrook/Penvale").string());
    EXPECT_FALSE(options.createdFolders.empty());
    EXPECT_TRUE(boxes.empty());
}

// The libraries the built-in configuration names are asked of this machine, which has them: only
// the product package is left to install, with the SHA-256 of the package built here.
TEST_F(ConfigurationReportTest, MakesComponentRecordsForWhatThisMachineLacks) {
    ASSERT_TRUE(ParseIniText(options, container, false, SystemAnswers()));
    // Stops the test here on an empty list, because components[0] is read next.
    ASSERT_EQ(options.components.size(), 1u);
    const ComponentInfo& product = options.components[0];
    EXPECT_EQ(product.installableName, "penvale.msi");
    EXPECT_TRUE(product.multilingual);
    EXPECT_FALSE(product.needsAdministrator) << "an ordinary user installs it for themselves";
    EXPECT_TRUE(product.localFolder.empty());
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    // Must stop the test on null, since building a std::string from a null pointer is undefined.
    ASSERT_NE(bin, nullptr);
    const auto summed = penvale::test::RunTool("sha256sum '" + std::string(bin) + "/penvale.msi'");
    ASSERT_EQ(summed.status, 0) << summed.text;
    std::string sha256 = product.sha256;
    // sha256sum prints its digest in lower case, so the recorded one is lowered first and the
    // letter case of the configuration does not matter.
    std::transform(sha256.begin(), sha256.end(), sha256.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The tool prints the digest's 64 hex digits first and the file name after them; only the
    // digits are compared.
    EXPECT_EQ(sha256, summed.text.substr(0, 64));
    EXPECT_EQ(product.uninstallFirst,
              "/X {6F274144-D431-4E67-BC32-360F1648E999} /QN REBOOT=\"REALLYSUPPRESS\" DOWNLOADER=\"1\"");
    EXPECT_EQ(options.totalApproximateSize, 8995328);
}

// The machine's answers are the process-wide queries at the time of the question, and the
// system's own package names.
TEST_F(ConfigurationReportTest, AMissingLibraryNamesItsDebianPackage) {
    // Set before the parse asks its questions. Every library except msxml3.dll counts as present,
    // so exactly one is missing and exactly one box is expected.
    System().isDllVersionInstalled = [](Options&, const std::string& dll, const std::string&) {
        return dll != "msxml3.dll";
    };
    EXPECT_FALSE(ReportConfiguration(options, ParseIniText(options, container, false, SystemAnswers())));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Microsoft XML Core Services 3.0 SP1 is missing on this computer. Install the Debian "
              "package libxml2 and start the installation again.");
}

}  // namespace
}  // namespace quenby
