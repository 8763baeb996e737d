// Paths of the set-up program that no test reached: the previous product code, launch files
// after a failed run, error 11's caption and the clean-up walk's guard.
#include "installer/core/configuration.h"
#include "installer/setup/configuration_report.h"
#include "installer/wizard/messages.h"
#include "installer/core/options.h"
#include "installer/quenby_app.h"
#include "tests/installer/window/installer_test_support.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace quenby {
namespace {

namespace fs = std::filesystem;
using penvale::test::WriteFile;

class UntestedPathsTest : public test::InstallerTest {};

// The product code in braces of UninstallFirst is the previous product's only for ".MSI".
TEST_F(UntestedPathsTest, ThePreviousProductCodeComesOnlyFromMsiInstallables) {
    const struct {
        const char* installable;
        const char* code;
    } cases[] = {
        {"penvale.msi", "{6F274144-D431-4E67-BC32-360F1648E999}"},
        {"PENVALE.MSI", "{6F274144-D431-4E67-BC32-360F1648E999}"},
        {"setup.exe", ""},
        {"msi", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.installable);
        const std::string text = std::string(
                                     "[Options]\nTargetPath=%ProgramFiles%\\Work\n"
                                     "InstallPath=%ProgramFiles%\\P\n[Product]\nInstallableName=") +
                                 c.installable +
                                 "\nNoAdministratorRights=1\n"
                                 "UninstallFirst=/X {6F274144-D431-4E67-BC32-360F1648E999} /QN\n";
        Options options;
        IniContainer ini;
        ASSERT_TRUE(ParseIniText(options, ini, false, SystemAnswers(), text));
        EXPECT_EQ(options.previousProductCode, c.code);
    }
}

// CopyInstallationFiles_Custom sets keepInstallationFiles ("YES" in any case keeps them); the
// start-up then keeps them whatever the configuration said.
TEST_F(UntestedPathsTest, KeepInstallationFilesFollowsTheConfigurationUntilTheStartUpForcesIt) {
    const std::pair<const char*, bool> cases[] = {{"YES", true}, {"yes", true}, {"NO", false}, {"1", false}};
    for (const auto& [value, keep] : cases) {
        SCOPED_TRACE(value);
        const std::string text = std::string(
                                     "[Options]\nTargetPath=%ProgramFiles%\\Work\n"
                                     "InstallPath=%ProgramFiles%\\P\nCopyInstallationFiles_Custom=") +
                                 value + "\n";
        Options options;
        IniContainer ini;
        ASSERT_TRUE(ParseIniText(options, ini, false, SystemAnswers(), text));
        EXPECT_EQ(options.keepInstallationFiles, keep);
    }
    CQuenbyApp app;
    bool kept = false;
    app.runWizard = [&](CQuenbyApp& running) {
        kept = running.GetOptions().keepInstallationFiles;
        return true;
    };
    app.InitInstance({});
    EXPECT_TRUE(kept);
}

TEST_F(UntestedPathsTest, LaunchFilesAreSkippedAfterAFailedRun) {
    const fs::path marker = scope_.Temp() / "ran";
    const fs::path tool = scope_.Temp() / "tool.sh";
    WriteFile(tool, "#!/bin/sh\n: > '" + marker.string() + "'\n");
    fs::permissions(tool, fs::perms::owner_all);
    for (bool wizardSucceeds : {false, true}) {
        SCOPED_TRACE(wizardSucceeds);
        CQuenbyApp app;
        app.runWizard = [&](CQuenbyApp& running) {
            running.GetOptions().launchFiles = {{tool.string(), ""}};
            return wizardSucceeds;
        };
        app.InitInstance({});
        if (!wizardSucceeds) {
            EXPECT_FALSE(fs::exists(marker));
            EXPECT_NE(app.ExitCode(), 0);
        }
    }
    EXPECT_TRUE(penvale::test::WaitUntil([&] { return fs::exists(marker); }))
        << "a successful run starts them";
}

// Error 11 has a message but no caption of its own: the box carries the product's label alone.
TEST_F(UntestedPathsTest, ErrorElevenIsCaptionedWithTheProductLabelAlone) {
    Options options;
    options.labelProductName = "Label";
    ReportError(options, 11);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The application is running.");
    EXPECT_EQ(boxes[0].caption, "Label");
}

// Emptied folders go up to the working folder and never past it, nor outside it.
TEST_F(UntestedPathsTest, TheCleanUpWalkStopsAtTheWorkingFolder) {
    const fs::path work = scope_.Root() / "work";
    const fs::path outside = scope_.Root() / "outside" / "deep";
    WriteFile(work / "a" / "b" / "x.cab", "x");
    fs::create_directories(outside);
    {
        CQuenbyApp app;
        Options& o = app.GetOptions();
        o.productName = "Penvale";
        o.workingFolder = work.string() + "/";
        o.keepInstallationFiles = true;
        o.extractedFiles = {(work / "a" / "b" / "x.cab").string(), (outside / "gone.txt").string()};
    }
    EXPECT_FALSE(fs::exists(work / "a"));
    EXPECT_TRUE(fs::is_directory(work)) << "the walk leaves the emptied working folder";
    EXPECT_TRUE(fs::is_directory(outside)) << "an empty folder outside the working folder stays";
}

}  // namespace
}  // namespace quenby
