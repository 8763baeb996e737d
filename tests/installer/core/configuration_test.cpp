/*
 * Checks the configuration reader without any window: the parser puts its questions about the
 * computer to a ConfigurationMachine and hands its outcome back as a ConfigurationResult. The
 * fixture answers from its own members, so a test sets those members, calls ParseIniText and then
 * looks at the result, the options and the relaunch counter. In the result, error tells why the
 * run stopped, arguments holds the names that belong to the error, and notices holds remarks that
 * did not stop it. Splitting the text, reading the extra properties and checking their names need
 * no machine and are tested directly.
 */
#include "installer/core/configuration.h"

#include "installer/core/ini_stream.h"
#include "installer/core/options.h"
#include "installer/core/translation.h"
#include "resources/installer/installer_resources.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace quenby {
namespace {

namespace fs = std::filesystem;
using penvale::test::WriteFile;
using Error = ConfigurationError;

// A repeated section is dropped whole, not merged: after the second [S] header k stays 1 and j=4
// is lost. The last line, when no line break ends it, is never taken as a header. So [T]=x becomes
// the key [T] in the section still open, while a bare [T] has no '=' and gives nothing.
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
        // Whole containers are compared, so a section or key too many fails as surely as a missing
        // one.
        EXPECT_EQ(container, c.expected) << c.name;
    }
}

// Pins the complete list of sections in the built-in text, so adding, renaming or emptying a
// section there means changing the list here.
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

// The machine the parser asks, answered by the test: an NT-family system with every library,
// rights granted, no relaunch, libxml2 as the one library a system package brings, the package
// runner missing beside /opt/setup, and the special folders inside the test's machine folder.
class ConfigurationTest : public penvale::test::ScopedTest {
protected:
    // The functions capture this and read the members at the time of the call. A test can
    // therefore change a member after construction, or between two parses, and the next parse sees
    // the new answer.
    ConfigurationTest() {
        machine.isPlatformKind = [](int kind) { return kind == kPlatformWindowsNT; };
        machine.isDllVersionInstalled = [this](Options&, const std::string& dll, const std::string&) {
            return !missing.contains(dll);
        };
        machine.isAdministrator = [this] { return administrator; };
        machine.relaunchElevated = [this](Options&) {
            ++relaunches;
            return relaunchStarts;
        };
        // The local variable hides the fixture's set of the same name, so this answer depends on
        // the library's name alone. For a library other than these two both fields stay as
        // MissingLibrary sets them.
        machine.whatIsMissing = [this](Options&, const std::string& dll) {
            MissingLibrary missing;
            if (dll == "msxml3.dll")
                missing.debianPackage = "libxml2";
            else if (dll == "msi.dll")
                missing.runnerFolder = runnerFolder;
            return missing;
        };
        // Macros arrive here in capitals, whatever their case in the text: %SystemRoot% would
        // otherwise miss the comparison below and get the Program Files folder, which is the
        // answer for every macro not named here.
        machine.macroFolder = [this](Options&, std::string_view macro) -> std::string {
            if (macro == kUserDataMacro) {
                // The parser may rely on this folder being there, so the fake creates it when
                // asked; the other folders are only named.
                fs::create_directories(UserData());
                return UserData().string();
            }
            if (macro == "%SYSTEMROOT%")
                return (scope_.Machine() / "Windows").string();
            return programFiles;
        };
    }
    fs::path UserData() const { return scope_.Machine() / "data" / "TarvoSFX_Data"; }

    ConfigurationMachine machine;
    // Libraries to report as not installed, by file name; empty means the machine has them all.
    std::set<std::string> missing;
    std::string runnerFolder = "/opt/setup";
    bool administrator = true;
    // What a relaunch request returns; false plays a relaunch that could not start. The counter
    // below goes up in both cases, so it counts attempts and not successes.
    bool relaunchStarts = false;
    int relaunches = 0;
    // Clearing this plays a machine that does not know the folder. Its initial value needs scope_,
    // which the base class has already built by then.
    std::string programFiles = (scope_.Machine() / "Program Files").string();
    Options options;
    IniContainer container;
};

TEST_F(ConfigurationTest, ReadsTheBuiltInText) {
    const ConfigurationResult result = ParseIniText(options, container, false, machine);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result.notices.empty());
    // The slash at the end comes from expanding the macro; the fake returns the folder without
    // one.
    EXPECT_EQ(options.workingFolder, UserData().string() + "/");
    EXPECT_EQ(options.installPath, (scope_.Machine() / "Program Files/Velbrook/Penvale").string());
    EXPECT_EQ(options.overwriteMode, "YES");
    EXPECT_FALSE(options.silentMode);
    EXPECT_TRUE(options.keepInstallationFiles);
    EXPECT_EQ(options.productName, "Penvale");
    EXPECT_EQ(options.LabelProductName(), "Penvale");
    EXPECT_EQ(options.productVersion, "4.0.0.0");
    EXPECT_EQ(options.companyName, "Velbrook");
    EXPECT_EQ(options.featureScreen, 1);
    EXPECT_EQ(options.componentId, "{4DB8051F-5D9E-4C06-8A46-4BD56312DFC6}");
    EXPECT_EQ(options.launchProductFileName, "penvale.exe");
    EXPECT_EQ(options.launchHelpFileName, "penvale.exe -info");
    EXPECT_EQ(options.keepSourceFiles, (std::vector<std::string>{"penvale.msi", "penvale.ini"}));
    EXPECT_TRUE(options.launchFiles.empty());
    EXPECT_EQ(options.previousProductCode, "{6F274144-D431-4E67-BC32-360F1648E999}");
    EXPECT_NE(options.pendingLog.find("Didn't find the section by section name: Launch Files"),
              std::string::npos);
    // Every library is present: only the product package is left to install.
    ASSERT_EQ(options.components.size(), 1u);
    EXPECT_EQ(options.components[0].installableName, "penvale.msi");
    EXPECT_EQ(options.totalApproximateSize, 8995328);
}

// A library a system package brings is never fetched as a Windows program: the result names the
// component and the package, and the run stops.
TEST_F(ConfigurationTest, AMissingLibraryNamesItsDebianPackage) {
    missing = {"msxml3.dll"};
    const ConfigurationResult result = ParseIniText(options, container, false, machine);
    EXPECT_EQ(result.error, Error::LibraryFromPackage);
    // The order matters to whoever builds a message from it: first the component's friendly name,
    // then the package that brings the library.
    EXPECT_EQ(result.arguments, (std::vector<std::string>{"Microsoft XML Core Services 3.0 SP1", "libxml2"}));
    for (const ComponentInfo& component : options.components)
        EXPECT_NE(component.installableName, "msxml3sp1.exe");
}

// The Windows Installer's library is there but the runner the program came with is not: the
// result names the folder the runner was looked for beside, not a package.
TEST_F(ConfigurationTest, AMissingRunnerNamesWhereItWasLookedFor) {
    // For msi.dll the fake fills runnerFolder and leaves debianPackage alone, and that difference
    // is what turns the error from LibraryFromPackage into RunnerMissing.
    missing = {"msi.dll"};
    const ConfigurationResult result = ParseIniText(options, container, false, machine);
    EXPECT_EQ(result.error, Error::RunnerMissing);
    EXPECT_EQ(result.arguments, std::vector<std::string>{"/opt/setup"});
}

TEST_F(ConfigurationTest, ABrokenTextIsErrorTen) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"no TargetPath", "[Options]\nInstallPath=%ProgramFiles%\\X\n"},
        {"empty TargetPath", "[Options]\nTargetPath=\n"},
        // Lookups compare case-sensitively, so a lower-case header hides the section's keys.
        {"lower-case header", "[options]\nTargetPath=%ProgramFiles%\\X\n"},
    };
    // Options and container are new in each pass, so a TargetPath or section from one case cannot
    // help the next one through.
    for (const auto& c : cases) {
        Options fresh;
        IniContainer ini;
        const ConfigurationResult result = ParseIniText(fresh, ini, false, machine, c.text);
        EXPECT_EQ(result.error, Error::Broken) << c.name;
        EXPECT_TRUE(result.arguments.empty()) << c.name;
    }
}

TEST_F(ConfigurationTest, SkipsFixedSectionsInAnyCaseAndReadsTheRestAsComponents) {
    const char* text =
        "[Options]\nTargetPath=%ProgramFiles%\\Work\nInstallPath=%ProgramFiles%\\Product\n"
        "[KEEPSOURCE]\nKeepFile1=a.msi\n"
        "[Launch Files]\n2=\"run me.sh\" -b c\n1=first.sh\n"
        "[ProductVariables]\nProductName=My Product\nLabelProductName=Label\nIsFeatureScreen= 2 \n"
        "[Tool]\nFriendlyName=Tool\nNoAdministratorRights=1\nApproximateSize=12\nOnlyOn=Something\n"
        "[Old]\nFriendlyName=Old\nOnlyOn=Windows9x\n";
    ASSERT_TRUE(ParseIniText(options, container, false, machine, text));
    EXPECT_EQ(options.workingFolder, (scope_.Machine() / "Program Files/Work/").string());
    EXPECT_EQ(options.productName, "My Product");
    EXPECT_EQ(options.LabelProductName(), "Label");
    // The value is " 2" when it is read: the line's trailing blank was trimmed, the one after '='
    // was not, and the number is still understood.
    EXPECT_EQ(options.featureScreen, 2);
    // "KEEPSOURCE" is skipped as fixed but its keys are not read: lookups are case-sensitive.
    EXPECT_TRUE(options.keepSourceFiles.empty());
    // [Old] is for another system.
    ASSERT_EQ(options.components.size(), 1u);
    EXPECT_EQ(options.components[0].friendlyName, "Tool");
    // A word in OnlyOn that names no known system does not drop the component, unlike Windows9x in
    // [Old], which this machine is not.
    EXPECT_EQ(options.components[0].onlyOn, 2);
    EXPECT_FALSE(options.needsAdministrator);
    ASSERT_EQ(options.launchFiles.size(), 2u);
    EXPECT_EQ(options.launchFiles[0].path, "first.sh");
    // A quoted path ends at its closing quote, so the blank in "run me.sh" does not split it. The
    // quotes stay on the path and the blank after them stays on the arguments, so joining the two
    // gives the line back unchanged.
    EXPECT_EQ(options.launchFiles[1].path, "\"run me.sh\"");
    EXPECT_EQ(options.launchFiles[1].arguments, " -b c");
}

// The built-in configuration with a product component that needs administrator rights (the
// product's own installs without them).
IniContainer NeedingRights() {
    IniContainer built;
    ParseIniStream(res::BuiltInConfiguration(), built);
    // Erasing a key that is not there does nothing and reports nothing, so if the key is renamed
    // in the built-in text, the relaunch test below is where it shows.
    built["Penvale"].erase("NoAdministratorRights");
    return built;
}

// Pins the relaunch through pkexec (or the refusal) that kept an ordinary user from installing
// for themselves.
TEST_F(ConfigurationTest, TheProductInstallsWithoutAdministratorRights) {
    administrator = false;
    // With this set, a relaunch asked for by mistake would start and end the run as
    // Error::Relaunched, so it could not pass for Error::None.
    relaunchStarts = true;
    EXPECT_EQ(ParseIniText(options, container, false, machine).error, Error::None);
    EXPECT_EQ(relaunches, 0);
    EXPECT_FALSE(options.needsAdministrator);
}

TEST_F(ConfigurationTest, RelaunchesOrRefusesWhenRightsAreMissing) {
    administrator = false;
    relaunchStarts = true;
    // The container goes in already filled, and its edited [Penvale] section wins over the
    // built-in one. Otherwise this run would end in Error::None, as in the test above.
    container = NeedingRights();
    EXPECT_EQ(ParseIniText(options, container, false, machine).error, Error::Relaunched);
    EXPECT_EQ(relaunches, 1);
    EXPECT_TRUE(options.relaunchedElevated);

    // The relaunched process itself says what is missing instead of relaunching again, and so
    // does a process whose relaunch could not start.
    for (const bool relaunched : {true, false}) {
        Options fresh;
        IniContainer ini = NeedingRights();
        // Matters for the pass with relaunched false: it asks for a relaunch, gets a refusal and
        // must then report the missing rights itself.
        relaunchStarts = false;
        const ConfigurationResult result = ParseIniText(fresh, ini, relaunched, machine);
        EXPECT_EQ(result.error, Error::NoRights) << relaunched;
        EXPECT_EQ(result.arguments, std::vector<std::string>{"Penvale"}) << relaunched;
    }
    // One attempt from the first parse and one from the pass with relaunched false; the pass with
    // relaunched true makes none.
    EXPECT_EQ(relaunches, 2);
}

TEST_F(ConfigurationTest, NotesAnInstallPathWithoutProgramFilesAndGoesOn) {
    const ConfigurationResult result = ParseIniText(options, container, false, machine,
                                                    "[Options]\nTargetPath=/srv/work\nInstallPath=/opt/x\n");
    // The result converts to true as long as there is no error, even with a notice in it, so
    // callers have to look at notices on success too.
    ASSERT_TRUE(result);
    EXPECT_EQ(result.notices,
              std::vector<ConfigurationNotice>{ConfigurationNotice::InstallPathOutsideProgramFiles});
    EXPECT_EQ(options.installPath, "/opt/x");  // no macro: kept as written
    EXPECT_EQ(options.workingFolder, "/srv/work");

    // The notice comes with the error that follows it.
    missing = {"msxml3.dll"};
    Options fresh;
    IniContainer ini;
    // The odd install path is noticed first, then [X] fails because its TestDLL is missing. The
    // result has to carry both, or the user would never hear of the path.
    const ConfigurationResult stopped =
        ParseIniText(fresh, ini, false, machine,
                     "[Options]\nTargetPath=/w\nInstallPath=/opt/x\n[X]\nTestDLL=msxml3.dll\n");
    EXPECT_EQ(stopped.error, Error::LibraryFromPackage);
    EXPECT_EQ(stopped.notices.size(), 1u);
}

TEST_F(ConfigurationTest, ExpandsPathMacros) {
    const std::string program = (scope_.Machine() / "Program Files").string();
    const std::string windows = (scope_.Machine() / "Windows").string();
    const struct {
        std::string value;
        std::string expected;
    } cases[] = {
        {"%ProgramFiles%\\Velbrook\\Penvale", program + "/Velbrook/Penvale"},
        {"%PROGRAMFILES%", program + "/"},
        {"C:\\x\\%ProgramFiles%\\Sub", program + "/Sub"},  // text before the macro is dropped
        {"%SystemRoot%\\Fonts", windows + "/Fonts"},
        {"#allUser_AppData_ProductName_UserName#\\Sub", UserData().string() + "/Sub"},
        {"/plain/path", ""},
        {"", ""},
    };
    // Text in front of a macro is lost, text behind it is kept with its backslashes turned into
    // slashes, and a value without a macro gives an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(ExpandPathMacros(options, machine, c.value), c.expected) << c.value;

    // A folder the machine does not know expands to nothing.
    programFiles.clear();
    // Joining an empty folder with the rest would give /X, a folder at the root of the disk, so
    // the whole value has to come out empty.
    EXPECT_EQ(ExpandPathMacros(options, machine, "%ProgramFiles%\\X"), "");
}

TEST_F(ConfigurationTest, ReadsExtraPropertiesFromTheFileBesideTheProgram) {
    const fs::path program = scope_.Root() / "bin" / "setup";
    WriteFile(scope_.Root() / "bin" / "setup.ini",
              "; properties for the package\n[One]\nCOMPANYNAME=Acme Ltd\nQUOTED=\"say \"\"hi\"\"\"\n"
              "[Two]\nbad name=x\n/qn=1\nEMPTY=\nPROP.2=a \" /i other.msi\n");
    ASSERT_TRUE(ReadExeIniProperties(options, program));
    // QUOTED shows the steps: the outer quotes go, leaving two quotes on each side of hi, each of
    // them is doubled to make four, and the closing quote of the value makes the last run five.
    // EMPTY is kept, as a property with an empty value.
    EXPECT_EQ(options.extraProperties,
              "COMPANYNAME=\"Acme Ltd\" QUOTED=\"say \"\"\"\"hi\"\"\"\"\" EMPTY=\"\" PROP.2=\"a \"\" /i "
              "other.msi\" ");
    // A bad name costs only its own line: it is logged and skipped, and the properties after it
    // are still read.
    EXPECT_NE(options.pendingLog.find("Skipped the extra property with an invalid name: bad name"),
              std::string::npos);
    EXPECT_NE(options.pendingLog.find("Skipped the extra property with an invalid name: /qn"),
              std::string::npos);

    Options none;
    EXPECT_TRUE(ReadExeIniProperties(none, scope_.Root() / "bin" / "other"));
    EXPECT_TRUE(none.extraProperties.empty());
}

// The refused names cover a bad first character (2ND, /qn), a bad character further on (A B, A=B)
// and the empty name.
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
