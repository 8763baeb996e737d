/*
 * Checks how a working folder is chosen, judged and prepared, how much space it needs, and the
 * process and user queries the installer relies on. The fixture embeds a cabinet with one file and
 * replaces the free-space query with a member variable, so PrepareTargetPath can run in full on a
 * real folder. A planted folder browser and preset answers take the user's part. When the folder
 * at hand is not acceptable, preparation turns to the browser, and a usable choice gets a
 * subfolder of its own.
 */
#include "installer/setup/working_folder.h"

#include "installer/core/options.h"
#include "installer/setup/msi_runs.h"
#include "installer/setup/sfx_cabinet.h"
#include "installer/setup/system_queries.h"
#include "installer/core/text_util.h"
#include "installer/core/translation.h"
#include "platform/process/process.h"
#include "tests/installer/window/installer_test_support.h"
#include "tests/support/cabinet_maker.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenby {
namespace {

namespace fs = std::filesystem;
using penvale::test::ReadFile;
using penvale::test::WriteFile;

class WorkingFolderTest : public test::InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        options.productName = "Penvale";
        options.tempFolder = scope_.Temp().string();
        WriteFile(scope_.Root() / "payload/penvale.msi", "package");
        penvale::test::MakeCabinet(scope_.Root() / "sfx-source.cab", scope_.Root() / "payload",
                                   {"penvale.msi"}, true);
        Tests_SetEmbeddedCabinet(ReadFile(scope_.Root() / "sfx-source.cab"));
        // The query reads freeBytes at the moment of each call, so a test changes the volume's
        // free space simply by assigning to it.
        System().freeSpace = [this](const std::string&) { return freeBytes; };
    }

    Options options;
    // Ample by default, so that space is not the reason a preparation fails. No value means that
    // the volume could not be asked. The shift needs the 64-bit type, since 40 places exceed a
    // 32-bit integer.
    std::optional<std::int64_t> freeBytes = std::int64_t{1} << 40;
};

// Result 0 accepts the folder, 1 means that it or its volume cannot be used, and 2 that there is
// too little space. The last two rows ask for no bytes and have plenty free, so their 1 can only
// come from the folder check.
TEST_F(WorkingFolderTest, FolderSpaceRules) {
    const fs::path folder = scope_.Root() / "space";
    fs::create_directories(folder);
    WriteFile(scope_.Root() / "file", "x");
    const struct {
        fs::path folder;
        std::int64_t needed;
        std::optional<std::int64_t> free;
        int result;
    } kRows[] = {
        {folder, 0, std::nullopt, 0},                // no space asked: the volume is not asked
        {folder, 1000, 1001, 0},                     // more than needed
        {folder, 1000, 1000, 2},                     // exactly the needed bytes are too few
        {folder, 1000, 10, 2},                       //
        {folder, 1000, std::nullopt, 1},             // the volume cannot be asked
        {scope_.Root() / "missing", 0, 1 << 20, 1},  // no folder
        {scope_.Root() / "file", 0, 1 << 20, 1},     // a file, not a folder
    };
    for (const auto& row : kRows) {
        freeBytes = row.free;
        EXPECT_EQ(TestFolderSpace(options, row.folder.string(), row.needed), row.result)
            << row.folder << " needed " << row.needed;
    }
    EXPECT_TRUE(fs::is_empty(folder)) << "the probe file is removed again";
}

// Three sums over overlapping inputs that are easy to confuse: 1023 for the components plus 7 for
// the runner is 1030, the cabinet's 100 plus the same components is 1123, and the kept files on
// disk come to 329.
TEST_F(WorkingFolderTest, NeededAndKeptSizes) {
    options.cabinetSize = 100;
    options.components.resize(3);
    options.components[0].installableName = "penvale.msi";
    options.components[0].approximateSize = 1000;
    options.components[1].installableName = "other.exe";
    options.components[1].approximateSize = 20;
    options.components[2].installableName = "Penvale.INI";
    options.components[2].approximateSize = 3;
    options.keepSourceFiles = {"penvale.msi", "penvale.ini"};
    // The installation folder takes what the components install and the package runner's copy of
    // itself; the working folder the cabinet and what comes out of it. Pins the space that left
    // out the runner's own copy, and the one that asked for the cabinet and the package twice more.
    WriteFile(scope_.Root() / "runner/msiexec", "seven b");
    SetPackageRunnerPath((scope_.Root() / "runner/msiexec").string());
    EXPECT_EQ(GetNeededSpace(options), 1000 + 20 + 3 + 7);
    // The runner's path is set outside the options object, so it is emptied again once its sum has
    // been checked.
    SetPackageRunnerPath("");
    EXPECT_EQ(GetWorkingFolderSpace(options), 100 + 1000 + 20 + 3);
    // What deleting the installation files frees is their bytes on the disk, logs included, not
    // the components' sizes. Pins the finish page that offered to free the package's installed size.
    options.workingFolder = (scope_.Root() / "work").string();
    WriteFile(scope_.Root() / "work/penvale.msi", std::string(300, 'm'));
    WriteFile(scope_.Root() / "work/penvale.ini", std::string(20, 'i'));
    WriteFile(scope_.Root() / "work/Penvale_Log.txt", std::string(4, 'l'));
    WriteFile(scope_.Root() / "work/PackageRun.log", std::string(5, 'r'));
    // These 50 bytes must stay out of the sum, because other.exe is not among keepSourceFiles. The
    // two logs count without being listed there.
    WriteFile(scope_.Root() / "work/other.exe", std::string(50, 'o'));
    options.productName = "Penvale";
    EXPECT_EQ(GetKeptFilesSize(options), 300 + 20 + 4 + 5);
}

// An empty or relative path is turned down with a non-zero result, since what it refers to would
// depend on the current directory. An absolute folder is emptied but stays itself, and a path to a
// single file removes that file.
TEST_F(WorkingFolderTest, DeletingFolderContentsNeedsAnAbsoluteFolder) {
    const fs::path folder = scope_.Root() / "clear";
    WriteFile(folder / "a.txt", "a");
    WriteFile(folder / "sub/b.txt", "b");
    EXPECT_NE(DeleteFolderContents("", false), 0);
    EXPECT_NE(DeleteFolderContents("relative/folder", false), 0);
    EXPECT_EQ(DeleteFolderContents(folder.string() + "/", false), 0);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    WriteFile(folder / "c.txt", "c");
    EXPECT_EQ(DeleteFolderContents((folder / "c.txt").string(), true), 0);
    EXPECT_FALSE(fs::exists(folder / "c.txt"));
}

TEST_F(WorkingFolderTest, ChoosingAFolderAsksAgainUntilTheUserGivesUp) {
    const fs::path chosen = scope_.Root() / "chosen";
    fs::create_directories(chosen);
    // The empty string is what the browser returns when the user picks nothing. It leads to the
    // question, and the second offer is then accepted.
    std::vector<std::string> offers = {"", chosen.string()};
    int browsed = 0;
    // The browser holds references to this test's local variables, so it must not be called once
    // the test has returned.
    SetFolderBrowser([&](Options&, const std::string&) { return offers[browsed++]; });
    answers = {kIdNo};  // "not yet complete: exit?" No: browse again
    // The chosen folder is not used directly: a subfolder is created in it, and the returned path
    // ends in a slash.
    EXPECT_EQ(ChooseWorkingFolder(options), (chosen / "TarvoSFX_Data").string() + "/");
    EXPECT_EQ(browsed, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, test::CatalogueText(74));
    EXPECT_EQ(boxes[0].style, kMbYesNo | kMbIconQuestion);
    EXPECT_TRUE(fs::is_directory(chosen / "TarvoSFX_Data"));
    EXPECT_FALSE(options.cancelPending);

    boxes.clear();
    answers = {kIdYes};
    SetFolderBrowser([](Options&, const std::string&) { return std::string(); });
    // An empty result is the only sign that the user gave up, as cancelPending stays false.
    // Callers have to test for it.
    EXPECT_EQ(ChooseWorkingFolder(options), "");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(options.cancelPending);
}

// Missing parent folders are created as well. The path comes back with a slash at its end, which
// later code depends on when it appends a file name directly, as the next checks do.
TEST_F(WorkingFolderTest, PreparingCreatesTheFolderAndTestsTheCabinet) {
    options.workingFolder = (scope_.Root() / "data/Velbrook/TarvoSFX_Data").string();
    ASSERT_TRUE(PrepareTargetPath(options));
    EXPECT_EQ(options.workingFolder, (scope_.Root() / "data/Velbrook/TarvoSFX_Data").string() + "/");
    EXPECT_TRUE(fs::exists(options.workingFolder + "sfx.cab"));
    EXPECT_TRUE(options.logReady);
    WriteLog(options, "next line");  // the held lines go out with it
    const std::string log = ReadFile(options.workingFolder + "Penvale_Log.txt");
    EXPECT_NE(log.find("Test the target path: "), std::string::npos);
    EXPECT_NE(log.find("Target path is correct: " + options.workingFolder), std::string::npos) << log;
}

TEST_F(WorkingFolderTest, AFolderOthersCanWriteToIsReplacedByTheUsersChoice) {
    const fs::path shared = scope_.Root() / "shared";
    fs::create_directories(shared);
    // The mode is set explicitly, because the umask would normally take write permission away from
    // a newly created folder.
    chmod(shared.c_str(), 0777);
    const fs::path chosen = scope_.Root() / "mine";
    fs::create_directories(chosen);
    options.workingFolder = shared.string();
    int browsed = 0;
    SetFolderBrowser([&](Options&, const std::string&) {
        ++browsed;
        return chosen.string();
    });
    ASSERT_TRUE(PrepareTargetPath(options));
    EXPECT_EQ(browsed, 1);
    EXPECT_EQ(options.workingFolder, (chosen / "TarvoSFX_Data").string() + "/");
    // The shared folder must be rejected before the cabinet is written, not after.
    EXPECT_FALSE(fs::exists(shared / "sfx.cab"));
}

// With a umask of 0 nothing is masked off, so the folder is private only if the code asks for a
// narrow mode itself.
TEST_F(WorkingFolderTest, AFolderThisRunMakesIsClosedToOthersWhateverTheUmask) {
    const mode_t saved = umask(0);
    options.workingFolder = (scope_.Root() / "open/TarvoSFX_Data").string();
    const bool prepared = PrepareTargetPath(options);
    // The umask applies to the whole process. It is put back before the assertion, which would
    // leave the function on failure and let later tests run with it.
    umask(saved);
    ASSERT_TRUE(prepared);
    EXPECT_TRUE(IsPrivateFolder(options.workingFolder));
}

TEST_F(WorkingFolderTest, GivingUpOrABadCabinetFailsThePreparation) {
    // Folders cannot be created under /proc even by root, so this path fails whichever user runs
    // the test.
    options.workingFolder = "/proc/no/such/folder";
    SetFolderBrowser([](Options&, const std::string&) { return std::string(); });
    answers = {kIdYes};
    EXPECT_FALSE(PrepareTargetPath(options));
    EXPECT_FALSE(options.logReady);

    // Here the folder is fine and the cabinet is at fault. Preparation needs both, because it also
    // tests the cabinet.
    options.workingFolder = (scope_.Root() / "work").string();
    Tests_SetEmbeddedCabinet(std::string("garbage"));
    EXPECT_FALSE(PrepareTargetPath(options));
}

// The mask drops the file type bits, leaving the permissions to compare: 0700 gives the owner full
// access and others none. Unlike a prepared working folder, this path has no slash at its end.
TEST_F(WorkingFolderTest, TheUserDataFolderIsPrivate) {
    const std::string folder = GetUserDataFolder(options);
    EXPECT_NE(folder.find("/Velbrook/Installer/Penvale/"), std::string::npos) << folder;
    EXPECT_TRUE(folder.ends_with("/TarvoSFX_Data")) << folder;
    EXPECT_TRUE(IsPrivateFolder(folder));
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(WorkingFolderTest, ProcessesAreFoundByTheirShortName) {
    // Names no other process on the machine has.
    const std::string unique = "pv" + std::to_string(getpid() % 100000) + "x";
    // Sixteen bytes hold the 15 characters of a name and the closing zero.
    char saved[16] = {};
    prctl(PR_GET_NAME, saved);
    prctl(PR_SET_NAME, (unique + "self").c_str());
    EXPECT_FALSE(IsProcessRunning(unique + "SELF")) << "the program's own process never counts";
    prctl(PR_SET_NAME, saved);

    // A running program takes its name from its file, so a copy of sleep under a unique name gives
    // a process that can be told apart.
    const fs::path program = scope_.Root() / (unique + "sleeper-with-a-long-name");
    fs::copy_file("/bin/sleep", program);
    platform::Process child;
    ASSERT_EQ(child.Start(program.string(), {"30"}), ERROR_SUCCESS);
    // The system keeps 15 characters of the name.
    // Until the child has started the program, it carries this program's name.
    EXPECT_TRUE(
        penvale::test::WaitUntil([&] { return IsProcessRunning(ToUpperAscii(unique + "sleeper-with")); },
                                 [&] { return !child.Running(); }));
    EXPECT_FALSE(IsProcessRunning(unique + "other"));
    child.Kill();
    child.Wait(5000);
}

// pkexec sets PKEXEC_UID to the id of the user who called it. An id other than the process's own
// means that it now runs as somebody else, and an equal one leaves it the interactive user's.
TEST_F(WorkingFolderTest, TheElevatedRelaunchIsNotTheInteractiveUser) {
    const char* saved = getenv("PKEXEC_UID");
    setenv("PKEXEC_UID", std::to_string(getuid() + 1).c_str(), 1);
    EXPECT_FALSE(IsInteractiveUser());
    setenv("PKEXEC_UID", std::to_string(getuid()).c_str(), 1);
    EXPECT_TRUE(IsInteractiveUser());
    if (saved)
        setenv("PKEXEC_UID", saved, 1);
    else
        unsetenv("PKEXEC_UID");
    EXPECT_FALSE(IsWindowsVista());
}

// A run killed (kill -9) while it unpacked leaves its replacements' hidden temporary files; the
// next run sweeps them, and only them. Pins ".penvale.ini.<random>.part" left for good.
TEST_F(WorkingFolderTest, TheNextRunSweepsWhatAKilledRunLeft) {
    const fs::path work = scope_.Root() / "work";
    const std::vector<fs::path> leftovers = {work / ".penvale.ini.Xy12Ab.part",
                                             work / ".penvale.msi.q9Z0aa.part",
                                             work / "components" / ".InstMsiW.Exe.abcdef.part"};
    // Each of these lacks part of the pattern: penvale.ini is a finished file, notes.part has no
    // leading dot, and .hidden has no .part ending. The leftover in "components" shows that the
    // sweep enters subfolders.
    const std::vector<fs::path> kept = {work / "penvale.ini", work / "notes.part", work / ".hidden"};
    for (const auto& file : leftovers)
        WriteFile(file, "half");
    for (const auto& file : kept)
        WriteFile(file, "whole");
    // Preparation turns away a folder that others can write to, and the mode of a folder made by
    // the test depends on the umask. Closing both folders keeps the browser out of this test.
    chmod(work.c_str(), 0700);
    chmod((work / "components").c_str(), 0700);
    options.workingFolder = work.string() + "/";
    // The sweep is part of preparation, so the leftovers are gone before anything is extracted.
    ASSERT_TRUE(PrepareTargetPath(options));
    for (const auto& file : leftovers)
        EXPECT_FALSE(fs::exists(file)) << file;
    for (const auto& file : kept)
        EXPECT_TRUE(fs::exists(file)) << file;
}

}  // namespace
}  // namespace quenby
