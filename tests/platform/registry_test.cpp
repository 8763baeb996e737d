/*
 * Exercises a Windows-style registry kept in SQLite files through RegKey, from single values up to
 * two processes writing at once. Tests derived from RegistryTest work on database files under the
 * folders of scope_, and setenv on XDG_CONFIG_HOME moves the current-user hive elsewhere. The
 * usual path is CreateKey, then typed setters or SetValue, then reading back through getters,
 * Query or the enumeration helpers, comparing both data and status codes. The last part starts
 * this same test binary twice as child processes, which meet at files in a gate folder before they
 * write, and the parent then checks what they stored.
 */
#include "platform/registry.h"

#include "platform/registry_names.h"
#include "tests/support/temp_scope.h"

#include <sqlite3.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace platform;
using penvale::test::ScopedTest;
namespace fs = std::filesystem;

constexpr RegHive HKCU = RegHive::CurrentUser;
constexpr RegHive HKLM = RegHive::LocalMachine;
constexpr const char* kPenvale = "SOFTWARE\\Velbrook\\Penvale";

// Takes an explicit length because a std::string built from a bare literal would end at its first
// NUL, and many expected values here contain NULs.
std::string Bytes(const char* text, std::size_t size) {
    return std::string(text, size);
}

// The raw bytes and type of a value, read the way a caller of the original sizes its buffer.
std::string Query(const RegKey& key, std::string_view name, DWORD* type = nullptr) {
    // A null buffer makes the first call report only the size and type; the second call then fills
    // a buffer of exactly that size.
    DWORD size = 0;
    EXPECT_EQ(key.QueryValue(name, type, nullptr, &size), ERROR_SUCCESS);
    // The filler is neither NUL nor text used in the cases, so a byte the second call leaves
    // unwritten shows up as a mismatch instead of passing for a terminator.
    std::string data(size, '\x7f');
    EXPECT_EQ(key.QueryValue(name, nullptr, data.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, data.size());
    return data;
}

// Names of a key's values (or subkeys), enumerated by index as the original's callers do.
std::vector<std::string> Names(const RegKey& key, bool subKeys) {
    std::vector<std::string> names;
    std::string name;
    // Any status other than success ends the loop, not just ERROR_NO_MORE_ITEMS, so a key that
    // cannot be read yields the names gathered so far, possibly none.
    for (DWORD i = 0; (subKeys ? key.EnumKey(i, name) : key.EnumValue(i, name)) == ERROR_SUCCESS; ++i)
        names.push_back(name);
    return names;
}
std::vector<std::string> ValueNames(const RegKey& key) {
    return Names(key, false);
}
std::vector<std::string> SubKeyNames(const RegKey& key) {
    return Names(key, true);
}

class RegistryTest : public ScopedTest {
protected:
    // The current-user file sits in a subfolder that the registry code creates on the first write,
    // while the machine file lies directly in its folder.
    fs::path UserDb() const { return scope_.Config() / "Velbrook" / "registry.db"; }
    fs::path MachineDb() const { return scope_.Machine() / "registry.db"; }

    // Uses EXPECT because gtest's ASSERT macros return without a value and so compile only in void
    // functions. After a failure the caller still gets the key, in whatever state Create left it.
    RegKey CreateKey(std::string_view path, RegHive hive = HKCU) {
        RegKey key;
        EXPECT_EQ(RegKey::Create(hive, path, key), ERROR_SUCCESS);
        return key;
    }
};

// Raw SetValue data and what a reader gets back: strings always carry their terminators.
struct StoredCase {
    // Serves as both the trace label and the value name, so labels must differ, also when case is
    // ignored, or one case would overwrite another.
    const char* label;
    DWORD type;
    std::string in;
    std::string out;
};

// String types are normalised on their way in: REG_SZ is cut at its first NUL or given one, so the
// six bytes of "ab\0cd\0" come back as the three of "ab\0". A multi-string ends at its first empty
// string and gains missing terminators, so "a\0bc" grows from 4 bytes to 6. Binary and REG_NONE
// data come back byte for byte, inner NULs included.
TEST_F(RegistryTest, RawValuesAreStoredWithTheTerminatorsReadersExpect) {
    // Both columns of the dword row copy this variable's memory, so the case holds whatever the
    // machine's byte order.
    const DWORD dword = 0x11223344;
    const StoredCase cases[] = {
        {"sz", REG_SZ, Bytes("abc\0", 4), Bytes("abc\0", 4)},
        {"sz without NUL", REG_SZ, "abc", Bytes("abc\0", 4)},
        {"sz with inner NUL", REG_SZ, Bytes("ab\0cd\0", 6), Bytes("ab\0", 3)},
        {"empty sz", REG_SZ, "", Bytes("\0", 1)},
        {"expand sz", REG_EXPAND_SZ, Bytes("%HOME%\\x\0", 9), Bytes("%HOME%\\x\0", 9)},
        {"multi sz", REG_MULTI_SZ, Bytes("a\0bc\0\0", 6), Bytes("a\0bc\0\0", 6)},
        {"multi sz unterminated", REG_MULTI_SZ, Bytes("a\0bc", 4), Bytes("a\0bc\0\0", 6)},
        {"multi sz ends at empty string", REG_MULTI_SZ, Bytes("a\0\0b\0\0", 6), Bytes("a\0\0", 3)},
        {"empty multi sz", REG_MULTI_SZ, "", Bytes("\0\0", 2)},
        {"binary", REG_BINARY, Bytes("\0\x01\xff\0", 4), Bytes("\0\x01\xff\0", 4)},
        {"empty binary", REG_BINARY, "", ""},
        {"dword", REG_DWORD, std::string(reinterpret_cast<const char*>(&dword), 4),
         std::string(reinterpret_cast<const char*>(&dword), 4)},
        {"none", REG_NONE, Bytes("x\0y", 3), Bytes("x\0y", 3)},
    };
    RegKey key = CreateKey(kPenvale);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(key.SetValue(c.label, c.type, c.in.data(), static_cast<DWORD>(c.in.size())), ERROR_SUCCESS);
        // Starts at a number that is not a type in the table. REG_NONE is 0, so starting from 0
        // would let that row pass even if the type were never written.
        DWORD type = 99;
        EXPECT_EQ(Query(key, c.label, &type), c.out);
        EXPECT_EQ(type, c.type);
    }
}

TEST_F(RegistryTest, TypedHelpersRoundTrip) {
    RegKey key = CreateKey(kPenvale);
    // The escapes are two Cyrillic letters in UTF-8, which shows that text outside ASCII survives
    // unchanged.
    ASSERT_EQ(key.SetString("Name", "Penvale \xd0\x9f\xd0\xb5"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString("Path", "%TEMP%\\x", REG_EXPAND_SZ), ERROR_SUCCESS);
    // The largest DWORD would come back wrong if the number were stored or checked as a signed
    // 32-bit value.
    ASSERT_EQ(key.SetDword("DefaultFlag", 0xFFFFFFFFu), ERROR_SUCCESS);
    // Zeros at both ends and a 255 show that the length decides what is stored, not a terminator,
    // and that high bytes are kept.
    const std::uint8_t blob[] = {0, 1, 2, 255, 0};
    ASSERT_EQ(key.SetBinary("DevMode", blob, sizeof blob), ERROR_SUCCESS);
    // In multi-string data an empty string marks the end, so writing this list literally would
    // lose "b.dll". The setter leaves the empty entry out and keeps what follows it.
    ASSERT_EQ(key.SetMultiString("Files", {"a.dll", "", "b.dll"}), ERROR_SUCCESS);

    std::string text;
    EXPECT_EQ(key.GetString("Name", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "Penvale \xd0\x9f\xd0\xb5");
    EXPECT_EQ(key.GetString("Path", text), ERROR_SUCCESS);
    // The getter returns the text as stored; %TEMP% is not expanded on reading, even though the
    // type is REG_EXPAND_SZ.
    EXPECT_EQ(text, "%TEMP%\\x");
    DWORD number = 0;
    EXPECT_EQ(key.GetDword("DefaultFlag", number), ERROR_SUCCESS);
    EXPECT_EQ(number, 0xFFFFFFFFu);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(key.GetBinary("DevMode", bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(blob, blob + sizeof blob));
    std::vector<std::string> list;
    EXPECT_EQ(key.GetMultiString("Files", list), ERROR_SUCCESS);
    EXPECT_EQ(list, (std::vector<std::string>{"a.dll", "b.dll"}));  // the empty one cannot be stored

    // Overwriting with another type replaces the type too.
    ASSERT_EQ(key.SetDword("Name", 7), ERROR_SUCCESS);
    EXPECT_EQ(key.GetDword("Name", number), ERROR_SUCCESS);
    EXPECT_EQ(number, 7u);
}

// Stores one value of each kind and runs all four typed getters on each. A getter that does not
// match the stored type must report ERROR_INVALID_DATA and leave the caller's variable as it was,
// so callers can preload a default.
TEST_F(RegistryTest, TypedGetterOnAnotherTypeIsInvalidDataAndLeavesTheOutputAlone) {
    RegKey key = CreateKey(kPenvale);
    ASSERT_EQ(key.SetString("sz", "x"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDword("dword", 1), ERROR_SUCCESS);
    ASSERT_EQ(key.SetBinary("binary", "x", 1), ERROR_SUCCESS);
    ASSERT_EQ(key.SetMultiString("multi", {"x"}), ERROR_SUCCESS);
    ASSERT_EQ(key.SetValue("none", REG_NONE, "x", 1), ERROR_SUCCESS);

    // name -> the getters that must refuse it
    const std::pair<const char*, std::set<std::string>> cases[] = {
        {"sz", {"dword", "binary", "multi"}},
        {"dword", {"string", "binary", "multi"}},
        {"binary", {"string", "dword", "multi"}},
        {"multi", {"string", "dword", "binary"}},
        {"none", {"string", "dword", "binary", "multi"}},
    };
    for (const auto& [name, refused] : cases) {
        SCOPED_TRACE(name);
        // These preset values differ from what is stored, so a getter that refuses but still
        // clears or overwrites its output is caught.
        std::string text = "keep";
        DWORD number = 42;
        std::vector<std::uint8_t> bytes{9};
        std::vector<std::string> list{"keep"};
        // A kind listed in the refused set expects ERROR_INVALID_DATA and one left out expects
        // success. For "sz" only the string getter is left out, so only it may succeed.
        const DWORD expectString = refused.count("string") ? ERROR_INVALID_DATA : ERROR_SUCCESS;
        const DWORD expectDword = refused.count("dword") ? ERROR_INVALID_DATA : ERROR_SUCCESS;
        const DWORD expectBinary = refused.count("binary") ? ERROR_INVALID_DATA : ERROR_SUCCESS;
        const DWORD expectMulti = refused.count("multi") ? ERROR_INVALID_DATA : ERROR_SUCCESS;
        EXPECT_EQ(key.GetString(name, text), expectString);
        EXPECT_EQ(key.GetDword(name, number), expectDword);
        EXPECT_EQ(key.GetBinary(name, bytes), expectBinary);
        EXPECT_EQ(key.GetMultiString(name, list), expectMulti);
        // ERROR_SUCCESS is zero, so a nonzero expectation means a refusal. On success the output
        // legitimately changes and is not compared.
        if (expectString) {
            EXPECT_EQ(text, "keep");
        }
        if (expectDword) {
            EXPECT_EQ(number, 42u);
        }
        if (expectBinary) {
            EXPECT_EQ(bytes, std::vector<std::uint8_t>{9});
        }
        if (expectMulti) {
            EXPECT_EQ(list, std::vector<std::string>{"keep"});
        }
    }
}

// The size argument is both input and output: it carries the buffer's capacity in and the value's
// full byte count out, terminator included.
TEST_F(RegistryTest, QueryValueFollowsTheSizingRules) {
    RegKey key = CreateKey(kPenvale);
    ASSERT_EQ(key.SetString("Printer", "Penvale"), ERROR_SUCCESS);  // 8 bytes with the NUL

    DWORD type = 0, size = 0;
    EXPECT_EQ(key.QueryValue("Printer", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(type, REG_SZ);

    char buffer[16] = "untouched";
    // Four bytes cannot hold the eight stored ones, so the call fails but still reports 8, which
    // lets a caller enlarge its buffer and try again.
    size = 4;
    EXPECT_EQ(key.QueryValue("Printer", nullptr, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);

    // A buffer of exactly the needed size is enough; no spare byte is required beyond the stored
    // NUL.
    size = 8;
    EXPECT_EQ(key.QueryValue("Printer", nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "Penvale");

    // A buffer without a size is refused because the call could not know how much it may write.
    // With both pointers null nothing is written, and the call only tests for existence.
    EXPECT_EQ(key.QueryValue("Printer", nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.QueryValue("Printer", nullptr, nullptr, nullptr), ERROR_SUCCESS);  // it exists
    size = 16;
    EXPECT_EQ(key.QueryValue("Missing", &type, buffer, &size), ERROR_FILE_NOT_FOUND);
}

TEST(RegistryNames, FoldingMatchesWhatTheOriginalComparesWithoutCase) {
    // The names are UTF-8 bytes written as escapes. One pair is split into adjacent literals
    // because a hex escape takes in all hex digits that follow it, so a "d" or "D" right behind
    // would become part of the number.
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"SOFTWARE", "software", true},
        {"PrevDefPrinter", "PREVDEFPRINTER", true},
        {"\xc3\x84rger", "\xc3\xa4RGER", true},                          // Ärger
        {"\xd0\x9d\xd0\x90\xd0\xa1", "\xd0\xbd\xd0\xb0\xd1\x81", true},  // НАС / нас
        {"\xd0\x81", "\xd1\x91", true},                                  // Ё / ё
        {"\xc5\x81\xc3\xb3"
         "d\xc5\xba",
         "\xc5\x82\xc3\x93"
         "D\xc5\xb9",
         true},  // Łódź / łÓDŹ
        {"a", "b", false},
        {"\xc3\x9f", "ss", false},  // no expansion
        {"key\\sub", "KEY\\SUB", true},
        {"\xff\xfe", "\xff\xfe", true},  // not UTF-8: compared as bytes
        {"\xff", "\xfe", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        // SameName is called directly, without a database, so a folding error shows here apart
        // from any lookup error.
        EXPECT_EQ(detail::SameName(c.a, c.b), c.same);
    }
}

TEST_F(RegistryTest, KeyAndValueNamesIgnoreCaseAndKeepTheirFirstSpelling) {
    RegKey key = CreateKey("Software\\Velbrook\\Penvale");
    ASSERT_EQ(key.SetString("PrevDefPrinter", "HP"), ERROR_SUCCESS);
    // Replaces the data of the existing value but not its name, so enumeration below still gives
    // the first spelling while reading gives the second text.
    ASSERT_EQ(key.SetString("PREVDEFPRINTER", "Penvale"), ERROR_SUCCESS);  // the same value

    RegKey again;
    ASSERT_EQ(RegKey::Open(HKCU, "SOFTWARE\\velbrook\\PENVALE", again), ERROR_SUCCESS);
    std::string text;
    EXPECT_EQ(again.GetString("prevdefprinter", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "Penvale");
    EXPECT_EQ(ValueNames(again), std::vector<std::string>{"PrevDefPrinter"});

    // Starts as true so that the check for false proves Create wrote the flag.
    bool created = true;
    RegKey software;
    ASSERT_EQ(RegKey::Create(HKCU, "SOFTWARE", software, &created), ERROR_SUCCESS);
    EXPECT_FALSE(created);
    // One child is listed, under the spelling it was created with, although it was also opened as
    // "velbrook".
    EXPECT_EQ(SubKeyNames(software), std::vector<std::string>{"Velbrook"});

    // Created in mixed case and opened in capitals, which shows that key lookup in the database
    // folds Cyrillic too, not only ASCII letters.
    RegKey cyrillic = CreateKey("\xd0\x9d\xd0\xb0\xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xb9\xd0\xba\xd0\xb8");
    ASSERT_EQ(cyrillic.SetDword("x", 1), ERROR_SUCCESS);
    RegKey upper;
    EXPECT_EQ(
        RegKey::Open(HKCU, "\xd0\x9d\xd0\x90\xd0\xa1\xd0\xa2\xd0\xa0\xd0\x9e\xd0\x99\xd0\x9a\xd0\x98", upper),
        ERROR_SUCCESS);
}

TEST_F(RegistryTest, CreateMakesEveryMissingKeyAndSaysWhetherItWasNew) {
    RegKey key;
    bool created = false;
    // Leading, doubled and trailing separators are dropped, so this path gives the three keys A, B
    // and C, and Path() returns the tidied form.
    ASSERT_EQ(RegKey::Create(HKCU, "\\A\\\\B\\C\\", key, &created), ERROR_SUCCESS);
    EXPECT_TRUE(created);
    EXPECT_EQ(key.Path(), "A\\B\\C");
    EXPECT_TRUE(key.IsOpen());
    EXPECT_EQ(key.Hive(), HKCU);
    ASSERT_EQ(RegKey::Create(HKCU, "a\\b\\c", key, &created), ERROR_SUCCESS);
    EXPECT_FALSE(created);

    RegKey b, d;
    // The test opens B without having created it by name, which shows that the intermediate keys
    // of a longer path are real keys.
    ASSERT_EQ(RegKey::Open(HKCU, "A\\B", b), ERROR_SUCCESS);
    ASSERT_EQ(b.CreateSubKey("D", d, &created), ERROR_SUCCESS);
    EXPECT_TRUE(created);
    EXPECT_EQ(d.Path(), "A\\B\\D");
    EXPECT_EQ(SubKeyNames(b), (std::vector<std::string>{"C", "D"}));
    RegKey c;
    EXPECT_EQ(b.OpenSubKey("c", c), ERROR_SUCCESS);
    // Path() keeps the spelling used to open the key, not the stored one: the parent's "A\B"
    // joined with the requested "c".
    EXPECT_EQ(c.Path(), "A\\B\\c");
    EXPECT_EQ(b.OpenSubKey("E", c), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, ReadingAHiveWithoutADatabaseFindsNothingAndCreatesNothing) {
    RegKey key;
    EXPECT_EQ(RegKey::Open(HKCU, kPenvale, key), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(key.IsOpen());
    // Deleting must not create a database either; with none present there is simply nothing to
    // find.
    EXPECT_EQ(RegKey::DeleteKey(HKCU, kPenvale), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegKey::DeleteTree(HKLM, kPenvale), ERROR_FILE_NOT_FOUND);

    RegKey root;
    // The empty path means the root of the hive, which opens even when no database exists. It then
    // behaves as an empty key.
    ASSERT_EQ(RegKey::Open(HKCU, "", root), ERROR_SUCCESS);
    std::string text;
    EXPECT_EQ(root.GetString("x", text), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(root.EnumKey(0, text), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(root.EnumValue(0, text), ERROR_NO_MORE_ITEMS);
    // Neither the file nor its folder may appear, so a program that only reads leaves no trace on
    // disk.
    EXPECT_FALSE(fs::exists(UserDb()));
    EXPECT_FALSE(fs::exists(scope_.Config() / "Velbrook"));
    EXPECT_FALSE(fs::exists(MachineDb()));
}

// The same path is written in both hives with different data; reading each one back shows that
// neither write reached the other's file.
TEST_F(RegistryTest, EachHiveHasItsOwnDatabase) {
    ASSERT_EQ(CreateKey(kPenvale, HKCU).SetString("Scope", "user"), ERROR_SUCCESS);
    ASSERT_EQ(CreateKey(kPenvale, HKLM).SetString("Scope", "machine"), ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(UserDb()));
    EXPECT_TRUE(fs::exists(MachineDb()));

    std::string text;
    RegKey key;
    ASSERT_EQ(RegKey::Open(HKLM, kPenvale, key), ERROR_SUCCESS);
    EXPECT_EQ(key.GetString("Scope", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "machine");
    // Opening into a key object already in use rebinds it, here from the machine hive to the
    // user's.
    ASSERT_EQ(RegKey::Open(HKCU, kPenvale, key), ERROR_SUCCESS);
    EXPECT_EQ(key.GetString("Scope", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "user");
}

// A RegKey is not tied to the database it was opened on. Its path is looked up again in whichever
// file the environment names at the time of the call.
TEST_F(RegistryTest, TheDatabaseIsFoundFromTheEnvironmentOnEveryCall) {
    RegKey key = CreateKey(kPenvale);
    ASSERT_EQ(key.SetDword("Here", 1), ERROR_SUCCESS);
    const fs::path other = scope_.Root() / "other-config";
    setenv("XDG_CONFIG_HOME", other.c_str(), 1);
    DWORD number = 0;
    EXPECT_EQ(key.GetDword("Here", number), ERROR_KEY_DELETED);  // no such key in that database
    ASSERT_EQ(CreateKey(kPenvale).SetDword("There", 2), ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(other / "Velbrook" / "registry.db"));

    // Back on the first file the same object works again. "There" now gives ERROR_FILE_NOT_FOUND,
    // not ERROR_KEY_DELETED, because the key exists here and only the value is missing.
    setenv("XDG_CONFIG_HOME", scope_.Config().c_str(), 1);
    EXPECT_EQ(key.GetDword("Here", number), ERROR_SUCCESS);
    EXPECT_EQ(key.GetDword("There", number), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, ARemovedDatabaseIsNotReadThroughAnOldConnection) {
    RegKey key = CreateKey(kPenvale);
    ASSERT_EQ(key.SetDword("x", 1), ERROR_SUCCESS);
    // On Linux a deleted file stays readable through descriptors that are still open, so a cached
    // connection would go on returning the old value unless the removal is noticed.
    fs::remove_all(scope_.Config() / "Velbrook");
    DWORD number = 0;
    EXPECT_EQ(key.GetDword("x", number), ERROR_KEY_DELETED);
    RegKey root;
    ASSERT_EQ(RegKey::Open(HKCU, "", root), ERROR_SUCCESS);
    // The root cannot be missing, so here the answer is a value not found instead of a deleted
    // key.
    EXPECT_EQ(root.GetDword("x", number), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(CreateKey(kPenvale).SetDword("y", 2), ERROR_SUCCESS);  // writes start a new one
    // The old object finds the recreated key by its path and is usable again, but sees only the
    // new contents.
    EXPECT_EQ(key.GetDword("x", number), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.GetDword("y", number), ERROR_SUCCESS);
}

TEST_F(RegistryTest, EnumerationIsInCreationOrderAndEndsWithNoMoreItems) {
    RegKey key = CreateKey(kPenvale);
    // The order is deliberately not alphabetical, and the empty string is a valid value name that
    // takes an index like the others.
    for (const char* name : {"Zeta", "alpha", "Mid", ""})
        ASSERT_EQ(key.SetDword(name, 1), ERROR_SUCCESS);
    // Changes both the data and the type in place; the type read at index 0 below is therefore
    // REG_SZ, no longer REG_DWORD.
    ASSERT_EQ(key.SetString("ZETA", "rewritten"), ERROR_SUCCESS);  // keeps its place
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"Zeta", "alpha", "Mid", ""}));
    std::string name;
    DWORD type = 0;
    ASSERT_EQ(key.EnumValue(0, name, &type), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // Four values occupy indexes 0 to 3, so 4 is the first one past the end. The largest DWORD
    // checks that a huge index does not wrap round to a valid one.
    EXPECT_EQ(key.EnumValue(4, name), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(key.EnumValue(0xFFFFFFFFu, name), ERROR_NO_MORE_ITEMS);

    ASSERT_EQ(key.DeleteValue("ALPHA"), ERROR_SUCCESS);
    EXPECT_EQ(key.DeleteValue("alpha"), ERROR_FILE_NOT_FOUND);
    // Later values close the gap: "Mid" moves from index 2 to 1. A caller that deletes while
    // counting upwards would therefore skip entries.
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"Zeta", "Mid", ""}));

    for (const char* sub : {"b", "A", "c"})
        CreateKey(std::string(kPenvale) + "\\" + sub);
    EXPECT_EQ(SubKeyNames(key), (std::vector<std::string>{"b", "A", "c"}));
    EXPECT_EQ(key.EnumKey(3, name), ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryTest, DeleteKeyRefusesAKeyWithSubkeysAndDeleteTreeTakesThemAll) {
    RegKey leaf = CreateKey("A\\B\\C");
    ASSERT_EQ(leaf.SetDword("v", 1), ERROR_SUCCESS);
    ASSERT_EQ(CreateKey("A\\B").SetDword("w", 1), ERROR_SUCCESS);
    ASSERT_EQ(CreateKey("A\\Sibling").SetDword("s", 1), ERROR_SUCCESS);

    // Values do not block a delete but subkeys do: A\B still has C below it. The root is refused
    // as well.
    EXPECT_EQ(RegKey::DeleteKey(HKCU, "A\\B"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegKey::DeleteKey(HKCU, ""), ERROR_ACCESS_DENIED);
    // The leaf has a value and is deleted all the same, found without regard to case; the second
    // attempt then finds nothing.
    EXPECT_EQ(RegKey::DeleteKey(HKCU, "a\\b\\c"), ERROR_SUCCESS);
    EXPECT_EQ(RegKey::DeleteKey(HKCU, "A\\B\\C"), ERROR_FILE_NOT_FOUND);

    // A key made again under the old name starts empty.
    RegKey again = CreateKey("A\\B\\C");
    EXPECT_EQ(ValueNames(again), std::vector<std::string>{});

    EXPECT_EQ(RegKey::DeleteTree(HKCU, "A\\b"), ERROR_SUCCESS);
    RegKey key;
    EXPECT_EQ(RegKey::Open(HKCU, "A\\B", key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegKey::Open(HKCU, "A\\B\\C", key), ERROR_FILE_NOT_FOUND);
    // Only the named branch goes. The sibling under the same parent keeps its value, so a delete
    // must not spill over to other children of A.
    ASSERT_EQ(RegKey::Open(HKCU, "A\\Sibling", key), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(key), std::vector<std::string>{"s"});

    // Recreating a deleted subtree does not bring back its old values.
    EXPECT_EQ(ValueNames(CreateKey("A\\B")), std::vector<std::string>{});
}

// The root loses its subkeys and its own values but stays usable, so the handle opened before the
// delete can still be enumerated.
TEST_F(RegistryTest, DeleteTreeOfTheRootEmptiesTheHive) {
    CreateKey("A\\B");
    RegKey root;
    ASSERT_EQ(RegKey::Open(HKCU, "", root), ERROR_SUCCESS);
    ASSERT_EQ(root.SetDword("top", 1), ERROR_SUCCESS);
    EXPECT_EQ(RegKey::DeleteTree(HKCU, ""), ERROR_SUCCESS);
    EXPECT_EQ(SubKeyNames(root), std::vector<std::string>{});
    EXPECT_EQ(ValueNames(root), std::vector<std::string>{});
}

TEST_F(RegistryTest, AKeyDeletedAfterItWasOpenedAnswersKeyDeleted) {
    RegKey key = CreateKey("A\\B");
    ASSERT_EQ(key.SetDword("v", 1), ERROR_SUCCESS);
    // Deletes the parent, not the opened key itself, so the handle becomes stale through its
    // ancestor.
    ASSERT_EQ(RegKey::DeleteTree(HKCU, "A"), ERROR_SUCCESS);

    std::string text;
    DWORD number = 0, size = 4;
    RegKey sub;
    EXPECT_EQ(key.GetDword("v", number), ERROR_KEY_DELETED);
    EXPECT_EQ(key.QueryValue("v", nullptr, &number, &size), ERROR_KEY_DELETED);
    // A write through a stale handle must fail like a read. If it quietly made the key again, a
    // deleted subtree could come back in part; the last check confirms that it did not.
    EXPECT_EQ(key.SetDword("v", 2), ERROR_KEY_DELETED);
    EXPECT_EQ(key.DeleteValue("v"), ERROR_KEY_DELETED);
    EXPECT_EQ(key.EnumValue(0, text), ERROR_KEY_DELETED);
    EXPECT_EQ(key.EnumKey(0, text), ERROR_KEY_DELETED);
    EXPECT_EQ(key.OpenSubKey("C", sub), ERROR_KEY_DELETED);
    EXPECT_EQ(key.CreateSubKey("C", sub), ERROR_KEY_DELETED);
    RegKey check;
    EXPECT_EQ(RegKey::Open(HKCU, "A", check), ERROR_FILE_NOT_FOUND);  // nothing was recreated
}

TEST_F(RegistryTest, BadArgumentsAreRefused) {
    // A key that was never opened answers ERROR_INVALID_HANDLE, which keeps this case apart from a
    // key that was open and then deleted.
    RegKey never;
    std::string text;
    DWORD number = 0;
    EXPECT_EQ(never.GetString("x", text), ERROR_INVALID_HANDLE);
    EXPECT_EQ(never.SetDword("x", 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(never.EnumKey(0, text), ERROR_INVALID_HANDLE);
    EXPECT_EQ(never.CreateSubKey("x", never), ERROR_INVALID_HANDLE);

    RegKey key = CreateKey(kPenvale);
    // One character over the longest key name allowed, 1020, and on the next line one over the
    // longest value name, 16383. Both limits are tried successfully at the end.
    const std::string longKeyName(1021, 'k');
    const std::string longValueName(16384, 'v');
    // Builds 513 nested one-letter names, so it is the depth that is refused and not the length of
    // a name.
    const std::string deepPath = [] {
        std::string path;
        for (int i = 0; i < 513; ++i)
            path += "k\\";
        return path;
    }();
    RegKey out;
    EXPECT_EQ(RegKey::Create(HKCU, longKeyName, out), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegKey::Create(HKCU, deepPath, out), ERROR_INVALID_PARAMETER);
    // The length is given so that the NUL stays inside the name; a name containing one is refused,
    // not cut to "a".
    EXPECT_EQ(RegKey::Create(HKCU, std::string("a\0b", 3), out), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.SetDword(longValueName, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.GetDword(longValueName, number), ERROR_INVALID_PARAMETER);
    // A REG_DWORD must be four bytes, so three are refused. The next call promises five bytes but
    // passes no data.
    EXPECT_EQ(key.SetValue("dword", REG_DWORD, "abc", 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.SetValue("null", REG_BINARY, nullptr, 5), ERROR_INVALID_PARAMETER);
    // Unlike raw SetValue, which cuts a string at its first NUL, the typed string setters refuse
    // text that contains one.
    EXPECT_EQ(key.SetString("nul", std::string("a\0b", 3)), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.SetString("type", "a", REG_BINARY), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.SetMultiString("multi", {std::string("a\0b", 3)}), ERROR_INVALID_PARAMETER);
    // One byte more than 16 MiB, which is 16777217 bytes.
    const std::vector<std::uint8_t> huge((std::size_t{16} << 20) + 1);
    EXPECT_EQ(key.SetBinary("huge", huge.data(), huge.size()), ERROR_INVALID_PARAMETER);
    // The refused calls must leave nothing behind, such as an empty value under the given name.
    EXPECT_EQ(ValueNames(key), std::vector<std::string>{});
    EXPECT_EQ(SubKeyNames(key), std::vector<std::string>{});

    // The longest names that are allowed work.
    EXPECT_EQ(RegKey::Create(HKCU, std::string(1020, 'k'), out), ERROR_SUCCESS);
    EXPECT_EQ(key.SetDword(std::string(16383, 'v'), 1), ERROR_SUCCESS);
}

TEST_F(RegistryTest, NamesAndDataAreNeverReadAsSql) {
    const std::string name = "x'); DROP TABLE reg_values; --";
    // Quotes, semicolons and a comment mark are legal in names. With no backslash among them, the
    // whole text forms a single key below the known path.
    RegKey key = CreateKey(std::string(kPenvale) + "\\" + name + "\" OR 1=1");
    ASSERT_EQ(key.SetString(name, "'; DELETE FROM reg_keys; --"), ERROR_SUCCESS);
    // Text that looks like a printf format or an SQLite parameter is plain data too, as a name and
    // as a value.
    ASSERT_EQ(key.SetString("%s%n?1", "?2"), ERROR_SUCCESS);
    std::string text;
    EXPECT_EQ(key.GetString(name, text), ERROR_SUCCESS);
    EXPECT_EQ(text, "'; DELETE FROM reg_keys; --");
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{name, "%s%n?1"}));
    RegKey other;
    // Had the quote ended the name early, a key called just "x" would exist.
    EXPECT_EQ(RegKey::Open(HKCU, "SOFTWARE\\Velbrook\\Penvale\\x", other), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, AFileThatIsNotADatabaseIsKeptAsideByTheNextWrite) {
    penvale::test::WriteFile(UserDb(), std::string(4096, 'J'));
    RegKey key;
    // Opening for reading reports the bad file; the Create that follows is the write that replaces
    // it.
    EXPECT_EQ(RegKey::Open(HKCU, kPenvale, key), ERROR_BADDB);
    EXPECT_EQ(RegKey::Create(HKCU, kPenvale, key), ERROR_SUCCESS);
    EXPECT_EQ(key.SetDword("fresh", 1), ERROR_SUCCESS);
    DWORD number = 0;
    EXPECT_EQ(key.GetDword("fresh", number), ERROR_SUCCESS);

    int aside = 0;
    for (const auto& entry : fs::directory_iterator(UserDb().parent_path())) {
        // rfind with position 0 matches only at the start of the name, so this is a prefix test
        // that accepts any suffix.
        if (entry.path().filename().string().rfind("registry.db.corrupt-", 0) == 0) {
            ++aside;
            EXPECT_EQ(penvale::test::ReadFile(entry.path()), std::string(4096, 'J'));
        }
    }
    // Exactly one copy with its bytes intact: the later SetDword must work on the new database and
    // not set it aside again.
    EXPECT_EQ(aside, 1);
}

TEST_F(RegistryTest, AHiveThatCannotBeWrittenReportsTheFailure) {
    // A file stands where the database's folder should be.
    penvale::test::WriteFile(scope_.Root() / "blocker", "x");
    // The path runs through a regular file, so no folder can be created below it, even by root.
    setenv("XDG_CONFIG_HOME", (scope_.Root() / "blocker" / "config").c_str(), 1);
    RegKey key;
    EXPECT_EQ(RegKey::Create(HKCU, kPenvale, key), ERROR_PATH_NOT_FOUND);
    RegKey root;
    ASSERT_EQ(RegKey::Open(HKCU, "", root), ERROR_SUCCESS);
    // The root opens without a database, so the failure appears only at the write. Its exact code
    // is left open here.
    EXPECT_NE(root.SetDword("x", 1), ERROR_SUCCESS);

    if (geteuid() != 0) {  // root writes into read-only folders
        setenv("XDG_CONFIG_HOME", scope_.Config().c_str(), 1);
        // The owner can list and enter the folder but not add to it, so creating the subfolder for
        // the database is denied.
        fs::permissions(scope_.Config(), fs::perms::owner_read | fs::perms::owner_exec,
                        fs::perm_options::replace);
        EXPECT_EQ(RegKey::Create(HKCU, kPenvale, key), ERROR_ACCESS_DENIED);
        // Gives the owner full access again so that files in the folder can be created and removed
        // after the test.
        fs::permissions(scope_.Config(), fs::perms::owner_all, fs::perm_options::replace);
    }
}

TEST_F(RegistryTest, ThreadsWritingOneKeyLoseNothing) {
    constexpr int kThreads = 4, kValues = 100;
    // The key is made before the threads start, so they contend only over writing values, not over
    // creating the key.
    CreateKey(kPenvale);
    std::vector<std::thread> threads;
    // One slot per thread: separate vector elements can be written at the same time without a
    // lock, and they are read only after the joins.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs.
        threads.emplace_back([t, &failures] {
            RegKey key;
            if (RegKey::Open(HKCU, kPenvale, key) != ERROR_SUCCESS) {
                ++failures[t];
                return;
            }
            for (int i = 0; i < kValues; ++i)
                failures[t] +=
                    key.SetDword("t" + std::to_string(t) + "-" + std::to_string(i), i) != ERROR_SUCCESS;
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    RegKey key;
    ASSERT_EQ(RegKey::Open(HKCU, kPenvale, key), ERROR_SUCCESS);
    // Names such as "t0-0" and "t3-99" do not repeat across threads, so 4 times 100 writes must
    // leave 400 values; a smaller count means that writes were lost.
    EXPECT_EQ(ValueNames(key).size(), std::size_t{kThreads * kValues});
}

// --- Two processes writing one key at once -------------------------------------------------

constexpr const char* kWorkerConfig = "PENVALE_REGISTRY_WORKER_CONFIG";
// Environment variables carry the settings because the child is started through gtest's own
// command line, which has no room for test arguments.
constexpr const char* kWorkerName = "PENVALE_REGISTRY_WORKER_NAME";
constexpr const char* kWorkerGate = "PENVALE_REGISTRY_WORKER_GATE";
constexpr int kWorkerValues = 500;

// Polls once a millisecond and returns false after the limit. The steady clock keeps changes to
// the system time from stretching or cutting the wait, and a file already present succeeds without
// sleeping.
bool WaitForFile(const fs::path& path, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs only inside the child processes that the test below starts.
TEST(RegistryWorker, DISABLED_WriteManyValues) {
    // These are unset in an ordinary run, so the test skips itself even when someone enables
    // disabled tests by hand.
    const char* config = std::getenv(kWorkerConfig);
    const char* name = std::getenv(kWorkerName);
    const char* gate = std::getenv(kWorkerGate);
    if (!config || !name || !gate)
        GTEST_SKIP() << "only the concurrent-write test runs this, in a child process";
    // Points this process at the parent's folder. It is a plain TEST and not a RegistryTest, so no
    // fixture of its own comes into play.
    setenv("XDG_CONFIG_HOME", config, 1);
    // The handshake: announce readiness with a file named after this worker, then wait for "go".
    // The 30-second limit keeps a child from waiting forever if its parent dies.
    penvale::test::WriteFile(fs::path(gate) / (std::string("ready-") + name), "");
    ASSERT_TRUE(WaitForFile(fs::path(gate) / "go", std::chrono::seconds(30)));
    for (int i = 0; i < kWorkerValues; ++i) {
        // Fresh objects in each round make the two processes race on creating and opening the key
        // as well as on writing values.
        RegKey key, sub;
        ASSERT_EQ(RegKey::Create(HKCU, kPenvale, key), ERROR_SUCCESS);
        ASSERT_EQ(key.SetDword(std::string(name) + "-" + std::to_string(i), i), ERROR_SUCCESS);
        // Both processes also create the same subkeys at once.
        ASSERT_EQ(key.CreateSubKey("Shared\\" + std::to_string(i % 50), sub), ERROR_SUCCESS);
        // Both workers write into the same subkey under their own name. With i % 50, the 500
        // rounds pass over each of the 50 subkeys ten times.
        ASSERT_EQ(sub.SetString(name, "x"), ERROR_SUCCESS);
    }
}

// Returns the child's process id, or -1 if it could not be started. The settings go into a copy of
// the environment, so this process's own variables stay unchanged.
pid_t SpawnWorker(const std::string& name, const fs::path& gate, const fs::path& config) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.push_back(std::string(kWorkerConfig) + "=" + config.string());
    env.push_back(std::string(kWorkerName) + "=" + name);
    env.push_back(std::string(kWorkerGate) + "=" + gate.string());
    // Built only once env is complete: adding strings to env can move them in memory and would
    // leave these pointers dangling.
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    // Both the environment and the argument array must end with a null pointer, as posix_spawn
    // finds their length that way.
    envp.push_back(nullptr);
    // On Linux this link leads to the running program, so the child is the same test binary,
    // limited by the filter to the worker test. The second flag is needed because gtest otherwise
    // passes over tests named DISABLED_.
    std::string exe = "/proc/self/exe", filter = "--gtest_filter=RegistryWorker.DISABLED_WriteManyValues",
                disabled = "--gtest_also_run_disabled_tests", quiet = "--gtest_brief=1";
    char* argv[] = {exe.data(), filter.data(), disabled.data(), quiet.data(), nullptr};
    pid_t pid = -1;
    return posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) == 0 ? pid : -1;
}

TEST_F(RegistryTest, TwoProcessesWritingOneKeyAtOnceLoseNothing) {
    // An empty folder for the ready and go files, kept apart from the configuration folder that
    // holds the database.
    const fs::path gate = scope_.Root() / "gate";
    fs::create_directories(gate);
    const pid_t first = SpawnWorker("first", gate, scope_.Config());
    const pid_t second = SpawnWorker("second", gate, scope_.Config());
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // Both are running before either writes, so the writes really overlap.
    EXPECT_TRUE(WaitForFile(gate / "ready-first", std::chrono::seconds(30)));
    // EXPECT lets the test carry on after a timeout, so "go" is still written and the children are
    // still waited for.
    EXPECT_TRUE(WaitForFile(gate / "ready-second", std::chrono::seconds(30)));
    penvale::test::WriteFile(gate / "go", "");
    for (pid_t pid : {first, second}) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A gtest program exits with 0 only if its tests passed, so this brings the worker's own
        // assertions into this result; a worker killed by a signal fails the first half.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "worker status " << status;
    }

    RegKey key;
    ASSERT_EQ(RegKey::Open(HKCU, kPenvale, key), ERROR_SUCCESS);
    for (const char* name : {"first", "second"}) {
        for (int i = 0; i < kWorkerValues; ++i) {
            DWORD number = 0;
            // Stops at the first missing value and names it, instead of printing up to a thousand
            // similar failures.
            ASSERT_EQ(key.GetDword(std::string(name) + "-" + std::to_string(i), number), ERROR_SUCCESS)
                << name << " " << i;
            EXPECT_EQ(number, DWORD(i));
        }
    }
    // Two workers with 500 distinct names each give 1000 values, with no extra ones beside those
    // checked above.
    EXPECT_EQ(ValueNames(key).size(), std::size_t{2 * kWorkerValues});
    RegKey shared;
    ASSERT_EQ(key.OpenSubKey("Shared", shared), ERROR_SUCCESS);
    EXPECT_EQ(SubKeyNames(shared).size(), 50u);
    RegKey one;
    // One subkey stands for the rest: "7" is reached in rounds 7, 57, 107 and so on, in both
    // workers.
    ASSERT_EQ(shared.OpenSubKey("7", one), ERROR_SUCCESS);
    const auto names = ValueNames(one);
    // Compared as a set because enumeration follows creation order, and which worker wrote here
    // first changes from run to run.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"first", "second"}));
}

}  // namespace
