#include "installer/core/options.h"
#include "installer/quenby_app.h"
#include "installer/setup/install_worker.h"
#include "installer/setup/msi_runs.h"
#include "installer/setup/sfx_cabinet.h"
#include "installer/wizard/folder_page.h"
#include "tests/installer/window/installer_test_support.h"

#include "platform/storage/folders.h"
#include "platform/process/process.h"
#include "tests/support/private_cupsd.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace quenby {
namespace {

namespace fs = std::filesystem;

bool RunTool(const std::string& program, const std::vector<std::string>& arguments) {
    DWORD code = 1;
    return platform::RunAndWait(program, arguments, 30000, code) == platform::WAIT_OBJECT_0 && code == 0;
}

// The runner run by hand: what it prints on its error output.
penvale::test::Output RunErrorOutput(const std::vector<std::string>& arguments) {
    std::string line = "'" + (fs::path(std::getenv("PENVALE_BIN_DIR")) / "msiexec").string() + "'";
    for (const auto& argument : arguments)
        line += " '" + argument + "'";
    return penvale::test::RunProgram({"sh", "-c", line + " 2>&1"});
}

// The folder page, the cabinet's unpacking and the package run, each made to write where it
// cannot: every one names the cause the user can mend, not a lack of privileges or a connection.
class WriteProblemTest : public test::InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        bin_ = std::getenv("PENVALE_BIN_DIR") ? fs::path(std::getenv("PENVALE_BIN_DIR")) : fs::path();
        ASSERT_TRUE(fs::exists(bin_ / "msiexec")) << bin_;
        SetPackageRunnerPath((bin_ / "msiexec").string());
        setenv("LC_ALL", "C", 1);
    }
    void TearDown() override {
        for (const fs::path& mount : mounts_)
            RunTool("umount", {mount.string()});
        SetPackageRunnerPath("");
        unsetenv("LC_ALL");
        InstallerTest::TearDown();
    }

    // A tmpfs of `size` (1 MB unless given), or with `readOnly` one mounted read-only; false when it
    // cannot be mounted.
    bool Mount(const fs::path& folder, bool readOnly, const std::string& size = "1m") {
        fs::create_directories(folder);
        if (!RunTool("mount", {"-t", "tmpfs", "-o", (readOnly ? "ro,size=" : "size=") + size, "tmpfs",
                               folder.string()}))
            return false;
        mounts_.push_back(folder);
        return true;
    }

    fs::path bin_;
    std::vector<fs::path> mounts_;
};

TEST_F(WriteProblemTest, EachCauseHasItsOwnText) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a full disk needs a tmpfs, which only root may mount";
    const fs::path root = scope_.Root();
    penvale::test::WriteFile(root / "taken", "a file");
    const struct {
        const char* name;
        fs::path folder;   // where the installation writes
        const char* text;  // %F: the folder written to; %A: the file in the way
        const char* runnerSays;
    } kRows[] = {
        {"a full disk", root / "full",
         "The disk that holds '%F' is full: there is not enough free space for Penvale. Free some space on "
         "it "
         "or choose another folder, and start the installation again.",
         "No space left on device"},
        {"a read-only folder", root / "read-only",
         "The folder '%F' is read-only: Penvale cannot write to it. Choose another folder, or start the "
         "installation as a user who may write there.",
         "Read-only file system"},
        {"a file where a folder must be", root / "taken" / "work",
         "'%A' is a file, where Penvale needs a folder. Move the file away or choose another folder.",
         "Not a directory"},
    };
    ASSERT_TRUE(Mount(kRows[0].folder, false));
    ASSERT_TRUE(Mount(kRows[1].folder, true));
    // More than the tmpfs holds, of bytes that do not shrink.
    std::string cabinet(3 << 20, '\0');
    for (std::size_t i = 0; i < cabinet.size(); ++i)
        cabinet[i] = static_cast<char>((i * 2654435761u) >> 13);
    Tests_SetEmbeddedCabinet(cabinet);

    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        const auto expected = [&](const fs::path& folder) {
            std::string text = row.text;
            if (const std::size_t at = text.find("%F"); at != std::string::npos)
                text.replace(at, 2, folder.string());
            if (const std::size_t at = text.find("%A"); at != std::string::npos)
                text.replace(at, 2, (root / "taken").string());
            return text;
        };
        Options options;
        options.productName = "Penvale";
        options.components.resize(1);
        options.components[0].approximateSize = 8 << 20;

        // The folder page: a folder that refuses the new one is named itself.
        const fs::path product = row.folder / "Penvale";
        EXPECT_EQ(CheckInstallFolder(options, product.string()),
                  expected(row.runnerSays == std::string("Read-only file system") ? row.folder : product));

        // The cabinet written into the working folder.
        boxes.clear();
        options.workingFolder = row.folder.string();
        EXPECT_EQ(TestCabinet(options, (row.folder / kCabinetFileName).string()), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, expected(row.folder));

        // The package run into the folder: the runner's reason reaches the box and the log.
        options.workingFolder = (root / "work").string();
        fs::create_directories(options.workingFolder);
        options.installPath = product.string();
        options.allUsers.selected = false;
        options.pendingLog.clear();
        const DWORD code = RunPackageRunner(
            options, BuildComponentCommand(options, (bin_ / "penvale.msi").string(), "/qn"), {});
        EXPECT_EQ(code, 1603u);
        EXPECT_NE(options.runnerReason.find(row.runnerSays), std::string::npos) << options.runnerReason;
        EXPECT_NE(options.pendingLog.find("The package runner's reason: " + options.runnerReason),
                  std::string::npos)
            << options.pendingLog;
        EXPECT_EQ(PackageFailureText(options, "Penvale", code),
                  "Installation of Penvale failed.  \nError occured:  Fatal error during installation.\n\n" +
                      expected(product) + "\n\nThe package runner reports: " + options.runnerReason);
    }
}

// A disk that fills while the runner copies itself into the product's folder, after the product's
// files: the box and the log say the disk is full and where. Pins "Input/output error" with no
// cause behind it.
TEST_F(WriteProblemTest, ADiskThatFillsWhileTheRunnerCopiesItselfIsNamedFull) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a full disk needs a tmpfs, which only root may mount";
    const fs::path root = scope_.Root();
    // Room for the product's files, not for the runner's copy beside them.
    const fs::path extracted = root / "extracted";
    fs::create_directories(extracted);
    ASSERT_TRUE(RunTool("msiextract", {"-C", extracted.string(), (bin_ / "penvale.msi").string()}));
    std::uintmax_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(extracted)) {
        if (entry.is_regular_file())
            files += entry.file_size() + 4096;
    }
    const std::uintmax_t runner = fs::file_size(bin_ / "msiexec");
    ASSERT_GT(runner, 2u << 20);
    const fs::path disk = root / "disk";
    ASSERT_TRUE(Mount(disk, false, std::to_string((files + runner / 2) / 1024) + "k"));

    Options options;
    options.productName = "Penvale";
    options.workingFolder = (root / "work").string();
    fs::create_directories(options.workingFolder);
    const fs::path product = disk / "Penvale";
    options.installPath = product.string();
    options.allUsers.selected = false;
    const DWORD code =
        RunPackageRunner(options, BuildComponentCommand(options, (bin_ / "penvale.msi").string(), "/qn"), {});
    EXPECT_EQ(code, 1603u);
    EXPECT_EQ(options.runnerReason, "The package runner cannot be copied to " +
                                        (product / "msiexec").string() + ": No space left on device");
    EXPECT_NE(options.pendingLog.find("The package runner's reason: " + options.runnerReason),
              std::string::npos)
        << options.pendingLog;
    const std::string box = PackageFailureText(options, "Penvale", code);
    EXPECT_NE(box.find("The disk that holds '" + product.string() + "' is full"), std::string::npos) << box;
}

// Every other failure that ends a package run names its cause and place in the box and the
// set-up log too. Pins "Fatal error during installation" alone for a bad TARGETDIR, a desktop
// entry that cannot be written and a damaged package, and the runner's silence without a log.
TEST_F(WriteProblemTest, EveryFailureOfARunNamesItsCauseInTheBoxAndTheLog) {
    const fs::path root = scope_.Root();
    const fs::path damaged = root / "damaged.msi";
    {
        std::string bytes = penvale::test::ReadFile(bin_ / "penvale.msi");
        ASSERT_GT(bytes.size(), 4096u);
        bytes.resize(bytes.size() / 3);
        penvale::test::WriteFile(damaged, bytes);
    }
    const fs::path userData = platform::folders::Get(platform::folders::SpecialFolder::LocalAppData);
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string says;         // in the runner's reason, the box and the log
        bool blockEntry = false;  // a file where the user's applications folder goes
    } rows[] = {
        {"a relative TARGETDIR",
         {"/i", (bin_ / "penvale.msi").string(), "/qn", "TARGETDIR=relative/Penvale", "ALLUSERS="},
         "TARGETDIR cannot be 'relative/Penvale': it is not an absolute folder."},
        {"no TARGETDIR",
         {"/i", (bin_ / "penvale.msi").string(), "/qn", "ALLUSERS="},
         "No TARGETDIR was given"},
        {"a damaged package",
         {"/i", damaged.string(), "/qn", "TARGETDIR=" + (root / "p1").string(), "ALLUSERS="},
         "The package " + damaged.string() + " cannot be read: it is damaged"},
        {"a missing package",
         {"/i", (root / "none.msi").string(), "/qn", "TARGETDIR=" + (root / "p2").string(), "ALLUSERS="},
         "The package " + (root / "none.msi").string() + " cannot be opened: there is no such file."},
        {"an entry folder that cannot be written",
         {"/i", (bin_ / "penvale.msi").string(), "/qn", "TARGETDIR=" + (root / "p3").string(),
          "ALLUSERS=", "PRINTER_DRIVER=1"},
         "Custom action InstallShortcut: the desktop entry cannot be written to " +
             (userData / "applications/Penvale.desktop").string() + ": ",
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.blockEntry)
            penvale::test::WriteFile(userData / "applications", "a file in the folder's place");
        Options options;
        options.productName = "Penvale";
        options.workingFolder = (root / "work").string();
        fs::create_directories(options.workingFolder);
        options.installPath = (root / "p").string();
        options.pendingLog.clear();
        const DWORD code = RunPackageRunner(options, row.arguments, {});
        EXPECT_NE(code, 0u);
        EXPECT_NE(options.runnerReason.find(row.says), std::string::npos) << options.runnerReason;
        EXPECT_NE(options.pendingLog.find("The package runner's reason: "), std::string::npos)
            << options.pendingLog;
        EXPECT_NE(options.pendingLog.find(row.says), std::string::npos) << options.pendingLog;
        const std::string box = PackageFailureText(options, "Penvale", code);
        EXPECT_NE(box.find("The package runner reports: " + options.runnerReason), std::string::npos) << box;
        EXPECT_NE(box.find(row.says), std::string::npos) << box;
        // Run by hand, the runner says it too.
        const penvale::test::Output printed = RunErrorOutput(row.arguments);
        EXPECT_NE(printed.text.find("msiexec: " + options.runnerReason), std::string::npos) << printed.text;
        if (row.blockEntry)
            fs::remove(userData / "applications");
    }
}

}  // namespace
}  // namespace quenby
