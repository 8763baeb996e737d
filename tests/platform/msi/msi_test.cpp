/*
 * Tests installer properties kept in a Session and the registry of component key paths. Both kinds
 * of lookup share one in-and-out size: the caller gives the room in the buffer, terminator
 * included, and gets back the length of the value without it. A component lookup also depends on
 * the disk, since its state tells whether the registered file is still there.
 */
#include "platform/msi/msi.h"

#include "tests/support/temp_scope.h"

#include <cstring>

namespace {

using namespace platform::msi;
using penvale::test::ScopedTest;

// Braces around 8-4-4-4-12 hexadecimal digits, the form that TakesOnlyBracedGuids requires.
constexpr char kProduct[] = "{11111111-2222-3333-4444-555555555555}";
constexpr char kComponent[] = "{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}";

// One call of MsiGetProperty. sizeAfter is the full length of the value even where the copy was
// cut short, so a caller can add one and try again.
struct SizeCase {
    const char* value;
    DWORD size;  // given
    UINT result;
    DWORD sizeAfter;
    const char* text;  // in the buffer afterwards
};

// "abc" with room for 3 yields "ab" and its terminator, and the size 3; room for 4 is enough. The
// accented value has 5 bytes, its first character taking two: room for 3 holds that character and
// the terminator, while room for 2 would split it, so the text stays empty.
TEST(MsiGetProperty, FollowsTheSizingRule) {
    const SizeCase cases[] = {
        {"abc", 0, ERROR_MORE_DATA, 3, "untouched"},
        {"abc", 3, ERROR_MORE_DATA, 3, "ab"},  // room for the terminator is needed
        {"abc", 4, ERROR_SUCCESS, 3, "abc"},
        {"abc", 64, ERROR_SUCCESS, 3, "abc"},
        {"", 0, ERROR_MORE_DATA, 0, "untouched"},
        {"", 1, ERROR_SUCCESS, 0, ""},
        {"\xC3\xA9t\xC3\xA9", 3, ERROR_MORE_DATA, 5, "\xC3\xA9"},  // whole characters only
        {"\xC3\xA9t\xC3\xA9", 2, ERROR_MORE_DATA, 5, ""},
    };
    for (const auto& c : cases) {
        Session session;
        session.SetProperty("CustomActionData", c.value);
        char buffer[64];
        // The known text tells a buffer left alone (room 0) from one that received an empty
        // string.
        std::strcpy(buffer, "untouched");
        DWORD size = c.size;
        EXPECT_EQ(MsiGetProperty(&session, "CustomActionData", buffer, &size), c.result) << c.value << c.size;
        EXPECT_EQ(size, c.sizeAfter) << c.value << c.size;
        EXPECT_STREQ(buffer, c.text) << c.value << c.size;
    }
}

TEST(MsiGetProperty, AnswersTheLengthWithoutABufferAndRefusesANullHandle) {
    Session session;
    session.SetProperty("A", "12345");
    DWORD size = 0;
    // A null buffer with size 0 is a question for the length and succeeds, whereas a real buffer
    // with size 0 gives ERROR_MORE_DATA.
    EXPECT_EQ(MsiGetProperty(&session, "A", nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 5u);
    char buffer[8] = "x";
    // Each call overwrites size with a length, so it is set again before a call that needs the
    // full room.
    size = sizeof buffer;
    // An unset property reads as empty and is no error. The "x" put in before shows that the
    // terminator is really written.
    EXPECT_EQ(MsiGetProperty(&session, "unset", buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(MsiGetProperty(nullptr, "A", buffer, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(MsiGetProperty(&session, "A", buffer, nullptr), ERROR_INVALID_PARAMETER);
    session.SetProperty("A", "changed");
    size = sizeof buffer;
    EXPECT_EQ(MsiGetProperty(&session, "A", buffer, &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "changed");
}

class MsiComponentTest : public ScopedTest {};

// The states follow one another: unknown before registration, local while the file exists, absent
// once it is deleted, and unknown again after unregistering.
TEST_F(MsiComponentTest, FindsTheKeyPathOfAnInstalledComponent) {
    const std::filesystem::path keyFile = scope_.Root() / "program" / "creator.dll";
    penvale::test::WriteFile(keyFile, "x");
    char path[512];
    DWORD size = sizeof path;
    EXPECT_EQ(MsiGetComponentPath(kProduct, kComponent, path, &size), INSTALLSTATE_UNKNOWN);

    ASSERT_EQ(RegisterComponentPath(kProduct, kComponent, keyFile.string()), ERROR_SUCCESS);
    size = sizeof path;
    EXPECT_EQ(MsiGetComponentPath(kProduct, kComponent, path, &size), INSTALLSTATE_LOCAL);
    EXPECT_EQ(std::string(path), keyFile.string());
    EXPECT_EQ(size, keyFile.string().size());

    size = 0;
    EXPECT_EQ(MsiGetComponentPath(kProduct, kComponent, nullptr, &size), INSTALLSTATE_LOCAL);
    EXPECT_EQ(size, keyFile.string().size());
    size = 4;
    EXPECT_EQ(MsiGetComponentPath(kProduct, kComponent, path, &size), INSTALLSTATE_MOREDATA);
    EXPECT_EQ(size, keyFile.string().size());

    // Only the file goes; the registration stays, which is what separates ABSENT from UNKNOWN.
    std::filesystem::remove(keyFile);
    size = sizeof path;
    EXPECT_EQ(MsiGetComponentPath(kProduct, kComponent, path, &size), INSTALLSTATE_ABSENT);

    ASSERT_EQ(UnregisterComponentPath(kProduct, kComponent), ERROR_SUCCESS);
    EXPECT_EQ(MsiGetComponentPath(kProduct, kComponent, path, &size), INSTALLSTATE_UNKNOWN);
    EXPECT_EQ(UnregisterComponentPath(kProduct, kComponent), ERROR_FILE_NOT_FOUND);
}

// The bad ones are empty, one digit short, without braces, with a backslash among the digits, and
// with an x for a dash. The last two have the right length, so a check of length and braces would
// not catch them.
TEST_F(MsiComponentTest, TakesOnlyBracedGuids) {
    char path[64];
    DWORD size = sizeof path;
    for (const char* bad :
         {"", "{11111111-2222-3333-4444-55555555555}", "11111111-2222-3333-4444-555555555555",
          "{11111111-2222-3333-4444-5555555\\5555}", "{11111111x2222-3333-4444-555555555555}"}) {
        EXPECT_EQ(MsiGetComponentPath(bad, kComponent, path, &size), INSTALLSTATE_INVALIDARG) << bad;
        EXPECT_EQ(MsiGetComponentPath(kProduct, bad, path, &size), INSTALLSTATE_INVALIDARG) << bad;
        EXPECT_EQ(RegisterComponentPath(kProduct, bad, "/x"), ERROR_INVALID_PARAMETER) << bad;
    }
    // Both GUIDs are good here, so the empty path alone is refused.
    EXPECT_EQ(RegisterComponentPath(kProduct, kComponent, ""), ERROR_INVALID_PARAMETER);
}

}  // namespace
