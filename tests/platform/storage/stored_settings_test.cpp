/*
 * Compares the table of stored settings, row by row, with a fixed list of places, types and
 * defaults, so that a change which would lose values already on disk fails here. The list is
 * written out by hand and isn't derived from the table, since otherwise both would change
 * together. Rows are matched by position, so reordering the table fails too, and a new setting
 * needs a row in both.
 */
#include "platform/storage/stored_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

namespace {

namespace settings = platform::stored_settings;
using settings::Store;
using settings::Type;

// Every stored setting outside the PDF node, as the files of earlier runs hold them: where, the
// section or key, the name, the type and the default.
TEST(StoredSettings, EveryRowIsWhereEarlierRunsStoredIt) {
    const struct {
        Store where;
        const char* section;
        const char* name;
        Type type;
        const char* fallback;  // null: worked out when first stored
    } expected[] = {
        {Store::OptionsIni, "exe.options.general", "locale", Type::Text, ""},
        {Store::OptionsIni, "Preferences", "alternateWindowsLayout", Type::Flag, "0"},
        {Store::OptionsIni, "brenwick.view", "Zoom", Type::Number, "0"},
        {Store::OptionsIni, "brenwick.view", "Layout", Type::Number, "0"},
        {Store::OptionsIni, "brenwick.view", "OpenPagesPane", Type::Flag, "0"},
        {Store::OptionsIni, "brenwick.warnings", "", Type::Flag, "1"},
        {Store::UserRegistry, "", "PDFFileName", Type::Text, ""},
        {Store::UserRegistry, "", "LocatorName", Type::Text, ""},
        {Store::UserRegistry, "", "ApplicationName", Type::Text, ""},
        {Store::UserRegistry, "Page", "SelectedForm", Type::Text, nullptr},
        {Store::UserRegistry, "Page", "SelectedOrientation", Type::Number, "1"},
        {Store::UserRegistry, "Page", "SelectedWidth", Type::Number, "216"},
        {Store::UserRegistry, "Page", "SelectedHeight", Type::Number, "279"},
        {Store::UserRegistry, "Page", "SizeID", Type::Number, "1"},
        {Store::UserRegistry, "Page", "Scale", Type::Number, "100"},
        {Store::UserRegistry, "Page\\Margins", "Left", Type::Number, "0"},
        {Store::UserRegistry, "Page\\Margins", "Right", Type::Number, "0"},
        {Store::UserRegistry, "Page\\Margins", "Top", Type::Number, "0"},
        {Store::UserRegistry, "Page\\Margins", "Bottom", Type::Number, "0"},
        {Store::UserRegistry, "Page\\Margins", "ProtoPrinter", Type::Text, ""},
        {Store::UserRegistry, "Ostrel", "RunBefore", Type::Flag, "0"},
        {Store::UserRegistry, "Ostrel", "Restart", Type::Flag, "0"},
    };
    // Must stop the test on a mismatch: the loop below uses one index for both arrays, and a
    // shorter table would be read past its end.
    ASSERT_EQ(std::size(settings::kAll), std::size(expected));
    // Holds the store, section and name of the rows seen so far; the type and default are left
    // out, because two settings in one place would overwrite each other whatever their types.
    std::set<std::tuple<Store, std::string, std::string>> places;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const settings::Setting& row = *settings::kAll[i];
        const auto& e = expected[i];
        SCOPED_TRACE(std::string(e.section) + " " + e.name);
        EXPECT_EQ(row.where, e.where);
        EXPECT_STREQ(row.section.narrow, e.section);
        EXPECT_STREQ(row.name.narrow, e.name);
        EXPECT_EQ(row.type, e.type);
        // A null default differs from an empty one: SelectedForm must have no default at all,
        // while PDFFileName must have "".
        if (e.fallback)
            EXPECT_STREQ(row.defaultValue, e.fallback);
        else
            EXPECT_EQ(row.defaultValue, nullptr);
        EXPECT_NE(std::string_view(row.owner), "");
        // The wide and UTF-16 forms spell the same name.
        EXPECT_EQ(std::wstring(row.name.wide), std::wstring(e.name, e.name + std::strlen(e.name)));
        // Widens the expected name one char at a time, which gives the right text only while the
        // names are plain ASCII, as those listed are.
        EXPECT_EQ(std::u16string(row.name.utf16), std::u16string(e.name, e.name + std::strlen(e.name)));
        EXPECT_EQ(std::wstring(row.section.wide),
                  std::wstring(e.section, e.section + std::strlen(e.section)));
        EXPECT_EQ(std::u16string(row.section.utf16),
                  std::u16string(e.section, e.section + std::strlen(e.section)));
        // emplace reports false when the place is already in the set. "Left" under "Page\\Margins"
        // passes once, and a second such row would fail, while the same name in another section is
        // fine.
        EXPECT_TRUE(places.emplace(row.where, e.section, e.name).second) << "stored twice";
    }
}

}  // namespace
