/*
 * Checks how the set-up decides which libraries the machine lacks and which packages it fetches
 * and runs before the product. The fixture gives each test a working folder with a log file, and
 * the tests read that log back to see which path was taken. Whether the package runner is present
 * decides if msi.dll counts as installed, and that in turn steers the runtime step. For that step
 * the download and the launch are replaced by functions that record what they are asked; the last
 * test uses the real download against a local HTTP server.
 */
#include "installer/setup/prerequisites.h"

#include "installer/setup/msi_runs.h"
#include "installer/setup/system_libraries.h"

#include "installer/core/options.h"
#include "platform/registry/registry.h"
#include "tests/installer/window/installer_test_support.h"
#include "tests/support/http_test_server.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quenby {
namespace {

namespace fs = std::filesystem;
using penvale::test::ReadFile;

class PrerequisitesTest : public test::InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        options.productName = "Penvale";
        // The slash at the end is needed: Log() appends the file name directly to this text.
        options.workingFolder = (scope_.Root() / "work").string() + "/";
        fs::create_directories(options.workingFolder);
        // With the log ready, messages go to the file that Log() reads; its name starts with the
        // product name set above.
        options.logReady = true;
    }

    // The package runner beside the test program, or none: msi.dll is then missing.
    void WithRunner(bool present) {
        // No file of this name is created in the scope, so the path leads nowhere and the runner
        // counts as absent.
        SetPackageRunnerPath(present ? "" : (scope_.Root() / "no-runner").string());
    }
    void TearDown() override {
        SetPackageRunnerPath("");
        InstallerTest::TearDown();
    }

    std::string Log() const { return ReadFile(options.workingFolder + "Penvale_Log.txt"); }

    Options options;
};

TEST_F(PrerequisitesTest, CompareVersionsTable) {
    const struct {
        const char* first;
        const char* second;
        int result;
    } kRows[] = {
        {"5.80.2614.3600", "5.80.2614.3600", 0},
        {"2.0.0.0", "3.0.0.0", -1},
        {"3.1.0.0", "3.0.9.9", 1},
        {"1.2", "1.2.0.0", 0},  // missing parts count as 0
        {"1.2.0.1", "1.2", 1},
        {"010.0.0.0", "9.0.0.0", -1},  // a leading 0 reads as octal: 8
        {"0x10.0.0.0", "15.0.0.0", 1},
        {"", "0.0.0.0", 0},
    };
    for (const auto& row : kRows)
        EXPECT_EQ(CompareVersions(row.first, row.second), row.result) << row.first << " vs " << row.second;
}

// Pins the typical installation that fetched Windows programs: nothing told the prerequisite
// checks what this machine has, so msi.dll and msxml3.dll counted as missing.
TEST_F(PrerequisitesTest, LibraryVersionsAreAskedOfTheSystem) {
    const struct {
        const char* library;
        const char* needed;
        bool runner;
        bool installed;
        const char* logged;
    } kRows[] = {
        {"msi.dll", "3.0.0.0", true, true, "Module ignored because file version installed already"},
        {"MSI.DLL", "5.0.0.0", true, true, "DLL has File Version: 5.0.0.0"},
        {"msi.dll", "5.0.0.1", true, false, "Module doesn't ignored because file version not installed yet"},
        {"msi.dll", "2.0.0.0", false, false, "LoadLibrary failed with error code 126"},
        {"msxml3.dll", "2.9.0.0", true, true, "the XML parser libxml2 (Debian package libxml2)"},
        {"msxml3.dll", "8.10.8308.0", true, false, "Module doesn't ignored"},
        {"comctl32.dll", "3.0.0.0", true, true, "GTK 3 (Debian package libgtk-3-0)"},
        {"runtime", "0.0.0.0", true, false, "DLL has no File Version"},
        {"unknown.dll", "1.0.0.0", true, false, "LoadLibrary failed with error code 126"},
    };
    for (const auto& row : kRows) {
        WithRunner(row.runner);
        EXPECT_EQ(IsDllVersionInstalled(options, row.library, row.needed), row.installed) << row.library;
        EXPECT_NE(Log().find(row.logged), std::string::npos) << row.logged;
    }
    FileVersion version;
    WithRunner(true);
    // 0 means success, and a full path gets the same version as the bare name.
    ASSERT_EQ(GetFileVersion(options, "/usr/lib/msi.dll", version), 0);
    EXPECT_EQ(FormatFileVersion(version), "5.0.0.0");
    EXPECT_EQ(AskSystemLibrary("msi.dll").debianPackage, "libmsi0");
    EXPECT_TRUE(IsPlatformKind(1));
    EXPECT_FALSE(IsPlatformKind(0));
}

// A missing library names its package; the Windows Installer, whose library this machine has,
// names the runner when that is what is missing.
TEST_F(PrerequisitesTest, WhatIsMissingNamesTheRunnerOrThePackage) {
    // The link leads to this test program, and its folder is where the runner is expected.
    const std::string beside = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    const struct {
        const char* library;
        bool runner;
        std::string package;
        std::string runnerFolder;
    } kRows[] = {
        {"msi.dll", false, "", beside},       {"MSI.DLL", false, "", beside},
        {"msi.dll", true, "libmsi0", ""},  // with the runner there, the library is what is missing
        {"msxml3.dll", false, "libxml2", ""}, {"unknown.dll", false, "", ""},
    };
    for (const auto& row : kRows) {
        WithRunner(row.runner);
        const MissingLibrary missing = WhatIsMissing(row.library);
        EXPECT_EQ(missing.debianPackage, row.package) << row.library << " " << row.runner;
        EXPECT_EQ(missing.runnerFolder, row.runnerFolder) << row.library << " " << row.runner;
    }
}

// The runtime step: which packages are fetched and run, and the answer.
TEST_F(PrerequisitesTest, RuntimeDecisionTable) {
    // Version 5.0 ends the step with nothing run. 5.1 below service pack 2 and 5.2 need Windows
    // Installer 3 first, unless it is present; the newer rows go straight to the runtime although
    // it is absent. A failed download ends the step before anything runs.
    const struct {
        const char* name;
        bool force;
        SystemVersion version;
        bool msi3Present;
        bool fetchWorks;
        std::uint32_t exitCode;
        std::vector<std::string> ran;
        bool result;
        bool reboot;
    } kRows[] = {
        {"modern system", false, {10, 0, 0}, false, true, 0, {"vcredist_x86.exe"}, true, false},
        {"forced", true, {10, 0, 0}, false, true, 0, {"vcredist_x86.exe"}, true, false},
        {"needs a restart", false, {6, 1, 0}, false, true, 3010, {"vcredist_x86.exe"}, true, true},
        {"package fails", false, {6, 1, 0}, false, true, 1603, {"vcredist_x86.exe"}, false, false},
        {"no manifests", false, {5, 0, 4}, false, true, 0, {}, false, false},
        {"XP SP1 without MSI 3",
         false,
         {5, 1, 1},
         false,
         true,
         0,
         {"WindowsInstaller-KB884016-v2-x86.exe", "vcredist_x86.exe"},
         true,
         false},
        {"XP SP1 with MSI 3", false, {5, 1, 1}, true, true, 0, {"vcredist_x86.exe"}, true, false},
        {"XP SP2", false, {5, 1, 2}, false, true, 0, {"vcredist_x86.exe"}, true, false},
        {"2003 without MSI 3, download fails", false, {5, 2, 0}, false, false, 0, {}, false, false},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        WithRunner(row.msi3Present);
        options.forceClrInstall = row.force;
        options.rebootAtEnd = false;
        // The functions set here refer to the row and to locals of this iteration, so they may be
        // called just while it lasts.
        System().version = [&] { return row.version; };
        std::vector<std::string> fetched, ran;
        Prerequisites().fetch = [&](Options&, const std::string& address, const std::string& destination,
                                    const std::string&) {
            EXPECT_EQ(fs::path(destination).parent_path(), fs::path(options.workingFolder) / "components");
            EXPECT_TRUE(address.starts_with("https://"));
            fetched.push_back(fs::path(destination).filename().string());
            return row.fetchWorks;
        };
        Prerequisites().run = [&](Options&, const std::string& package,
                                  const std::string& arguments) -> std::optional<std::uint32_t> {
            ran.push_back(fs::path(package).filename().string());
            if (ran.back() == "vcredist_x86.exe") {
                // The inner command sits inside the quoted /c: text, so its quotes are doubled;
                // with a level lost, it would be cut at its spaces.
                EXPECT_EQ(arguments, "/q:a /c:\"VCREDI~1.EXE /q:a /c:\"\"msiexec /i vcredist.msi /qn\"\"\"");
            }
            // Every package of a row ends with the same code: 3010 counts as success and asks for
            // a restart, 1603 fails the step.
            return row.exitCode;
        };
        PrerequisiteInstaller installer(options);
        installer.SetInstallFolder((scope_.Root() / "Program Files/Penvale").string());
        installer.SetCheckDll("libpenvale-check.so");  // not there: the check fails
        installer.SetPage(true);
        EXPECT_EQ(installer.InstallCLR(), row.result);
        EXPECT_EQ(ran, row.ran);
        EXPECT_EQ(options.rebootAtEnd, row.reboot);
    }
    // The log gathers over the loop, so these lines come from the rows with MSI 3 present and with
    // the forced installation.
    EXPECT_NE(Log().find("Windows Installer 3 - detected"), std::string::npos);
    EXPECT_NE(Log().find("Force install VC++ 2005 CLR key detected!"), std::string::npos);
}

TEST_F(PrerequisitesTest, AProductThatLoadsNeedsNothing) {
    bool fetched = false;
    Prerequisites().fetch = [&](Options&, const std::string&, const std::string&, const std::string&) {
        // Assigns and returns true: a fetch made by mistake would succeed and show in the flag.
        return fetched = true;
    };
    PrerequisiteInstaller installer(options);
    // The C library loads on a 64-bit Debian system from this folder, so it stands in for a
    // product whose libraries are all there.
    installer.SetInstallFolder("/lib/x86_64-linux-gnu");
    installer.SetCheckDll("libc.so.6");
    installer.SetPage(true);
    EXPECT_TRUE(installer.InstallCLR());
    EXPECT_FALSE(fetched);
    EXPECT_NE(Log().find("Application check successful"), std::string::npos);

    // Without an install page nothing can be fetched.
    PrerequisiteInstaller silent(options);
    silent.SetCheckDll("missing.so");
    EXPECT_FALSE(silent.InstallCLR());
    EXPECT_FALSE(fetched);
}

// The prerequisite installer fetches through the download layer: only a file with the SHA-256
// its entry names is kept, an entry without one is never asked for, and a silent server times out.
TEST_F(PrerequisitesTest, TheFetchTakesOnlyTheFileItsChecksumNames) {
    penvale::test::HttpTestServer server;
    ASSERT_TRUE(server.Running());
    server.Serve("/components/vcredist_x86.exe", penvale::test::HttpTestServer::Route().Body("the runtime"));
    const fs::path destination = fs::path(options.workingFolder) / "vcredist_x86.exe";
    const std::string address = server.Url("/components/vcredist_x86.exe");
    // This is the fetch that other tests replace with functions using their own locals, so it must
    // be back in place before this test calls it.
    auto& fetch = Prerequisites().fetch;

    // This call comes first because the check that the server saw no request holds just until the
    // next fetch.
    EXPECT_FALSE(fetch(options, address, destination.string(), ""));
    EXPECT_TRUE(server.Requests().empty()) << "nothing is asked for without a checksum";
    // Here the body does arrive, and its checksum is logged, but on a mismatch nothing may stay at
    // the destination.
    EXPECT_FALSE(fetch(options, address, destination.string(), test::Sha256Text("another file")));
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_NE(Log().find("the file's SHA-256 is " + test::Sha256Text("the runtime")), std::string::npos);
    ASSERT_TRUE(fetch(options, address, destination.string(), test::Sha256Text("the runtime")));
    EXPECT_EQ(ReadFile(destination), "the runtime");
    // The built-in prerequisites are Windows programs: nothing names their checksum.
    for (const PrerequisiteEntry& entry : PrerequisiteEntries())
        EXPECT_TRUE(entry.sha256.empty()) << entry.installableName;
}

}  // namespace
}  // namespace quenby
