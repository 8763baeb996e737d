// The option tree in the registry: defaults on a fresh user, round trips, mistyped values and
// the sealed passwords.
#include "options/model/page_options.h"
#include "options/model/pdf_options.h"
#include "options/model/print_options.h"
#include "tests/options_model/option_test_support.h"

#include <cstring>
#include <filesystem>

using namespace penvale::test;
using platform::RegHive;
using platform::RegKey;

namespace {

// Key the tests open directly to look behind the option trees. The trees themselves get kRootKey
// from the support header, so the raw checks hold only while both constants lead to the same key.
const std::string kRoot = "SOFTWARE\\Velbrook\\Penvale";

// A small tree for the generic node rules.
class TestNode : public COpt {
public:
    using COpt::COpt;
    // Makes each child a TestNode too. The tests rely on this when they cast the returned COpt*
    // back to TestNode* to add a further level below it.
    template <class... Args>
    COpt* Add(Args&&... args) {
        return AppendChild<TestNode>(std::forward<Args>(args)...);
    }
};

// Builds the older stored form of a password: UTF-16 with the low byte first, every byte XORed
// with the mask. With mask 0x5A, 'o' (0x6F, 0x00) becomes 0x35, 0x5A.
std::vector<std::uint8_t> ScrambledUtf16(std::u16string_view text, std::uint8_t mask) {
    std::vector<std::uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF) ^ mask);
        bytes.push_back(static_cast<std::uint8_t>(c >> 8) ^ mask);
    }
    // The terminator is masked like the text, so its two zero bytes become two copies of the mask.
    bytes.push_back(mask);
    bytes.push_back(mask);
    return bytes;
}

class OptionRegistryTest : public ScopedTest {};

// Constructing the tree is enough to fill an empty registry: the raw values are read back with no
// Load or Save call in between.
TEST_F(OptionRegistryTest, FreshUserGetsEveryDefaultWritten) {
    CTarvoPDFCreatorOptions options(u"", kRootKey);
    const auto nodes = ValuedNodes(options);
    // Guards the loop below, which would pass without checking anything if the walk returned no
    // nodes.
    ASSERT_GT(nodes.size(), 60u);
    for (const auto& [node, path] : nodes) {
        SCOPED_TRACE(Utf16ToUtf8(path) + "\\" + Utf16ToUtf8(node->GetName()));
        DWORD type = 0;
        std::vector<std::uint8_t> data;
        ASSERT_TRUE(QueryRaw(Utf16ToUtf8(path), Utf16ToUtf8(node->GetName()), type, data));
        const OptionValue& def = node->GetDefaultValue();
        if (def.type == OptionValue::kNumber) {
            ASSERT_EQ(type, platform::REG_DWORD);
            ASSERT_EQ(data.size(), 4u);
            DWORD stored;
            // The raw buffer is only a run of bytes, so the number is copied out instead of being
            // read through a cast pointer.
            std::memcpy(&stored, data.data(), 4);
            EXPECT_EQ(stored, def.number);
        } else {
            // A value of another type need not hold a terminator: reading it as text would run
            // past the buffer.
            ASSERT_EQ(type, platform::REG_SZ);
            const std::string text(data.begin(), data.end());
            // Cuts at the first NUL. Without one, find gives npos and substr keeps the whole text.
            EXPECT_EQ(Utf8ToUtf16(text.substr(0, text.find('\0'))), def.text);
        }
        // The load that wrote the defaults must also have left them in memory.
        EXPECT_EQ(node->GetValue().text, def.text);
        EXPECT_EQ(node->GetValue().number, def.number);
    }
    // The layout of the keys.
    DWORD type = 0;
    std::vector<std::uint8_t> data;
    // A value directly below the root lies in the root key itself, while each named group adds one
    // key level, down to two levels for the margins and the font list.
    EXPECT_TRUE(QueryRaw(kRoot, "PDFFileName", type, data));
    EXPECT_TRUE(QueryRaw(kRoot + "\\Page", "SelectedForm", type, data));
    EXPECT_TRUE(QueryRaw(kRoot + "\\Page\\Margins", "ProtoPrinter", type, data));
    EXPECT_TRUE(QueryRaw(kRoot + "\\PDF", "PromptDocPropertiesFlag", type, data));
    EXPECT_TRUE(QueryRaw(kRoot + "\\PDF\\PDFFontList", "EmbedNoneFonts", type, data));

    // Nothing is missing any more.
    EXPECT_EQ(options.Load(), 0);
    CTarvoPrintOptions second(u"", kRootKey);
    EXPECT_EQ(second.Load(), 0);
}

TEST_F(OptionRegistryTest, AValueThatDisappearedIsWrittenBackFromTheCurrentValue) {
    CTarvoPDFCreatorOptions options(u"", kRootKey);
    // Changes memory only, with no save. The registry still holds the earlier title, so "Kept" can
    // reach it only through the write-back during Load.
    options.GetPDFOptions()->SetTitle(u"Kept");
    RegKey key;
    ASSERT_EQ(RegKey::Open(RegHive::CurrentUser, kRoot + "\\PDF", key), ERROR_SUCCESS);
    ASSERT_EQ(key.DeleteValue("Title"), ERROR_SUCCESS);
    // 1 reports that something was missing and had to be written; 0 would mean that every value
    // was found.
    EXPECT_EQ(options.Load(), 1);
    std::string title;
    EXPECT_EQ(key.GetString("Title", title), ERROR_SUCCESS);
    EXPECT_EQ(title, "Kept");
}

TEST_F(OptionRegistryTest, EveryOptionRoundTripsThroughTheRegistry) {
    CTarvoPDFCreatorOptions written(u"", kRootKey);
    SetDistinctValues(written);
    ASSERT_TRUE(written.Save());

    // The second tree shares nothing with the first but the registry, and its constructor does the
    // reading.
    CTarvoPDFCreatorOptions read(u"", kRootKey);
    const auto expected = ValuedNodes(written);
    const auto actual = ValuedNodes(read);
    // Must stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(Utf16ToUtf8(expected[i].node->GetName()));
        EXPECT_EQ(actual[i].node->GetName(), expected[i].node->GetName());
        EXPECT_EQ(actual[i].keyPath, expected[i].keyPath);
        EXPECT_EQ(actual[i].node->GetValue(), expected[i].node->GetValue());
        // Proves that the values differ from the defaults. Otherwise a tree that ignored the
        // registry would compare equal as well.
        EXPECT_NE(actual[i].node->GetValue(), actual[i].node->GetDefaultValue());
    }
}

// One damaged value. The key is a suffix for kRoot and so starts with a backslash; the name serves
// for the node lookup, the registry value and the expected trace text.
struct MistypedCase {
    const char* key;
    const char* name;
    DWORD storedType;
    // Stored exactly as given, with no terminator added.
    std::vector<std::uint8_t> bytes;
};

// A mistyped or short value must not become a wrong number (a string "1" read as 49): the option
// takes its default and the load says why.
TEST_F(OptionRegistryTest, MistypedOrShortValuesFallBackToTheDefault) {
    // The stored type decides even where the bytes would fit: Scale holds four bytes that would
    // read as 1, and EmbedAllFonts holds a complete UTF-16 "<A>", yet both are binary and refused.
    // The password case uses a DWORD because binary is the regular type of a sealed password.
    const MistypedCase cases[] = {
        {"\\Page", "SelectedWidth", platform::REG_SZ, {'1', 0}},
        {"\\Page", "SelectedHeight", platform::REG_BINARY, {0x10, 0x27}},
        {"\\Page", "Scale", platform::REG_BINARY, {1, 0, 0, 0}},
        {"\\Page\\Margins", "Left", platform::REG_MULTI_SZ, {'1', 0, 0}},
        {"\\PDF", "Path", platform::REG_DWORD, {1, 0, 0, 0}},
        {"\\PDF", "Openpassword", platform::REG_DWORD, {1, 0, 0, 0}},
        {"\\PDF\\PDFFontList", "EmbedAllFonts", platform::REG_BINARY, {'<', 0, 'A', 0, '>', 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTarvoPDFCreatorOptions options(u"", kRootKey);
        // Moves every option away from its default first, so finding the default afterwards shows
        // that Load reset it.
        SetDistinctValues(options);
        // Find goes by name alone and returns the first match, so each name in the table must lead
        // to the node stored under that case's key.
        COpt* node = options.Find(Utf8ToUtf16(c.name));
        ASSERT_NE(node, nullptr);
        RegKey key;
        ASSERT_EQ(RegKey::Create(RegHive::CurrentUser, kRoot + c.key, key), ERROR_SUCCESS);
        ASSERT_EQ(key.SetValue(c.name, c.storedType, c.bytes.data(), static_cast<DWORD>(c.bytes.size())),
                  ERROR_SUCCESS);
        // Starts after the constructor has loaded, so the message looked for comes from the Load
        // below.
        TraceCapture trace;
        // A mistyped value counts as present, so the load does not report it as missing.
        EXPECT_EQ(options.Load(), 0);
        EXPECT_EQ(node->GetValue().number, node->GetDefaultValue().number);
        EXPECT_EQ(node->GetValue().text, node->GetDefaultValue().text);
        EXPECT_TRUE(trace.Contains(c.name));
    }
}

// Joins every file whose name starts with registry.db, so that side files kept next to the
// database under a longer name are searched as well. The folder must exist, since the iterator
// throws otherwise.
std::string ReadAllDatabaseBytes(const std::filesystem::path& folder) {
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("registry.db", 0) == 0) {
            all += ReadFile(entry.path());
        }
    }
    return all;
}

// Gives the text as it would lie in a file as UTF-16, low byte first: "Op" becomes 4F 00 70 00. No
// terminator is added, so the search also matches inside longer data.
std::string AsUtf16Bytes(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

TEST_F(OptionRegistryTest, PasswordsNeverReachTheRegistryDatabaseInTheClear) {
    const std::u16string open = u"Open-Sesame-4711";
    const std::u16string permission = u"Perm-Secret-0815";
    {
        CTarvoPDFCreatorOptions options(u"", kRootKey);
        options.GetPDFOptions()->SetOpenPassword(open);
        options.GetPDFOptions()->SetPermissionPassword(permission);
        ASSERT_TRUE(options.Save());
        // Saves over values that are already sealed, so the search covers a rewrite as well as the
        // first write.
        ASSERT_TRUE(options.Save());
    }
    const auto folder = scope_.Config() / "Velbrook";
    ASSERT_TRUE(std::filesystem::exists(folder / "registry.db"));
    const std::string bytes = ReadAllDatabaseBytes(folder);
    // Looks for each password in both encodings, since finding neither in one of them would say
    // nothing about the other.
    for (const auto& secret : {open, permission}) {
        EXPECT_EQ(bytes.find(Utf16ToUtf8(secret)), std::string::npos);
        EXPECT_EQ(bytes.find(AsUtf16Bytes(secret)), std::string::npos);
    }
    DWORD type = 0;
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(QueryRaw(kRoot + "\\PDF", "Openpassword", type, data));
    EXPECT_EQ(type, platform::REG_BINARY);

    // Reading both passwords back shows that they were sealed and not simply dropped, which would
    // satisfy the search above too.
    CTarvoPDFCreatorOptions read(u"", kRootKey);
    EXPECT_EQ(read.GetPDFOptions()->GetOpenPassword(), open);
    EXPECT_EQ(read.GetPDFOptions()->GetPermissionPassword(), permission);
}

TEST_F(OptionRegistryTest, AnEmptyPasswordIsAnEmptyString) {
    CTarvoPDFCreatorOptions options(u"", kRootKey);
    ASSERT_TRUE(options.Save());
    DWORD type = 0;
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(QueryRaw(kRoot + "\\PDF", "Permissionpassword", type, data));
    // An empty password is stored as plain text type, unlike the binary of a sealed one, so the
    // stored type tells the two apart.
    EXPECT_EQ(type, platform::REG_SZ);
    CTarvoPDFCreatorOptions read(u"", kRootKey);
    EXPECT_EQ(read.GetPDFOptions()->GetPermissionPassword(), u"");
}

TEST_F(OptionRegistryTest, OlderScrambledPasswordsAreReadAndSealedAtTheNextSave) {
    { CTarvoPDFCreatorOptions options(u"", kRootKey); }
    RegKey key;
    ASSERT_EQ(RegKey::Open(RegHive::CurrentUser, kRoot + "\\PDF", key), ERROR_SUCCESS);
    // No mask has been stored by the test yet, so 0x5A has to be the one the options use by
    // default.
    const auto old = ScrambledUtf16(u"old-pass", 0x5A);
    // The scrambled form has the text type, which is how it differs from a sealed value.
    ASSERT_EQ(key.SetValue("Openpassword", platform::REG_SZ, old.data(), static_cast<DWORD>(old.size())),
              ERROR_SUCCESS);
    CTarvoPDFCreatorOptions options(u"", kRootKey);
    EXPECT_EQ(options.GetPDFOptions()->GetOpenPassword(), u"old-pass");
    // Reading alone is not expected to convert the value; the save replaces the scrambled text
    // with the binary form.
    ASSERT_TRUE(options.Save());
    DWORD type = 0;
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(QueryRaw(kRoot + "\\PDF", "Openpassword", type, data));
    EXPECT_EQ(type, platform::REG_BINARY);

    // The mask is a setting beside the options.
    RegKey root;
    ASSERT_EQ(RegKey::Open(RegHive::CurrentUser, kRoot, root), ERROR_SUCCESS);
    // Lies in the root key and not below PDF. The tree was built before this value existed, so the
    // Load below has to look the mask up again. With the old mask, 'o' stored as 0x5C would come
    // out as 0x06.
    ASSERT_EQ(root.SetDword("LegacyPasswordMask", 0x33), ERROR_SUCCESS);
    const auto other = ScrambledUtf16(u"other", 0x33);
    ASSERT_EQ(key.SetValue("Openpassword", platform::REG_SZ, other.data(), static_cast<DWORD>(other.size())),
              ERROR_SUCCESS);
    EXPECT_EQ(options.Load(), 0);
    EXPECT_EQ(options.GetPDFOptions()->GetOpenPassword(), u"other");
}

TEST_F(OptionRegistryTest, ASealedPasswordThatWasChangedKeepsTheCurrentValue) {
    CTarvoPDFCreatorOptions options(u"", kRootKey);
    options.GetPDFOptions()->SetOpenPassword(u"secret");
    ASSERT_TRUE(options.Save());
    RegKey key;
    ASSERT_EQ(RegKey::Open(RegHive::CurrentUser, kRoot + "\\PDF", key), ERROR_SUCCESS);
    std::vector<std::uint8_t> sealed;
    ASSERT_EQ(key.GetBinary("Openpassword", sealed), ERROR_SUCCESS);
    // Flips all bits of the last byte, leaving length and type intact, so only the unsealing
    // itself can notice the change.
    sealed.back() ^= 0xFF;
    ASSERT_EQ(key.SetBinary("Openpassword", sealed.data(), sealed.size()), ERROR_SUCCESS);
    // Differs from both the stored password and an empty one, so the result shows which value
    // survived. A mistyped password falls back to the default instead.
    options.GetPDFOptions()->SetOpenPassword(u"in memory");
    TraceCapture trace;
    EXPECT_EQ(options.Load(), 0);
    EXPECT_EQ(options.GetPDFOptions()->GetOpenPassword(), u"in memory");
    EXPECT_TRUE(trace.Contains("Openpassword"));
}

// Pre-order here is root, Group, Same (1), Same (2). A search level by level would reach the
// second Same first.
TEST_F(OptionRegistryTest, FindWalksDepthFirstInPreOrder) {
    TestNode root(nullptr, u"");
    COpt* first = root.Add(u"Group");
    auto* group = static_cast<TestNode*>(first);
    COpt* inner = group->Add(u"Same", DWORD{1});
    COpt* later = root.Add(u"Same", DWORD{2});
    EXPECT_EQ(root.Find(u"Same"), inner);
    EXPECT_NE(root.Find(u"Same"), later);
    EXPECT_EQ(root.Find(u"Group"), first);
    // Names are compared with case.
    EXPECT_EQ(root.Find(u"same"), nullptr);
    EXPECT_EQ(root.Find(u"Missing"), nullptr);
    // The root has an empty name and is visited first, so an empty search text finds the root
    // itself.
    EXPECT_EQ(root.Find(u""), &root);
}

// Inner sits below a nameless node and therefore lands directly in Software\Test, while Deep gets
// the Sub key in between.
TEST_F(OptionRegistryTest, ANodeWithoutANameAddsNoKeyLevel) {
    TestNode root(nullptr, u"");
    auto* unnamed = static_cast<TestNode*>(root.Add(u""));
    unnamed->Add(u"Inner", DWORD{5});
    auto* named = static_cast<TestNode*>(root.Add(u"Sub"));
    named->Add(u"Deep", u"text", false);
    // Two values are missing and the result is still 1: it is a flag, not a count.
    EXPECT_EQ(root.LoadFromRegistry(u"Software\\Test"), 1);
    DWORD type = 0;
    std::vector<std::uint8_t> data;
    EXPECT_TRUE(QueryRaw("Software\\Test", "Inner", type, data));
    EXPECT_TRUE(QueryRaw("Software\\Test\\Sub", "Deep", type, data));
    EXPECT_EQ(root.LoadFromRegistry(u"Software\\Test"), 0);
}

// An unknown name gives 0 or an empty text, so callers cannot tell it from an option that holds
// such a value; the trace is what shows the difference.
TEST_F(OptionRegistryTest, TypedAccessorsOnAMissingNodeAreNeutralAndTraced) {
    CTarvoPrintOptions options(u"", kRootKey);
    TraceCapture trace;
    EXPECT_EQ(options.GetIntOption(u"NoSuchOption"), 0);
    EXPECT_EQ(options.GetStringOption(u"NoSuchOption"), u"");
    options.SetIntOption(u"NoSuchOption", 4);
    EXPECT_TRUE(trace.Contains("NoSuchOption"));
}

}  // namespace
