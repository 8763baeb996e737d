/*
 * Runs CheckInstallFolder over a table of folders and compares the message it returns, where an
 * empty one means the folder is accepted. Free space comes from a replaced system query, so the
 * result does not depend on the real disk.
 */
#include "installer/folder_page.h"

#include "installer/options.h"
#include "tests/installer/window/installer_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quenby {
namespace {

namespace fs = std::filesystem;

class FolderCheckTest : public test::InstallerTest {};

// The folder page's test when it is left: the folder is made with its parents, then it must take
// the installation.
TEST_F(FolderCheckTest, FolderTable) {
    const fs::path root = scope_.Root();
    // A regular file as parent, so the "below a file" row fails for every user, root included.
    penvale::test::WriteFile(root / "a-file", "x");
    const struct {
        const char* name;
        fs::path folder;
        std::int64_t free;
        const char* message;  // empty: passes
    } kRows[] = {
        {"existing folder", root, 1 << 30, ""},
        {"made with its parents", root / "new/deep/Penvale", 1 << 30, ""},
        {"no room", root, 10, "The Penvale has insufficient privileges to access this directory: %F.  "},
        {"cannot be made", "/proc/penvale", 1 << 30,
         "The Penvale has insufficient privileges to access this directory: %F.  "},
        {"below a file", root / "a-file/sub", 1 << 30,
         "The Penvale has insufficient privileges to access this directory: %F.  "},
        {"empty", "", 1 << 30, "The specified path '' is unavailable."},
    };
    for (const auto& row : kRows) {
        Options options;
        options.productName = "Penvale";
        options.components.resize(1);
        // The size the free space is measured against: 1 << 30 is ample for 1000, while 10 is not.
        // The "no room" row uses the same folder as the first, so only the space makes it fail.
        options.components[0].approximateSize = 1000;
        // Refers to the current row, so it is set anew each time round; TearDown resets the
        // queries afterwards.
        System().freeSpace = [&](const std::string&) { return row.free; };
        std::string expected = row.message;
        // Puts the row's folder in place of %F, giving "directory: /proc/penvale.  " for that row.
        // The "empty" row has no mark and is compared as written.
        if (const std::size_t at = expected.find("%F"); at != std::string::npos)
            expected.replace(at, 2, row.folder.string());
        EXPECT_EQ(CheckInstallFolder(options, row.folder.string()), expected) << row.name;
        if (expected.empty()) {
            EXPECT_TRUE(fs::is_directory(row.folder)) << row.name;
        }
    }
}

}  // namespace
}  // namespace quenby
