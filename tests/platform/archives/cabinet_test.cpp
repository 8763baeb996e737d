/*
 * Checks cabinet extraction on archives built afresh from a small source tree. CabinetTest writes
 * the tree and packs it stored or compressed; some tests then patch, cut or block something before
 * Decompressor::Copy runs. Copy asks a RecordingNotify where each file goes and reports back what
 * became of it, so the tests compare those records with the files on disk. Hostile names and links
 * are refused without ending the pass, while damage and an abort end it with an error.
 */
#include "platform/archives/cabinet.h"

#include "platform/process/process.h"
#include "tests/support/cabinet_maker.h"
#include "tests/support/temp_scope.h"

#include <sys/stat.h>

#include <map>
#include <random>

namespace {

using namespace platform::cabinet;
using penvale::test::MakeCabinet;
using penvale::test::PatchFile;
using penvale::test::ReadFile;
using penvale::test::ScopedTest;
using penvale::test::WriteFile;
namespace fs = std::filesystem;

// Extracts every file under its own name and records what the pass reported.
class RecordingNotify : public CopyNotify {
public:
    // The file is recorded before the abort check, so the aborted one is still listed as offered.
    // Names in a cabinet use backslashes, which NativeName turns into a local path.
    CopyAction CopyFile(const FileInfo& file) override {
        offered.push_back(file.name);
        if (abortAt == static_cast<int>(offered.size()))
            return CopyAction::AbortCopy();
        return CopyAction::ExtractTo(NativeName(file.name));
    }
    void FolderCreated(const fs::path& folder) override { created.push_back(folder); }
    void OpenFailed(const FileInfo& file, const fs::path&, int) override { failed.push_back(file.name); }
    // Returns nothing, so a refusal is only noted here and the remaining files are still offered.
    void Refused(const FileInfo& file, const fs::path&, const std::string&) override {
        refused.push_back(file.name);
    }
    bool FileClosed(const FileInfo& file, const fs::path&) override {
        closed.push_back(file.name);
        return true;
    }

    // Counts offered files from 1: a value of 2 aborts at the second file. The default 0 never
    // matches, because one file has already been recorded when it is compared.
    int abortAt = 0;
    // These hold the names as the cabinet stores them, such as "bin\\tool.bin", and in the order
    // of the pass.
    std::vector<std::string> offered, closed, refused, failed;
    std::vector<fs::path> created;
};

// Every regular file below a folder, by relative path, with its contents.
std::map<std::string, std::string> Tree(const fs::path& folder) {
    // A sorted map makes two trees comparable whatever order the file system lists them in. Empty
    // folders leave no entry.
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            tree[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
    }
    return tree;
}

class CabinetTest : public ScopedTest {
protected:
    void SetUp() override {
        source_ = scope_.Root() / "source";
        WriteFile(source_ / "readme.txt", "first file\n");
        // Random bytes hardly compress, so this file stays large in both kinds of cabinet. The
        // truncation test depends on that.
        WriteFile(source_ / "bin/tool.bin", RandomBytes(300000));  // several data blocks
        WriteFile(source_ / "bin/deep/notes.txt", std::string(5000, 'x'));
        // The order matters: tests count on readme.txt being the first entry and the large file
        // the second.
        names_ = {"readme.txt", "bin/tool.bin", "bin/deep/notes.txt"};
    }

    static std::string RandomBytes(std::size_t size) {
        // The fixed seed gives the same bytes on every run, so a failure can be repeated.
        std::mt19937 generator(41);
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(generator() & 0xFF);
        return bytes;
    }

    // Packs the source tree again on each call, so a test that patches or cuts the file starts
    // every round from an intact one.
    fs::path Cabinet(bool compress, const std::string& name = "test.cab") {
        const fs::path cab = scope_.Root() / name;
        MakeCabinet(cab, source_, names_, compress);
        return cab;
    }

    fs::path Target(const std::string& name = "target") {
        fs::create_directories(scope_.Root() / name);
        return scope_.Root() / name;
    }

    fs::path source_;
    std::vector<std::string> names_;
};

TEST_F(CabinetTest, ExtractsTheSameTreeAsCabextract) {
    for (const bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "MSZIP" : "stored");
        const fs::path cab = Cabinet(compress, compress ? "zip.cab" : "plain.cab");
        const fs::path reference = Target(compress ? "ref-zip" : "ref-plain");
        // Starts as a failure, so an exit code that was never filled in cannot pass for success.
        DWORD code = 1;
        ASSERT_EQ(
            platform::RunAndWait("cabextract", {"-q", "-d", reference.string(), cab.string()}, 60000, code),
            platform::WAIT_OBJECT_0);
        ASSERT_EQ(code, 0u);

        const fs::path target = Target(compress ? "ours-zip" : "ours-plain");
        Decompressor fdi;
        RecordingNotify notify;
        ASSERT_TRUE(fdi.Copy(cab, target, notify)) << ErrorName(fdi.LastError().oper);
        EXPECT_EQ(Tree(target), Tree(reference));
        // The source is compared as well, so an error shared by both extractors would still be
        // noticed.
        EXPECT_EQ(Tree(target), Tree(source_));
        EXPECT_EQ(notify.closed.size(), 3u);
        // Parents are reported before their children, and each folder once, although two files lie
        // below bin. The target existed beforehand and is not reported.
        EXPECT_EQ(notify.created, (std::vector<fs::path>{target / "bin", target / "bin/deep"}));
    }
}

TEST_F(CabinetTest, TellsTheHeaderFacts) {
    const fs::path cab = Cabinet(true);
    Decompressor fdi;
    CabinetInfo info;
    ASSERT_TRUE(fdi.IsCabinet(cab, info));
    EXPECT_EQ(info.length, static_cast<std::int64_t>(fs::file_size(cab)));
    EXPECT_EQ(info.files, 3);
    EXPECT_EQ(info.folders, 1);
    EXPECT_FALSE(info.hasPrevious);
    EXPECT_FALSE(info.hasNext);
    EXPECT_FALSE(info.hasReserve);

    // Shares its first three bytes with the real signature MSCF, so a check that stops early would
    // accept it. The next file is shorter than the signature itself.
    WriteFile(scope_.Root() / "plain.txt", "MSC but not a cabinet");
    WriteFile(scope_.Root() / "short.cab", "MS");
    const struct {
        fs::path path;
        int error;
    } kBad[] = {
        {scope_.Root() / "missing.cab", FDIERROR_CABINET_NOT_FOUND},
        {scope_.Root() / "plain.txt", FDIERROR_NOT_A_CABINET},
        {scope_.Root() / "short.cab", FDIERROR_NOT_A_CABINET},
    };
    for (const auto& bad : kBad) {
        EXPECT_FALSE(fdi.IsCabinet(bad.path, info)) << bad.path;
        // The same Decompressor serves all cases, so each failure has to replace the error of the
        // one before.
        EXPECT_EQ(fdi.LastError().oper, bad.error) << bad.path;
    }
}

TEST_F(CabinetTest, NamesEveryErrorCode) {
    EXPECT_STREQ(ErrorName(0), "No error");
    EXPECT_STREQ(ErrorName(4), "Corrupt cabinet");
    EXPECT_STREQ(ErrorName(11), "User aborted");
    // The first number past the known codes and a negative one must both be caught before they
    // index a table.
    EXPECT_STREQ(ErrorName(12), "Unknown error");
    EXPECT_STREQ(ErrorName(-1), "Unknown error");
}

TEST_F(CabinetTest, RefusesNamesThatLeaveTheTargetFolder) {
    // Same-length replacements of gcab's names give entries gcab would never write.
    const struct {
        const char* from;
        const char* to;
    } kHostile[] = {
        {"readme.txt", "..\\esc.tx"},                   // climbs out
        {"bin\\deep\\notes.txt", "/tmp/x/../esc.txt"},  // absolute
    };
    for (const auto& hostile : kHostile) {
        SCOPED_TRACE(hostile.to);
        const fs::path cab = Cabinet(false);
        std::string to = hostile.to;
        // The replacement must keep the length, or the offsets stored in the cabinet would no
        // longer fit. "..\\esc.tx" has 9 characters against 10 in "readme.txt" and becomes
        // "..\\esc.txt".
        to.resize(std::string(hostile.from).size(), 't');
        PatchFile(cab, hostile.from, to);
        // The target lies one level down, so a file that climbs out lands in jail, where the
        // search below finds it.
        const fs::path target = Target("jail/target");

        Decompressor fdi;
        RecordingNotify notify;
        // A refused entry does not make the copy fail, and the other two files are still
        // extracted.
        ASSERT_TRUE(fdi.Copy(cab, target, notify)) << ErrorName(fdi.LastError().oper);
        EXPECT_EQ(notify.refused, std::vector<std::string>{to});
        EXPECT_EQ(notify.closed.size(), 2u);
        for (const auto& [name, data] : Tree(scope_.Root() / "jail"))
            EXPECT_TRUE(name.starts_with("target/")) << name << " written outside the target";
        // The next round uses the same folder and must not find files from this one.
        fs::remove_all(scope_.Root() / "jail");
    }
}

TEST_F(CabinetTest, RefusesToWriteThroughLinks) {
    const fs::path cab = Cabinet(false);
    const fs::path target = Target();
    const fs::path outside = Target("outside");
    fs::create_directory_symlink(outside, target / "bin");              // a folder that is a link
    // The link points to a file that does not exist, so writing through it would create victim.txt
    // and leave the outside folder no longer empty.
    fs::create_symlink(outside / "victim.txt", target / "readme.txt");  // a file that is a link

    Decompressor fdi;
    RecordingNotify notify;
    ASSERT_TRUE(fdi.Copy(cab, target, notify));
    // Both files under bin are refused, the deeper one too, because a parent on their path is a
    // link.
    EXPECT_EQ(notify.refused,
              (std::vector<std::string>{"readme.txt", "bin\\tool.bin", "bin\\deep\\notes.txt"}));
    EXPECT_TRUE(fs::is_empty(outside));
    // The link must also stay in place and not be swapped for a regular file.
    EXPECT_TRUE(fs::is_symlink(target / "readme.txt"));
}

TEST_F(CabinetTest, ATruncatedCabinetFailsAndLeavesNoPartialFile) {
    for (const bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "MSZIP" : "stored");
        const fs::path cab = Cabinet(compress);
        // The large file takes up about 300000 bytes in either kind, so the cut falls inside its
        // data. readme.txt before it is still complete and is the one file allowed to appear.
        fs::resize_file(cab, fs::file_size(cab) - 100000);
        const fs::path target = Target(compress ? "t-zip" : "t-plain");

        Decompressor fdi;
        RecordingNotify notify;
        EXPECT_FALSE(fdi.Copy(cab, target, notify));
        EXPECT_EQ(fdi.LastError().oper, FDIERROR_CORRUPT_CABINET) << ErrorName(fdi.LastError().oper);
        EXPECT_EQ(Tree(target), (std::map<std::string, std::string>{{"readme.txt", "first file\n"}}))
            << "the damaged file must not appear, under any name";
    }
}

TEST_F(CabinetTest, SkipsAbortsAndReportsUnopenableTargets) {
    const fs::path cab = Cabinet(true);
    {
        const fs::path target = Target("abort");
        Decompressor fdi;
        RecordingNotify notify;
        // Lets readme.txt through and aborts when bin/tool.bin is offered.
        notify.abortAt = 2;
        EXPECT_FALSE(fdi.Copy(cab, target, notify));
        EXPECT_EQ(fdi.LastError().oper, FDIERROR_USER_ABORT);
        EXPECT_EQ(notify.closed, std::vector<std::string>{"readme.txt"});
    }
    {
        const fs::path target = Target("blocked");
        fs::create_directories(target / "readme.txt");  // a folder where the file goes
        Decompressor fdi;
        RecordingNotify notify;
        // A target that cannot be opened is reported through OpenFailed, and the copy still
        // succeeds with the other two files.
        EXPECT_TRUE(fdi.Copy(cab, target, notify));
        EXPECT_EQ(notify.failed, std::vector<std::string>{"readme.txt"});
        EXPECT_EQ(notify.closed.size(), 2u);
    }
}

TEST_F(CabinetTest, KeepsTheStoredTimeAndTheReadOnlyAttribute) {
    // Once built, the cabinet is patched so that the attribute goes from 0x20 to 0x21, which adds
    // the read-only bit 0x01. The word is little-endian with a zero high byte, so the strings need
    // their explicit length of 12: two bytes of attribute and ten of name.
    const fs::path cab = Cabinet(false);
    // The attribute word of the first entry (archive, 0x20) comes right before its name.
    PatchFile(cab, std::string("\x20\x00readme.txt", 12), std::string("\x21\x00readme.txt", 12));
    const fs::path target = Target();
    Decompressor fdi;
    RecordingNotify notify;
    ASSERT_TRUE(fdi.Copy(cab, target, notify));

    // The struct keyword is needed because the function stat hides the type of the same name.
    struct stat extracted {
    }, original{};
    ASSERT_EQ(stat((target / "readme.txt").c_str(), &extracted), 0);
    ASSERT_EQ(stat((source_ / "readme.txt").c_str(), &original), 0);
    EXPECT_LE(std::abs(extracted.st_mtime - original.st_mtime), 2) << "stored times have two-second steps";
    EXPECT_EQ(extracted.st_mode & 0222, 0u) << "read-only in the cabinet";
    // This entry was not patched, so its owner must still be able to write. That shows the
    // read-only bit is applied per file.
    ASSERT_EQ(stat((target / "bin/tool.bin").c_str(), &extracted), 0);
    EXPECT_NE(extracted.st_mode & 0200, 0u);
}

TEST_F(CabinetTest, ReplacesAnExistingFile) {
    const fs::path cab = Cabinet(true);
    const fs::path target = Target();
    // Longer than the 11 new bytes, so overwriting without truncating would leave a tail behind.
    WriteFile(target / "readme.txt", "old contents that are longer than the new ones");
    Decompressor fdi;
    RecordingNotify notify;
    ASSERT_TRUE(fdi.Copy(cab, target, notify));
    EXPECT_EQ(ReadFile(target / "readme.txt"), "first file\n");
}

}  // namespace
