// The package runner end to end, in a machine scope of its own: the product package the build
// made is installed, installed again, removed without a trace, installed for all users, and a
// package whose custom action fails is rolled back. The runner runs as its own process, started as the set-up
// program starts it.
#include "installer/setup/install_worker.h"
#include "installer/setup/msi_runs.h"

#include "installer/core/options.h"
#include "tests/installer/window/installer_test_support.h"
#include "tests/installer/window/open_hold.h"
#include "tests/support/built_languages.h"
#include "tests/support/cabinet_maker.h"
#include "tests/support/private_cupsd.h"
#include "tests/support/window_test.h"

#include "platform/storage/folders.h"
#include "platform/msi/msi.h"
#include "platform/process/process.h"
#include "platform/registry/registry.h"
#include "platform/spooler/spooler.h"
#include "platform/storage/storage_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace quenby {
namespace {

namespace fs = std::filesystem;
namespace sp = platform::spooler;
using platform::RegHive;
using platform::RegKey;

constexpr char kProduct[] = "{6F274144-D431-4E67-BC32-360F1648E999}";
constexpr char kProgramComponent[] = "{4DB8051F-5D9E-4C06-8A46-4BD56312DFC6}";
constexpr char kFailingProduct[] = "{CFE51497-8CAE-4E7C-880C-648DCF57BE10}";

fs::path FromEnvironment(const char* name) {
    const char* dir = std::getenv(name);
    return dir != nullptr ? fs::path(dir) : fs::path();
}

// Every value of a hive under `path`, as "key|name|type|bytes" lines. Keys left empty are no
// trace (Windows keeps its Uninstall and Installer keys too); a product key would be found by
// MsiQueryProductState, which the tests ask as well.
void DumpKey(RegHive hive, const std::string& path, std::set<std::string>& out) {
    RegKey key;
    if (RegKey::Open(hive, path, key) != ERROR_SUCCESS)
        return;
    std::string name;
    DWORD type = 0;
    for (DWORD i = 0; key.EnumValue(i, name, &type) == ERROR_SUCCESS; ++i) {
        DWORD size = 0;
        key.QueryValue(name, nullptr, nullptr, &size);
        std::string data(size, '\0');
        key.QueryValue(name, nullptr, data.data(), &size);
        out.insert(path + "|" + name + "|" + std::to_string(type) + "|" + data);
    }
    std::vector<std::string> subkeys;
    for (DWORD i = 0; key.EnumKey(i, name) == ERROR_SUCCESS; ++i)
        subkeys.push_back(name);
    for (const std::string& sub : subkeys)
        DumpKey(hive, path.empty() ? sub : path + "\\" + sub, out);
}

std::set<std::string> MachineDatabase() {
    std::set<std::string> out;
    for (const char* root : {"SOFTWARE", "SYSTEM"})
        DumpKey(RegHive::LocalMachine, root, out);
    return out;
}

// desktop-file-validate's exit code for a desktop entry.
DWORD DesktopFileValidate(const fs::path& entry) {
    platform::Process validate;
    DWORD code = 1;
    if (validate.Start("desktop-file-validate", {entry.string()}) != ERROR_SUCCESS ||
        validate.Wait(platform::INFINITE) != platform::WAIT_OBJECT_0 || !validate.ExitCode(code))
        return 1;
    return code;
}

std::vector<std::string> PrinterNames() {
    std::vector<sp::PRINTER_INFO_2> printers;
    sp::EnumPrinters(sp::PRINTER_ENUM_LOCAL, printers);
    std::vector<std::string> names;
    for (const auto& printer : printers)
        names.push_back(printer.pPrinterName);
    return names;
}

// The names of the keys in a machine folder's registry, one a line after a line feed, as sqlite3
// reads them; empty when the folder has no registry.
std::string KeyNames(const fs::path& machine) {
    const fs::path database = machine / "registry.db";
    if (!fs::exists(database))
        return {};
    return "\n" + penvale::test::RunProgram(
                      {"sqlite3", "-readonly", database.string(), "SELECT name FROM reg_keys;"})
                      .text;
}

class PackageRunTest : public test::InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        bin_ = FromEnvironment("PENVALE_BIN_DIR");
        ASSERT_TRUE(fs::exists(bin_ / "msiexec")) << bin_;
        ASSERT_TRUE(fs::exists(bin_ / "penvale.msi"));
        SetPackageRunnerPath((bin_ / "msiexec").string());
        // The user's desktop, as a desktop session has it.
        fs::create_directories(platform::folders::Get(platform::folders::SpecialFolder::Desktop));
        target_ = scope_.Root() / "Program Files" / "Penvale";
        // The machine's spooler has its built-in monitor and ports before anything is installed.
        std::vector<sp::MONITOR_INFO_2> monitors;
        sp::EnumMonitors(monitors);
        options_.installPath = target_.string();
        options_.allUsers.selected = false;
        System().mayAddPrinters = [] { return true; };
    }
    void TearDown() override {
        SetPackageRunnerPath("");
        InstallerTest::TearDown();
    }

    DWORD Install(const fs::path& package) {
        std::vector<std::string> arguments =
            BuildComponentCommand(options_, package.string(), "/qn REBOOT=\"ReallySuppress\"");
        arguments.insert(arguments.end(), {"/l*v", (scope_.Root() / "install.log").string()});
        return RunPackageRunner(options_, arguments, MsiRunPage{});
    }
    DWORD Remove(const std::string& product) {
        return RunPackageRunner(options_, {"/x", product, "/qn"}, MsiRunPage{});
    }
    // Runs the product's uninstall entry through a shell, as a desktop's software list does; its
    // exit code.
    static DWORD RunUninstallEntry() {
        std::string command;
        RegKey uninstall;
        EXPECT_EQ(RegKey::Open(RegHive::LocalMachine,
                               std::string(platform::msi::kUninstallKey) + "\\" + kProduct, uninstall),
                  ERROR_SUCCESS);
        EXPECT_EQ(uninstall.GetString("UninstallString", command), ERROR_SUCCESS);
        DWORD code = 1;
        EXPECT_EQ(platform::RunAndWait("/bin/sh", {"-c", command + " /qn"}, platform::INFINITE, code),
                  platform::WAIT_OBJECT_0);
        return code;
    }
    // A working folder as the set-up makes it in the machine folder, with the files it keeps.
    static fs::path MakeWorkingFolder(const std::string& name, fs::perms mode) {
        const fs::path folder = platform::storage_paths::MachineFolder() /
                                "ProgramData/Velbrook/Installer/Penvale/someone" / name;
        for (const char* file : {"penvale.msi", "penvale.ini", "Penvale_Log.txt", "PackageRun.log"})
            penvale::test::WriteFile(folder / file, "kept");
        fs::permissions(folder, mode, fs::perm_options::replace);
        return folder;
    }

    // Runs the runner on `package` as the set-up starts it, holds it where it opens a file named
    // `heldFile` in the product's folder (fanotify keeps that open waiting), sends it `signal`
    // there and lets it go on.
    struct SignalledRun {
        std::string skip;  // why the runner cannot be held here
        bool held = false;
        DWORD code = 99;
        std::string log;
    };
    SignalledRun RunSignalledAt(const fs::path& package, const std::string& heldFile, int signal) {
        SignalledRun run;
        const fs::path log = scope_.Root() / ("signal" + std::to_string(signal) + ".log");
        std::vector<std::string> arguments = BuildComponentCommand(options_, package.string(), "/qn");
        arguments.insert(arguments.end(), {"/l*v", log.string()});
        std::atomic<pid_t> pid{-1};
        test::OpenHold hold({target_}, [&](pid_t opener, const fs::path& file) {
            return opener == pid && file.filename() == heldFile;
        });
        if (!hold.Error().empty()) {
            run.skip = hold.Error();
            return run;
        }
        platform::Process runner;
        EXPECT_EQ(runner.Start((bin_ / "msiexec").string(), arguments), ERROR_SUCCESS);
        pid = static_cast<pid_t>(runner.Pid());
        run.held =
            penvale::test::WaitFor([&] { return hold.Held() || !runner.Running(); }, 120000) && hold.Held();
        // Sent while the run is held, the signal is the process's before the run can go on.
        if (run.held) {
            EXPECT_EQ(kill(pid, signal), 0);
        }
        hold.Release();
        EXPECT_EQ(runner.Wait(120000), platform::WAIT_OBJECT_0);
        EXPECT_TRUE(runner.ExitCode(run.code));
        run.log = penvale::test::ReadFile(log);
        return run;
    }

    // The files of the scope, without the databases and logs that every run touches, and the
    // folders of the program files.
    std::set<std::string> Files() const {
        std::set<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(scope_.Root())) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory() &&
                fs::relative(entry.path(), scope_.Root()).begin()->string() != "Program Files")
                continue;
            if (name.rfind("registry.db", 0) == 0 || name.find(".log") != std::string::npos ||
                name == "LogPenvaleDriverInstall.txt" || name == "args")
                continue;
            // The spooler keeps a removed port monitor's libraries, as Windows does.
            if (name == "tarvolocalmon.dll" || name == "tarvolocalui.dll") {
                if (entry.path().parent_path().filename() == "System32")
                    continue;
            }
            files.insert(fs::relative(entry.path(), scope_.Root()).string());
        }
        return files;
    }

    fs::path bin_;
    fs::path target_;
    Options options_;
};

TEST_F(PackageRunTest, InstallsTheProductAgainOverItAndRemovesItWithoutATrace) {
    options_.sharedPrinter = true;
    const std::set<std::string> filesBefore = Files();
    const std::set<std::string> databaseBefore = MachineDatabase();

    ASSERT_EQ(Install(bin_ / "penvale.msi"), ERROR_SUCCESS)
        << penvale::test::ReadFile(scope_.Root() / "install.log");
    for (const char* file :
         {"penvale", "libbrenwick.so", "libbrenwick_pdf.so", "libbrenwick_pdf_writer.so", "libhollin.so",
          "i386/TarvoPrinter6.inf", "i386/tarvolocalmon.dll", "icons/penvale-48.png", "icons/penvale.svg"})
        EXPECT_TRUE(fs::is_regular_file(target_ / file)) << file;
    // Every catalogue the language table builds, the one the program reads.
    for (const auto& row : penvale::test::BuiltLanguages())
        EXPECT_TRUE(fs::is_regular_file(target_ / "lang" / row.catalogue) &&
                    penvale::test::ReadFile(target_ / "lang" / row.catalogue) ==
                        penvale::test::ReadFile(bin_ / "lang" / row.catalogue))
            << "lang/" << row.catalogue << " is not installed as built";
    // Every help book the table names, where the program looks for it.
    for (const auto& row : penvale::test::LanguageTable()) {
        if (!row.help.empty()) {
            EXPECT_TRUE(fs::is_regular_file(target_ / "docs" / row.help / "index.chm") &&
                        penvale::test::ReadFile(target_ / "docs" / row.help / "index.chm") ==
                            penvale::test::ReadFile(bin_ / "docs" / row.help / "index.chm"))
                << "docs/" << row.help << "/index.chm is not installed as built";
        }
    }
    for (const char* program :
         {"penvale", "libbrenwick.so", "libbrenwick_pdf.so", "libbrenwick_pdf_writer.so", "libhollin.so"})
        EXPECT_EQ(penvale::test::ReadFile(target_ / program).substr(0, 4),
                  "\x7f"
                  "ELF")
            << program;
    // The set-up program's launch files ask for the program's component.
    EXPECT_EQ(ComponentPath(kProduct, kProgramComponent), (target_ / "penvale").string());
    RegKey uninstall;
    ASSERT_EQ(RegKey::Open(RegHive::LocalMachine, std::string(platform::msi::kUninstallKey) + "\\" + kProduct,
                           uninstall),
              ERROR_SUCCESS);
    std::string value;
    EXPECT_EQ(uninstall.GetString("DisplayName", value), ERROR_SUCCESS);
    EXPECT_EQ(value, "Penvale");
    EXPECT_EQ(uninstall.GetString("UninstallString", value), ERROR_SUCCESS);
    // A shell runs it: the product's own runner by its full path.
    EXPECT_EQ(value, "'" + (target_ / "msiexec").string() + "' '/x" + kProduct + "'");
    EXPECT_EQ(penvale::test::ReadFile(target_ / "msiexec"), penvale::test::ReadFile(bin_ / "msiexec"));
    EXPECT_EQ(platform::msi::MsiQueryProductState(kProduct), platform::msi::INSTALLSTATE_DEFAULT);
    // The custom action installed the virtual printer into the spooler and made the shortcut.
    EXPECT_EQ(PrinterNames(), std::vector<std::string>{"Penvale"});
    const fs::path shortcut =
        platform::folders::Get(platform::folders::SpecialFolder::Desktop) / "Penvale.desktop";
    ASSERT_TRUE(fs::exists(shortcut));
    EXPECT_EQ(DesktopFileValidate(shortcut), 0u);
    // Its icon is the theme's, installed from the package's copy.
    const fs::path theme =
        platform::folders::Get(platform::folders::SpecialFolder::LocalAppData) / "icons/hicolor";
    EXPECT_EQ(penvale::test::ReadFile(theme / "48x48/apps/penvale.png"),
              penvale::test::ReadFile(target_ / "icons/penvale-48.png"));
    EXPECT_TRUE(fs::is_regular_file(theme / "scalable/apps/penvale.svg"));

    // Again over it: the same files and records, the printer not added twice.
    const std::set<std::string> filesInstalled = Files();
    const std::set<std::string> databaseInstalled = MachineDatabase();
    const std::string entry = std::string(platform::msi::kUninstallKey) + "\\" + kProduct + "|DisplayName|";
    EXPECT_TRUE(std::any_of(databaseInstalled.begin(), databaseInstalled.end(),
                            [&](const std::string& line) { return line.rfind(entry, 0) == 0; }));
    ASSERT_EQ(Install(bin_ / "penvale.msi"), ERROR_SUCCESS);
    EXPECT_EQ(Files(), filesInstalled);
    EXPECT_EQ(MachineDatabase(), databaseInstalled);
    EXPECT_EQ(ComponentPath(kProduct, kProgramComponent), (target_ / "penvale").string());

    // Removal leaves the scope as it was, and a second removal finds nothing.
    ASSERT_EQ(Remove(kProduct), ERROR_SUCCESS);
    EXPECT_EQ(Files(), filesBefore);
    EXPECT_EQ(MachineDatabase(), databaseBefore);
    EXPECT_TRUE(PrinterNames().empty());
    EXPECT_EQ(ComponentPath(kProduct, kProgramComponent), "");
    // The printer's owners were recorded under the product's key: it goes with the last of them.
    RegKey product;
    EXPECT_EQ(RegKey::Open(RegHive::LocalMachine, "SOFTWARE\\Velbrook\\Penvale", product),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Remove(kProduct), ERROR_UNKNOWN_PRODUCT);
}

// The CUPS queue is every user's: a per-user installation leaves the machine's queues alone unless
// its user asked for the shared printer, and then its removal deletes the queue it added.
TEST_F(PackageRunTest, APerUserInstallationAddsTheCupsQueueOnlyWhenAsked) {
    std::optional<penvale::test::PrivateCupsd> cupsd(std::in_place, scope_.Root() / "cups");
    if (!cupsd->Why().empty())
        GTEST_SKIP() << "no private CUPS server: " << cupsd->Why();
    const auto queues = [] { return penvale::test::RunProgram({"lpstat", "-v"}).text; };
    const std::string before = queues();
    const auto install = [&] {
        ASSERT_EQ(Install(bin_ / "penvale.msi"), ERROR_SUCCESS)
            << penvale::test::ReadFile(scope_.Root() / "install.log");
    };

    install();
    EXPECT_EQ(queues(), before) << "not asked for";
    ASSERT_EQ(Remove(kProduct), ERROR_SUCCESS);

    options_.sharedPrinter = true;
    install();
    EXPECT_NE(queues().find("device for Penvale: cups-pdf:/"), std::string::npos) << queues();
    ASSERT_EQ(Remove(kProduct), ERROR_SUCCESS);
    EXPECT_EQ(queues(), before);
}

// Two installations for all users, each in a machine folder of its own, share the machine's CUPS
// queue and the all-users desktop entry: removing the first leaves both to the second, removing
// the second takes them away. The runner runs as its own process for each.
TEST_F(PackageRunTest, TwoMachineFoldersShareTheQueueAndEntryUntilTheLastRemoval) {
    std::optional<penvale::test::PrivateCupsd> cupsd(std::in_place, scope_.Root() / "cups");
    if (!cupsd->Why().empty())
        GTEST_SKIP() << "no private CUPS server: " << cupsd->Why();
    const auto queues = [] { return penvale::test::RunProgram({"lpstat", "-v"}).text; };
    const std::string queue = "device for Penvale: cups-pdf:/";
    ASSERT_EQ(queues().find(queue), std::string::npos) << queues();
    const fs::path entry = scope_.Machine() / "share/applications/Penvale.desktop";
    options_.allUsers.selected = true;
    options_.sharedPrinter = true;
    // No connection of this process holds a machine folder's database while the runners use it.
    platform::CloseRegistry(RegHive::LocalMachine);
    const auto run = [&](const char* name, std::vector<std::string> arguments) {
        const fs::path machine = scope_.Root() / name / "machine";
        fs::create_directories(machine);
        setenv(platform::storage_paths::kMachineFolderVariable, machine.c_str(), 1);
        arguments.insert(arguments.end(), {"/l*v", (scope_.Root() / name / "run.log").string()});
        DWORD code = 1;
        EXPECT_EQ(platform::RunAndWait((bin_ / "msiexec").string(), arguments, platform::INFINITE, code),
                  platform::WAIT_OBJECT_0);
        return code;
    };
    const auto install = [&](const char* name) {
        options_.installPath = (scope_.Root() / name / "Penvale").string();
        return run(name, BuildComponentCommand(options_, (bin_ / "penvale.msi").string(), "/qn"));
    };
    const auto remove = [&](const char* name) { return run(name, {"/x", kProduct, "/qn"}); };
    const auto log = [&](const char* name) {
        return penvale::test::ReadFile(scope_.Root() / name / "run.log");
    };

    ASSERT_EQ(install("A"), 0u) << log("A");
    ASSERT_EQ(install("B"), 0u) << log("B");
    ASSERT_NE(queues().find(queue), std::string::npos) << queues();
    ASSERT_EQ(DesktopFileValidate(entry), 0u);
    EXPECT_NE(penvale::test::ReadFile(entry).find((scope_.Root() / "B/Penvale/penvale").string()),
              std::string::npos)
        << "the entry starts the installation made last";

    ASSERT_EQ(remove("A"), 0u) << log("A");
    EXPECT_FALSE(fs::exists(scope_.Root() / "A/Penvale/penvale"));
    EXPECT_NE(queues().find(queue), std::string::npos) << "B still uses the queue\n" << log("A");
    EXPECT_EQ(DesktopFileValidate(entry), 0u) << "B still uses the entry";
    EXPECT_TRUE(fs::is_regular_file(scope_.Machine() / "share/icons/hicolor/48x48/apps/penvale.png"));

    ASSERT_EQ(remove("B"), 0u) << log("B");
    EXPECT_EQ(queues().find(queue), std::string::npos) << queues() << log("B");
    // B found the queue there and removed it last: the emulated spooler was never started in
    // either machine folder. Pins its monitor and ports seeded into B's registry by the removal.
    for (const char* name : {"A", "B"}) {
        const std::string keys = KeyNames(scope_.Root() / name / "machine");
        for (const char* spooler : {"\nMonitors\n", "\nPorts\n", "\nLPT1:\n"})
            EXPECT_EQ(keys.find(spooler), std::string::npos) << name << " holds the keys:" << keys;
    }
    // Each removal was its machine folder's last installation: nothing of it stays there, not
    // even a registry database holding empty keys.
    for (const char* name : {"A", "B"})
        EXPECT_TRUE(fs::is_empty(scope_.Root() / name / "machine")) << name;
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(scope_.Machine() / "share/icons/hicolor/48x48/apps/penvale.png"));
    EXPECT_FALSE(fs::exists(scope_.Root() / "B/Penvale/penvale"));
}

// The set-up folder goes after the installation; the uninstall entry's command, run by a shell
// as a desktop's software list runs it, still removes the product without a trace.
TEST_F(PackageRunTest, TheUninstallEntryWorksOnceTheSetUpFolderIsGone) {
    const std::set<std::string> filesBefore = Files();
    const std::set<std::string> databaseBefore = MachineDatabase();
    const fs::path setup = scope_.Root() / "setup";
    fs::create_directories(setup);
    for (const char* file : {"msiexec", "penvale.msi"})
        fs::copy_file(bin_ / file, setup / file);
    SetPackageRunnerPath((setup / "msiexec").string());
    ASSERT_EQ(Install(setup / "penvale.msi"), ERROR_SUCCESS)
        << penvale::test::ReadFile(scope_.Root() / "install.log");
    fs::remove_all(setup);

    EXPECT_EQ(RunUninstallEntry(), 0u);
    EXPECT_EQ(Files(), filesBefore);
    EXPECT_FALSE(fs::exists(target_));
    EXPECT_EQ(MachineDatabase(), databaseBefore);
    EXPECT_EQ(platform::msi::MsiQueryProductState(kProduct), platform::msi::INSTALLSTATE_UNKNOWN);
}

// The set-up's working folder, kept after the installation with its package, configuration and
// logs, goes with the product's removal by the uninstall entry, and so do the folders above it
// that held only it; a folder that is not the set-up's own (another name, open to others) stays.
// Pins the removal that left the working folder behind.
TEST_F(PackageRunTest, TheUninstallEntryTakesTheKeptSetUpFolderWithTheProduct) {
    const struct {
        const char* name;
        fs::perms mode;
        bool removed;
    } cases[] = {
        {"TarvoSFX_Data", fs::perms::owner_all, true},
        {"TarvoSFX_Data", fs::perms::all, false},
        {"Documents", fs::perms::owner_all, false},
    };
    const fs::path data = platform::storage_paths::MachineFolder() / "ProgramData";
    penvale::test::WriteFile(data / "planted.txt", "planted");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.removed ? " removed" : " kept"));
        const fs::path working = MakeWorkingFolder(c.name, c.mode);
        options_.workingFolder = working.string() + "/";
        ASSERT_EQ(Install(bin_ / "penvale.msi"), ERROR_SUCCESS)
            << penvale::test::ReadFile(scope_.Root() / "install.log");
        ASSERT_EQ(RunUninstallEntry(), 0u);
        EXPECT_EQ(platform::msi::MsiQueryProductState(kProduct), platform::msi::INSTALLSTATE_UNKNOWN);
        EXPECT_EQ(fs::exists(working), !c.removed);
        EXPECT_EQ(fs::exists(data / "Velbrook"), !c.removed);
        EXPECT_EQ(penvale::test::ReadFile(data / "planted.txt"), "planted");
        fs::remove_all(data / "Velbrook");
    }
}

// A close signal (a logout's SIGHUP, SIGTERM) that reaches the runner while it holds at the end of
// the installation, after the last component and before its records: it finishes the run first,
// ends with 0, its log says the product was installed and the signal came, and the product is
// there. The runner is held while it opens its copy in the product's folder. Pins the runner that
// a close signal ended halfway.
TEST_F(PackageRunTest, ACloseSignalDuringTheRunEndsItWithItsResult) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        // A file of the user's keeps the folder, which the runner would take away while empty.
        penvale::test::WriteFile(target_ / "notes.txt", "the user's own");
        const SignalledRun run = RunSignalledAt(bin_ / "penvale.msi", "msiexec", signal);
        if (!run.skip.empty())
            GTEST_SKIP() << run.skip;
        ASSERT_TRUE(run.held) << "the runner did not copy itself into " << target_ << ": " << run.log;
        EXPECT_EQ(run.code, 0u);
        EXPECT_NE(run.log.find("Installation completed successfully"), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("Close signal " + std::to_string(signal) + " came during the run"),
                  std::string::npos);
        EXPECT_EQ(platform::msi::MsiQueryProductState(kProduct), platform::msi::INSTALLSTATE_DEFAULT);
        ASSERT_EQ(Remove(kProduct), ERROR_SUCCESS);
    }
}

// The same signal while a package that is bound to fail copies its first file: the run goes on to
// its failure and rolls back whole (files, printer, records) before the runner ends with the
// failure's code. Pins the runner that a close signal ended with half a product on the machine.
TEST_F(PackageRunTest, ACloseSignalBeforeAFailureEndsTheRunRolledBack) {
    penvale::test::WriteFile(target_ / "notes.txt", "the user's own");
    const std::set<std::string> filesBefore = Files();
    const std::set<std::string> databaseBefore = MachineDatabase();
    const SignalledRun run =
        RunSignalledAt(FromEnvironment("PENVALE_TEST_PACKAGES") / "failing.msi", "libhollin.so", SIGTERM);
    if (!run.skip.empty())
        GTEST_SKIP() << run.skip;
    ASSERT_TRUE(run.held) << "the runner did not copy libhollin.so into " << target_ << ": " << run.log;
    // 1603 as a process status keeps its low byte.
    EXPECT_EQ(run.code, 1603u % 256u);
    EXPECT_NE(run.log.find("Custom action InstallPrinter returned 0."), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("Rolling back the run."), std::string::npos);
    EXPECT_NE(run.log.find("MainEngineThread is returning 1603"), std::string::npos);
    EXPECT_NE(run.log.find("Close signal 15 came during the run"), std::string::npos);
    EXPECT_TRUE(PrinterNames().empty());
    EXPECT_EQ(Files(), filesBefore);
    EXPECT_EQ(MachineDatabase(), databaseBefore);
    EXPECT_EQ(platform::msi::MsiQueryProductState(kFailingProduct), platform::msi::INSTALLSTATE_UNKNOWN);
}

// Every file and folder of the scope, with the logs the runs write left out; the registry's
// connections of this process are closed first, so a log file of its database would be the runs'.
std::set<std::string> Listing(const fs::path& root) {
    platform::CloseRegistry(RegHive::LocalMachine);
    platform::CloseRegistry(RegHive::CurrentUser);
    std::set<std::string> listing;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".log") != std::string::npos || name == "LogPenvaleDriverInstall.txt")
            continue;
        listing.insert(fs::relative(entry.path(), root).string() + (entry.is_directory() ? "/" : ""));
    }
    return listing;
}

// The removal takes away everything the installation wrote and nothing else: the machine's
// system folder loses the port monitor's libraries, the data folders the icon theme's folders,
// the product's folder goes, and no log of the registry's database is left. What the machine
// had before, planted here, stays.
// What a machine and a user that used the desktop have before the product comes: the system and
// spooler folders, both registry databases, files in the data folders. Planted; the removal
// leaves them.
std::vector<fs::path> PlantMachine(const fs::path& programFiles) {
    using platform::folders::SpecialFolder;
    const std::vector<fs::path> planted = {
        platform::folders::Get(SpecialFolder::System) / "planted.dll",
        platform::storage_paths::MachineFolder() / "spool" / "drivers" / "planted.txt",
        platform::folders::Get(SpecialFolder::LocalAppData) / "planted.txt",
        platform::folders::Get(SpecialFolder::Desktop) / "planted.desktop",
        programFiles / "planted.txt",
    };
    for (const fs::path& file : planted)
        penvale::test::WriteFile(file, "planted");
    for (const RegHive hive : {RegHive::LocalMachine, RegHive::CurrentUser}) {
        RegKey key;
        EXPECT_EQ(RegKey::Create(hive, "SOFTWARE\\Planted", key), ERROR_SUCCESS);
        key.SetString("Value", "planted");
    }
    return planted;
}

TEST_F(PackageRunTest, TheRemovalLeavesTheMachineAndDataFoldersAsTheyWere) {
    const std::vector<fs::path> planted = PlantMachine(target_.parent_path());
    const std::set<std::string> databaseBefore = MachineDatabase();
    const std::set<std::string> before = Listing(scope_.Root());

    // The runner is started directly, so that no connection of this process holds the database
    // while it ends: it folds its log in and leaves none.
    DWORD code = 1;
    ASSERT_EQ(platform::RunAndWait((bin_ / "msiexec").string(),
                                   BuildComponentCommand(options_, (bin_ / "penvale.msi").string(), "/qn"),
                                   platform::INFINITE, code),
              platform::WAIT_OBJECT_0);
    ASSERT_EQ(code, 0u);
    EXPECT_FALSE(fs::exists(platform::RegistryFile(RegHive::LocalMachine).string() + "-wal"));
    EXPECT_FALSE(fs::exists(platform::RegistryFile(RegHive::CurrentUser).string() + "-wal"));
    ASSERT_EQ(
        platform::RunAndWait((bin_ / "msiexec").string(), {"/x", kProduct, "/qn"}, platform::INFINITE, code),
        platform::WAIT_OBJECT_0);
    ASSERT_EQ(code, 0u);
    EXPECT_EQ(Listing(scope_.Root()), before);
    EXPECT_EQ(MachineDatabase(), databaseBefore);
    for (const fs::path& file : planted)
        EXPECT_EQ(penvale::test::ReadFile(file), "planted") << file;
}

// A per-user installation without the printer, removed: the machine's registry and the temporary
// folder are as they were before it. Pins the removal that started the emulated spooler (its
// monitor, ports and seed mark in the machine's registry) and wrote printer failures into a new
// set-up log.
TEST_F(PackageRunTest, ARemovalWithoutThePrinterLeavesTheRegistryAndTemporaryFolderAlone) {
    // A machine whose spooler was never used.
    platform::CloseRegistry(RegHive::LocalMachine);
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(platform::RegistryFile(RegHive::LocalMachine).string() + suffix);
    const std::set<std::string> databaseBefore = MachineDatabase();
    const fs::path temp = platform::folders::TempPath();
    const std::map<std::string, std::string> tempBefore = test::FileTree(temp);

    for (const std::vector<std::string>& command :
         {BuildComponentCommand(options_, (bin_ / "penvale.msi").string(), "/qn"),
          std::vector<std::string>{"/x", kProduct, "/qn"}}) {
        DWORD code = 1;
        ASSERT_EQ(platform::RunAndWait((bin_ / "msiexec").string(), command, platform::INFINITE, code),
                  platform::WAIT_OBJECT_0);
        ASSERT_EQ(code, 0u) << command.front();
    }
    EXPECT_EQ(MachineDatabase(), databaseBefore);
    EXPECT_EQ(test::FileTree(temp), tempBefore);
}

// The registry's values of both hives, under the roots a removal might touch.
std::set<std::string> BothDatabases() {
    std::set<std::string> out = MachineDatabase();
    for (const char* root : {"SOFTWARE", "Software"})
        DumpKey(RegHive::CurrentUser, root, out);
    return out;
}

// A CUPS queue of another installation (for all users, in a machine folder of its own) does not
// make a just-me installation without the printer its owner: removing that installation takes no
// printer step, so the temporary folder and both registries are as they were before it came, and
// the queue stays. Pins the removal that wrote "did not add the queue" into the set-up log.
TEST_F(PackageRunTest, AJustMeRemovalWithoutThePrinterWritesNothingBesideAnotherOwnersQueue) {
    std::optional<penvale::test::PrivateCupsd> cupsd(std::in_place, scope_.Root() / "cups");
    if (!cupsd->Why().empty())
        GTEST_SKIP() << "no private CUPS server: " << cupsd->Why();
    const std::string queue = "device for Penvale: cups-pdf:/";
    const auto queues = [] { return penvale::test::RunProgram({"lpstat", "-v"}).text; };
    const auto runner = [&](const std::vector<std::string>& arguments) {
        // No connection of this process holds a database while the runner uses it.
        platform::CloseRegistry(RegHive::LocalMachine);
        platform::CloseRegistry(RegHive::CurrentUser);
        DWORD code = 1;
        EXPECT_EQ(platform::RunAndWait((bin_ / "msiexec").string(), arguments, platform::INFINITE, code),
                  platform::WAIT_OBJECT_0);
        return code;
    };
    const std::string ownMachine = platform::storage_paths::MachineFolder().string();
    const fs::path otherMachine = scope_.Root() / "other" / "machine";
    fs::create_directories(otherMachine);
    setenv(platform::storage_paths::kMachineFolderVariable, otherMachine.c_str(), 1);
    Options other = options_;
    other.allUsers.selected = true;
    other.sharedPrinter = true;
    other.installPath = (scope_.Root() / "other" / "Penvale").string();
    ASSERT_EQ(runner(BuildComponentCommand(other, (bin_ / "penvale.msi").string(), "/qn")), 0u);
    setenv(platform::storage_paths::kMachineFolderVariable, ownMachine.c_str(), 1);
    ASSERT_NE(queues().find(queue), std::string::npos) << queues();

    const std::set<std::string> databasesBefore = BothDatabases();
    const fs::path temp = platform::folders::TempPath();
    const std::map<std::string, std::string> tempBefore = test::FileTree(temp);
    ASSERT_EQ(runner(BuildComponentCommand(options_, (bin_ / "penvale.msi").string(), "/qn")), 0u);
    ASSERT_EQ(runner({"/x", kProduct, "/qn"}), 0u);
    EXPECT_EQ(BothDatabases(), databasesBefore);
    EXPECT_EQ(test::FileTree(temp), tempBefore);
    EXPECT_NE(queues().find(queue), std::string::npos) << "the other installation's queue stays";
}

// What the user put into the product's folders, a file and a folder of files, outlives the
// removal, and so do the folders holding it; the product's own files go.
TEST_F(PackageRunTest, TheUsersOwnFilesInTheProductFolderSurviveTheRemoval) {
    ASSERT_EQ(Install(bin_ / "penvale.msi"), ERROR_SUCCESS)
        << penvale::test::ReadFile(scope_.Root() / "install.log");
    const fs::path mine[] = {target_ / "my notes.txt", target_ / "My Letters/first.pdf",
                             target_ / "My Letters/drafts/second.txt", target_ / "lang/en/my words.po"};
    for (const fs::path& file : mine)
        penvale::test::WriteFile(file, "the user's own");

    ASSERT_EQ(Remove(kProduct), ERROR_SUCCESS);

    for (const fs::path& file : mine)
        EXPECT_EQ(penvale::test::ReadFile(file), "the user's own") << file;
    for (const char* file : {"penvale", "libhollin.so", "lang/en/pven.mo", "i386/TarvoPrinter6.inf"})
        EXPECT_FALSE(fs::exists(target_ / file)) << file;
    EXPECT_FALSE(fs::exists(target_ / "lang/ru")) << "an emptied folder of the product's stays";
}

// A run killed while it extracted leaves partial files beside their targets and folders it
// made; the next installation and the removal take them away with the product.
TEST_F(PackageRunTest, AnInterruptedRunLeavesNothingOnceTheProductIsRemoved) {
    PlantMachine(target_.parent_path());
    const std::set<std::string> before = Listing(scope_.Root());
    // As a runner killed with kill -9 leaves the folder.
    const fs::path partial[] = {target_ / ".penvale.k3x9a0qz.part",
                                target_ / "lang/en/.pven.mo.0a1b2c3d.part"};
    for (const fs::path& file : partial)
        penvale::test::WriteFile(file, "half a file");
    fs::create_directories(target_ / "i386");
    fs::create_directories(target_ / "icons");

    ASSERT_EQ(Install(bin_ / "penvale.msi"), ERROR_SUCCESS)
        << penvale::test::ReadFile(scope_.Root() / "install.log");
    for (const fs::path& file : partial)
        EXPECT_FALSE(fs::exists(file)) << file;
    ASSERT_EQ(Remove(kProduct), ERROR_SUCCESS);
    EXPECT_EQ(Listing(scope_.Root()), before);

    // Left again after the installation, they go with the removal.
    ASSERT_EQ(Install(bin_ / "penvale.msi"), ERROR_SUCCESS);
    for (const fs::path& file : partial)
        penvale::test::WriteFile(file, "half a file");
    ASSERT_EQ(Remove(kProduct), ERROR_SUCCESS);
    EXPECT_EQ(Listing(scope_.Root()), before);
}

// Packages carry no modes: programs, libraries and scripts are installed 0755 by their content,
// every other file 0644 (a read-only file keeps its owner without write).
// "Everyone": the entry and its icon go into the machine's shared data folder, where every
// user's desktop finds them; when no folder takes the entry the run fails and is rolled back.
TEST_F(PackageRunTest, AnAllUsersInstallPutsItsEntryWhereEveryDesktopFindsIt) {
    options_.allUsers.selected = true;
    penvale::test::WriteFile(scope_.Root() / "plain-file", "not a folder");
    const std::set<std::string> filesBefore = Files();
    ASSERT_EQ(Install(bin_ / "penvale.msi"), ERROR_SUCCESS)
        << penvale::test::ReadFile(scope_.Root() / "install.log");
    const fs::path share = scope_.Machine() / "share";
    EXPECT_EQ(DesktopFileValidate(share / "applications/Penvale.desktop"), 0u);
    EXPECT_EQ(penvale::test::ReadFile(share / "icons/hicolor/48x48/apps/penvale.png"),
              penvale::test::ReadFile(target_ / "icons/penvale-48.png"));
    EXPECT_FALSE(
        fs::exists(platform::folders::Get(platform::folders::SpecialFolder::Desktop) / "Penvale.desktop"));
    ASSERT_EQ(Remove(kProduct), ERROR_SUCCESS);
    EXPECT_EQ(Files(), filesBefore);

    const fs::path blocked = scope_.Root() / "plain-file" / "share";
    setenv("XDG_DATA_DIRS", blocked.c_str(), 1);
    EXPECT_EQ(Install(bin_ / "penvale.msi"), ERROR_INSTALL_FAILURE);
    EXPECT_NE(penvale::test::ReadFile(platform::folders::TempPath() / "LogPenvaleDriverInstall.txt")
                  .find("InstallDesctopShortcut: Unable to write " +
                        (blocked / "applications/Penvale.desktop").string()),
              std::string::npos);
    EXPECT_NE(penvale::test::ReadFile(scope_.Root() / "install.log").find("Rolling back the run."),
              std::string::npos);
    EXPECT_EQ(Files(), filesBefore);
    EXPECT_EQ(platform::msi::MsiQueryProductState(kProduct), platform::msi::INSTALLSTATE_UNKNOWN);
}

// Fault pinned: a language added by the walk (its row's source and its catalogue) was built but
// not installed, the package listing its catalogues by hand.
TEST_F(PackageRunTest, ALanguageAddedByTheWalkIsInstalledWithTheOthers) {
    const fs::path packages = FromEnvironment("PENVALE_TEST_PACKAGES");
    ASSERT_EQ(Install(packages / "walk.msi"), ERROR_SUCCESS)
        << penvale::test::ReadFile(scope_.Root() / "install.log");
    const struct {
        fs::path installed, built;
    } catalogues[] = {
        {"lang/de/de.mo", packages / "walk/de.mo"},
        {"lang/en/pven.mo", bin_ / "lang/en/pven.mo"},
        {"lang/ru/pvru.mo", bin_ / "lang/ru/pvru.mo"},
    };
    for (const auto& c : catalogues)
        EXPECT_TRUE(fs::is_regular_file(target_ / c.installed) &&
                    penvale::test::ReadFile(target_ / c.installed) == penvale::test::ReadFile(c.built))
            << c.installed << " is not installed as built";
}

TEST_F(PackageRunTest, InstallsProgramsExecutableAndOtherFilesNot) {
    ASSERT_EQ(Install(bin_ / "penvale.msi"), ERROR_SUCCESS)
        << penvale::test::ReadFile(scope_.Root() / "install.log");
    int programs = 0;
    int others = 0;
    for (const auto& entry : fs::recursive_directory_iterator(target_)) {
        if (!entry.is_regular_file())
            continue;
        const std::string head = penvale::test::ReadFile(entry.path()).substr(0, 4);
        const bool program = head ==
                                 "\x7f"
                                 "ELF" ||
                             head.rfind("#!", 0) == 0;
        const fs::perms mode = (entry.status().permissions() | fs::perms::owner_write) & fs::perms::mask;
        EXPECT_EQ(static_cast<unsigned>(mode), program ? 0755u : 0644u) << entry.path();
        ++(program ? programs : others);
    }
    EXPECT_GE(programs, 3);
    EXPECT_GT(others, 0);
}

// Installed again over itself (a repair), a file changed since the installation keeps the change
// (the printer set-up's .inf, here edited by hand); an unchanged file is the package's again.
TEST_F(PackageRunTest, TheRepairLeavesAChangedPrinterInfAlone) {
    ASSERT_EQ(Install(bin_ / "penvale.msi"), ERROR_SUCCESS);
    const fs::path inf = target_ / "i386" / "TarvoPrinter6.inf";
    const fs::path catalogue = target_ / "lang" / "en" / "pven.mo";
    const std::string packaged = penvale::test::ReadFile(catalogue);
    penvale::test::WriteFile(inf, "[Version]\r\n; changed by the administrator\r\n");
    ASSERT_EQ(Install(bin_ / "penvale.msi"), ERROR_SUCCESS)
        << penvale::test::ReadFile(scope_.Root() / "install.log");
    EXPECT_EQ(penvale::test::ReadFile(inf), "[Version]\r\n; changed by the administrator\r\n");
    EXPECT_TRUE(penvale::test::ReadFile(catalogue) == packaged);
}

TEST_F(PackageRunTest, AFailingCustomActionRollsTheRunBack) {
    const std::set<std::string> filesBefore = Files();
    const std::set<std::string> databaseBefore = MachineDatabase();
    ASSERT_EQ(Install(FromEnvironment("PENVALE_TEST_PACKAGES") / "failing.msi"), ERROR_INSTALL_FAILURE);
    const std::string log = penvale::test::ReadFile(scope_.Root() / "install.log");
    // The printer was installed before the failure, then taken away again.
    EXPECT_NE(log.find("Custom action InstallPrinter returned 0."), std::string::npos) << log;
    EXPECT_NE(log.find("Rolling back the run."), std::string::npos);
    EXPECT_NE(log.find("MainEngineThread is returning 1603"), std::string::npos);
    EXPECT_TRUE(PrinterNames().empty());
    EXPECT_EQ(Files(), filesBefore);
    EXPECT_EQ(MachineDatabase(), databaseBefore);
    EXPECT_EQ(platform::msi::MsiQueryProductState(kFailingProduct), platform::msi::INSTALLSTATE_UNKNOWN);
}

TEST_F(PackageRunTest, AnswersMsiexecsCodesForBadRuns) {
    penvale::test::WriteFile(scope_.Root() / "not-a-package.msi", "text");
    const fs::path packages = FromEnvironment("PENVALE_TEST_PACKAGES");
    const std::string penvale = (bin_ / "penvale.msi").string();
    const struct {
        std::vector<std::string> arguments;
        DWORD expected;
    } cases[] = {
        {{"/i", (scope_.Root() / "missing.msi").string(), "/qn", "TARGETDIR=/x"}, 1619},
        {{"/i", (scope_.Root() / "not-a-package.msi").string(), "/qn"}, 1619},
        {{"/i", penvale, "/qn", "TRANSFORMS=:1049", "TARGETDIR=" + target_.string()}, 1624},
        {{"/i", penvale, "/qn", "TARGETDIR="}, ERROR_INSTALL_FAILURE},
        {{"/i", penvale, "/qn", "TARGETDIR=relative/folder"}, ERROR_INSTALL_FAILURE},
        // Folders the runner refuses: a quote, a line break, a name past 255 bytes.
        {{"/i", penvale, "/qn", "TARGETDIR=" + target_.string() + "\" ALLUSERS=\""}, ERROR_INSTALL_FAILURE},
        {{"/i", penvale, "/qn", "TARGETDIR=" + target_.string() + "\nx"}, ERROR_INSTALL_FAILURE},
        {{"/i", penvale, "/qn", "TARGETDIR=" + target_.string() + "/" + std::string(256, 'n')},
         ERROR_INSTALL_FAILURE},
        // A folder named ".." would leave TARGETDIR.
        {{"/i", (packages / "escaping.msi").string(), "/qn", "TARGETDIR=" + target_.string()},
         ERROR_INSTALL_FAILURE},
        {{"/i", (packages / "newer.msi").string(), "/qn", "TARGETDIR=" + target_.string()}, 1613},
        {{"/qn"}, 1639},
        {{"/x", "{00000000-0000-0000-0000-000000000000}", "/qn"}, ERROR_UNKNOWN_PRODUCT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLineText(c.arguments));
        EXPECT_EQ(RunPackageRunner(options_, c.arguments, MsiRunPage{}), c.expected);
    }
    EXPECT_FALSE(fs::exists(target_));
    EXPECT_FALSE(fs::exists(target_.parent_path() / "outside.txt"));
}

// The set-up that removes the previous version from its working folder keeps that folder, which
// the previous installation recorded, and installs from it; the product's own removal takes it.
TEST_F(PackageRunTest, TheSilentRunRemovesThePreviousVersionAndInstallsThePackage) {
    options_.silentMode = true;
    const fs::path working = MakeWorkingFolder("TarvoSFX_Data", fs::perms::owner_all);
    options_.workingFolder = working.string() + "/";
    // The package comes out of the program's cabinet.
    penvale::test::MakeCabinet(fs::path(options_.workingFolder) / "sfx.cab", bin_, {"penvale.msi"}, true);
    options_.needsDownload = false;
    ComponentInfo component;
    component.state = 1;
    component.friendlyName = "Penvale";
    component.installableName = "penvale.msi";
    component.silentCommandOptions = "/qn REBOOT=\"ReallySuppress\"";
    component.uninstallFirst = std::string("/X ") + kProduct + " /QN";
    component.silentUninstallFirst = component.uninstallFirst;
    options_.components.push_back(component);

    ASSERT_TRUE(InstallWorkerThread(options_, nullptr)) << options_.pendingLog;
    EXPECT_EQ(options_.installResult, kResultNone);
    EXPECT_EQ(ComponentPath(kProduct, kProgramComponent), (target_ / "penvale").string());
    // A second run finds the product, removes it first, and installs it again.
    ASSERT_TRUE(InstallWorkerThread(options_, nullptr)) << options_.pendingLog;
    EXPECT_NE(options_.pendingLog.find("Successful uninstall"), std::string::npos);
    EXPECT_EQ(ComponentPath(kProduct, kProgramComponent), (target_ / "penvale").string());
    EXPECT_EQ(penvale::test::ReadFile(working / "penvale.ini"), "kept");
    EXPECT_EQ(RunUninstallEntry(), 0u);
    EXPECT_FALSE(fs::exists(working));
}

}  // namespace
}  // namespace quenby
