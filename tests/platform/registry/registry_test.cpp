/*
 * Runs the registry library against real SQLite files in a temporary scope, from raw and typed
 * values through naming, enumeration and deletion to transactions, damaged files and concurrent
 * writers. Tests on the RegistryTest fixture usually make a key with CreateKey, act through RegKey
 * or RegTransaction, and read the result back with Query, ValueNames or SubKeyNames. Where a
 * second process is needed, a test forks and takes the child's exit code as the verdict, or starts
 * this program again with a filter that picks the disabled worker test. A few tests go round the
 * library with sqlite3 itself, so they depend on its file and table names.
 */
#include "platform/registry/registry.h"

#include "platform/registry/registry_names.h"
#include "platform/registry/registry_sqlite_db.h"
#include "tests/support/temp_scope.h"
#include "tests/support/tool_output.h"

#include <sqlite3.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

// The size is passed because building a string from the pointer alone would stop at the first NUL:
// Bytes("ab\0cd\0", 6) keeps six bytes, where std::string("ab\0cd\0") would keep two. It must not
// exceed the literal's own length.
std::string Bytes(const char* text, std::size_t size) {
    return std::string(text, size);
}

// The raw bytes and type of a value, read the way a caller of the original sizes its buffer.
std::string Query(const RegKey& key, std::string_view name, DWORD* type = nullptr) {
    // The first call has no buffer and so asks for the type and size; the second reads the data
    // into a buffer of exactly that size. An empty value still gets a real second read, because
    // data() of an empty std::string is not null.
    DWORD size = 0;
    EXPECT_EQ(key.QueryValue(name, type, nullptr, &size), ERROR_SUCCESS);
    // The filler differs from zero, so bytes counted in the size but never written show up as a
    // mismatch instead of passing for terminators.
    std::string data(size, '\x7f');
    EXPECT_EQ(key.QueryValue(name, nullptr, data.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, data.size());
    return data;
}

// Names of a key's values (or subkeys), enumerated by index as the original's callers do.
std::vector<std::string> Names(const RegKey& key, bool subKeys) {
    // Any answer but ERROR_SUCCESS ends the list, so an error appears here as a shorter list.
    // Tests that care which code ended it call EnumKey or EnumValue themselves.
    std::vector<std::string> names;
    std::string name;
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
    // This must match where the library puts the file for HKCU: a Velbrook folder under
    // XDG_CONFIG_HOME. Tests that move that variable build the same path by hand.
    fs::path UserDb() const { return scope_.Config() / "Velbrook" / "registry.db"; }
    fs::path MachineDb() const { return scope_.Machine() / "registry.db"; }

    // The check is an EXPECT because gtest's ASSERT macros need a function returning void. After a
    // failure the caller gets a closed key, on which later calls answer ERROR_INVALID_HANDLE.
    RegKey CreateKey(std::string_view path, RegHive hive = HKCU) {
        RegKey key;
        EXPECT_EQ(RegKey::Create(hive, path, key), ERROR_SUCCESS);
        return key;
    }
};

// Raw SetValue data is stored and read back as given, whatever the type: a string keeps its
// inner NULs, and one written without its terminator is read back without it.
TEST_F(RegistryTest, RawValuesAreStoredAsGiven) {
    // The bytes are taken from memory as they lie and compared the same way, so the case holds
    // whatever the machine's byte order.
    const DWORD dword = 0x11223344;
    const std::pair<DWORD, std::string> cases[] = {
        {REG_SZ, Bytes("abc\0", 4)},
        {REG_SZ, "abc"},
        {REG_SZ, Bytes("ab\0cd\0", 6)},
        {REG_SZ, ""},
        {REG_SZ, Bytes("\0", 1)},
        {REG_EXPAND_SZ, Bytes("%HOME%\\x\0", 9)},
        {REG_MULTI_SZ, Bytes("a\0bc\0\0", 6)},
        {REG_MULTI_SZ, Bytes("a\0bc", 4)},
        {REG_MULTI_SZ, Bytes("a\0\0b\0\0", 6)},
        {REG_MULTI_SZ, ""},
        {REG_BINARY, Bytes("\0\x01\xff\0", 4)},
        {REG_BINARY, ""},
        {REG_DWORD, std::string(reinterpret_cast<const char*>(&dword), 4)},
        {REG_NONE, Bytes("x\0y", 3)},
    };
    RegKey key = CreateKey(kPenvale);
    // Cases are named v0, v1, v2 and so on in table order, and the reads after the loop use v1, v2
    // and v3 by name. A case put in front of those shifts the names and breaks these checks.
    int n = 0;
    for (const auto& [type, bytes] : cases) {
        const std::string name = "v" + std::to_string(n++);
        SCOPED_TRACE(name);
        ASSERT_EQ(key.SetValue(name, type, bytes.data(), static_cast<DWORD>(bytes.size())), ERROR_SUCCESS);
        // 99 is none of the types in the table, so a type that was never written is noticed.
        // Starting from 0 would hide that for REG_NONE, which is 0.
        DWORD stored = 99;
        EXPECT_EQ(Query(key, name, &stored), bytes);
        EXPECT_EQ(stored, type);
        // A buffer of exactly the size written is enough.
        std::string exact(bytes.size(), '\x7f');
        // For "abc" written without a terminator the size offered is 3, so the read may not demand
        // a fourth byte for a NUL that was never stored.
        DWORD size = static_cast<DWORD>(exact.size());
        EXPECT_EQ(key.QueryValue(name, nullptr, exact.data(), &size), ERROR_SUCCESS);
        EXPECT_EQ(exact, bytes);
        std::vector<std::uint8_t> data;
        EXPECT_EQ(key.GetValue(name, stored, data), ERROR_SUCCESS);
        EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    }
    // The typed reader takes a string up to its first NUL, with or without a terminator.
    std::string text;
    // v1 is "abc" with no terminator, v2 is "ab", NUL, "cd", NUL and reads as "ab", and v3 has no
    // bytes at all and reads as an empty string, not as an error.
    EXPECT_EQ(key.GetString("v1", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(key.GetString("v2", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(key.GetString("v3", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "");
}

TEST_F(RegistryTest, TypedHelpersRoundTrip) {
    RegKey key = CreateKey(kPenvale);
    ASSERT_EQ(key.SetString("Name", "Penvale \xd0\x9f\xd0\xb5"), ERROR_SUCCESS);
    // The library only records that this string is expandable; GetString below must give back
    // %TEMP% as written, not its replacement.
    ASSERT_EQ(key.SetString("Path", "%TEMP%\\x", REG_EXPAND_SZ), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDword("DefaultFlag", 0xFFFFFFFFu), ERROR_SUCCESS);
    // Zeros at both ends and a 255 catch handling the data as a NUL-terminated string, which would
    // shorten it.
    const std::uint8_t blob[] = {0, 1, 2, 255, 0};
    ASSERT_EQ(key.SetBinary("DevMode", blob, sizeof blob), ERROR_SUCCESS);
    // In the stored form each string ends with a NUL and an empty string marks the end of the
    // list. Writing the middle entry would therefore hide b.dll from a reader, which is why it is
    // dropped.
    ASSERT_EQ(key.SetMultiString("Files", {"a.dll", "", "b.dll"}), ERROR_SUCCESS);

    std::string text;
    EXPECT_EQ(key.GetString("Name", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "Penvale \xd0\x9f\xd0\xb5");
    EXPECT_EQ(key.GetString("Path", text), ERROR_SUCCESS);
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
    // Had the old REG_SZ type stayed with the new bytes, this getter would answer
    // ERROR_INVALID_DATA.
    EXPECT_EQ(key.GetDword("Name", number), ERROR_SUCCESS);
    EXPECT_EQ(number, 7u);
}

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
    // The words in each set must match those passed to count() below, because a getter not listed
    // is expected to succeed. For "sz" the set lacks "string", so GetString must return
    // ERROR_SUCCESS while the other three refuse.
    for (const auto& [name, refused] : cases) {
        SCOPED_TRACE(name);
        // The starting values differ from what is stored ("keep" against "x", 42 against 1), so an
        // output touched by a refused getter is noticed.
        std::string text = "keep";
        DWORD number = 42;
        std::vector<std::uint8_t> bytes{9};
        std::vector<std::string> list{"keep"};
        const DWORD expectString = refused.count("string") ? ERROR_INVALID_DATA : ERROR_SUCCESS;
        const DWORD expectDword = refused.count("dword") ? ERROR_INVALID_DATA : ERROR_SUCCESS;
        const DWORD expectBinary = refused.count("binary") ? ERROR_INVALID_DATA : ERROR_SUCCESS;
        const DWORD expectMulti = refused.count("multi") ? ERROR_INVALID_DATA : ERROR_SUCCESS;
        EXPECT_EQ(key.GetString(name, text), expectString);
        EXPECT_EQ(key.GetDword(name, number), expectDword);
        EXPECT_EQ(key.GetBinary(name, bytes), expectBinary);
        EXPECT_EQ(key.GetMultiString(name, list), expectMulti);
        // ERROR_SUCCESS is 0, so the expected code doubles as the condition: outputs are compared
        // just where a refusal was expected.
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

TEST_F(RegistryTest, QueryValueFollowsTheSizingRules) {
    RegKey key = CreateKey(kPenvale);
    ASSERT_EQ(key.SetString("Printer", "Penvale"), ERROR_SUCCESS);  // 8 bytes with the NUL

    DWORD type = 0, size = 0;
    EXPECT_EQ(key.QueryValue("Printer", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(type, REG_SZ);

    char buffer[16] = "untouched";
    // Four bytes are too few for the eight stored, so the call must fail and still report 8, which
    // lets a caller enlarge its buffer and try again.
    size = 4;
    EXPECT_EQ(key.QueryValue("Printer", nullptr, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);

    size = 8;
    EXPECT_EQ(key.QueryValue("Printer", nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "Penvale");

    // A buffer without a size cannot be filled, since its length is unknown. With neither, the
    // call merely asks whether the value exists.
    EXPECT_EQ(key.QueryValue("Printer", nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.QueryValue("Printer", nullptr, nullptr, nullptr), ERROR_SUCCESS);  // it exists
    // Size starts at 16 so that the 0 expected afterwards must have been written by the call.
    size = 16;
    EXPECT_EQ(key.QueryValue("Missing", &type, buffer, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(size, 0u);  // a missing value has no size
    size = 16;
    EXPECT_EQ(key.QueryValue("Missing", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(size, 0u);
}

TEST(RegistryNames, FoldingMatchesWhatTheOriginalComparesWithoutCase) {
    // Some literals are split in two because a hex escape takes in every hex digit after it: \xb3
    // directly followed by the letter d would be read as the single escape \xb3d.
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
        // SameName is called directly, without a database, so a failure here points to the folding
        // itself rather than to the lookup of keys and values.
        EXPECT_EQ(detail::SameName(c.a, c.b), c.same);
    }
}

TEST_F(RegistryTest, KeyAndValueNamesIgnoreCaseAndKeepTheirFirstSpelling) {
    RegKey key = CreateKey("Software\\Velbrook\\Penvale");
    ASSERT_EQ(key.SetString("PrevDefPrinter", "HP"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString("PREVDEFPRINTER", "Penvale"), ERROR_SUCCESS);  // the same value

    RegKey again;
    ASSERT_EQ(RegKey::Open(HKCU, "SOFTWARE\\velbrook\\PENVALE", again), ERROR_SUCCESS);
    std::string text;
    EXPECT_EQ(again.GetString("prevdefprinter", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "Penvale");
    // The second SetString changed the data but not the name: one value is listed, spelled as it
    // was first written.
    EXPECT_EQ(ValueNames(again), std::vector<std::string>{"PrevDefPrinter"});

    // It starts true so that the false expected below has to be written by Create.
    bool created = true;
    RegKey software;
    ASSERT_EQ(RegKey::Create(HKCU, "SOFTWARE", software, &created), ERROR_SUCCESS);
    EXPECT_FALSE(created);
    // The first key was made through "Software" and this one through "SOFTWARE". A single Velbrook
    // below shows that both lead to the same key.
    EXPECT_EQ(SubKeyNames(software), std::vector<std::string>{"Velbrook"});

    // Mixed and upper case Cyrillic must meet in the database too, which a comparison that folds
    // ASCII letters alone would not manage.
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
    // The doubled and the trailing backslash add no empty key names, so the path comes out as
    // A\B\C. A leading backslash is another matter and is refused.
    ASSERT_EQ(RegKey::Create(HKCU, "A\\\\B\\C\\", key, &created), ERROR_SUCCESS);
    EXPECT_TRUE(created);
    EXPECT_EQ(key.Path(), "A\\B\\C");
    EXPECT_TRUE(key.IsOpen());
    EXPECT_EQ(key.Hive(), HKCU);
    // The output is the key still open from the call above; Create replaces it, and created must
    // go back to false.
    ASSERT_EQ(RegKey::Create(HKCU, "a\\b\\c", key, &created), ERROR_SUCCESS);
    EXPECT_FALSE(created);

    RegKey b, d;
    ASSERT_EQ(RegKey::Open(HKCU, "A\\B", b), ERROR_SUCCESS);
    ASSERT_EQ(b.CreateSubKey("D", d, &created), ERROR_SUCCESS);
    EXPECT_TRUE(created);
    EXPECT_EQ(d.Path(), "A\\B\\D");
    EXPECT_EQ(SubKeyNames(b), (std::vector<std::string>{"C", "D"}));
    RegKey c;
    EXPECT_EQ(b.OpenSubKey("c", c), ERROR_SUCCESS);
    // Path gives the spelling the caller asked with, not the stored one: the key was created as C
    // and is still listed as C.
    EXPECT_EQ(c.Path(), "A\\B\\c");
    EXPECT_EQ(b.OpenSubKey("E", c), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, ReadingAHiveWithoutADatabaseFindsNothingAndCreatesNothing) {
    RegKey key;
    EXPECT_EQ(RegKey::Open(HKCU, kPenvale, key), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(key.IsOpen());
    EXPECT_EQ(RegKey::DeleteKey(HKCU, kPenvale), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegKey::DeleteTree(HKLM, kPenvale), ERROR_FILE_NOT_FOUND);

    RegKey root;
    // The root opens even though no database exists, and reading it finds nothing. Callers can
    // therefore list an empty hive without a special case.
    ASSERT_EQ(RegKey::Open(HKCU, "", root), ERROR_SUCCESS);
    std::string text;
    EXPECT_EQ(root.GetString("x", text), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(root.EnumKey(0, text), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(root.EnumValue(0, text), ERROR_NO_MORE_ITEMS);
    EXPECT_FALSE(fs::exists(UserDb()));
    // The folder is checked besides the file, since merely reading settings must not leave an
    // empty directory behind.
    EXPECT_FALSE(fs::exists(scope_.Config() / "Velbrook"));
    EXPECT_FALSE(fs::exists(MachineDb()));
}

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
    ASSERT_EQ(RegKey::Open(HKCU, kPenvale, key), ERROR_SUCCESS);
    EXPECT_EQ(key.GetString("Scope", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "user");
}

// A key is looked up once, when it is opened: it stays with the database it was found in, and
// only keys opened later follow a change of the environment.
TEST_F(RegistryTest, AnOpenKeyStaysWithTheDatabaseItWasOpenedIn) {
    RegKey key = CreateKey(kPenvale);
    ASSERT_EQ(key.SetDword("Here", 1), ERROR_SUCCESS);
    const fs::path other = scope_.Root() / "other-config";
    // From here HKCU means another folder for keys opened later, while key must go on reading and
    // writing the first database.
    setenv("XDG_CONFIG_HOME", other.c_str(), 1);
    DWORD number = 0;
    EXPECT_EQ(key.GetDword("Here", number), ERROR_SUCCESS);
    EXPECT_EQ(key.SetDword("Again", 3), ERROR_SUCCESS);
    RegKey there = CreateKey(kPenvale);
    ASSERT_EQ(there.SetDword("There", 2), ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(other / "Velbrook" / "registry.db"));
    // Had the key opened after the change been served from the first database, it would find Here.
    EXPECT_EQ(there.GetDword("Here", number), ERROR_FILE_NOT_FOUND);

    setenv("XDG_CONFIG_HOME", scope_.Config().c_str(), 1);
    RegKey again;
    ASSERT_EQ(RegKey::Open(HKCU, kPenvale, again), ERROR_SUCCESS);
    EXPECT_EQ(again.GetDword("Again", number), ERROR_SUCCESS);
    // Back in the first folder, Again is found because the old key wrote it here, and There is
    // missing because it went to the other file.
    EXPECT_EQ(again.GetDword("There", number), ERROR_FILE_NOT_FOUND);
}

// Nothing is ever written into a database file that was removed under an open key.
TEST_F(RegistryTest, ARemovedDatabaseIsNotWrittenThroughAnOldKey) {
    RegKey key = CreateKey(kPenvale);
    ASSERT_EQ(key.SetDword("x", 1), ERROR_SUCCESS);
    fs::remove_all(scope_.Config() / "Velbrook");
    // The write must fail instead of making a new file, otherwise a program holding an old key
    // would bring back a registry that someone had deleted.
    EXPECT_EQ(key.SetDword("x", 2), ERROR_KEY_DELETED);
    EXPECT_FALSE(fs::exists(UserDb()));
    DWORD number = 0;
    RegKey root;
    ASSERT_EQ(RegKey::Open(HKCU, "", root), ERROR_SUCCESS);
    EXPECT_EQ(root.GetDword("x", number), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(CreateKey(kPenvale).SetDword("y", 2), ERROR_SUCCESS);  // writes start a new one
    // Once a new database exists the old key answers from it: x went with the old file, while y is
    // found. That differs from a key deleted and made again inside one database, where the old key
    // stays dead.
    EXPECT_EQ(key.GetDword("x", number), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.GetDword("y", number), ERROR_SUCCESS);
}

TEST_F(RegistryTest, EnumerationIsInCreationOrderAndEndsWithNoMoreItems) {
    RegKey key = CreateKey(kPenvale);
    // The empty name is a value name like the others and takes its place in the order.
    for (const char* name : {"Zeta", "alpha", "Mid", ""})
        ASSERT_EQ(key.SetDword(name, 1), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString("ZETA", "rewritten"), ERROR_SUCCESS);  // keeps its place
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"Zeta", "alpha", "Mid", ""}));
    std::string name;
    DWORD type = 0;
    ASSERT_EQ(key.EnumValue(0, name, &type), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(key.EnumValue(4, name), ERROR_NO_MORE_ITEMS);
    // The largest index must end the list as well; taken as a signed number it would be -1, which
    // could select a row it should not.
    EXPECT_EQ(key.EnumValue(0xFFFFFFFFu, name), ERROR_NO_MORE_ITEMS);

    ASSERT_EQ(key.DeleteValue("ALPHA"), ERROR_SUCCESS);
    EXPECT_EQ(key.DeleteValue("alpha"), ERROR_FILE_NOT_FOUND);
    // After the deletion the later values move up: Mid goes from index 2 to index 1. Deleting
    // while counting an index upwards would therefore skip values.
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

    // B still holds C here, so it is refused; the root is refused on the next line although it is
    // no key of its own to remove.
    EXPECT_EQ(RegKey::DeleteKey(HKCU, "A\\B"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegKey::DeleteKey(HKCU, ""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegKey::DeleteKey(HKCU, "a\\b\\c"), ERROR_SUCCESS);
    EXPECT_EQ(RegKey::DeleteKey(HKCU, "A\\B\\C"), ERROR_FILE_NOT_FOUND);

    // A key made again under the old name starts empty.
    RegKey again = CreateKey("A\\B\\C");
    // C held v before it was deleted, so an empty list shows that its values went with it and were
    // not picked up again by the new key.
    EXPECT_EQ(ValueNames(again), std::vector<std::string>{});

    EXPECT_EQ(RegKey::DeleteTree(HKCU, "A\\b"), ERROR_SUCCESS);
    RegKey key;
    EXPECT_EQ(RegKey::Open(HKCU, "A\\B", key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegKey::Open(HKCU, "A\\B\\C", key), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegKey::Open(HKCU, "A\\Sibling", key), ERROR_SUCCESS);
    // The sibling shares the parent A with the deleted tree, so its value shows that the deletion
    // stayed below B.
    EXPECT_EQ(ValueNames(key), std::vector<std::string>{"s"});

    // Recreating a deleted subtree does not bring back its old values.
    EXPECT_EQ(ValueNames(CreateKey("A\\B")), std::vector<std::string>{});
}

TEST_F(RegistryTest, DeleteTreeOfTheRootEmptiesTheHive) {
    CreateKey("A\\B");
    RegKey root;
    ASSERT_EQ(RegKey::Open(HKCU, "", root), ERROR_SUCCESS);
    ASSERT_EQ(root.SetDword("top", 1), ERROR_SUCCESS);
    EXPECT_EQ(RegKey::DeleteTree(HKCU, ""), ERROR_SUCCESS);
    // The root key opened before the deletion stays usable: it loses its subkeys and its own
    // values but never answers ERROR_KEY_DELETED.
    EXPECT_EQ(SubKeyNames(root), std::vector<std::string>{});
    EXPECT_EQ(ValueNames(root), std::vector<std::string>{});
}

TEST_F(RegistryTest, AKeyDeletedAfterItWasOpenedAnswersKeyDeleted) {
    RegKey key = CreateKey("A\\B");
    ASSERT_EQ(key.SetDword("v", 1), ERROR_SUCCESS);
    ASSERT_EQ(RegKey::DeleteTree(HKCU, "A"), ERROR_SUCCESS);

    std::string text;
    // Four bytes are right for a DWORD, so the QueryValue below can only fail because of the key,
    // not because of its buffer.
    DWORD number = 0, size = 4;
    RegKey sub;
    EXPECT_EQ(key.GetDword("v", number), ERROR_KEY_DELETED);
    EXPECT_EQ(key.QueryValue("v", nullptr, &number, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(key.SetDword("v", 2), ERROR_KEY_DELETED);
    EXPECT_EQ(key.DeleteValue("v"), ERROR_KEY_DELETED);
    EXPECT_EQ(key.EnumValue(0, text), ERROR_KEY_DELETED);
    EXPECT_EQ(key.EnumKey(0, text), ERROR_KEY_DELETED);
    EXPECT_EQ(key.OpenSubKey("C", sub), ERROR_KEY_DELETED);
    EXPECT_EQ(key.CreateSubKey("C", sub), ERROR_KEY_DELETED);
    RegKey check;
    EXPECT_EQ(RegKey::Open(HKCU, "A", check), ERROR_FILE_NOT_FOUND);  // nothing was recreated

    // A key made again under the same path is another key.
    RegKey remade = CreateKey("A\\B");
    // The old key must not reach the new one through their common path. If it did, the SetDword of
    // w below would succeed and w would be listed in remade.
    ASSERT_EQ(remade.SetDword("v", 3), ERROR_SUCCESS);
    EXPECT_EQ(key.GetDword("v", number), ERROR_KEY_DELETED);
    EXPECT_EQ(key.SetDword("w", 2), ERROR_KEY_DELETED);
    EXPECT_EQ(ValueNames(remade), std::vector<std::string>{"v"});
}

TEST_F(RegistryTest, BadArgumentsAreRefused) {
    RegKey never;
    std::string text;
    DWORD number = 0;
    EXPECT_EQ(never.GetString("x", text), ERROR_INVALID_HANDLE);
    EXPECT_EQ(never.SetDword("x", 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(never.EnumKey(0, text), ERROR_INVALID_HANDLE);
    // The closed key is also the output here, so the call must cope with both being the same
    // object.
    EXPECT_EQ(never.CreateSubKey("x", never), ERROR_INVALID_HANDLE);

    RegKey key = CreateKey(kPenvale);
    // Each of these is one byte over the limit; the last two checks of this test show that 1020
    // and 16383 are still accepted.
    const std::string longKeyName(1021, 'k');
    const std::string longValueName(16384, 'v');
    // The path has 513 levels named by one letter each, so it is refused for the path as a whole
    // and not for a single name.
    const std::string deepPath = [] {
        std::string path;
        for (int i = 0; i < 513; ++i)
            path += "k\\";
        return path;
    }();
    RegKey out;
    EXPECT_EQ(RegKey::Create(HKCU, longKeyName, out), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegKey::Create(HKCU, deepPath, out), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegKey::Create(HKCU, std::string("a\0b", 3), out), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.SetDword(longValueName, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.GetDword(longValueName, number), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.SetValue("dword", REG_DWORD, "abc", 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.SetValue("null", REG_BINARY, nullptr, 5), ERROR_INVALID_PARAMETER);
    // SetString refuses an inner NUL because GetString would stop at it and lose the rest.
    // SetValue, which takes raw bytes, does store one.
    EXPECT_EQ(key.SetString("nul", std::string("a\0b", 3)), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.SetString("type", "a", REG_BINARY), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.SetMultiString("multi", {std::string("a\0b", 3)}), ERROR_INVALID_PARAMETER);
    // 16 << 20 is 16,777,216, so this buffer is one byte larger than 16 MiB.
    const std::vector<std::uint8_t> huge((std::size_t{16} << 20) + 1);
    EXPECT_EQ(key.SetBinary("huge", huge.data(), huge.size()), ERROR_INVALID_PARAMETER);
    // The refused calls must have left nothing behind, neither a value nor a subkey. This has to
    // come before the longest allowed names are written.
    EXPECT_EQ(ValueNames(key), std::vector<std::string>{});
    EXPECT_EQ(SubKeyNames(key), std::vector<std::string>{});

    // The longest names that are allowed work.
    EXPECT_EQ(RegKey::Create(HKCU, std::string(1020, 'k'), out), ERROR_SUCCESS);
    EXPECT_EQ(key.SetDword(std::string(16383, 'v'), 1), ERROR_SUCCESS);
}

// A failed open leaves the output key closed, not naming the key it held before.
TEST_F(RegistryTest, AFailedOpenLeavesTheOutputKeyClosed) {
    RegKey base = CreateKey(kPenvale);
    // The list mixes keys that do not exist with names that are refused before any lookup, because
    // both ways out must close the output.
    const std::function<DWORD(RegKey&)> failing[] = {
        [](RegKey& out) { return RegKey::Open(HKCU, "Missing\\Key", out); },
        [](RegKey& out) { return RegKey::Create(HKCU, std::string(1021, 'k'), out); },
        [&](RegKey& out) { return base.OpenSubKey("Missing", out); },
        [&](RegKey& out) { return base.CreateSubKey(std::string("a\0b", 3), out); },
    };
    for (const auto& open : failing) {
        // The key goes in open on an existing path, so one that a failed call left untouched would
        // still be open and the last check would write into Previous.
        RegKey out = CreateKey("Previous");
        EXPECT_NE(open(out), ERROR_SUCCESS);
        EXPECT_FALSE(out.IsOpen());
        EXPECT_EQ(out.Path(), "");
        EXPECT_EQ(out.SetDword("x", 1), ERROR_INVALID_HANDLE);
    }
}

// A key path that begins with a backslash is refused, as the original refuses it.
TEST_F(RegistryTest, APathWithALeadingBackslashIsRefused) {
    RegKey base = CreateKey(kPenvale);
    RegKey out;
    EXPECT_EQ(RegKey::Open(HKCU, "\\SOFTWARE", out), ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegKey::Create(HKCU, "\\New", out), ERROR_BAD_PATHNAME);
    EXPECT_EQ(base.OpenSubKey("\\Sub", out), ERROR_BAD_PATHNAME);
    EXPECT_EQ(base.CreateSubKey("\\Sub", out), ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegKey::DeleteTree(HKCU, "\\SOFTWARE"), ERROR_BAD_PATHNAME);
    EXPECT_EQ(SubKeyNames(base), std::vector<std::string>{});
    RegKey root;
    ASSERT_EQ(RegKey::Open(HKCU, "", root), ERROR_SUCCESS);
    EXPECT_EQ(SubKeyNames(root), std::vector<std::string>{"SOFTWARE"});
}

// Listing values (or subkeys) one index after the other costs the same for every index: four
// times the values take about four times the work, not sixteen.
TEST_F(RegistryTest, EnumeratingIsLinear) {
    auto fill = [&](const std::string& path, int count) {
        // A single transaction around the writes spares a commit for each of up to 2000 values.
        // CreateKey inside it works on the same connection, so its keys belong to the transaction
        // too.
        RegTransaction txn(HKCU, RegTransaction::Mode::Write);
        RegKey key = CreateKey(path);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(key.SetDword("value" + std::to_string(i), i), ERROR_SUCCESS);
            // Every tenth round adds a subkey, so 500 values come with 50 subkeys and 2000 with
            // 200, the tenth that the check on SubKeyNames expects.
            if (i % 10 == 0)
                CreateKey(path + "\\sub" + std::to_string(i));
        }
        EXPECT_EQ(txn.Commit(), ERROR_SUCCESS);
        return key;
    };
    const RegKey small = fill("Small", 500);
    const RegKey large = fill("Large", 2000);
    auto work = [](const RegKey& key, std::size_t expected) {
        // The cost is counted in database steps rather than time, so a busy machine does not
        // change the result.
        const auto before = detail::Tests_StatementSteps();
        EXPECT_EQ(ValueNames(key).size(), expected);
        EXPECT_EQ(SubKeyNames(key).size(), expected / 10);
        return detail::Tests_StatementSteps() - before;
    };
    const auto smallSteps = work(small, 500);
    const auto largeSteps = work(large, 2000);
    // Six leaves room between the two growths. If the small key took 1000 steps, linear growth
    // gives about 4000 and passes, while quadratic growth gives about 16000 and fails.
    EXPECT_LT(largeSteps, smallSteps * 6) << smallSteps << " " << largeSteps;
}

// Runs `body` in a child process made by fork() and answers its exit code (the child's registry
// starts with connections of its own).
int InChild(const std::function<int()>& body) {
    // The child leaves through _exit, so it does not run the exit handlers or flush the output
    // buffers copied from the parent. A failed EXPECT inside it would go unseen by the parent,
    // which is why the bodies answer with numbers, 0 meaning success.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    // A child killed by a signal answers -1, as a failed fork or wait does, so it cannot be
    // mistaken for one that returned 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A process keeps using its connection after a fork, and the child uses one of its own.
TEST_F(RegistryTest, AForkedChildAndItsParentBothKeepWorking) {
    RegKey key = CreateKey(kPenvale);
    ASSERT_EQ(key.SetDword("parent", 1), ERROR_SUCCESS);
    // SQLite does not allow a connection to be carried across fork(), yet the child uses the key
    // object its parent opened. The library has to notice the new process and connect again
    // underneath that key.
    const int child = InChild([&] {
        DWORD number = 0;
        if (key.GetDword("parent", number) != ERROR_SUCCESS || number != 1)
            return 1;
        return key.SetDword("child", 2) == ERROR_SUCCESS ? 0 : 2;
    });
    EXPECT_EQ(child, 0);
    DWORD number = 0;
    EXPECT_EQ(key.GetDword("child", number), ERROR_SUCCESS);
    EXPECT_EQ(number, 2u);
    // This write comes after the child has ended, so it shows that the child's exit did not
    // disturb the parent's connection or its locks.
    EXPECT_EQ(key.SetDword("after", 3), ERROR_SUCCESS);
}

// While another process holds the write lock, reading (in a process that has not opened the
// database before) neither waits nor fails.
TEST_F(RegistryTest, ReadsDoNotWaitForAWriter) {
    ASSERT_EQ(CreateKey(kPenvale).SetString("Language", "en"), ERROR_SUCCESS);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(UserDb().c_str(), &writer), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once instead of at the first change, and the row
    // inserted stays uncommitted while the child reads.
    ASSERT_EQ(sqlite3_exec(writer,
                           "BEGIN IMMEDIATE; INSERT INTO reg_keys(parent, name, folded) VALUES(0, 'x', 'x')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // If the alarm goes off, SIGALRM ends the child and InChild answers -1, so a read that waits
    // is reported as a failure and does not hold up the run.
    const int child = InChild([] {
        alarm(10);  // a read that waits for the writer would wait its whole time-out
        RegKey key;
        std::string text;
        if (RegKey::Open(HKCU, kPenvale, key) != ERROR_SUCCESS)
            return 1;
        if (key.GetString("Language", text) != ERROR_SUCCESS || text != "en")
            return 2;
        return key.EnumValue(0, text) == ERROR_SUCCESS ? 0 : 3;
    });
    EXPECT_EQ(child, 0);
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
}

// A damaged page in the middle of the file: every read then answers ERROR_BADDB (no partial
// answers), and the next write of any kind keeps the file aside and starts afresh.
TEST_F(RegistryTest, ADamagedPageIsBadDbToReadsAndTheNextWriteStartsAfresh) {
    // 3000 values of 60 characters are at least 180,000 bytes, more than the 40 pages of 4096
    // bytes (163,840) that the size check below asks for.
    constexpr int kValues = 3000;
    {
        RegTransaction txn(HKCU, RegTransaction::Mode::Write);
        RegKey key = CreateKey(kPenvale);
        for (int i = 0; i < kValues; ++i)
            ASSERT_EQ(key.SetString("value" + std::to_string(i), std::string(60, 'a' + i % 26)),
                      ERROR_SUCCESS);
        ASSERT_EQ(txn.Commit(), ERROR_SUCCESS);
    }
    // Everything into the main file, then a page in its middle overwritten.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(UserDb().c_str(), &raw), SQLITE_OK);
    // Pages still in the write-ahead log would be read in place of those in the main file and
    // could hide the damage, so the log is emptied into the file first.
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    const std::string original = penvale::test::ReadFile(UserDb());
    ASSERT_GT(original.size(), 40u * 4096);
    std::string damaged = original;
    // The division gives the number of pages, and half of that is one in the middle: a file of 100
    // pages gives page 50, overwritten from byte 204,800. The file's header, in the first page,
    // stays intact.
    const std::size_t page = original.size() / 4096 / 2;
    for (std::size_t i = 0; i < 4096; ++i)
        damaged[page * 4096 + i] = static_cast<char>(0xA5 ^ i);
    penvale::test::WriteFile(UserDb(), damaged);

    // The child connects anew, so it reads the damaged file and not pages that the parent's
    // connection may still have in memory.
    const int child = InChild([&] {
        RegKey key;
        if (RegKey::Open(HKCU, kPenvale, key) != ERROR_SUCCESS)
            return 1;
        int bad = 0;
        std::string text, name;
        // Every value is asked for because the damaged page is chosen by position, and which
        // values lie on it is not known. Each ERROR_BADDB adds one to bad.
        for (int i = 0; i < kValues; ++i)
            bad += key.GetString("value" + std::to_string(i), text) == ERROR_BADDB;
        DWORD index = 0;
        DWORD rc;
        while ((rc = key.EnumValue(index, name)) == ERROR_SUCCESS)
            ++index;
        // Either the lookups or the enumeration may be the first to meet the damage; one of the
        // two is enough.
        if (bad == 0 && rc != ERROR_BADDB)
            return 2;  // the damage was never noticed
        // Once noticed, no read gives a partial answer.
        if (key.GetString("value0", text) != ERROR_BADDB || key.EnumValue(0, name) != ERROR_BADDB)
            return 3;
        // The next write, through the key opened before, starts afresh.
        if (key.SetString("fresh", "yes") != ERROR_SUCCESS)
            return 4;
        if (key.GetString("fresh", text) != ERROR_SUCCESS || text != "yes")
            return 5;
        // The old values are not carried over: the new database holds just what is written after
        // the old file was put aside.
        if (key.GetString("value0", text) != ERROR_FILE_NOT_FOUND)
            return 6;
        return 0;
    });
    EXPECT_EQ(child, 0);
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(UserDb().parent_path())) {
        const std::string file = entry.path().filename().string();
        // The log and shared-memory files may be set aside under names with the same beginning, so
        // they are left out of the count of databases.
        if (file.rfind("registry.db.corrupt-", 0) == 0 && file.find("-wal") == std::string::npos &&
            file.find("-shm") == std::string::npos) {
            ++aside;
            // The file put aside must be the damaged one byte for byte, so nothing tried to repair
            // or shorten it.
            EXPECT_EQ(penvale::test::ReadFile(entry.path()), damaged);
        }
    }
    EXPECT_EQ(aside, 1);
}

// A read transaction sees one state of the hive, whatever another process writes meanwhile.
TEST_F(RegistryTest, AReadTransactionSeesOneState) {
    RegKey key = CreateKey(kPenvale);
    ASSERT_EQ(key.SetDword("v", 1), ERROR_SUCCESS);
    DWORD number = 0;
    {
        RegTransaction txn(HKCU, RegTransaction::Mode::Read);
        ASSERT_EQ(txn.Begun(), ERROR_SUCCESS);
        // This read comes before the child's write, so the state the transaction holds on to is
        // certainly the earlier one.
        EXPECT_EQ(key.GetDword("v", number), ERROR_SUCCESS);
        // The child's write must succeed while the reader is still open: a read transaction does
        // not keep writers out.
        EXPECT_EQ(InChild([&] { return key.SetDword("v", 2) == ERROR_SUCCESS ? 0 : 1; }), 0);
        EXPECT_EQ(key.GetDword("v", number), ERROR_SUCCESS);
        EXPECT_EQ(number, 1u);
        EXPECT_EQ(txn.Commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(key.GetDword("v", number), ERROR_SUCCESS);
    EXPECT_EQ(number, 2u);
}

// Inside one transaction too, a key deleted after it was opened takes no values.
TEST_F(RegistryTest, AKeyDeletedInsideATransactionAnswersKeyDeleted) {
    RegTransaction txn(HKCU, RegTransaction::Mode::Write);
    RegKey key = CreateKey("A\\B");
    ASSERT_EQ(key.SetDword("v", 1), ERROR_SUCCESS);
    ASSERT_EQ(RegKey::DeleteTree(HKCU, "A"), ERROR_SUCCESS);
    // The deletion is not committed yet but already counts within the transaction. A write
    // accepted here would leave a value belonging to no key.
    EXPECT_EQ(key.SetDword("v", 2), ERROR_KEY_DELETED);
    EXPECT_EQ(txn.Commit(), ERROR_SUCCESS);
    RegKey check;
    EXPECT_EQ(RegKey::Open(HKCU, "A", check), ERROR_FILE_NOT_FOUND);
}

// A write transaction that ends without Commit leaves nothing; committed, all of it shows at once.
TEST_F(RegistryTest, AWriteTransactionIsAllOrNothing) {
    RegKey key = CreateKey(kPenvale);
    ASSERT_EQ(key.SetDword("v", 1), ERROR_SUCCESS);
    {
        RegTransaction txn(HKCU, RegTransaction::Mode::Write);
        ASSERT_EQ(txn.Begun(), ERROR_SUCCESS);
        ASSERT_EQ(key.SetDword("v", 2), ERROR_SUCCESS);
        RegKey sub;
        ASSERT_EQ(key.CreateSubKey("Sub", sub), ERROR_SUCCESS);
        ASSERT_EQ(sub.SetDword("w", 2), ERROR_SUCCESS);
        {
            // The inner transaction becomes part of the outer one, so its Commit succeeds without
            // making anything permanent. The child's check that follows would otherwise see v as
            // 2.
            RegTransaction nested(HKCU, RegTransaction::Mode::Write);  // joins
            EXPECT_EQ(nested.Commit(), ERROR_SUCCESS);
        }
        // Another process sees none of it yet.
        EXPECT_EQ(InChild([&] {
                      DWORD number = 0;
                      RegKey other;
                      // The child still reads the value from before the transaction and cannot
                      // find the new subkey. It reports with its exit code, 0 when both hold.
                      return key.GetDword("v", number) == ERROR_SUCCESS && number == 1 &&
                                     key.OpenSubKey("Sub", other) == ERROR_FILE_NOT_FOUND
                                 ? 0
                                 : 1;
                  }),
                  0);
    }
    DWORD number = 0;
    // The outer transaction ended without Commit, so v is 1 again and Sub is gone, even though the
    // nested one had been committed.
    EXPECT_EQ(key.GetDword("v", number), ERROR_SUCCESS);
    EXPECT_EQ(number, 1u);
    EXPECT_EQ(SubKeyNames(key), std::vector<std::string>{});
    {
        RegTransaction txn(HKCU, RegTransaction::Mode::Write);
        ASSERT_EQ(key.SetDword("v", 3), ERROR_SUCCESS);
        ASSERT_EQ(key.SetDword("w", 3), ERROR_SUCCESS);
        EXPECT_EQ(txn.Commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"v", "w"}));
}

TEST_F(RegistryTest, NamesAndDataAreNeverReadAsSql) {
    // The quotes, semicolon and comment mark would end a statement if the name were pasted into
    // SQL text. Bound as a parameter they are plain characters.
    const std::string name = "x'); DROP TABLE reg_values; --";
    RegKey key = CreateKey(std::string(kPenvale) + "\\" + name + "\" OR 1=1");
    ASSERT_EQ(key.SetString(name, "'; DELETE FROM reg_keys; --"), ERROR_SUCCESS);
    // A printf format and SQLite's own parameter marks must pass through as text too.
    ASSERT_EQ(key.SetString("%s%n?1", "?2"), ERROR_SUCCESS);
    std::string text;
    EXPECT_EQ(key.GetString(name, text), ERROR_SUCCESS);
    EXPECT_EQ(text, "'; DELETE FROM reg_keys; --");
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{name, "%s%n?1"}));
    RegKey other;
    // A key named x would mean that the name had been cut at its quote.
    EXPECT_EQ(RegKey::Open(HKCU, "SOFTWARE\\Velbrook\\Penvale\\x", other), ERROR_FILE_NOT_FOUND);
}

// Told of, so the program can tell the user where the damaged file went.
struct SetAsideSeen {
    RegHive hive;
    fs::path file, aside;
};
// Kept outside the test because the function given to the registry has no other place to record
// its calls. The test empties it before it starts.
std::vector<SetAsideSeen> g_setAside;
void RecordSetAside(RegHive hive, const fs::path& file, const fs::path& aside) {
    g_setAside.push_back({hive, file, aside});
}

TEST_F(RegistryTest, AFileThatIsNotADatabaseIsKeptAsideByTheNextWrite) {
    penvale::test::WriteFile(UserDb(), std::string(4096, 'J'));
    g_setAside.clear();
    platform::SetRegistrySetAsideSink(RecordSetAside);
    RegKey key;
    // Opening only reads, so it reports the bad file and leaves it in place. Create on the next
    // line is the write that moves it aside.
    EXPECT_EQ(RegKey::Open(HKCU, kPenvale, key), ERROR_BADDB);
    EXPECT_EQ(RegKey::Create(HKCU, kPenvale, key), ERROR_SUCCESS);
    EXPECT_EQ(key.SetDword("fresh", 1), ERROR_SUCCESS);
    DWORD number = 0;
    EXPECT_EQ(key.GetDword("fresh", number), ERROR_SUCCESS);

    int aside = 0;
    for (const auto& entry : fs::directory_iterator(UserDb().parent_path())) {
        if (entry.path().filename().string().rfind("registry.db.corrupt-", 0) == 0) {
            ++aside;
            EXPECT_EQ(penvale::test::ReadFile(entry.path()), std::string(4096, 'J'));
            // The sink must have been called once, and before this point: a caller wanting to tell
            // the user learns of the move from the write that caused it.
            ASSERT_EQ(g_setAside.size(), 1u);
            EXPECT_EQ(g_setAside[0].hive, HKCU);
            EXPECT_EQ(g_setAside[0].file, UserDb());
            EXPECT_EQ(g_setAside[0].aside, entry.path());
        }
    }
    EXPECT_EQ(aside, 1);
    // The sink is taken out again so that later tests do not go on recording into the list.
    platform::SetRegistrySetAsideSink(nullptr);
}

// A program that closes the registry as it ends leaves its settings in registry.db itself: a
// copy of that one file, read by sqlite3 alone, holds them.
TEST_F(RegistryTest, ClosingTheRegistryFoldsItsLogIntoTheDatabaseFile) {
    RegKey key = CreateKey(kPenvale);
    ASSERT_EQ(key.SetString("kept", "in the file"), ERROR_SUCCESS);
    // The test means something only if the value is still in the log at this point, so that
    // condition is checked first.
    ASSERT_TRUE(fs::exists(UserDb().string() + "-wal"));
    // When the last connection to a database in WAL mode closes, SQLite copies the log into the
    // main file and deletes it. One connection left open would keep the log.
    platform::CloseRegistry(HKCU);
    EXPECT_FALSE(fs::exists(UserDb().string() + "-wal"));
    const fs::path copy = scope_.Root() / "copy.db";
    fs::copy_file(UserDb(), copy);
    const penvale::test::ToolOutput out =
        penvale::test::RunTool("sqlite3 " + copy.string() + " \"SELECT name FROM reg_values\"");
    EXPECT_EQ(out.text, "kept\n") << out.text;
    // Opened again by the next call.
    std::string text;
    // The key outlives the closed connection: the library connects again on demand, so callers
    // need not open their keys anew.
    EXPECT_EQ(key.GetString("kept", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "in the file");
}

TEST_F(RegistryTest, AHiveThatCannotBeWrittenReportsTheFailure) {
    // A file stands where the database's folder should be.
    penvale::test::WriteFile(scope_.Root() / "blocker", "x");
    // The path runs through a regular file, so the folder cannot be created, and the answer must
    // be ERROR_PATH_NOT_FOUND rather than a general failure.
    setenv("XDG_CONFIG_HOME", (scope_.Root() / "blocker" / "config").c_str(), 1);
    RegKey key;
    EXPECT_EQ(RegKey::Create(HKCU, kPenvale, key), ERROR_PATH_NOT_FOUND);
    RegKey root;
    ASSERT_EQ(RegKey::Open(HKCU, "", root), ERROR_SUCCESS);
    EXPECT_NE(root.SetDword("x", 1), ERROR_SUCCESS);

    if (geteuid() != 0) {  // root writes into read-only folders
        setenv("XDG_CONFIG_HOME", scope_.Config().c_str(), 1);
        // With read and execute alone the folder can be entered but nothing can be made in it. The
        // Velbrook folder does not exist yet, because the writes above went to the blocked path.
        fs::permissions(scope_.Config(), fs::perms::owner_read | fs::perms::owner_exec,
                        fs::perm_options::replace);
        EXPECT_EQ(RegKey::Create(HKCU, kPenvale, key), ERROR_ACCESS_DENIED);
        // The rights are given back so that the folder can be used and removed again.
        fs::permissions(scope_.Config(), fs::perms::owner_all, fs::perm_options::replace);
    }
}

TEST_F(RegistryTest, ThreadsWritingOneKeyLoseNothing) {
    constexpr int kThreads = 4, kValues = 100;
    CreateKey(kPenvale);
    std::vector<std::thread> threads;
    // Each thread counts in its own element, so no lock is needed, and the counts are read after
    // the joins. The vector must not change size while the threads run.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            RegKey key;
            if (RegKey::Open(HKCU, kPenvale, key) != ERROR_SUCCESS) {
                ++failures[t];
                return;
            }
            // Names carry the thread's number, t0-0 to t3-99, so no write replaces another and
            // exactly 4 * 100 = 400 values must be there at the end.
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
    EXPECT_EQ(ValueNames(key).size(), std::size_t{kThreads * kValues});
}

// --- Two processes writing one key at once -------------------------------------------------

constexpr const char* kWorkerConfig = "PENVALE_REGISTRY_WORKER_CONFIG";
constexpr const char* kWorkerName = "PENVALE_REGISTRY_WORKER_NAME";
constexpr const char* kWorkerGate = "PENVALE_REGISTRY_WORKER_GATE";
// Each worker writes this many values, so the test expects twice as many in the shared key.
constexpr int kWorkerValues = 500;

bool WaitForFile(const fs::path& path, std::chrono::seconds limit) {
    // The steady clock keeps the limit right even if the system time is changed. The file is
    // looked for before the time is checked, so one already there counts whatever the limit.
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
    const char* config = std::getenv(kWorkerConfig);
    const char* name = std::getenv(kWorkerName);
    const char* gate = std::getenv(kWorkerGate);
    // Running the disabled tests by hand sets none of these variables, so the worker skips instead
    // of writing into the user's real configuration.
    if (!config || !name || !gate)
        GTEST_SKIP() << "only the concurrent-write test runs this, in a child process";
    // The worker has no fixture and so no scope of its own; it has to be pointed at the parent's
    // folder before its first registry call.
    setenv("XDG_CONFIG_HOME", config, 1);
    penvale::test::WriteFile(fs::path(gate) / (std::string("ready-") + name), "");
    ASSERT_TRUE(WaitForFile(fs::path(gate) / "go", std::chrono::seconds(30)));
    for (int i = 0; i < kWorkerValues; ++i) {
        // The keys are opened afresh in each round, so the two processes meet in Create and
        // CreateSubKey as well as in the writes.
        RegKey key, sub;
        ASSERT_EQ(RegKey::Create(HKCU, kPenvale, key), ERROR_SUCCESS);
        ASSERT_EQ(key.SetDword(std::string(name) + "-" + std::to_string(i), i), ERROR_SUCCESS);
        // Both processes also create the same subkeys at once.
        ASSERT_EQ(key.CreateSubKey("Shared\\" + std::to_string(i % 50), sub), ERROR_SUCCESS);
        ASSERT_EQ(sub.SetString(name, "x"), ERROR_SUCCESS);
    }
}

pid_t SpawnWorker(const std::string& name, const fs::path& gate, const fs::path& config) {
    // The array handed to the new process points into these strings. They must all be in place
    // before their addresses are taken, since a growing vector would move them.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.push_back(std::string(kWorkerConfig) + "=" + config.string());
    env.push_back(std::string(kWorkerName) + "=" + name);
    env.push_back(std::string(kWorkerGate) + "=" + gate.string());
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // The link leads to the running program, so the worker is this same test binary, wherever it
    // was built. The filter must keep naming the worker test, and the second option is needed
    // because that test is disabled.
    std::string exe = "/proc/self/exe", filter = "--gtest_filter=RegistryWorker.DISABLED_WriteManyValues",
                disabled = "--gtest_also_run_disabled_tests", quiet = "--gtest_brief=1";
    char* argv[] = {exe.data(), filter.data(), disabled.data(), quiet.data(), nullptr};
    pid_t pid = -1;
    // The caller has to wait for the process returned; -1 means that none was started.
    return posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) == 0 ? pid : -1;
}

TEST_F(RegistryTest, TwoProcessesWritingOneKeyAtOnceLoseNothing) {
    const fs::path gate = scope_.Root() / "gate";
    fs::create_directories(gate);
    const pid_t first = SpawnWorker("first", gate, scope_.Config());
    const pid_t second = SpawnWorker("second", gate, scope_.Config());
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // Both are running before either writes, so the writes really overlap.
    EXPECT_TRUE(WaitForFile(gate / "ready-first", std::chrono::seconds(30)));
    EXPECT_TRUE(WaitForFile(gate / "ready-second", std::chrono::seconds(30)));
    penvale::test::WriteFile(gate / "go", "");
    for (pid_t pid : {first, second}) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "worker status " << status;
    }

    RegKey key;
    ASSERT_EQ(RegKey::Open(HKCU, kPenvale, key), ERROR_SUCCESS);
    for (const char* name : {"first", "second"}) {
        for (int i = 0; i < kWorkerValues; ++i) {
            DWORD number = 0;
            ASSERT_EQ(key.GetDword(std::string(name) + "-" + std::to_string(i), number), ERROR_SUCCESS)
                << name << " " << i;
            EXPECT_EQ(number, DWORD(i));
        }
    }
    // The loop above found each of the 1000 values; the count adds that there are no others, such
    // as the same name stored twice.
    EXPECT_EQ(ValueNames(key).size(), std::size_t{2 * kWorkerValues});
    RegKey shared;
    ASSERT_EQ(key.OpenSubKey("Shared", shared), ERROR_SUCCESS);
    // Each worker asks for the subkeys 0 to 49 ten times over. Two processes creating the same
    // name at once must end up with one key, not two.
    EXPECT_EQ(SubKeyNames(shared).size(), 50u);
    RegKey one;
    ASSERT_EQ(shared.OpenSubKey("7", one), ERROR_SUCCESS);
    const auto names = ValueNames(one);
    // Which worker reached the subkey first is left to chance, so the names are compared without
    // their order.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"first", "second"}));
}

}  // namespace

// A hive holding keys alone is no one's: it is deleted with its log. One holding a value, or one
// another process has open, stays.
TEST_F(RegistryTest, AHiveHoldingNoValueIsRemovedUnlessInUse) {
    // Tells which of the hive's files exist, so the checks cover the log and shared-memory files
    // as well as the database.
    const auto files = [&] {
        std::set<std::string> present;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            if (fs::exists(MachineDb().string() + suffix))
                present.insert(MachineDb().filename().string() + suffix);
        }
        return present;
    };
    RegKey key = CreateKey(kPenvale, HKLM);
    ASSERT_EQ(key.SetString("kept", "x"), ERROR_SUCCESS);
    EXPECT_FALSE(platform::RemoveRegistryWhenEmpty(HKLM));
    // The call refused to delete the hive because of its value, yet the log is gone: its contents
    // must be in the main file by then.
    EXPECT_EQ(files(), std::set<std::string>{"registry.db"});

    ASSERT_EQ(key.DeleteValue("kept"), ERROR_SUCCESS);
    // The deletion above connected to the file again. Closing that connection leaves the sqlite3
    // process below as the only user of the database.
    platform::CloseRegistry(HKLM);
    {
        // sqlite3 reads the file and keeps it open until its input ends.
        int input[2];
        int output[2];
        ASSERT_EQ(pipe(input), 0);
        ASSERT_EQ(pipe(output), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        // The tool must not hold the writing end of its own input, or it would never see that
        // input end and the waitpid below would not return.
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        const std::string file = MachineDb().string();
        char* argv[] = {const_cast<char*>("sqlite3"), const_cast<char*>(file.c_str()), nullptr};
        pid_t pid = -1;
        ASSERT_EQ(posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        // With the parent's copy closed, a tool that dies early makes the read below end at once
        // instead of blocking.
        close(output[1]);
        // Merely starting sqlite3 does not prove that it has the file open. Its answer to a query
        // on reg_keys does, and a row is there because deleting the value left the keys in place.
        const std::string ask = "SELECT 'ready' FROM reg_keys LIMIT 1;\n";
        ASSERT_EQ(write(input[1], ask.data(), ask.size()), static_cast<ssize_t>(ask.size()));
        // Five letters are read into six zeroed bytes, so the text is terminated; the newline that
        // follows stays in the pipe.
        char answer[6] = {};
        ASSERT_EQ(read(output[0], answer, 5), 5);
        EXPECT_STREQ(answer, "ready");
        EXPECT_FALSE(platform::RemoveRegistryWhenEmpty(HKLM));
        EXPECT_TRUE(fs::exists(MachineDb()));
        // The end of its input makes the tool quit, and waiting for it makes sure that it has let
        // go of the file before the removal is tried again.
        close(input[1]);
        int status = 0;
        waitpid(pid, &status, 0);
        close(output[0]);
    }
    EXPECT_TRUE(platform::RemoveRegistryWhenEmpty(HKLM));
    EXPECT_EQ(files(), std::set<std::string>{});
    // The next use makes a new one.
    CreateKey(kPenvale, HKLM);
    EXPECT_TRUE(fs::exists(MachineDb()));
}
