#include "installer/prerequisites.h"

#include "installer/options.h"
#include "platform/registry.h"
#include "tests/installer/window/installer_test_support.h"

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
        options.workingFolder = (scope_.Root() / "work").string() + "/";
        fs::create_directories(options.workingFolder);
        options.logReady = true;
    }

    void Install(const std::string& library, const std::string& version) {
        platform::RegKey key;
        ASSERT_EQ(platform::RegKey::Create(platform::RegHive::LocalMachine, kLibraryTableKey, key),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.SetString(library, version), ERROR_SUCCESS);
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

TEST_F(PrerequisitesTest, LibraryVersionsComeFromTheMachinesLibraryTable) {
    Install("msi.dll", "3.1.4000.2435");
    Install("oleacc.dll", "");  // present without version information
    const struct {
        const char* library;
        const char* needed;
        bool installed;
        const char* logged;
    } kRows[] = {
        {"msi.dll", "3.0.0.0", true, "Module ignored because file version installed already"},
        {"MSI.DLL", "3.1.4000.2435", true, "DLL has File Version: 3.1.4000.2435"},
        {"msi.dll", "4.5.0.0", false, "Module doesn't ignored because file version not installed yet"},
        {"oleacc.dll", "4.2.1210.0", false, "DLL has no File Version"},
        {"comctl32.dll", "5.80.2614.3600", false, "LoadLibrary failed with error code 126"},
    };
    for (const auto& row : kRows) {
        EXPECT_EQ(IsDllVersionInstalled(options, row.library, row.needed), row.installed) << row.library;
        EXPECT_NE(Log().find(row.logged), std::string::npos) << row.logged;
    }
    EXPECT_TRUE(IsPlatformKind(1));
    EXPECT_FALSE(IsPlatformKind(0));
}

// The runtime step: which packages are fetched and run, and the answer.
TEST_F(PrerequisitesTest, RuntimeDecisionTable) {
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
        platform::RegKey::DeleteTree(platform::RegHive::LocalMachine, kLibraryTableKey);
        if (row.msi3Present)
            Install("msi.dll", "3.0.0.0");
        options.forceClrInstall = row.force;
        options.rebootAtEnd = false;
        System().version = [&] { return row.version; };
        std::vector<std::string> fetched, ran;
        Prerequisites().fetch = [&](Options&, const std::string& address, const std::string& destination) {
            EXPECT_EQ(fs::path(destination).parent_path(), fs::path(options.workingFolder) / "components");
            EXPECT_TRUE(address.starts_with("https://"));
            fetched.push_back(fs::path(destination).filename().string());
            return row.fetchWorks;
        };
        Prerequisites().run = [&](Options&, const std::string& package,
                                  const std::string& arguments) -> std::optional<std::uint32_t> {
            ran.push_back(fs::path(package).filename().string());
            if (ran.back() == "vcredist_x86.exe") {
                EXPECT_EQ(arguments, "/q:a /c:\"VCREDI~1.EXE /q:a /c:\"\"msiexec /i vcredist.msi /qn\"\"\"");
            }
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
    EXPECT_NE(Log().find("Windows Installer 3 - detected"), std::string::npos);
    EXPECT_NE(Log().find("Force install VC++ 2005 CLR key detected!"), std::string::npos);
}

TEST_F(PrerequisitesTest, AProductThatLoadsNeedsNothing) {
    bool fetched = false;
    Prerequisites().fetch = [&](Options&, const std::string&, const std::string&) { return fetched = true; };
    PrerequisiteInstaller installer(options);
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

}  // namespace
}  // namespace quenby
