/*
 * Seals bytes with Protect, opens them with Unprotect, and checks both the results and the key
 * file the two calls share on disk. The first Protect in a fresh configuration folder makes the
 * key, and later calls depend on that same file. Refusal cases start from a value that was sealed
 * properly, spoil either its bytes or the key file, and expect the call to fail without replacing
 * the key or touching the output. The last case has several processes make the key together.
 */
#include "platform/storage/protect.h"

#include "tests/support/temp_scope.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::protect::Protect;
using platform::protect::Unprotect;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A password as the options store it: UTF-16LE with its terminator.
Bytes Utf16Password(const std::u16string& text) {
    Bytes bytes;
    // The low byte goes first, so u"a" becomes 61 00 and the appended null adds 00 00, four bytes
    // in all.
    for (char16_t unit : text + u'\0') {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

class ProtectTest : public penvale::test::ScopedTest {
protected:
    // Built from the scope's folder instead of asked of the storage code, so a key written to
    // another place makes the tests fail.
    fs::path KeyFile() const { return scope_.Config() / "Velbrook" / "protect.key"; }

    // Uses EXPECT because a gtest ASSERT can't return from a function that yields a value; after a
    // failure the caller still gets whatever is in sealed.
    Bytes Seal(const Bytes& plain) {
        Bytes sealed;
        EXPECT_TRUE(Protect(plain, sealed));
        return sealed;
    }
};

TEST_F(ProtectTest, SealedBytesOpenAgain) {
    Bytes large(5000);
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<std::uint8_t>(i * 7);
    const Bytes cases[] = {{}, BytesOf("a"), Utf16Password(u"s\u00e9cret p\u00e4ss"), large};
    for (const Bytes& plain : cases) {
        const Bytes sealed = Seal(plain);
        // Starts with a stray byte so that the empty plaintext passes only if Unprotect replaces
        // the old contents; an untouched vector would hold EE and differ.
        Bytes opened{0xEE};
        ASSERT_TRUE(Unprotect(sealed, opened)) << plain.size();
        EXPECT_EQ(opened, plain);
    }
}

TEST_F(ProtectTest, KeyFileIsMadeOnFirstUseForThisUserAlone) {
    EXPECT_FALSE(fs::exists(KeyFile()));
    Seal(BytesOf("x"));
    struct stat st {};
    // lstat doesn't follow links, so a symbolic link to a regular file would fail the S_ISREG
    // check below.
    ASSERT_EQ(lstat(KeyFile().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    EXPECT_EQ(st.st_uid, geteuid());
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(KeyFile().parent_path()), fs::directory_iterator()), 1);
}

TEST_F(ProtectTest, PlaintextNeverAppearsInTheSealedBytes) {
    const Bytes plain = Utf16Password(u"correct horse battery staple");
    const Bytes first = Seal(plain);
    const Bytes second = Seal(plain);
    EXPECT_NE(first, second);  // a fresh nonce each time
    for (const Bytes* sealed : {&first, &second}) {
        // Eight bytes are the first four UTF-16 units, "corr", so even a short readable run of the
        // password is caught.
        EXPECT_EQ(std::search(sealed->begin(), sealed->end(), plain.begin(), plain.begin() + 8),
                  sealed->end());
        EXPECT_GE(sealed->size(), plain.size() + 24 + 16);
    }
}

TEST_F(ProtectTest, ChangedOrCutBytesAreRefused) {
    const Bytes plain = BytesOf("permission password");
    const Bytes sealed = Seal(plain);
    const Bytes sentinel = BytesOf("unchanged");
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        Bytes tampered = sealed;
        // Flipping the lowest bit always changes the byte, so each position in the sealed value is
        // shown to be covered by the check.
        tampered[i] ^= 0x01;
        Bytes opened = sentinel;
        EXPECT_FALSE(Unprotect(tampered, opened)) << "byte " << i;
        EXPECT_EQ(opened, sentinel);
    }
    // 39 is one byte short of the 24 + 16 that sealing adds at least, so it can't hold even an
    // empty plaintext; the last size drops just the final byte.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{39}, sealed.size() - 1}) {
        Bytes cut(sealed.begin(), sealed.begin() + static_cast<std::ptrdiff_t>(size));
        Bytes opened = sentinel;
        EXPECT_FALSE(Unprotect(cut, opened)) << "size " << size;
        EXPECT_EQ(opened, sentinel);
    }
    Bytes longer = sealed;
    longer.push_back(0);
    Bytes opened;
    EXPECT_FALSE(Unprotect(longer, opened));
}

TEST_F(ProtectTest, AnotherUsersKeyCannotOpenIt) {
    const Bytes plain = BytesOf("open password");
    const Bytes sealed = Seal(plain);
    {
        penvale::test::TempScope other;  // another user's configuration
        Bytes opened;
        EXPECT_FALSE(Unprotect(sealed, opened));  // no key there: none is made to open
        EXPECT_FALSE(fs::exists(other.Config() / "Velbrook" / "protect.key"));
        // Now a key exists in the other folder, so the next refusal comes from a key that doesn't
        // match, not from a missing one.
        Seal(BytesOf("theirs"));
        EXPECT_FALSE(Unprotect(sealed, opened));
    }
    Bytes opened;
    // The inner scope has ended, so the first key is in use again and must have survived the
    // failed attempts.
    ASSERT_TRUE(Unprotect(sealed, opened));
    EXPECT_EQ(opened, plain);
}

TEST_F(ProtectTest, UntrustedKeyFileIsRefusedAndKept) {
    const Bytes sealed = Seal(BytesOf("secret"));
    const std::string goodKey = penvale::test::ReadFile(KeyFile());
    const fs::path elsewhere = scope_.Temp() / "key elsewhere";

    const struct {
        const char* what;
        std::function<void()> spoil;
        // Giving a file to another user needs root, so that row is skipped for ordinary users.
        bool needsRoot;
    } table[] = {
        {"readable by the group", [&] { ASSERT_EQ(chmod(KeyFile().c_str(), 0640), 0); }, false},
        {"readable by all", [&] { ASSERT_EQ(chmod(KeyFile().c_str(), 0604), 0); }, false},
        {"too short", [&] { ASSERT_EQ(truncate(KeyFile().c_str(), 16), 0); }, false},
        {"too long",
         [&] {
             penvale::test::WriteFile(KeyFile(), goodKey + "x");
             ASSERT_EQ(chmod(KeyFile().c_str(), 0600), 0);
         },
         false},
        {"a link",
         [&] {
             fs::rename(KeyFile(), elsewhere);
             fs::create_symlink(elsewhere, KeyFile());
         },
         false},
        {"a folder",
         [&] {
             fs::remove(KeyFile());
             fs::create_directory(KeyFile());
             ASSERT_EQ(chmod(KeyFile().c_str(), 0700), 0);
         },
         false},
        {"another user's", [&] { ASSERT_EQ(chown(KeyFile().c_str(), 4242, 4242), 0); }, true},
    };
    for (const auto& row : table) {
        if (row.needsRoot && geteuid() != 0)
            continue;
        row.spoil();
        // Taken after the spoiling, which may itself put a new file there, so the inode comparison
        // sees only what Unprotect and Protect did. For the link row it is the link's own inode.
        struct stat before {};
        ASSERT_EQ(lstat(KeyFile().c_str(), &before), 0) << row.what;

        Bytes opened, resealed;
        EXPECT_FALSE(Unprotect(sealed, opened)) << row.what;
        EXPECT_FALSE(Protect(BytesOf("new"), resealed)) << row.what;
        EXPECT_TRUE(resealed.empty()) << row.what;
        struct stat after {};
        ASSERT_EQ(lstat(KeyFile().c_str(), &after), 0) << row.what;
        EXPECT_EQ(after.st_ino, before.st_ino) << row.what << ": the key file was replaced";

        // Put the good key back for the next row.
        fs::remove_all(KeyFile());
        // Removing the link above leaves its target behind; in the other rows this file doesn't
        // exist and remove just returns false.
        fs::remove(elsewhere);
        penvale::test::WriteFile(KeyFile(), goodKey);
        ASSERT_EQ(chmod(KeyFile().c_str(), 0600), 0);
        // Shows that the restored key works, so the next row's refusal is due to its own damage.
        ASSERT_TRUE(Unprotect(sealed, opened)) << row.what;
    }
}

TEST_F(ProtectTest, KeyFileDefaultsToTheHomeConfigFolder) {
    // Must come before the first Seal, which decides where the key is made.
    unsetenv("XDG_CONFIG_HOME");
    const Bytes sealed = Seal(BytesOf("x"));
    EXPECT_TRUE(fs::exists(scope_.Home() / ".config" / "Velbrook" / "protect.key"));
    Bytes opened;
    EXPECT_TRUE(Unprotect(sealed, opened));
}

TEST_F(ProtectTest, ProcessesMakingTheKeyAtOnceAgreeOnIt) {
    constexpr int kProcesses = 8;
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        // No key exists yet, since the parent hasn't sealed anything, so the children compete to
        // make it.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::string text = "from " + std::to_string(i);
            Bytes sealed;
            // A child reports through its exit code, because a gtest failure recorded in its copy
            // of memory wouldn't reach the parent. _exit also skips the exit handlers and buffered
            // output inherited from the parent.
            if (!Protect(Bytes(text.begin(), text.end()), sealed))
                _exit(1);
            penvale::test::WriteFile(scope_.Temp() / ("sealed" + std::to_string(i)),
                                     std::string(sealed.begin(), sealed.end()));
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int i = 0; i < kProcesses; ++i) {
        const std::string stored = penvale::test::ReadFile(scope_.Temp() / ("sealed" + std::to_string(i)));
        Bytes opened;
        // The parent opens all eight values with the one key left on disk; a child that had sealed
        // with a key of its own would fail here.
        ASSERT_TRUE(Unprotect(Bytes(stored.begin(), stored.end()), opened)) << i;
        EXPECT_EQ(opened, BytesOf("from " + std::to_string(i)));
    }
}

}  // namespace
