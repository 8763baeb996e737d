#include "installer/wizard/folder_page.h"

#include "installer/core/options.h"
#include "tests/installer/window/installer_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quenby {
namespace {

namespace fs = std::filesystem;

class FolderCheckTest : public test::InstallerTest {};

// The folder page's test when it is left: the folder must be possible to make with its parents,
// then take the installation. What the test made goes again: the package runner makes and records
// the folders, so that the removal takes them away. Each refusal names its cause and the folder at
// fault, and goes to the set-up log as well. Pins the relative folder refused without a cause, the
// refusing parent blamed on the folder to be made, and refusals missing from the log.
TEST_F(FolderCheckTest, FolderTable) {
    const fs::path root = scope_.Root();
    penvale::test::WriteFile(root / "a-file", "x");
    const struct {
        const char* name;
        fs::path folder;
        std::int64_t free;
        const char* message;  // empty: passes
    } kRows[] = {
        {"existing folder", root, 1 << 30, ""},
        {"made with its parents", root / "new/deep/Penvale", 1 << 30, ""},
        {"no room", root, 10,
         "The disk that holds '%F' is full: there is not enough free space for Penvale. Free some space on "
         "it or choose another folder, and start the installation again."},
        {"cannot be made", "/proc/penvale", 1 << 30,
         "The Penvale has insufficient privileges to access this directory: %F.  "},
        {"below a file", root / "a-file/sub", 1 << 30,
         "'%A' is a file, where Penvale needs a folder. Move the file away or choose another folder."},
        // sysfs refuses new folders (EPERM): the folder that refuses is named.
        {"its parent refuses it", "/sys/penvale/Penvale", 1 << 30,
         "The folder '/sys' is read-only: Penvale cannot write to it. Choose another folder, or start the "
         "installation as a user who may write there."},
        {"empty", "", 1 << 30,
         "The folder '' cannot hold Penvale: it is not an absolute folder (one that begins with /)."},
        // What the package runner cannot carry is refused before anything is made.
        {"relative", "Penvale/bin", 1 << 30,
         "The folder 'Penvale/bin' cannot hold Penvale: it is not an absolute folder (one that begins with "
         "/)."},
        {"with a double quote", root / "inst\" ALLUSERS=\"", 1 << 30,
         "The folder '%F' cannot hold Penvale: it holds a control character or a double quote."},
        {"with a line break", root / "a\nb", 1 << 30,
         "The folder '%F' cannot hold Penvale: it holds a control character or a double quote."},
        {"with blanks", root / "Program Files" / "Pen vale", 1 << 30, ""},
        {"non-ASCII", root / "Программы" / "Пенвейл", 1 << 30, ""},
        {"not UTF-8", root / "caf\xe9", 1 << 30,
         "The folder '%F' cannot hold Penvale: it is not valid UTF-8 text."},
        {"a name too long", root / std::string(256, 'n'), 1 << 30,
         "The folder '%F' cannot hold Penvale: it holds a name longer than 255 bytes."},
        {"too long",
         root / std::string(1024, 'n')
                    .replace(200, 1, "/")
                    .replace(400, 1, "/")
                    .replace(600, 1, "/")
                    .replace(800, 1, "/"),
         1 << 30, "The folder '%F' cannot hold Penvale: it is longer than 1024 bytes."},
    };
    // A relative folder would be made below the current folder: nothing may appear there.
    const fs::path current = root / "current";
    fs::create_directories(current);
    const fs::path before = fs::current_path();
    fs::current_path(current);
    for (const auto& row : kRows) {
        Options options;
        options.productName = "Penvale";
        options.components.resize(1);
        options.components[0].approximateSize = 1000;
        System().freeSpace = [&](const std::string&) { return row.free; };
        std::string expected = row.message;
        if (const std::size_t at = expected.find("%F"); at != std::string::npos)
            expected.replace(
                at, 2,
                row.name == std::string("not UTF-8") ? (root / "caf\u00e9").string() : row.folder.string());
        if (const std::size_t at = expected.find("%A"); at != std::string::npos)
            expected.replace(at, 2, (root / "a-file").string());
        std::error_code ec;
        const bool existed = fs::is_directory(row.folder, ec);
        EXPECT_EQ(CheckInstallFolder(options, row.folder.string()), expected) << row.name;
        EXPECT_EQ(fs::is_directory(row.folder, ec), existed) << row.name;
        if (!expected.empty()) {
            EXPECT_NE(options.pendingLog.find("The installation folder is refused: " + expected),
                      std::string::npos)
                << row.name << "\n"
                << options.pendingLog;
        }
    }
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(current));
    EXPECT_FALSE(fs::exists(root / "new"));
}

}  // namespace
}  // namespace quenby
