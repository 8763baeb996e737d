/*
 * Runs the embedded cabinet's test, extraction and clean-up against real cabinets built in a
 * scratch folder. A helper in the fixture writes source files, packs them and returns the
 * cabinet's path. TestCabinet works on bytes planted with Tests_SetEmbeddedCabinet, while
 * ExtractCabinetFiles is handed a path. Outcomes are read back from the shared options, the
 * working folder, the log and the recorded message boxes, with the inherited answer standing in
 * for the user's reply. Tests of the final clean-up put the application object in an inner scope,
 * because the removal happens when that object ends.
 */
#include "installer/setup/sfx_cabinet.h"

#include "installer/core/options.h"
#include "installer/quenby_app.h"
#include "installer/core/translation.h"
#include "tests/installer/window/installer_test_support.h"
#include "tests/support/cabinet_maker.h"

#include "platform/storage/folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace quenby {
namespace {

namespace fs = std::filesystem;
using penvale::test::MakeCabinet;
using penvale::test::ReadFile;
using penvale::test::WriteFile;

class SfxCabinetTest : public test::InstallerTest {
protected:
    // Prepares by hand what PrepareTargetPath would otherwise leave behind: an existing working
    // folder, its path ending in a slash, and a log that is ready. The tests here call the cabinet
    // functions directly, so without logReady the lines that Log() looks for would not be in the
    // file yet.
    void SetUp() override {
        InstallerTest::SetUp();
        options.productName = "Penvale";
        options.workingFolder = (scope_.Root() / "work").string() + "/";
        fs::create_directories(options.workingFolder);
        options.logReady = true;
        source_ = scope_.Root() / "source";
    }

    // A cabinet of the named files, each holding "new <name>".
    std::string Cabinet(const std::vector<std::string>& names, bool compress = true) {
        // The content repeats the whole relative name, so "components/sub/tool.exe" holds "new
        // components/sub/tool.exe". A file extracted to the wrong place or mixed up with another
        // shows up in its text.
        for (const std::string& name : names)
            WriteFile(source_ / name, "new " + name);
        // The counter gives c1.cab, c2.cab and so on, so a second cabinet in one test does not
        // overwrite the first.
        const fs::path cab = scope_.Root() / ("c" + std::to_string(++cabinets_) + ".cab");
        MakeCabinet(cab, source_, names, compress);
        return cab.string();
    }

    // The path join adds no second slash after the one workingFolder ends with. The strings made
    // here can therefore be compared exactly with the paths the extractor records.
    fs::path Work(const std::string& name) const { return fs::path(options.workingFolder) / name; }
    std::string Log() const { return ReadFile(Work("Penvale_Log.txt")); }

    Options options;
    fs::path source_;
    int cabinets_ = 0;
};

// A component is marked when its localFolder joined to its installableName names a file of the
// cabinet, whatever the case or the kind of slash: "components\" plus "INSTMSIW.EXE" matches
// "components/InstMsiW.Exe". The third component has no folder and matches at the top level.
TEST_F(SfxCabinetTest, TestingWritesTheCabinetAndMarksTheComponentsItHolds) {
    const std::string cab = Cabinet({"components/InstMsiW.Exe", "penvale.msi"});
    const std::string bytes = ReadFile(cab);
    Tests_SetEmbeddedCabinet(bytes);
    options.components.resize(3);
    options.components[0].localFolder = "components\\";
    options.components[0].installableName = "INSTMSIW.EXE";  // case differs
    options.components[1].localFolder = "components\\";
    options.components[1].installableName = "InstMsiA.Exe";  // not in the cabinet
    options.components[2].installableName = "penvale.msi";

    ASSERT_EQ(TestCabinet(options, Work(kCabinetFileName).string()), 1);
    EXPECT_EQ(ReadFile(Work(kCabinetFileName)), bytes);
    EXPECT_EQ(options.cabinetSize, static_cast<std::int32_t>(bytes.size()));
    EXPECT_EQ(options.components[0].state, 1);
    EXPECT_EQ(options.components[1].state, 0);
    EXPECT_EQ(options.components[2].state, 1);
    EXPECT_FALSE(options.cancelPending);
    EXPECT_FALSE(fs::exists(Work("penvale.msi"))) << "testing extracts nothing";
    // The count is of files in the cabinet, which holds two, and not of the three components.
    EXPECT_NE(Log().find("number of files        = 2"), std::string::npos) << Log();
    EXPECT_NE(Log().find("The testing of CAB file finished successully"), std::string::npos);
    EXPECT_TRUE(boxes.empty());

    // The first call wrote only the cabinet itself, which does not count as a clash. With
    // penvale.msi in place the second call still succeeds, and the clash is reported through
    // cancelPending alone.
    WriteFile(Work("penvale.msi"), "from an earlier run");
    ASSERT_EQ(TestCabinet(options, Work(kCabinetFileName).string()), 1);
    EXPECT_TRUE(options.cancelPending) << "a file of the cabinet is already in the working folder";
}

// Bytes that never were a cabinet and a good cabinet cut off at 20 or 60 bytes must end alike:
// result 0 and one box with message 26.
TEST_F(SfxCabinetTest, TestingReportsWhatIsWrongWithTheCabinet) {
    const std::string good = ReadFile(Cabinet({"a.txt"}));
    const struct {
        std::optional<std::string> embedded;
        unsigned message;
    } kCases[] = {
        {std::string("not a cabinet at all"), 26},
        {good.substr(0, 20), 26},
        {good.substr(0, 60), 26},  // a header cut short is no cabinet either
    };
    for (const auto& row : kCases) {
        // Emptied for each row, so that the count of one box belongs to that row alone.
        boxes.clear();
        Tests_SetEmbeddedCabinet(row.embedded);
        EXPECT_EQ(TestCabinet(options, Work(kCabinetFileName).string()), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, test::CatalogueText(row.message));
    }
    EXPECT_NE(Log().find("The testing of CAB file finished incorrectly"), std::string::npos);
}

// PROMPT asks only when the file exists, and NO_TO_ALL skips even a file that does not. Modes are
// compared with their case: "prompt" is not PROMPT, and like "Yes" it falls through to Write.
TEST_F(SfxCabinetTest, OverwriteRuleTable) {
    const struct {
        const char* mode;
        bool exists;
        OverwriteStep step;
    } kRows[] = {
        {"YES_TO_ALL", true, OverwriteStep::Write}, {"YES_TO_ALL", false, OverwriteStep::Write},
        {"Yes", true, OverwriteStep::Write},        {"NO_TO_ALL", false, OverwriteStep::Skip},
        {"NO_TO_ALL", true, OverwriteStep::Skip},   {"PROMPT", true, OverwriteStep::Ask},
        {"PROMPT", false, OverwriteStep::Write},    {"prompt", true, OverwriteStep::Write},
    };
    for (const auto& row : kRows)
        EXPECT_EQ(OverwriteRule(row.mode, row.exists), row.step) << row.mode << " " << row.exists;
}

// Cabinet order: first.txt, middle.txt, last.txt; first and last exist beforehand.
TEST_F(SfxCabinetTest, ExtractionFollowsTheOverwriteAnswers) {
    const struct {
        const char* mode;
        int answer;
        std::vector<std::string> written;
        std::size_t questions;
        const char* modeAfter;
    } kRows[] = {
        {"YES_TO_ALL", kIdYes, {"first.txt", "middle.txt", "last.txt"}, 0, "YES_TO_ALL"},
        {"NO_TO_ALL", kIdYes, {}, 0, "NO_TO_ALL"},
        {"PROMPT", kIdYes, {"first.txt", "middle.txt", "last.txt"}, 1, "YES_TO_ALL"},
        {"PROMPT", kIdNo, {}, 1, "NO_TO_ALL"},
    };
    const std::string cab = Cabinet({"first.txt", "middle.txt", "last.txt"});
    for (const auto& row : kRows) {
        SCOPED_TRACE(std::string(row.mode) + (row.answer == kIdYes ? " yes" : " no"));
        // Each row starts from an empty folder, since files written by the row before would change
        // which names exist and so which questions are asked.
        fs::remove_all(options.workingFolder);
        fs::create_directories(options.workingFolder);
        WriteFile(Work("first.txt"), "old");
        WriteFile(Work("last.txt"), "old");
        boxes.clear();
        answer = row.answer;
        options.overwriteMode = row.mode;

        ASSERT_EQ(ExtractCabinetFiles(options, cab), 1);
        for (const std::string name : {"first.txt", "middle.txt", "last.txt"}) {
            const bool written = std::find(row.written.begin(), row.written.end(), name) != row.written.end();
            // An empty string stands for a file that is not there, which is the expected state of
            // middle.txt when it was skipped.
            EXPECT_EQ(ReadFile(Work(name)), written ? "new " + name : (name == "middle.txt" ? "" : "old"))
                << name;
        }
        EXPECT_EQ(boxes.size(), row.questions);
        EXPECT_EQ(options.overwriteMode, row.modeAfter);
    }
    // The boxes are cleared at the start of each row, so what is examined here is the question
    // from the last row, PROMPT answered with No.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].caption, "Penvale - Overwrite Files");
    EXPECT_NE(boxes[0].text.find(Work("first.txt").string()), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].style, kMbYesNo | kMbIconWarning);
}

// The user's files the run was told not to overwrite are theirs: the clean-up at the program's end
// leaves them.
TEST_F(SfxCabinetTest, TheCleanUpKeepsTheFilesTheUserChoseNotToOverwrite) {
    const struct {
        const char* mode;
        int answer;
    } kRows[] = {{"PROMPT", kIdNo}, {"NO_TO_ALL", kIdYes}};
    const std::string cab = Cabinet({"first.txt", "middle.txt", "last.txt"});
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.mode);
        fs::remove_all(options.workingFolder);
        fs::create_directories(options.workingFolder);
        WriteFile(Work("first.txt"), "mine");
        WriteFile(Work("last.txt"), "mine");
        answer = row.answer;
        {
            // The options belong to the application object, so the reference must not be used
            // after this block. The checks below it see the folder as the clean-up left it.
            CQuenbyApp app;
            Options& o = app.GetOptions();
            o.productName = "Penvale";
            o.workingFolder = options.workingFolder;
            o.logReady = true;
            o.overwriteMode = row.mode;
            ASSERT_EQ(ExtractCabinetFiles(o, cab), 1);
        }
        EXPECT_EQ(ReadFile(Work("first.txt")), "mine");
        EXPECT_EQ(ReadFile(Work("last.txt")), "mine");
        EXPECT_FALSE(fs::exists(Work("middle.txt")));
    }
}

// Files are recorded in cabinet order and folders with the parent before the child: "components",
// then "components/sub". The working folder existed beforehand and is not listed.
TEST_F(SfxCabinetTest, ExtractionRecordsFilesAndTheFoldersItCreates) {
    const std::string cab = Cabinet({"penvale.msi", "components/sub/tool.exe"});
    options.overwriteMode = "YES_TO_ALL";
    ASSERT_EQ(ExtractCabinetFiles(options, cab), 1);
    EXPECT_EQ(ReadFile(Work("components/sub/tool.exe")), "new components/sub/tool.exe");
    EXPECT_EQ(options.extractedFiles, (std::vector<std::string>{Work("penvale.msi").string(),
                                                                Work("components/sub/tool.exe").string()}));
    EXPECT_EQ(options.createdFolders,
              (std::vector<std::string>{Work("components").string(), Work("components/sub").string()}));
    EXPECT_NE(Log().find("Created the folder: " + Work("components").string()), std::string::npos);
}

// The failure switches the mode to NO_TO_ALL, and by the overwrite rule that skips after.txt even
// though it does not exist. Reading goes on to the end of the cabinet, hence the result 1 in spite
// of the error box.
TEST_F(SfxCabinetTest, AFileThatCannotBeWrittenStopsFurtherWriting) {
    const std::string cab = Cabinet({"blocked.txt", "after.txt"});
    fs::create_directories(Work("blocked.txt"));  // a folder stands where the file goes
    options.overwriteMode = "YES_TO_ALL";
    EXPECT_EQ(ExtractCabinetFiles(options, cab), 1) << "the cabinet was read through";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              test::CatalogueText(18) + test::CatalogueText(10) + Work("blocked.txt").string());
    EXPECT_EQ(options.overwriteMode, "NO_TO_ALL");
    EXPECT_FALSE(fs::exists(Work("after.txt")));
}

TEST_F(SfxCabinetTest, ADamagedCabinetFailsWithoutAPartialFile) {
    // A cabinet block holds at most 32768 bytes, so 400000 bytes take 13 blocks. Half of the file
    // still carries about six, which means that extraction can get well into big.bin before it
    // hits the damage.
    WriteFile(source_ / "big.bin", std::string(400000, 'z'));  // stored: several data blocks
    const fs::path cab = scope_.Root() / "big.cab";
    // Stored without compression, because a run of one repeated letter would shrink to almost
    // nothing and leave too few blocks to cut through.
    MakeCabinet(cab, source_, {"big.bin"}, false);
    fs::resize_file(cab, fs::file_size(cab) / 2);
    options.overwriteMode = "YES_TO_ALL";
    EXPECT_EQ(ExtractCabinetFiles(options, cab.string()), 0);
    ASSERT_EQ(boxes.size(), 1u);
    // Nothing failed to write: the program file itself is damaged, and the box and the log say
    // which. Pins "Could not copy file from internal CAB file." for a damaged set-up file.
    const std::string program = platform::folders::ModulePath().string();
    EXPECT_EQ(boxes[0].text,
              test::CatalogueText(24) + "\n\nThe set-up program's file " + program +
                  " is damaged: what it carries cannot be read. Download the set-up program of "
                  "Penvale again.");
    EXPECT_FALSE(fs::exists(Work("big.bin")));
    EXPECT_NE(Log().find("Corrupt cabinet"), std::string::npos);
    EXPECT_NE(Log().find("The set-up program's file " + program + " is damaged"), std::string::npos);
}

// Pins the clean-up that deleted files outside the working folder: names the extractor refused
// were recorded before it refused them, and the run's end removed what stood at those paths.
TEST_F(SfxCabinetTest, RefusedNamesFailTheRunAndTheCleanUpLeavesWhatStandsThere) {
    const fs::path outside = scope_.Root() / "outside";
    const fs::path absolute = scope_.Root() / "abs.txt";
    // A relative name as long as the absolute one, its first letter patched into the root.
    const std::string absoluteName = "Z" + absolute.string().substr(1);
    const std::string cab = Cabinet({"ab/cd/x", absoluteName, "link/y", "fine.txt"}, false);
    // The cabinet stores its names with backslashes, so both the text searched for and its
    // replacement need that form.
    auto backslashed = [](std::string name) {
        std::replace(name.begin(), name.end(), '/', '\\');
        return name;
    };
    // "..\..\x" climbs out, "\...\abs.txt" is absolute, "link\y" goes through a planted link.
    penvale::test::PatchFile(cab, "ab\\cd\\x", "..\\..\\x");
    penvale::test::PatchFile(cab, backslashed(absoluteName), backslashed(absolute.string()));
    const fs::path climbed = fs::path(options.workingFolder).parent_path().parent_path() / "x";
    WriteFile(climbed, "theirs");
    WriteFile(absolute, "theirs");
    WriteFile(outside / "y", "theirs");
    // "link/y" is an ordinary name in the cabinet and needs no patch. It is this link, in place
    // before extraction starts, that makes it lead out of the working folder.
    fs::create_directory_symlink(outside, Work("link"));

    {
        // The program's end cleans up what the run recorded.
        CQuenbyApp app;
        Options& o = app.GetOptions();
        o.productName = "Penvale";
        o.workingFolder = options.workingFolder;
        o.logReady = true;
        o.overwriteMode = "YES_TO_ALL";
        o.keepInstallationFiles = true;
        EXPECT_EQ(ExtractCabinetFiles(o, cab), 0) << "a refused name fails the run";
        // fine.txt comes last in the cabinet, so its presence here also shows that a refusal does
        // not stop the names after it.
        EXPECT_EQ(o.extractedFiles, std::vector<std::string>{Work("fine.txt").string()});
    }

    for (const fs::path& planted : {climbed, absolute, outside / "y"})
        EXPECT_EQ(ReadFile(planted), "theirs") << planted;
    // The link itself was not made by the run either, so it has to survive along with the file
    // behind it.
    EXPECT_TRUE(fs::is_symlink(Work("link")));
    EXPECT_FALSE(fs::exists(Work("fine.txt"))) << "what the run wrote is removed";
    const std::string log = Log();
    for (const std::string& name :
         {std::string("..\\..\\x"), std::string("link\\y"), backslashed(absolute.string())})
        EXPECT_NE(log.find("Refused to extract " + name), std::string::npos) << name << "\n" << log;
}

// A path under the limit comes back unchanged. The long one has 9 + 150 + 10 = 169 characters, and
// is shortened to fewer than 100 by replacing part of the middle with "..." while its beginning
// and the file name stay.
TEST_F(SfxCabinetTest, CompactPathKeepsTheFileName) {
    const std::string shortPath = "/home/me/file.txt";
    EXPECT_EQ(CompactPath(shortPath, 100), shortPath);
    const std::string longPath = "/home/me/" + std::string(150, 'd') + "/setup.msi";
    const std::string compact = CompactPath(longPath, 100);
    EXPECT_LT(compact.size(), 100u);
    EXPECT_TRUE(compact.ends_with(".../setup.msi")) << compact;
    EXPECT_TRUE(compact.starts_with("/home/me/ddd")) << compact;
}

}  // namespace
}  // namespace quenby
