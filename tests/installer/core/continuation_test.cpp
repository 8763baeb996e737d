/*
 * Checks the text that carries the installer's options from one run to the next: options become
 * NAME=value entries joined by '|', go to a file in the working folder, and are read back into a
 * fresh Options. The first tests work on the text alone, one for building it and two for applying
 * it. The fixture's tests go through the real file, which reading deletes, so the tests write it
 * again before each further read. They also cover paths the text cannot hold, a missing or empty
 * file, and a file without its closing NUL.
 */
#include "installer/core/continuation.h"

#include "installer/core/installer_log.h"
#include "installer/core/options.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quenby {
namespace {

namespace fs = std::filesystem;
using penvale::test::ReadFile;
using penvale::test::WriteFile;

// Entries are written for deselected features, not selected ones: clearing 0 and 6 yields
// MSWORD_OPEN="1" and PRINTER_DRIVER="1". A featureScreen of 0 drops the feature entries, while
// ALLUSERS and TARGETDIR are still written.
Options Custom(int featureScreen) {
    Options o;
    o.installType = kCustomInstall;
    o.featureScreen = featureScreen;
    o.features[0].selected = false;
    o.features[6].selected = false;
    o.installPath = "/opt/Velbrook/Penvale";
    return o;
}

TEST(BuildContinuationArguments, WritesTheEntriesInOrder) {
    Options typical;
    Options flags;
    flags.startFromFirstPage = flags.afterReboot = flags.forceClrInstall = true;
    Options undefined;
    undefined.installType = kUndefinedInstall;
    Options unknown;
    // A type with no name still gets its entry, with nothing after the equals sign.
    unknown.installType = 7;
    Options perUser = Custom(1);
    perUser.allUsers.selected = false;
    perUser.afterReboot = true;
    Options sharedPrinter = Custom(1);
    sharedPrinter.allUsers.selected = false;
    sharedPrinter.sharedPrinter = true;
    const struct {
        const char* name;
        Options options;
        const char* expected;
    } cases[] = {
        {"typical", typical, "MSI_TARGET_PATH=/w/|INSTALL_TYPE=DEFAULT_INSTALL"},
        {"typical with flags", flags,
         "MSI_TARGET_PATH=/w/"
         "|INSTALL_TYPE=DEFAULT_INSTALL|START_FROM_FIRST_PAGE=1|AFTER_REBOOT=1|FORCE_CLR_INSTALL=1"},
        {"undefined", undefined, "MSI_TARGET_PATH=/w/|INSTALL_TYPE=UNDEFINED_INSTALL"},
        {"unknown type", unknown, "MSI_TARGET_PATH=/w/|INSTALL_TYPE="},
        {"custom", Custom(1),
         "MSI_TARGET_PATH=/w/"
         "|INSTALL_TYPE=CUSTOM_INSTALL|MSWORD_OPEN=\"1\"|PRINTER_DRIVER=\"1\"|ALLUSERS=\"2\"|"
         "TARGETDIR=\"/opt/Velbrook/Penvale\""},
        {"custom without feature page", Custom(0),
         "MSI_TARGET_PATH=/w/|INSTALL_TYPE=CUSTOM_INSTALL|ALLUSERS=\"2\"|TARGETDIR=\"/opt/Velbrook/"
         "Penvale\""},
        {"custom per user after a restart", perUser,
         "MSI_TARGET_PATH=/w/"
         "|INSTALL_TYPE=CUSTOM_INSTALL|MSWORD_OPEN=\"1\"|PRINTER_DRIVER=\"1\"|ALLUSERS=\"\"|"
         "TARGETDIR=\"/opt/Velbrook/Penvale\"|AFTER_REBOOT=1"},
        {"per user with the shared printer", sharedPrinter,
         "MSI_TARGET_PATH=/w/"
         "|INSTALL_TYPE=CUSTOM_INSTALL|MSWORD_OPEN=\"1\"|PRINTER_DRIVER=\"1\"|ALLUSERS=\"\"|"
         "TARGETDIR=\"/opt/Velbrook/Penvale\"|SHARED_PRINTER=1"},
    };
    // The whole string is compared, so the order of entries and the quoting count too: the custom
    // values are quoted, the flags at the end are a bare 1. ALLUSERS is "2" for all users and ""
    // for one user.
    for (const auto& c : cases)
        EXPECT_EQ(BuildContinuationArguments(c.options, "/w/"), c.expected) << c.name;
}

TEST(ApplyArguments, SetsTheNamedFields) {
    Options o;
    o.installPath = "/configured";
    ArgumentList list(
        "||MSI_TARGET_PATH=/w/"
        "||INSTALL_TYPE=CUSTOM_INSTALL|MSEXCEL_CREATE=\"1\"|AUTO_UPDATE=\"0\"|ALLUSERS=\"\"|"
        "TARGETDIR=\"\"|UNKNOWN=1|AFTER_REBOOT=1|START_FROM_FIRST_PAGE=0|SHARED_PRINTER=1|");
    // Empty pieces from the leading, doubled and trailing '|' are not entries. UNKNOWN=1 does
    // count towards the ten, though no field takes it.
    EXPECT_EQ(list.Entries().size(), 10u);
    // Cleared first, so that the check below proves AUTO_UPDATE="0" turned the feature back on
    // rather than finding its default.
    o.features[7].selected = false;
    ApplyArguments(o, list);
    EXPECT_EQ(o.workingFolder, "/w/");
    EXPECT_EQ(o.tempFolder, "/w/");
    EXPECT_EQ(list.path, "/w/");
    EXPECT_EQ(o.installType, kCustomInstall);
    EXPECT_FALSE(o.features[2].selected);
    EXPECT_TRUE(o.features[7].selected);  // any value but "1" selects
    EXPECT_FALSE(o.allUsers.selected);
    EXPECT_EQ(o.installPath, "/configured");  // an empty TARGETDIR keeps the path
    EXPECT_TRUE(o.afterReboot);
    EXPECT_FALSE(o.startFromFirstPage);
    EXPECT_TRUE(o.sharedPrinter);
}

TEST(ApplyArguments, MatchesNamesWholeNotAsSubstrings) {
    // The original took the first known name found anywhere in the entry, so this install path
    // was read as the working folder and the install path was lost.
    Options o;
    ArgumentList list("MSI_TARGET_PATH=/w/|TARGETDIR=\"/opt/MSI_TARGET_PATH/AUTO_UPDATE\"|INSTALL_TYPE=ODD");
    // Differs from the typical default, so a fall back to that default on the unknown name ODD
    // would show.
    o.installType = kUndefinedInstall;
    ApplyArguments(o, list);
    EXPECT_EQ(o.workingFolder, "/w/");
    EXPECT_EQ(o.installPath, "/opt/MSI_TARGET_PATH/AUTO_UPDATE");
    EXPECT_TRUE(o.features[7].selected);
    EXPECT_EQ(o.installType, kUndefinedInstall);  // an unknown type leaves it
}

// The log fallback is state outside the fixture, so it is reset on both sides of each test. The
// folder's name has a space to prove that such paths work, and it does not exist until a test
// creates it.
class ContinuationFileTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override { ResetLogFallback(); }
    void TearDown() override { ResetLogFallback(); }
    fs::path folder() const { return scope_.Root() / "work dir"; }
};

TEST_F(ContinuationFileTest, RoundTripsEveryInstallType) {
    Options flags;
    flags.startFromFirstPage = true;
    flags.forceClrInstall = true;
    Options perUser = Custom(2);
    perUser.allUsers.selected = false;
    perUser.afterReboot = true;
    Options undefined;
    undefined.installType = kUndefinedInstall;
    for (Options written : {Options{}, flags, Custom(1), perUser, undefined}) {
        written.productName = "Tarvo SFX";
        fs::create_directories(folder());
        const std::string work = folder().string() + "/";
        ASSERT_TRUE(WriteContinuationFile(written, work));
        // The file is named after the product with its space removed, plus "temp.args".
        const fs::path file = folder() / "TarvoSFXtemp.args";
        const std::string bytes = ReadFile(file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes.back(), '\0');
        EXPECT_EQ(bytes.substr(0, bytes.size() - 1), BuildContinuationArguments(written, work));

        Options read;
        // The text has no entry for featureScreen, so it is carried over by hand.
        read.featureScreen = written.featureScreen;
        ReadContinuationFile(read, folder().string());
        EXPECT_FALSE(fs::exists(file));
        // The reader was given the folder without its final slash, so a match with the slash shows
        // that the value came from the file's MSI_TARGET_PATH entry.
        EXPECT_EQ(read.workingFolder, work);
        EXPECT_EQ(read.tempFolder, work);
        EXPECT_EQ(read.installType, written.installType);
        EXPECT_EQ(read.startFromFirstPage, written.startFromFirstPage);
        EXPECT_EQ(read.afterReboot, written.afterReboot);
        EXPECT_EQ(read.forceClrInstall, written.forceClrInstall);
        if (written.installType == kCustomInstall) {
            EXPECT_EQ(read.installPath, written.installPath);
            EXPECT_EQ(read.allUsers.selected, written.allUsers.selected);
            for (std::size_t i = 0; i < kFeatureCount; ++i)
                EXPECT_EQ(read.features[i].selected, written.features[i].selected) << i;
        } else {
            // Only a custom installation writes these two entries, so after any other type they
            // keep their defaults.
            EXPECT_TRUE(read.installPath.empty());
            EXPECT_TRUE(read.allUsers.selected);
        }
        // This word begins the log messages about falling back to defaults, so its absence shows
        // that the file was really read.
        EXPECT_EQ(read.pendingLog.find("Excecption"), std::string::npos);
    }
}

// '|' separates entries and '"' encloses values, so a path with either would come back cut: /a|b/
// would split into two entries.
TEST_F(ContinuationFileTest, RefusesPathsTheFormatCannotCarry) {
    for (const char* bad : {"/a|b/", "/a\"b/"}) {
        Options typical;
        EXPECT_FALSE(WriteContinuationFile(typical, bad)) << bad;
        Options custom = Custom(1);
        custom.installPath = bad;
        // The working folder is good here, which leaves the install path as the only reason to
        // refuse.
        fs::create_directories(folder());
        EXPECT_FALSE(WriteContinuationFile(custom, folder().string())) << bad;
        EXPECT_NE(custom.pendingLog.find("Cannot write the continuation file"), std::string::npos);
    }
    // A refused write must not leave a partial file for the next run to pick up.
    EXPECT_TRUE(fs::is_empty(folder()));
    // A typical installation does not write the install path, so it may hold anything.
    Options typical;
    typical.installPath = "/odd|path";
    EXPECT_TRUE(WriteContinuationFile(typical, folder().string()));
}

TEST_F(ContinuationFileTest, MissingOrEmptyFileStartsWithDefaults) {
    fs::create_directories(folder());
    for (bool empty : {false, true}) {
        // The length of 8 is given because a plain C string would end at the leading NUL. The
        // reader stops at that NUL, so the file counts as empty despite the text after it.
        if (empty)
            WriteFile(folder() / "Penvaletemp.args", std::string("\0ignored", 8));
        Options o;
        o.productName = "Penvale";
        // Starts as custom to show that the failed read resets the type to typical.
        o.installType = kCustomInstall;
        ReadContinuationFile(o, folder().string());
        EXPECT_EQ(o.workingFolder, folder().string());
        EXPECT_EQ(o.tempFolder, folder().string());
        EXPECT_EQ(o.installType, kTypicalInstall);
        EXPECT_NE(
            o.pendingLog.find("Excecption: Cannot read options from file, application start with default "
                              "option settings"),
            std::string::npos);
        // The shorter message, ended by its line break, is logged only when the file is missing;
        // the longer one above comes in both cases.
        EXPECT_EQ(o.pendingLog.find("Excecption: Cannot read options from file\n") != std::string::npos,
                  !empty);
        EXPECT_FALSE(fs::exists(folder() / "Penvaletemp.args"));
    }
}

TEST_F(ContinuationFileTest, ReadsAFileWithoutItsNul) {
    // Without a NUL the text runs to the end of the file, so the last entry must still be read
    // whole.
    WriteFile(folder() / "Penvaletemp.args", "MSI_TARGET_PATH=/w/|INSTALL_TYPE=UNDEFINED_INSTALL");
    Options o;
    o.productName = "Penvale";
    ReadContinuationFile(o, folder().string());
    EXPECT_EQ(o.installType, kUndefinedInstall);
    EXPECT_EQ(o.workingFolder, "/w/");
}

}  // namespace
}  // namespace quenby
