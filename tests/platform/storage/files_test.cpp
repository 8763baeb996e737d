// Whole-file replacement, files opened in folders others may write to, and the errno map.
#include "platform/base/errors.h"
#include "platform/storage/files.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace platform::files {
namespace {

namespace fs = std::filesystem;
using penvale::test::ReadFile;
using penvale::test::WriteFile;

// Tests give files to this uid to make them someone else's. Such a chown needs privilege, so a run
// as an ordinary user stops at the ASSERT on chown.
constexpr uid_t kOtherUser = 65534;

class FilesTest : public penvale::test::ScopedTest {
protected:
    fs::path Dir() const { return scope_.Temp() / "dir"; }
    // Counts the names directly in Dir(), hidden ones included, so a leftover temporary file
    // raises the number. A subfolder counts as one and is not entered.
    std::size_t Entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(Dir()), fs::directory_iterator()));
    }
    void SetUp() override { fs::create_directories(Dir()); }
};

TEST_F(FilesTest, ReplacesWholeWithTheAskedModeOrTheOldOne) {
    const fs::path file = Dir() / "a.txt";
    ReplaceOptions mode600;
    mode600.mode = 0600;
    // The explicit length of 9 carries the NUL inside the text (3 + 1 + 5); built from the bare
    // literal, the string would end after "new".
    ASSERT_TRUE(ReplaceFile(file, std::string("new\0bytes", 9), mode600));
    EXPECT_EQ(ReadFile(file), std::string("new\0bytes", 9));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The mode on disk is changed to one that was not asked for before, so the 0640 found after
    // the next call, which names no mode, can only come from the replaced file.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(ReplaceFile(file, "second"));
    EXPECT_EQ(ReadFile(file), "second");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Entries(), 1u) << "no temporary file is left";
}

TEST_F(FilesTest, TheOwnerIsKeptOnlyWhenAsked) {
    const fs::path file = Dir() / "theirs.log";
    WriteFile(file, "old");
    ASSERT_EQ(chown(file.c_str(), kOtherUser, kOtherUser), 0);
    ReplaceOptions keep;
    keep.keepOwner = true;
    // Empty content is a valid replacement: size 0 shows that the three old bytes are gone, while
    // the uid shows that the owner was carried over.
    ASSERT_TRUE(ReplaceFile(file, "", keep));
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kOtherUser);
    EXPECT_EQ(info.st_size, 0);
    ASSERT_TRUE(ReplaceFile(file, "ours"));
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, geteuid());
}

TEST_F(FilesTest, ALinkIsReplacedItselfUnlessAskedToGoThroughIt) {
    const fs::path target = Dir() / "target.txt";
    const fs::path link = Dir() / "link.txt";
    WriteFile(target, "target");
    fs::create_symlink(target, link);
    ReplaceOptions through;
    through.throughLink = true;
    // With throughLink the text lands in the file the link points to, and the link stays a link.
    ASSERT_TRUE(ReplaceFile(link, "via link", through));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "via link");
    // Default options put a regular file in the link's place, so the target must still hold the
    // text from the step before.
    ASSERT_TRUE(ReplaceFile(link, "own file"));
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "via link");
    EXPECT_EQ(ReadFile(link), "own file");
}

TEST_F(FilesTest, AFailedReplacementKeepsTheTargetAndLeavesNothing) {
    // The parent folder is not created on demand. errno is checked before anything else can
    // overwrite it.
    EXPECT_FALSE(ReplaceFile(Dir() / "missing" / "a.txt", "x"));
    EXPECT_EQ(errno, ENOENT);
    // A folder that is not empty takes the target's name, and a file cannot be renamed over it.
    // Afterwards Entries() is 1: folder.txt alone, with neither "missing" nor a temporary file
    // beside it.
    fs::create_directories(Dir() / "folder.txt" / "inside");
    EXPECT_FALSE(ReplaceFile(Dir() / "folder.txt", "x"));
    EXPECT_TRUE(fs::is_directory(Dir() / "folder.txt" / "inside"));
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(FilesTest, LeftoversOfOurOwnAreRemovedAndNothingElse) {
    const fs::path file = Dir() / "s.ini";
    WriteFile(file, "keep");
    // The first two names have the form dot, file name, dot, six characters. The others each break
    // it once: nine characters at the end, no leading dot, or another file's name.
    for (const char* name :
         {".s.ini.Ab12Cd", ".s.ini.zzzzzz", ".s.ini.long-name", "s.ini.Ab12Cd", ".t.ini.Ab12Cd"})
        WriteFile(Dir() / name, "x");
    // "Theirs" has six characters too, so this name fits the form and only its owner keeps it from
    // being removed.
    WriteFile(Dir() / ".s.ini.Theirs", "x");
    ASSERT_EQ(chown((Dir() / ".s.ini.Theirs").c_str(), kOtherUser, kOtherUser), 0);
    RemoveLeftovers(file);
    for (const char* gone : {".s.ini.Ab12Cd", ".s.ini.zzzzzz"})
        EXPECT_FALSE(fs::exists(Dir() / gone)) << gone;
    for (const char* kept : {"s.ini", ".s.ini.long-name", "s.ini.Ab12Cd", ".t.ini.Ab12Cd", ".s.ini.Theirs"})
        EXPECT_TRUE(fs::exists(Dir() / kept)) << kept;
}

TEST_F(FilesTest, OpenOwnFileRefusesLinksFifosAndFilesOfOthers) {
    const fs::path victim = Dir() / "victim";
    WriteFile(victim, "keep");
    fs::create_symlink(victim, Dir() / "link");
    // A plain read-only open of a FIFO waits for a writer, so an open without care for this would
    // hang the test instead of failing it.
    ASSERT_EQ(mkfifo((Dir() / "fifo").c_str(), 0600), 0);
    WriteFile(Dir() / "theirs", "theirs");
    ASSERT_EQ(chown((Dir() / "theirs").c_str(), kOtherUser, kOtherUser), 0);
    // From here on victim has two names. Its owner is the right one, so the EPERM expected for
    // "hard link" is about the link count.
    fs::create_hard_link(victim, Dir() / "hard link");
    const struct {
        const char* name;
        int error;
    } refused[] = {{"link", ELOOP}, {"fifo", EINVAL}, {"theirs", EPERM}, {"hard link", EPERM}};
    for (const auto& c : refused) {
        for (bool append : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (append ? " append" : " read"));
            EXPECT_EQ(OpenOwnFile(Dir() / c.name, append), -1);
            EXPECT_EQ(errno, c.error);
        }
    }
    std::string bytes;
    EXPECT_FALSE(ReadRegularFile(Dir() / "fifo", 100, bytes));
    EXPECT_FALSE(ReadRegularFile(Dir() / "link", 100, bytes));
    EXPECT_TRUE(ReadRegularFile(Dir() / "theirs", 100, bytes));
    EXPECT_FALSE(ReadRegularFile(Dir() / "theirs", 100, bytes, true));
    // "theirs" holds six bytes: the limit of 100 lets it through above, while 3 must give EFBIG
    // and not a shortened text.
    EXPECT_FALSE(ReadRegularFile(Dir() / "theirs", 3, bytes));
    EXPECT_EQ(errno, EFBIG);

    const int fd = OpenOwnFile(Dir() / "new.log", true);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(WriteAll(fd, "line\n"));
    // Callers get a descriptor in blocking mode, whatever flags the open itself needed.
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    close(fd);
    EXPECT_EQ(ReadFile(Dir() / "new.log"), "line\n");
    EXPECT_EQ(fs::status(Dir() / "new.log").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(victim), "keep");
}

// Pins the three maps that disagreed: ENOENT is a missing file everywhere.
TEST(Win32ErrorFromErrno, MapsOnce) {
    // EACCES and EPERM share one code, while ENOENT and ENOTDIR stay apart as missing file and
    // missing path.
    const std::pair<int, DWORD> cases[] = {
        {0, ERROR_SUCCESS},
        {ENOENT, ERROR_FILE_NOT_FOUND},
        {ENOTDIR, ERROR_PATH_NOT_FOUND},
        {EACCES, ERROR_ACCESS_DENIED},
        {EPERM, ERROR_ACCESS_DENIED},
        {EEXIST, ERROR_FILE_EXISTS},
        {ENOSPC, ERROR_DISK_FULL},
        {ENOEXEC, ERROR_BAD_FORMAT},
        {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
        {EINVAL, ERROR_INVALID_PARAMETER},
        {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    };
    for (const auto& [error, expected] : cases)
        EXPECT_EQ(Win32ErrorFromErrno(error), expected) << error;
}

}  // namespace
}  // namespace platform::files
