#include "installer/core/translation.h"
#include "resources/installer/installer_resources.h"

#include "tests/installer/half_done_language.h"
#include "tests/support/built_languages.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace quenby {
namespace {

TEST(LanguageIdFromLocale, MapsLocaleNamesToWindowsLanguageIds) {
    const struct {
        const char* locale;
        LANGID id;
    } cases[] = {
        {"ru_RU.UTF-8", 1049},
        {"ru", 1049},
        {"ru_UA.UTF-8", 1049},
        {"en_US.UTF-8", 1033},
        {"en_GB.UTF-8", 1033},
        {"de_DE@euro", 1031},
        {"de_AT.UTF-8", 1031},
        {"pt_BR", 1046},
        {"pt", 2070},
        {"zh_TW.UTF-8", 1028},
        {"zh_CN", 2052},
        {"zh", 1028},
        {"nb_NO.UTF-8", 1044},
        {"uk_UA.UTF-8", 1033},
        {"C", 1033},
        {"POSIX", 1033},
        {"", 1033},
        {"xx_YY", 1033},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageIdFromLocale(c.locale), c.id) << c.locale;
}

class UiLanguageTest : public penvale::test::ScopedTest {
protected:
    void SetLocale(const char* all, const char* messages, const char* lang) {
        for (auto [name, value] : {std::pair{"LC_ALL", all}, {"LC_MESSAGES", messages}, {"LANG", lang}}) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
    }
    void TearDown() override {
        SetLocale(saved_[0].empty() ? nullptr : saved_[0].c_str(),
                  saved_[1].empty() ? nullptr : saved_[1].c_str(),
                  saved_[2].empty() ? nullptr : saved_[2].c_str());
    }

private:
    std::string Get(const char* name) {
        const char* value = std::getenv(name);
        return value ? value : "";
    }
    std::string saved_[3] = {Get("LC_ALL"), Get("LC_MESSAGES"), Get("LANG")};
};

TEST_F(UiLanguageTest, TakesTheFirstOfLcAllLcMessagesAndLang) {
    SetLocale(nullptr, nullptr, "ru_RU.UTF-8");
    EXPECT_EQ(Translation::GetUiLanguage(), kLangRussian);
    SetLocale(nullptr, "de_DE.UTF-8", "ru_RU.UTF-8");
    EXPECT_EQ(Translation::GetUiLanguage(), 1031);
    SetLocale("en_US.UTF-8", "de_DE.UTF-8", "ru_RU.UTF-8");
    EXPECT_EQ(Translation::GetUiLanguage(), kLangEnglish);
    SetLocale("", "", "ru_RU.UTF-8");  // empty values do not count
    EXPECT_EQ(Translation::GetUiLanguage(), kLangRussian);
}

TEST_F(UiLanguageTest, StringsFollowTheUiLanguageWithEnglishFallBack) {
    SetLocale(nullptr, nullptr, "ru_RU.UTF-8");
    EXPECT_EQ(Translation::LoadString(49),
              "Не удалось продолжить установку. Переданная целевая папка недействительна.");
    SetLocale(nullptr, nullptr, "de_DE.UTF-8");
    EXPECT_EQ(Translation::LoadString(49),
              "Continuation of installation failed. The passed Target Folder is not valid.");
}

TEST(Translation, LoadsStringsByLanguageWithEnglishForEachMissingText) {
    const struct {
        LANGID language;
        unsigned id;
        const char* text;
    } cases[] = {
        {1033, 1, "&Next >"},
        {1033, 142, "Build"},
        {1049, 142, "Сборка"},
        {1033, 70, "You can continue the installation later by using the shortcut on your desktop."},
        // Russian has no text for 70: English, as for any text a table lacks.
        {1049, 70, "You can continue the installation later by using the shortcut on your desktop."},
        {1049, 69, "Установка успешно завершена"},
        // German has no table at all: English.
        {1031, 81, "&Yes"},
        // No text in any language.
        {1033, 0, ""},
        {1049, 0, ""},
        {1033, 200, ""},
        {1049, 500, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Translation::LoadString(c.id, c.language), c.text) << c.language << " " << c.id;
}

// Pins the blank titles and buttons of a partly translated table: English came only for a block of
// 16 ids that had no translated text at all.
TEST(Translation, AHalfDoneTableShowsEnglishForEachTextItLacks) {
    test::ScopedHalfDoneLanguage halfDone;
    const struct {
        unsigned id;
        const char* text;
    } cases[] = {
        {96, "%s a été installé avec succès. Cliquez sur Fermer pour quitter le programme d'installation."},
        {142, "Révision"},
        {87, "&Close"},                 // left out
        {94, "Installation Complete"},  // begun as ""
        {104, "Please take a moment to read the License Agreement now."},
        {141, "Version"},
        {5, "click Next."},
        {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Translation::LoadString(c.id, test::kLangFrench), c.text) << c.id;
}

// A standard button or title a table lacks is the toolkit's word for it in the language once the
// wizard gave the toolkit's words; any other text it lacks stays English, and English asks none.
TEST(Translation, AStandardButtonATableLacksIsTheToolkitsWord) {
    test::ScopedHalfDoneLanguage halfDone;
    SetToolkitWords([](std::string_view canonical, std::string_view english) {
        return canonical == "fr_FR" ? "<" + std::string(english) + ">" : std::string();
    });
    const struct {
        LANGID language;
        unsigned id;
        const char* text;
    } cases[] = {
        {test::kLangFrench, 87, "<&Close>"},               // left out
        {test::kLangFrench, 6, "<&Cancel>"},               // begun as ""
        {test::kLangFrench, 94, "Installation Complete"},  // no standard text
        {test::kLangFrench, 81, "&Oui"},                   // the table's own
        {kLangEnglish, 87, "&Close"},
        {1031, 82, "&No"},  // the words are French
    };
    for (const auto& c : cases)
        EXPECT_EQ(Translation::LoadString(c.id, c.language), c.text) << c.language << " " << c.id;
    SetToolkitWords(nullptr);
}

// The language rows whose set-up texts the program carries (the table's setup column), each with
// its table as built, under the Windows id of the row's primary language ("19/01" gives 0x0419).
struct CarriedLanguage {
    std::string name;
    LANGID id;
    const res::StringTable* table;
};

std::vector<CarriedLanguage> CarriedLanguages() {
    std::vector<CarriedLanguage> carried;
    for (const auto& row : penvale::test::LanguageTable()) {
        if (row.setup != "yes")
            continue;
        const auto id = static_cast<LANGID>(
            1 << 10 | std::stoi(row.windows.substr(0, row.windows.find('/')), nullptr, 16));
        const res::StringTable* table = nullptr;
        for (const res::StringTable& built : res::StringTables())
            if (built.language == id)
                table = &built;
        carried.push_back({row.canonical, id, table});
    }
    return carried;
}

TEST(Translation, EveryLanguageRowCarriesEveryText) {
    const std::vector<CarriedLanguage> carried = CarriedLanguages();
    ASSERT_GE(carried.size(), 2u) << "English and Russian at least";
    for (const CarriedLanguage& language : carried) {
        ASSERT_NE(language.table, nullptr) << language.name << " has no string table";
        ASSERT_EQ(language.table->strings.size(), static_cast<std::size_t>(res::kLastStringId) + 1)
            << language.name;
        for (unsigned id = 1; id <= static_cast<unsigned>(res::kLastStringId); ++id) {
            // No window shows 70, which the Russian table lacks.
            if (id == 70 && language.id != kLangEnglish)
                continue;
            const char* text = language.table->strings[id];
            EXPECT_TRUE(text && *text) << language.name << " has no text " << id;
        }
    }
}

TEST(Translation, EveryLanguageRowKeepsTheEnglishPlaceholders) {
    auto placeholders = [](const std::string& text) {
        std::string found;
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '%' && (text[i + 1] == 's' || (text[i + 1] >= '1' && text[i + 1] <= '9')))
                found += text.substr(i, 2);
        return found;
    };
    for (const CarriedLanguage& language : CarriedLanguages()) {
        for (unsigned id = 1; id <= static_cast<unsigned>(res::kLastStringId); ++id) {
            const std::string english = Translation::LoadString(id, kLangEnglish);
            ASSERT_FALSE(english.empty()) << id;
            EXPECT_EQ(placeholders(Translation::LoadString(id, language.id)), placeholders(english))
                << language.name << " " << id;
        }
    }
}

// The set-up runs on this system only: no text it can show names a product of another one. The
// labels of the add-ins for other programs stay, as their boxes are never shown.
TEST(Translation, NoShownTextNamesAProductOfAnotherSystem) {
    const char* const names[] = {"Windows", "Internet Explorer", "IE 5", "98/ME", "NT(v4", "2000/XP"};
    for (const CarriedLanguage& language : CarriedLanguages()) {
        for (unsigned id = 1; id <= static_cast<unsigned>(res::kLastStringId); ++id) {
            if (id >= 125 && id <= 130)
                continue;
            const std::string text = Translation::LoadString(id, language.id);
            for (const char* name : names)
                EXPECT_EQ(text.find(name), std::string::npos) << language.name << " " << id << ": " << text;
        }
    }
}

TEST_F(UiLanguageTest, AppendsTheUiLanguageIdWhenItFits) {
    SetLocale("ru_RU.UTF-8", nullptr, nullptr);
    std::string name = "abc";
    EXPECT_EQ(Translation::AppendUiLanguageId(name, 8), 5u);
    EXPECT_EQ(name, "abc1049");
    name = "abcd";
    EXPECT_EQ(Translation::AppendUiLanguageId(name, 8), 5u);  // 4 + 4 is not smaller than 8
    EXPECT_EQ(name, "abcd");
}

TEST(Translation, FindsTheBuiltInConfigurationText) {
    const auto text = Translation::FindResource("RCDATA", 138);
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("[ProductVariables]"), std::string_view::npos);
    EXPECT_EQ(Translation::LoadResourceInUiLanguage("RCDATA", 138), std::nullopt);  // it has no language
    EXPECT_EQ(Translation::FindResource("RCDATA", 139), std::nullopt);
}

}  // namespace
}  // namespace quenby
