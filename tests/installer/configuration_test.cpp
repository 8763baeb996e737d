/*
 * Runs the set-up program's configuration reader in a test machine folder and checks both the
 * Options it fills and the message boxes it shows. ParseIniStream splits text into an IniContainer
 * of sections and keys, and ParseIniText works from a text and such a container to fill Options
 * and the component list. Answers about the computer are replaced through System(), which has to
 * happen before the parse that asks for them. A false result means the run stops; boxes then tells
 * the user why, except when a relaunched process takes over.
 */
#include "installer/core/configuration.h"

#include "installer/core/options.h"
#include "installer/core/translation.h"
#include "tests/installer/window/installer_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quenby {
namespace {

namespace fs = std::filesystem;
using penvale::test::WriteFile;

// Trimming works on the whole line, not on its two halves: "  k = v  " gives the key "k " and the
// value " v", with the blanks beside '=' kept. A '[' anywhere makes a header, and the brackets are
// taken out of the name, so path=[x]y opens a section called path=xy and z=1 lands there instead
// of in [S].
TEST(ParseIniStream, SplitsTextByTheBuiltInRules) {
    const struct {
        const char* name;
        const char* text;
        IniContainer expected;
    } cases[] = {
        {"sections and keys, blanks and CR trimmed",
         "[A]\r\n  k = v  \r\n\r\n[B]\nx=1\n",
         {{"A", {{"k ", " v"}}}, {"B", {{"x", "1"}}}}},
        {"keys before the first header form the empty section",
         "a=1\n[S]\nb=2\n",
         {{"", {{"a", "1"}}}, {"S", {{"b", "2"}}}}},
        {"a header without keys leaves no section",
         "[Empty]\n[Full]\nk=v\n[Tail]\n",
         {{"Full", {{"k", "v"}}}}},
        {"first section and first key win", "[S]\nk=1\nk=2\n[S]\nk=3\nj=4\n", {{"S", {{"k", "1"}}}}},
        {"a value holding [ makes its line a header",
         "[S]\nk=v\npath=[x]y\nz=1\n",
         {{"S", {{"k", "v"}}}, {"path=xy", {{"z", "1"}}}}},
        {"comment lines without = are skipped; quotes stay",
         "; a comment\n[S]\n# another\nk=\"q\"\n",
         {{"S", {{"k", "\"q\""}}}}},
        {"the last line counts only as a key line", "[S]\nk=v\n[T]=x", {{"S", {{"k", "v"}, {"[T]", "x"}}}}},
        {"a last header line does not open a section", "[S]\nk=v\n[T]", {{"S", {{"k", "v"}}}}},
        {"names compare case-sensitively",
         "[s]\nK=1\n[S]\nk=2\n",
         {{"S", {{"k", "2"}}}, {"s", {{"K", "1"}}}}},
    };
    for (const auto& c : cases) {
        IniContainer container;
        EXPECT_TRUE(ParseIniStream(c.text, container));
        EXPECT_EQ(container, c.expected) << c.name;
    }
}

// The container sorts its sections, so their order in the text is lost. A digit sorts before a
// letter, which puts "MSI 9x" ahead of "MSI NT"; [Launch Files] would stand between KeepSource and
// MSAARDK if it had a key.
TEST(ParseIniStream, OrdersSectionsByteByByte) {
    IniContainer container;
    ParseIniStream(*Translation::FindResource("RCDATA", 138), container);
    std::vector<std::string> names;
    for (const auto& [name, keys] : container)
        names.push_back(name);
    // [Launch Files] has no keys, so it is not there.
    EXPECT_EQ(names,
              (std::vector<std::string>{"COMUPDATE", "FinishDialog", "KeepSource", "MSAARDK", "MSI 9x",
                                        "MSI NT", "MSXML3", "Options", "Penvale", "ProductVariables"}));
}

class ConfigurationTest : public test::InstallerTest {
protected:
    // Both start empty for each test and are filled by ParseIniText; a test that parses twice
    // brings a second pair, so that nothing from the first run shows in the second.
    Options options;
    IniContainer container;
};

TEST_F(ConfigurationTest, ReadsTheBuiltInText) {
    ASSERT_TRUE(ParseIniText(options, container, false));
    const std::string data = (fs::path(scope_.Machine()) / "ProgramData/Velbrook/Installer/Penvale").string();
    // Only the two ends of the path are compared; the folders between them are left open.
    EXPECT_TRUE(options.workingFolder.starts_with(data)) << options.workingFolder;
    EXPECT_TRUE(options.workingFolder.ends_with("/TarvoSFX_Data/")) << options.workingFolder;
    // Parsing has an effect on the disk: the working folder exists once the text is read.
    EXPECT_TRUE(fs::is_directory(options.workingFolder));
    EXPECT_EQ(options.installPath, (fs::path(scope_.Machine()) / "Program Files/Velbrook/Penvale").string());
    EXPECT_EQ(options.overwriteMode, "YES");
    EXPECT_FALSE(options.silentMode);
    EXPECT_TRUE(options.keepInstallationFiles);
    EXPECT_EQ(options.productName, "Penvale");
    EXPECT_EQ(options.LabelProductName(), "Penvale");
    EXPECT_EQ(options.productVersion, "1.0.0.0");
    EXPECT_EQ(options.companyName, "Velbrook");
    EXPECT_EQ(options.featureScreen, 1);
    EXPECT_EQ(options.componentId, "{4DB8051F-5D9E-4C06-8A46-4BD56312DFC6}");
    EXPECT_EQ(options.launchProductFileName, "penvale.exe");
    EXPECT_EQ(options.launchHelpFileName, "penvale.exe -info");
    EXPECT_EQ(options.keepSourceFiles, (std::vector<std::string>{"penvale.msi", "penvale.ini"}));
    EXPECT_TRUE(options.launchFiles.empty());
    EXPECT_EQ(options.previousProductCode, "{6F274144-D431-4E67-BC32-360F1648E999}");
    EXPECT_TRUE(boxes.empty());
    // A header without keys leaves no section, so [Launch Files] counts as not found. That is only
    // logged, and the run goes on with an empty launchFiles.
    EXPECT_NE(options.pendingLog.find("Didn't find the section by section name: Launch Files"),
              std::string::npos);
}

// The libraries the built-in configuration names are asked of this machine, which has them: only
// the product package is left to install, with the SHA-256 of the package built here.
TEST_F(ConfigurationTest, MakesComponentRecordsForWhatThisMachineLacks) {
    ASSERT_TRUE(ParseIniText(options, container, false));
    ASSERT_EQ(options.components.size(), 1u);
    const ComponentInfo& product = options.components[0];
    EXPECT_EQ(product.installableName, "penvale.msi");
    EXPECT_TRUE(product.multilingual);
    EXPECT_TRUE(product.needsAdministrator);
    EXPECT_TRUE(product.localFolder.empty());
    // Only the length is pinned, 32 bytes written as 64 hex digits, because the digits themselves
    // change with the package.
    EXPECT_EQ(product.sha256.size(), 64u);
    // The code after /X is the previousProductCode of the built-in text, so a change of that code
    // has to be made here and in the test above.
    EXPECT_EQ(product.uninstallFirst,
              "/X {6F274144-D431-4E67-BC32-360F1648E999} /QN REBOOT=\"REALLYSUPPRESS\" DOWNLOADER=\"1\"");
    EXPECT_EQ(options.totalApproximateSize, 8995328);
    EXPECT_TRUE(boxes.empty());
}

// A library this system has a package for is never fetched as a Windows program: the message
// names the Debian package and the run stops.
TEST_F(ConfigurationTest, AMissingLibraryNamesItsDebianPackage) {
    // Answers by file name alone and ignores the last argument, so exactly one library appears to
    // be missing.
    System().isDllVersionInstalled = [](Options&, const std::string& dll, const std::string&) {
        return dll != "msxml3.dll";
    };
    EXPECT_FALSE(ParseIniText(options, container, false));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Microsoft XML Core Services 3.0 SP1 is missing on this computer. Install the Debian "
              "package libxml2 and start the installation again.");
    for (const ComponentInfo& component : options.components)
        EXPECT_NE(component.installableName, "msxml3sp1.exe");
}

// An InstallPath cannot stand in for a TargetPath. A missing key, an empty value and a section
// that is not found all end in the same single box.
TEST_F(ConfigurationTest, FailsWithErrorTenWithoutTargetPath) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"no TargetPath", "[Options]\nInstallPath=%ProgramFiles%\\X\n"},
        {"empty TargetPath", "[Options]\nTargetPath=\n"},
        // Lookups compare case-sensitively, so a lower-case header hides the section's keys.
        {"lower-case header", "[options]\nTargetPath=%ProgramFiles%\\X\n"},
    };
    for (const auto& c : cases) {
        Options fresh;
        IniContainer ini;
        // The fixture's boxes outlive one pass of the loop, and the count of 1 below holds only if
        // the box of the case before is gone.
        boxes.clear();
        EXPECT_FALSE(ParseIniText(fresh, ini, false, c.text)) << c.name;
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].text, "Invalid the INI file. Please check the valid format of this file.");
        EXPECT_EQ(boxes[0].caption, "Tarvo SFX - Error in the INI file");
    }
}

TEST_F(ConfigurationTest, SkipsFixedSectionsInAnyCaseAndReadsTheRestAsComponents) {
    const char* text =
        "[Options]\nTargetPath=%ProgramFiles%\\Work\nInstallPath=%ProgramFiles%\\Product\n"
        "[KEEPSOURCE]\nKeepFile1=a.msi\n"
        "[Launch Files]\n2=\"run me.sh\" -b c\n1=first.sh\n"
        "[ProductVariables]\nProductName=My Product\nLabelProductName=Label\nIsFeatureScreen= 2 \n"
        "[Tool]\nFriendlyName=Tool\nNoAdministratorRights=1\nApproximateSize=12\nOnlyOn=Something\n";
    ASSERT_TRUE(ParseIniText(options, container, false, text));
    // A path with a macro gets its backslashes turned round and a slash at the end; a working
    // folder without a macro stays as written.
    EXPECT_EQ(options.workingFolder, (fs::path(scope_.Machine()) / "Program Files/Work/").string());
    EXPECT_EQ(options.productName, "My Product");
    EXPECT_EQ(options.LabelProductName(), "Label");
    EXPECT_EQ(options.featureScreen, 2);
    // "KEEPSOURCE" is skipped as fixed but its keys are not read: lookups are case-sensitive.
    EXPECT_TRUE(options.keepSourceFiles.empty());
    ASSERT_EQ(options.components.size(), 1u);
    EXPECT_EQ(options.components[0].friendlyName, "Tool");
    EXPECT_EQ(options.components[0].onlyOn, 2);
    // [Tool] is the one component and sets NoAdministratorRights=1, so nothing asks for rights.
    EXPECT_FALSE(options.needsAdministrator);
    // The text lists key 2 before key 1, yet first.sh comes first: launch files follow the sorted
    // keys, not the order of the lines.
    ASSERT_EQ(options.launchFiles.size(), 2u);
    EXPECT_EQ(options.launchFiles[0].path, "first.sh");
    EXPECT_EQ(options.launchFiles[1].path, "\"run me.sh\"");
    EXPECT_EQ(options.launchFiles[1].arguments, " -b c");
}

// A relaunch that starts still makes ParseIniText return false, since this process must not go on
// installing beside the new one. What tells it from a failure is relaunchedElevated together with
// the absence of a box.
TEST_F(ConfigurationTest, RelaunchesOrRefusesWhenRightsAreMissing) {
    System().isAdministrator = [] { return false; };
    int relaunches = 0;
    System().relaunchElevated = [&](Options&) {
        ++relaunches;
        return true;
    };
    EXPECT_FALSE(ParseIniText(options, container, false));
    EXPECT_EQ(relaunches, 1);
    EXPECT_TRUE(options.relaunchedElevated);
    EXPECT_TRUE(boxes.empty());

    // The relaunched process itself says what is missing instead of relaunching again.
    Options relaunched;
    IniContainer ini;
    // The third argument says that this process is already the relaunched one. The count stays at
    // 1, which is what prevents an endless chain of relaunches.
    EXPECT_FALSE(ParseIniText(relaunched, ini, true));
    EXPECT_EQ(relaunches, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "You have no privileges to install this component: Penvale. \n Logon as administrator and try "
              "again.");
    EXPECT_EQ(boxes[0].caption, "Penvale - Access denied.");
}

// A box does not always mean a stop: here the parse warns, returns true and keeps the odd path.
TEST_F(ConfigurationTest, WarnsAboutAnInstallPathWithoutProgramFiles) {
    ASSERT_TRUE(
        ParseIniText(options, container, false, "[Options]\nTargetPath=/srv/work\nInstallPath=/opt/x\n"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The install path is not correct in the ini file.");
    EXPECT_EQ(options.installPath, "/opt/x");  // no macro: kept as written
    EXPECT_EQ(options.workingFolder, "/srv/work");
}

// A value without a macro expands to an empty string, not to itself, so a caller that wants the
// plain path has to fall back on the original value, as ParseIniText does for /opt/x. The macro's
// name matches in any case, and a macro standing alone still gets its closing slash.
TEST_F(ConfigurationTest, ExpandsPathMacros) {
    const std::string programFiles = (fs::path(scope_.Machine()) / "Program Files").string();
    const std::string windows = (fs::path(scope_.Machine()) / "Windows").string();
    const struct {
        std::string value;
        std::string expected;
    } cases[] = {
        {"%ProgramFiles%\\Velbrook\\Penvale", programFiles + "/Velbrook/Penvale"},
        {"%PROGRAMFILES%", programFiles + "/"},
        {"C:\\x\\%ProgramFiles%\\Sub", programFiles + "/Sub"},  // text before the macro is dropped
        {"%SystemRoot%\\Fonts", windows + "/Fonts"},
        {"/plain/path", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandPathMacros(options, c.value), c.expected) << c.value;

    // Expanding this macro also creates the folder it stands for and leaves an entry in
    // createdFolders. The parent is checked because Sub is merely the text after the macro.
    const std::string expanded = ExpandPathMacros(options, "#allUser_AppData_ProductName_UserName#\\Sub");
    EXPECT_TRUE(expanded.ends_with("/TarvoSFX_Data/Sub")) << expanded;
    EXPECT_TRUE(fs::is_directory(fs::path(expanded).parent_path()));
    EXPECT_FALSE(options.createdFolders.empty());
}

TEST_F(ConfigurationTest, ReadsExtraPropertiesFromTheFileBesideTheProgram) {
    const fs::path program = scope_.Root() / "bin" / "setup";
    WriteFile(scope_.Root() / "bin" / "setup.ini",
              "; properties for the package\n[One]\nCOMPANYNAME=Acme Ltd\nQUOTED=\"say \"\"hi\"\"\"\n"
              "[Two]\nbad name=x\n/qn=1\nEMPTY=\nPROP.2=a \" /i other.msi\n");
    ASSERT_TRUE(ReadExeIniProperties(options, program));
    EXPECT_EQ(options.extraProperties,
              "COMPANYNAME=\"Acme Ltd\" QUOTED=\"say \"\"\"\"hi\"\"\"\"\" EMPTY=\"\" PROP.2=\"a \"\" /i "
              "other.msi\" ");
    EXPECT_NE(options.pendingLog.find("Skipped the extra property with an invalid name: bad name"),
              std::string::npos);
    EXPECT_NE(options.pendingLog.find("Skipped the extra property with an invalid name: /qn"),
              std::string::npos);

    // Having no such file is the normal case: it succeeds and adds no properties.
    Options none;
    EXPECT_TRUE(ReadExeIniProperties(none, scope_.Root() / "bin" / "other"));
    EXPECT_TRUE(none.extraProperties.empty());
}

// A name starts with a letter or an underscore and goes on with letters, digits, underscores and
// periods. Names are written unquoted into the properties string, so a blank, '=' or '/' would
// change how the rest is read.
TEST(IsPropertyName, AcceptsWindowsInstallerPropertyNames) {
    EXPECT_TRUE(IsPropertyName("ALLUSERS"));
    EXPECT_TRUE(IsPropertyName("_Private.Name2"));
    EXPECT_FALSE(IsPropertyName(""));
    EXPECT_FALSE(IsPropertyName("2ND"));
    EXPECT_FALSE(IsPropertyName("A B"));
    EXPECT_FALSE(IsPropertyName("A=B"));
    EXPECT_FALSE(IsPropertyName("/qn"));
}

}  // namespace
}  // namespace quenby
