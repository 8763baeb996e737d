/*
 * Exercises SharedMemory against real POSIX shared memory objects: what Create does with a name
 * already in use, which blocks OpenExisting accepts, and what becomes of the name and the mapping
 * on Unlink and on closing. The fixture gives a test one name and unlinks it before and after.
 * Plant and Stat bypass the class through shm_open, so a block's starting state, mode, size and
 * owner are set and read independently of the code under test. Short texts written at the start of
 * a block tell one object from another under the same name.
 */
#include "platform/ipc/sharedmem.h"

#include "tests/support/temp_scope.h"

#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::SharedMemory;

// A block name of this test alone, removed afterwards whatever the test left behind.
class SharedMemoryTest : public penvale::test::ScopedTest {
protected:
    // The pid keeps parallel runs apart and the test's name keeps the tests of one run apart, as
    // in "/PenvaleTest4711_BadNamesAndSizesFail". Pids are reused, so a run that crashed may have
    // left this very name; hence the unlink before the test as well.
    SharedMemoryTest()
        : name_("/PenvaleTest" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()) {
        shm_unlink(name_.c_str());
    }
    ~SharedMemoryTest() override { shm_unlink(name_.c_str()); }

    // Makes the object by hand, the way a stranger might have left it.
    void Plant(std::size_t size, mode_t mode, const char* text) {
        // O_EXCL makes this fail on an existing name, so the planted block is known to be new.
        const int fd = shm_open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
        ASSERT_GE(fd, 0);
        // The umask trims the mode given to shm_open: under 022, 0666 would become 0644. fchmod
        // sets exactly the bits asked for.
        ASSERT_EQ(fchmod(fd, mode), 0);
        // A new object has length zero; growing it fills it with zeros, which also end the text
        // written next without its terminator.
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
        ASSERT_EQ(pwrite(fd, text, std::strlen(text), 0), static_cast<ssize_t>(std::strlen(text)));
        close(fd);
    }

    // Looks the name up afresh, so it describes the block the name leads to now, not one that only
    // an older mapping still holds. EXPECT is used because ASSERT needs a function returning void.
    struct stat Stat() {
        struct stat st {};
        const int fd = shm_open(name_.c_str(), O_RDONLY, 0);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(fstat(fd, &st), 0);
        close(fd);
        return st;
    }

    static bool AllZero(const SharedMemory& block) {
        const auto* bytes = static_cast<const unsigned char*>(block.Data());
        for (std::size_t i = 0; i < block.Size(); ++i)
            if (bytes[i] != 0)
                return false;
        return true;
    }

    std::string name_;
};

TEST_F(SharedMemoryTest, LeftoverOfThisUserIsReplacedNotAdopted) {
    // A process that was killed leaves its block behind; a later one must not inherit it.
    SharedMemory dead;
    ASSERT_EQ(dead.Create(name_, 1056), SharedMemory::Opened::Created);
    EXPECT_EQ(dead.Size(), 1056u);
    EXPECT_TRUE(AllZero(dead));
    EXPECT_EQ(Stat().st_mode & 0777, 0600u);
    std::strcpy(static_cast<char*>(dead.Data()), "level 3");

    SharedMemory next;
    // The leftover has the right size, mode and owner, and is still mapped by dead; even so a
    // fresh block is expected.
    ASSERT_EQ(next.Create(name_, 1056), SharedMemory::Opened::Created);
    EXPECT_TRUE(AllZero(next));
    std::strcpy(static_cast<char*>(next.Data()), "level 5");
    // The write through next did not reach dead: these are two objects, and the old one lives on
    // while it is mapped.
    EXPECT_STREQ(static_cast<const char*>(dead.Data()), "level 3");

    // A tool opening the name now reaches the new block.
    SharedMemory tool;
    ASSERT_TRUE(tool.OpenExisting(name_, 1056));
    EXPECT_STREQ(static_cast<const char*>(tool.Data()), "level 5");
}

TEST_F(SharedMemoryTest, BlockOfAnotherSizeIsReplaced) {
    Plant(64, 0600, "stale");
    SharedMemory block;
    ASSERT_EQ(block.Create(name_, 1056), SharedMemory::Opened::Created);
    EXPECT_TRUE(AllZero(block));
    EXPECT_EQ(Stat().st_size, 1056);
}

TEST_F(SharedMemoryTest, BlockOpenToOthersIsReplaced) {
    // Anyone could have written into it, so its contents must not steer this process.
    Plant(1056, 0666, "planted");
    SharedMemory block;
    ASSERT_EQ(block.Create(name_, 1056), SharedMemory::Opened::Created);
    EXPECT_TRUE(AllZero(block));
    // The replacement has the private mode and does not take over 0666 from the planted block.
    EXPECT_EQ(Stat().st_mode & 0777, 0600u);
}

// The tests that need root, a suite of their own so that ctest reports it skipped, not passed.
class SharedMemoryAsRoot : public SharedMemoryTest {};

TEST_F(SharedMemoryAsRoot, BlockOfAnotherUserIsLeftAlone) {
    if (geteuid() != 0)
        GTEST_SKIP() << "handing a block to another user needs root";
    Plant(1056, 0600, "planted");
    const int fd = shm_open(name_.c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    // Only the owner changes. Size and mode stay what a block made by Create has, so ownership
    // alone must cause the refusals below.
    ASSERT_EQ(fchown(fd, 4242, 4242), 0);
    close(fd);

    SharedMemory other;
    EXPECT_FALSE(other.OpenExisting(name_, 1056));
    SharedMemory block;
    EXPECT_EQ(block.Create(name_, 1056), SharedMemory::Opened::Foreign);
    EXPECT_FALSE(block.IsOpen());
    // Neither removed nor changed, even though root could.
    EXPECT_EQ(Stat().st_uid, 4242u);
    // Eight zeroed bytes for seven read: the last one remains as the terminator.
    char text[8] = {};
    const int check = shm_open(name_.c_str(), O_RDONLY, 0);
    ASSERT_GE(check, 0);
    EXPECT_EQ(pread(check, text, 7, 0), 7);
    close(check);
    EXPECT_STREQ(text, "planted");
}

TEST_F(SharedMemoryTest, AnotherProcessSeesWritesBothWays) {
    SharedMemory block;
    ASSERT_EQ(block.Create(name_, 1056), SharedMemory::Opened::Created);
    // volatile makes the compiler really load and store each time, since it cannot see the other
    // process's writes. The order comes from fork and waitpid, not from volatile.
    auto* level = static_cast<volatile int*>(block.Data());
    level[0] = 3;

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens the block by name, as a separate tool does.
        SharedMemory theirs;
        // _exit skips the destructors and exit handlers, so the child neither unlinks the
        // fixture's name nor reports test results. The codes 10 and 11 tell the parent which step
        // failed.
        if (!theirs.OpenExisting(name_, 1056))
            _exit(10);
        auto* seen = static_cast<volatile int*>(theirs.Data());
        if (seen[0] != 3)
            _exit(11);
        seen[1] = 6;
        _exit(0);
    }
    int status = 0;
    // Once the child has been reaped, its write to the second int is certain to have happened
    // before it is checked.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(level[1], 6);
}

TEST_F(SharedMemoryTest, OpenExistingRefusesMissingOrSmallerBlocks) {
    SharedMemory block;
    EXPECT_FALSE(block.OpenExisting(name_, 1056));

    SharedMemory owner;
    ASSERT_EQ(owner.Create(name_, 64), SharedMemory::Opened::Created);
    EXPECT_FALSE(block.OpenExisting(name_, 1056));
    EXPECT_FALSE(block.IsOpen());
    // The same object can be used again after two refusals. Size() is the 32 bytes asked for, not
    // the 64 the block has.
    EXPECT_TRUE(block.OpenExisting(name_, 32));
    EXPECT_EQ(block.Size(), 32u);
}

TEST_F(SharedMemoryTest, BadNamesAndSizesFail) {
    // Empty, a slash alone, no leading slash, a second slash, and 301 characters where Linux
    // allows 255.
    const std::string names[] = {"", "/", "NoSlash", "/a/b", "/" + std::string(300, 'x')};
    for (const auto& name : names) {
        SharedMemory block;
        EXPECT_EQ(block.Create(name, 16), SharedMemory::Opened::Failed) << name;
        EXPECT_FALSE(block.OpenExisting(name, 16)) << name;
        EXPECT_FALSE(block.IsOpen());
    }
    SharedMemory block;
    // The name is a good one here, so only the size of zero can cause the failure.
    EXPECT_EQ(block.Create(name_, 0), SharedMemory::Opened::Failed);
}

TEST_F(SharedMemoryTest, UnlinkRemovesTheNameButKeepsTheMapping) {
    SharedMemory block;
    ASSERT_EQ(block.Create(name_, 64), SharedMemory::Opened::Created);
    block.Unlink();
    static_cast<char*>(block.Data())[63] = 'x';
    EXPECT_EQ(static_cast<char*>(block.Data())[63], 'x');
    SharedMemory other;
    EXPECT_FALSE(other.OpenExisting(name_, 64));

    // A later block of the same name is not removed by a second Unlink of the first.
    SharedMemory later;
    ASSERT_EQ(later.Create(name_, 64), SharedMemory::Opened::Created);
    // The name belongs to later's block by now, so block must remember that it has already given
    // the name up.
    block.Unlink();
    EXPECT_TRUE(other.OpenExisting(name_, 64));
}

TEST_F(SharedMemoryTest, ClosingWithoutUnlinkKeepsTheBlock) {
    {
        SharedMemory block;
        ASSERT_EQ(block.Create(name_, 64), SharedMemory::Opened::Created);
        static_cast<char*>(block.Data())[0] = 'k';
    }
    // The first mapping is gone by now, so the letter can only come from the object itself.
    SharedMemory again;
    ASSERT_TRUE(again.OpenExisting(name_, 64));
    EXPECT_EQ(static_cast<char*>(again.Data())[0], 'k');
}

TEST_F(SharedMemoryTest, ListsAndRemovesOnlyThisUsersBlocks) {
    Plant(64, 0600, "left");
    // The full name serves as the prefix, so the planted block is the one match expected.
    const auto names = SharedMemory::OwnNames(name_);
    EXPECT_EQ(names, std::vector<std::string>{name_});
    EXPECT_TRUE(SharedMemory::OwnNames("/NoSuchPrefixOfPenvaleTests").empty());
    EXPECT_TRUE(SharedMemory::OwnNames("NoSlash").empty());
    EXPECT_TRUE(SharedMemory::RemoveOwn(name_));
    EXPECT_FALSE(SharedMemory::RemoveOwn(name_));
    EXPECT_TRUE(SharedMemory::OwnNames(name_).empty());
}

}  // namespace
