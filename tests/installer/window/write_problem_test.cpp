#include "installer/core/options.h"
#include "installer/quenby_app.h"
#include "installer/setup/install_worker.h"
#include "installer/setup/msi_runs.h"
#include "installer/setup/sfx_cabinet.h"
#include "installer/wizard/folder_page.h"
#include "tests/installer/window/installer_test_support.h"

#include "platform/process.h"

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

    // A 1 MB tmpfs, or with `readOnly` one mounted read-only; false when it cannot be mounted.
    bool Mount(const fs::path& folder, bool readOnly) {
        fs::create_directories(folder);
        if (!RunTool("mount",
                     {"-t", "tmpfs", "-o", readOnly ? "ro,size=1m" : "size=1m", "tmpfs", folder.string()}))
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

        // The folder page.
        const fs::path product = row.folder / "Penvale";
        EXPECT_EQ(CheckInstallFolder(options, product.string()), expected(product));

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

}  // namespace
}  // namespace quenby
