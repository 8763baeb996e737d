#include "app/locale/language_table.h"
#include "app/locale/locale_manager.h"
#include "app/locale/mo_catalog.h"
#include "app/locale/unit_words.h"
#include "resources/lang/language_rows.h"
#include "options/dialogs/dialog_support.h"
#include "options/dialogs/model/measurement.h"
#include "options/dialogs/model/page_geometry.h"
#include "libs/ostrel/ostrel_facade.h"
#include "tests/support/built_languages.h"
#include "tests/support/po_catalogue.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <wx/translation.h>
#include <wx/uilocale.h>

#include <dlfcn.h>
#include <locale.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

using namespace tarvo::locale;
using penvale::test::WriteFile;

namespace {

class LocaleManagerTest : public penvale::test::ScopedTest {
protected:
    std::filesystem::path Program() const { return scope_.Root() / "program"; }

    void Catalog(const std::string& relative, MoMessages messages) {
        messages.push_back({"", "Content-Type: text/plain; charset=UTF-8\n"});
        WriteFile(Program() / "lang" / relative, EncodeMo(std::move(messages)));
    }

    CPdfKestrelLocaleManager::Sources Sources(wxString stored = {}) {
        CPdfKestrelLocaleManager::Sources s;
        s.version = [] { return wxString("4.0.1"); };
        s.productLink = [] { return wxString("<a href='https://velbrook.example/buy'>Velbrook</a>"); };
        s.storedLanguage = [stored] { return stored; };
        return s;
    }
};

TEST_F(LocaleManagerTest, InstallsEnglishRussianAndTheLanguagesWhoseCatalogExists) {
    Catalog("pt/pt.mo", {});
    Catalog("cz/cz.mo", {{"Hello", "Ahoj"}});
    CPdfKestrelLocaleManager manager(Program(), Sources());
    EXPECT_EQ(manager.InstalledLanguages(), (std::vector<int32_t>{52, 56, 150, 156}));
    // A language listed as installed is also translated from the catalog that made it so.
    EXPECT_EQ(manager.translateForLanguage(52, L"Hello", 0), "Ahoj");
}

// A language is added by its row of the language table and its catalogue: each row offered when
// found is offered once a shipped catalogue is copied to the row's file, and not without it.
TEST_F(LocaleManagerTest, ALanguageIsOfferedByItsRowWhenItsCatalogueIsThere) {
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    if (!bin)
        GTEST_SKIP() << "PENVALE_BIN_DIR is not set";
    const std::filesystem::path shipped = std::filesystem::path(bin) / "lang/ru/pvru.mo";
    ASSERT_TRUE(std::filesystem::is_regular_file(shipped)) << shipped;
    // German, as the walk in contributing.md adds it; the build once offered only lang/de/de.mo.
    bool sawGerman = false;
    for (const auto& row : penvale::test::LanguageTable()) {
        if (row.offered == "always")
            continue;
        SCOPED_TRACE(row.catalogue);
        sawGerman = sawGerman || (row.number == 87 && row.catalogue == "de/de.mo");
        std::filesystem::remove_all(Program());
        auto offered = [&] {
            const CPdfKestrelLocaleManager manager(Program(), Sources());
            return manager.InstalledLanguages();
        };
        EXPECT_EQ(offered(), (std::vector<int32_t>{56, 156}));
        const std::filesystem::path copy = Program() / "lang" / row.catalogue;
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy_file(shipped, copy);
        std::vector<int32_t> expected{56, 156, row.number};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(offered(), expected);
        CPdfKestrelLocaleManager manager(Program(), Sources());
        EXPECT_EQ(manager.getOwnLanguageName(row.number), wxString::FromUTF8("Русский"));
    }
    EXPECT_TRUE(sawGerman);
}

TEST_F(LocaleManagerTest, ACatalogWithoutItsHeaderIsRefusedAsDamaged) {
    // Without the header the toolkit has no plural rule, and a plural lookup would crash it.
    WriteFile(Program() / "lang" / "cz" / "cz.mo", EncodeMo({{"Hello", "Ahoj"}, {"file", "soubor"}}));
    CPdfKestrelLocaleManager manager(Program(), Sources());
    wxLocale* locale = manager.getLocale(52);
    ASSERT_NE(locale, nullptr);
    EXPECT_EQ(manager.translateForLanguage(52, L"Hello", 0), "Hello");
    EXPECT_EQ(wxGetTranslation("file", "files", 2), "files");
    EXPECT_EQ(wxGetTranslation("file", "files", 1), "file");
}

TEST_F(LocaleManagerTest, ResolvesToTheClosestInstalledLanguage) {
    Catalog("pt/pt.mo", {});
    CPdfKestrelLocaleManager manager(Program(), Sources());
    manager.Tests_SetSystemLanguage(87);  // German: not installed
    const struct {
        int32_t requested, expected;
    } cases[] = {
        {156, 156},  // installed
        {151, 150},  // Brazilian Portuguese -> Portuguese
        {198, 56},   // Swedish: no relative; system German has none either -> English
        {1, 56},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manager.resolveLanguage(c.requested), c.expected) << c.requested;
    manager.Tests_SetSystemLanguage(156);
    EXPECT_EQ(manager.resolveLanguage(198), 156);  // the system language's closest wins over English
}

TEST_F(LocaleManagerTest, TheSystemLanguageIsTheUsersMessageLocale) {
    // LC_ALL wins over LC_MESSAGES, which wins over LANG; the C locale is US English; a locale the
    // system has not generated still names the user's language.
    const struct {
        const char *all, *messages, *lang;
        int32_t expected;
    } cases[] = {
        {nullptr, nullptr, "ru_RU.UTF-8", 156},
        {nullptr, nullptr, "de_DE.UTF-8", 87},
        {nullptr, "pt_BR.UTF-8", "ru_RU.UTF-8", 151},
        {"ru_RU.UTF-8", "pt_BR.UTF-8", "de_DE.UTF-8", 156},
        {"", "", "sv_SE@euro", 198},
        {nullptr, nullptr, "C.UTF-8", 56},
        {nullptr, nullptr, "POSIX", 56},
        {nullptr, nullptr, nullptr, 56},
        {nullptr, nullptr, "xx_YY.UTF-8", 1},
    };
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* value = std::getenv(names[i]);
        had[i] = value != nullptr;
        saved[i] = value ? value : "";
    }
    for (const auto& c : cases) {
        const char* values[] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; ++i)
            values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
        CPdfKestrelLocaleManager manager(Program(), Sources());
        EXPECT_EQ(manager.getSystemLanguage(), c.expected) << (c.lang ? c.lang : "(no LANG)");
    }
    for (int i = 0; i < 3; ++i)
        had[i] ? setenv(names[i], saved[i].c_str(), 1) : unsetenv(names[i]);
}

TEST_F(LocaleManagerTest, TranslatesWithMacrosAndParametersAndReturnsMissingKeys) {
    Catalog("ru/pvru.mo",
            {{"Greeting", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 {AppName} {version}"},
             {"Saved", "{1} \xD1\x81\xD0\xBE\xD1\x85\xD1\x80\xD0\xB0\xD0\xBD\xD1\x91\xD0\xBD"},
             {"Link", "{applicationurl_name}: {applicationurl_link}"}});
    CPdfKestrelLocaleManager manager(Program(), Sources("Russian"));
    EXPECT_EQ(manager.getCurrentLanguage(), 156);
    EXPECT_EQ(manager.translate(L"Greeting", 0), wxString::FromUTF8("Привет Penvale 4.0.1"));
    EXPECT_EQ(manager.translate(L"Link", 0), "Velbrook: https://velbrook.example/buy");
    EXPECT_EQ(manager.translate(L"No.Such.Key", 0), "No.Such.Key");

    wxString out;
    std::vector<wxString> args = {"a{1}.pdf"};
    EXPECT_TRUE(manager.translateWithArgs(out, 156, L"Saved", &args));
    EXPECT_EQ(out, wxString::FromUTF8("a{1}.pdf сохранён"));
    EXPECT_FALSE(manager.translateWithArgs(out, 156, L"Missing", &args));
    EXPECT_EQ(out, "Missing");
    EXPECT_EQ(manager.translateForLanguage(198, L"Greeting", 0), "Greeting");  // not installed
}

// The catalogs of a language are one table: a later catalog wins a key over an earlier one, and
// a later message within one catalog over an earlier one; a context is no part of the key, and a
// plural message answers with its first form.
TEST_F(LocaleManagerTest, ALanguagesCatalogsAnswerAsOneTable) {
    Catalog("ru/ru.mo", {{"Both", "early"}, {"Early.Only", "from ru.mo"}, {"Dup", "x"}});
    Catalog("ru/pvru.mo", {{"Both", "late"},
                           {std::string("menu\x04Open"), "open in menu"},
                           {std::string("file\0files", 10), std::string("one file\0many files", 19)},
                           {std::string("a\x04"
                                        "Dup"),
                            "first"},
                           {std::string("b\x04"
                                        "Dup"),
                            "second"},
                           {"Empty", ""}});
    CPdfKestrelLocaleManager manager(Program(), Sources());
    const struct {
        const wchar_t* key;
        const char* expected;
    } cases[] = {
        {L"Both", "late"},         {L"Early.Only", "from ru.mo"},
        {L"Open", "open in menu"}, {L"menu\x04Open", "menu\x04Open"},
        {L"file", "one file"},     {L"files", "files"},
        {L"Dup", "second"},        {L"Empty", "Empty"},
        {L"Missing", "Missing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manager.translateForLanguage(156, c.key, 0), wxString::FromUTF8(c.expected)) << c.key;
}

// Faults pinned: a half-done catalogue showed its missing and empty entries as keys ("Window.menu")
// instead of English, and its standard buttons in English ("Cancel") beside the toolkit's own
// buttons in the language. A standard button or title it lacks is the toolkit's word, any other
// text English ("Home", which the toolkit says of its home folder).
TEST_F(LocaleManagerTest, APartlyTranslatedLanguageShowsEnglishEntryByEntry) {
    if (!std::filesystem::exists("/usr/share/locale/de/LC_MESSAGES/wxstd-3.2.mo"))
        GTEST_SKIP() << "the toolkit's German catalogue (package wx3.2-i18n, which scripts/setup installs) "
                        "is missing";
    Catalog("en/pven.mo", {{"Tools.menu", "Tools"},
                           {"Window.menu", "Window"},
                           {"Help.menu", "&Help"},
                           {"Menu.About", "About {AppName}"},
                           {"Contents", "Contents"},
                           {"Cancel", "Cancel"},
                           {"Engine.Close.Cancel", "Cancel"},
                           {"Home", "Home"}});
    Catalog("de/de.mo", {{"Tools.menu", "Extras"}, {"Help.menu", ""}});
    CPdfKestrelLocaleManager manager(Program(), Sources());
    const struct {
        const wchar_t* key;
        const char* expected;
    } cases[] = {
        {L"Tools.menu", "Extras"},
        {L"Window.menu", "Window"},
        {L"Help.menu", "&Hilfe"},
        {L"Nowhere", "Nowhere"},
        {L"Menu.About", "About Penvale"},
        {L"Cancel", "Abbrechen"},
        {L"Home", "Home"},
        {L"Engine.Close.Cancel", "Abbrechen"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(manager.translateForLanguage(87, c.key, 0), wxString(c.expected)) << c.key;
        // What the toolkit translates by itself (resource labels) reads the same; there its own
        // catalogue comes before English for any text, as its own windows need ("Contents" of its
        // help window), so a key that is an English word it knows ("Home") is left out.
        if (std::wstring_view(c.key) != L"Home") {
            EXPECT_EQ(wxGetTranslation(c.key), wxString(c.expected)) << c.key;
        }
    }
    EXPECT_EQ(wxGetTranslation("Contents"), "Inhalte");
}

TEST_F(LocaleManagerTest, ToolkitTranslationsServeTheCurrentLocaleWithMacros) {
    Catalog("ru/pvru.mo", {{"Menu.About", "\xD0\x9E {AppName}"}});
    CPdfKestrelLocaleManager manager(Program(), Sources());
    ASSERT_NE(manager.getLocale(156), nullptr);
    EXPECT_EQ(wxGetTranslation("Menu.About"), wxString::FromUTF8("О Penvale"));
    // The toolkit's numbers speak the language, as the program's fields do (a C locale held for
    // the whole process gave the file chooser "5.1 kB" beside fields showing "20,5 mm").
    const locale_t russian = newlocale(LC_ALL_MASK, "ru_RU.UTF-8", locale_t{});
    if (!russian)
        GTEST_SKIP() << "the system has no ru_RU.UTF-8 locale";
    freelocale(russian);
    EXPECT_EQ(wxString::Format("%.1f", 5.1), "5,1");
}

// Languages stack as the toolkit's locale objects do: while a later one is current the toolkit
// translates in it; when it goes the earlier one is back with its locale, and after the last one
// the locale the process had before.
TEST_F(LocaleManagerTest, ALaterLanguageGivesBackTheEarlierOne) {
    Catalog("ru/pvru.mo", {{"Menu.About", "\xD0\x9E {AppName}"}});
    Catalog("cz/cz.mo", {{"Menu.About", "O {AppName}"},
                         {"Menu.Help",
                          "N\xC3\xA1pov\xC4\x9B"
                          "da"}});
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const wxString beforeUi = wxUILocale::GetCurrent().GetName();
    {
        CPdfKestrelLocaleManager russian(Program(), Sources());
        ASSERT_NE(russian.getLocale(156), nullptr);
        const std::string russianLocale = std::setlocale(LC_ALL, nullptr);
        const wxString russianUi = wxUILocale::GetCurrent().GetName();
        {
            CPdfKestrelLocaleManager czech(Program(), Sources());
            ASSERT_NE(czech.getLocale(52), nullptr);
            EXPECT_EQ(wxGetTranslation("Menu.About"), "O Penvale");
            EXPECT_EQ(wxGetTranslation("Menu.Help"), wxString::FromUTF8("N\xC3\xA1pov\xC4\x9B"
                                                                        "da"));
        }
        EXPECT_EQ(wxGetTranslation("Menu.About"), wxString::FromUTF8("\xD0\x9E Penvale"));
        EXPECT_EQ(wxGetTranslation("Menu.Help"), "Menu.Help");
        EXPECT_EQ(std::setlocale(LC_ALL, nullptr), russianLocale);
        EXPECT_EQ(wxUILocale::GetCurrent().GetName(), russianUi);
    }
    EXPECT_EQ(wxTranslations::Get(), nullptr);
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
    EXPECT_EQ(wxUILocale::GetCurrent().GetName(), beforeUi);
}

TEST_F(LocaleManagerTest, LanguageQueries) {
    CPdfKestrelLocaleManager manager(Program(), Sources());
    EXPECT_EQ(manager.getLanguageByName(L"Russian"), 156);
    EXPECT_EQ(manager.getLanguageByName(L"ru_RU"), 156);
    EXPECT_EQ(manager.getLanguageByName(L"pt_BR"), 151);
    EXPECT_EQ(manager.getLanguageByName(L"Klingon"), 1);
    EXPECT_EQ(manager.getLanguageName(156), "Russian");
    EXPECT_EQ(manager.getLanguageOfLcid(0x0419), 156);
    EXPECT_EQ(manager.getLanguageOfLcid(0x0416), 150);  // the language decides, not the region
    EXPECT_EQ(manager.getLanguageOfLcid(0x007F), 1);
    EXPECT_EQ(manager.getDefaultLanguage(), 56);
}

TEST_F(LocaleManagerTest, ShippedCatalogsTranslateInRussianAndEnglish) {
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    if (!bin)
        GTEST_SKIP() << "PENVALE_BIN_DIR is not set";
    CPdfKestrelLocaleManager manager(bin, Sources());
    EXPECT_EQ(manager.translateForLanguage(156, L"Language.Name", 0), wxString::FromUTF8("Русский"));
    EXPECT_EQ(manager.translateForLanguage(56, L"Language.Name", 0), "English");
}

// Every key the program shows must be in each built catalogue, or that language shows English
// there: each row with a source is compared with English, and what it lacks is named, as a fault
// of a complete catalogue and as a list of a partial one. Either must say rightly what it has: no
// key English lacks, English's placeholders, English's mnemonic or none.
TEST_F(LocaleManagerTest, ShippedCatalogsHoldTheSameKeys) {
    const auto english = penvale::test::ReadCatalogueSource("en");
    ASSERT_GT(english.size(), 10u);
    std::vector<std::string> keys;
    for (const auto& [key, text] : english)
        keys.push_back(key);
    for (const auto& row : penvale::test::BuiltLanguages()) {
        const auto catalogue = penvale::test::ReadCatalogueSource(penvale::test::SourceName(row));
        ASSERT_FALSE(catalogue.empty()) << row.source;
        penvale::test::ExpectNothingLacking(row, penvale::test::Lacking(catalogue, keys), "the program");
        const auto faults = penvale::test::CatalogueFaults(catalogue, english);
        EXPECT_TRUE(faults.empty()) << row.source << ":" << penvale::test::Listed(faults);
    }
}

// The German catalogue of the language walk in docs/dev/contributing.md (tests/data/lang/de.po,
// not shipped), half done: German is offered and shown, each entry it lacks or leaves empty shows
// in English (a standard title in the toolkit's German), and the catalogue tests' comparison
// names those entries.
TEST_F(LocaleManagerTest, TheWalksHalfDoneGermanShowsEnglishForWhatItLacks) {
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    const char* packages = std::getenv("PENVALE_TEST_PACKAGES");
    if (!bin || !packages)
        GTEST_SKIP() << "PENVALE_BIN_DIR or PENVALE_TEST_PACKAGES is not set";
    if (!std::filesystem::exists("/usr/share/locale/de/LC_MESSAGES/wxstd-3.2.mo"))
        GTEST_SKIP() << "the toolkit's German catalogue (package wx3.2-i18n, which scripts/setup installs) "
                        "is missing";
    const auto english = std::filesystem::path(bin) / "lang/en/pven.mo";
    const auto german = std::filesystem::path(packages) / "walk/de.mo";
    std::filesystem::create_directories(Program() / "lang/en");
    std::filesystem::create_directories(Program() / "lang/de");
    std::filesystem::copy_file(english, Program() / "lang/en/pven.mo");
    std::filesystem::copy_file(german, Program() / "lang/de/de.mo");
    CPdfKestrelLocaleManager manager(Program(), Sources());
    const auto installed = manager.InstalledLanguages();
    ASSERT_NE(std::find(installed.begin(), installed.end(), 87), installed.end());
    ASSERT_NE(manager.getLocale(87), nullptr);
    const struct {
        const wchar_t* key;
        const char* expected;
    } cases[] = {
        {L"File.menu", "&Datei"},    {L"Tools.menu", "E&xtras"}, {L"Ostrel.About.Title", "Über Penvale"},
        {L"Window.menu", "&Window"},  // missing
        {L"Help.menu", "&Hilfe"},     // empty: a standard title, in the toolkit's word
    };
    for (const auto& c : cases) {
        EXPECT_EQ(manager.translateForLanguage(87, c.key, 0), wxString::FromUTF8(c.expected)) << c.key;
        EXPECT_EQ(wxGetTranslation(c.key), wxString::FromUTF8(c.expected)) << c.key;
    }
    const auto lacking =
        penvale::test::Lacking(penvale::test::ReadPo(penvale::test::DataDir() / "lang/de.po"),
                               {"File.menu", "Window.menu", "Help.menu"});
    EXPECT_EQ(lacking, (std::vector<std::string>{"Window.menu", "Help.menu"}));
}

TEST_F(LocaleManagerTest, FacadeScreensSpeakTheCurrentLanguage) {
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    if (!bin)
        GTEST_SKIP() << "PENVALE_BIN_DIR is not set";
    wxString shown;
    OstrelFacade::Tests_SetScreenHook([&](const char*, const wxString& text) { shown = text; });
    for (const auto& [stored, expected] :
         {std::pair{"Russian", "версия"}, std::pair{"English", "Velbrook Penvale"}}) {
        CPdfKestrelLocaleManager manager(bin, Sources(stored));
        OstrelFacade facade;
        facade.osSetLocaleManager(&manager);
        facade.ShowInfoScreen();
        EXPECT_NE(shown.find(wxString::FromUTF8(expected)), wxString::npos) << shown;
        EXPECT_EQ(shown.find('{'), wxString::npos) << "macros left in " << shown;
    }
    OstrelFacade::Tests_SetScreenHook(nullptr);
}

// The application tells the toolkit that windows are laid out left to right without asking it:
// true of every language the table lists, by the toolkit's own language database.
TEST(LanguageTable, EveryLanguageIsWrittenLeftToRight) {
    const auto table = penvale::test::LanguageTable();
    ASSERT_FALSE(table.empty());
    for (const auto& row : table) {
        const wxLanguageInfo* info = wxUILocale::FindLanguageInfo(row.canonical);
        ASSERT_NE(info, nullptr) << row.canonical;
        EXPECT_EQ(info->LayoutDirection, wxLayout_LeftToRight) << row.canonical;
    }
}

// Fault pinned: a language the program knows that the table does not list (or lists otherwise)
// is one no test of the table's languages looks at.
TEST(LanguageTable, TheProgramKnowsTheRowsOfTheTableAndNoOthers) {
    std::vector<std::string> table, program;
    for (const auto& row : penvale::test::LanguageTable())
        table.push_back(std::to_string(row.number) + " " + row.canonical + " " + row.name + " " +
                        row.windows + " " + row.plain + " " + row.catalogue + " " + row.offered + " " +
                        row.source + " " + row.help + " " + (row.setup.empty() ? "-" : row.toolkit));
    std::size_t count = 0;
    const LanguageEntry* languages = Languages(count);
    for (std::size_t i = 0; i < count; ++i) {
        const LanguageEntry& e = languages[i];
        program.push_back(std::to_string(e.number) + " " + e.canonical + " " + e.description + " " +
                          wxString::Format("%02X/%02X", e.winPrimary, e.winSub).utf8_string() + " " +
                          (e.plain ? "yes" : "no") + " " + e.catalogue + " " +
                          (e.alwaysOffered ? "always" : "found") + " " + e.source + " " + e.help + " " +
                          (e.setupLanguage ? e.setupToolkit : "-"));
    }
    EXPECT_FALSE(table.empty());
    EXPECT_EQ(program, table);
}

TEST(LanguageTable, SystemLocaleNames) {
    const struct {
        const char* name;
        int expected;
    } cases[] = {{"de_AT.UTF-8", 87},
                 {"pt_BR.UTF-8", 151},
                 {"pt_PT", 150},
                 {"zh_TW", 43},
                 {"en_US.UTF-8", 56},
                 {"C", 0},
                 {"", 0},
                 {"xx_YY", 0}};
    for (const auto& c : cases) {
        const LanguageEntry* e = FindLanguageOfLocaleName(c.name);
        EXPECT_EQ(e ? e->number : 0, c.expected) << c.name;
    }
}

}  // namespace

// --- How often the system is asked for a locale ----------------------------------------------

namespace {
std::atomic<int> g_localeLookups{0};
}  // namespace

namespace {
// C, POSIX and C.UTF-8 are built into the C library: no lookup.
bool IsLookup(const char* locale) {
    return locale && *locale && std::strcmp(locale, "C") != 0 && std::strcmp(locale, "POSIX") != 0 &&
           std::strncmp(locale, "C.", 2) != 0;
}
}  // namespace

// Count every locale the program or the toolkit asks the C library for, then ask it.
extern "C" char* setlocale(int category, const char* locale) {
    using Real = char* (*)(int, const char*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "setlocale"));
    g_localeLookups += IsLookup(locale);
    return real(category, locale);
}

extern "C" locale_t newlocale(int mask, const char* locale, locale_t base) {
    using Real = locale_t (*)(int, const char*, locale_t);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "newlocale"));
    g_localeLookups += IsLookup(locale);
    return real(mask, locale, base);
}

namespace {

// With no locale installed but C and POSIX, choosing the language asks for its locale once
// (not for every variant of the language), and the catalogs load all the same.
TEST_F(LocaleManagerTest, ALanguageWithoutASystemLocaleIsAskedForOnce) {
    Catalog("ru/ru.mo", {{"Hello", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"}});
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    setenv("LOCPATH", (scope_.Root() / "no-locales").c_str(), 1);  // only C and POSIX exist
    const char* lang = std::getenv("LANG");
    const std::string previousLang = lang ? lang : "";
    setenv("LANG", "C", 1);
    // Chosen as the program chooses it: the stored language, else the system's, else English.
    for (const auto& [stored, expected] : {std::pair{"", kLanguageEnglish}, {"Russian", kLanguageRussian}}) {
        CPdfKestrelLocaleManager manager(Program(), Sources(stored));
        g_localeLookups = 0;
        const int32_t language = manager.SelectStoredLanguage();
        ASSERT_EQ(language, expected);
        ASSERT_NE(manager.getLocale(language), nullptr);
        EXPECT_EQ(g_localeLookups, 1) << stored;
    }
    CPdfKestrelLocaleManager manager(Program(), Sources());
    EXPECT_EQ(manager.translateForLanguage(kLanguageRussian, L"Hello", 0),
              wxString::FromUTF8("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"));
    unsetenv("LOCPATH");
    if (lang)
        setenv("LANG", previousLang.c_str(), 1);
    else
        unsetenv("LANG");
    std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace

namespace {

bool SystemHasLocale(const char* name) {
    const locale_t found = newlocale(LC_ALL_MASK, name, locale_t{});
    if (found)
        freelocale(found);
    return found != locale_t{};
}

}  // namespace

// Fault pinned: the toolkit's own texts (its stock buttons, its file and help dialogs, the log's
// prefixes) stayed English in Russian, the toolkit's catalogue not being loaded beside ours.
TEST_F(LocaleManagerTest, TheToolkitsTextsComeFromItsOwnCatalogBesideOurs) {
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    if (!bin)
        GTEST_SKIP() << "PENVALE_BIN_DIR is not set";
    if (!std::filesystem::exists("/usr/share/locale/ru/LC_MESSAGES/wxstd-3.2.mo"))
        GTEST_SKIP() << "the toolkit's Russian catalogue (package wx3.2-i18n, which scripts/setup installs) "
                        "is missing";
    CPdfKestrelLocaleManager manager(bin, Sources());
    ASSERT_NE(manager.getLocale(156), nullptr);
    EXPECT_EQ(wxGetTranslation("Home directory"), wxString::FromUTF8("Начальный каталог"));
    EXPECT_EQ(wxGetTranslation("Desktop"), wxString::FromUTF8("Рабочий стол"));
    EXPECT_EQ(wxGetTranslation("Error: "), wxString::FromUTF8("Ошибка: "));
    EXPECT_EQ(wxGetTranslation("Warning: "), wxString::FromUTF8("Предупреждение: "));
    // A text both catalogues have reads as ours.
    EXPECT_EQ(wxGetTranslation("Index"), wxString::FromUTF8("Указатель"));
}

// Each built language other than English has the toolkit's catalogue beside its own, from where
// scripts/setup installs it.
TEST_F(LocaleManagerTest, EveryBuiltLanguageHasTheToolkitsCatalogue) {
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    if (!bin)
        GTEST_SKIP() << "PENVALE_BIN_DIR is not set";
    for (const auto& row : penvale::test::BuiltLanguages()) {
        if (row.number == kLanguageEnglish)
            continue;
        const std::string code(LanguageCode(row));
        if (!std::filesystem::exists("/usr/share/locale/" + code + "/LC_MESSAGES/wxstd-3.2.mo"))
            GTEST_SKIP() << row.canonical << ": the toolkit's catalogue (package wx3.2-i18n, which "
                         << "scripts/setup installs) is missing";
        CPdfKestrelLocaleManager manager(bin, Sources());
        ASSERT_NE(manager.getLocale(row.number), nullptr) << row.canonical;
        EXPECT_NE(wxGetTranslation("Home directory"), "Home directory") << row.canonical;
    }
}

// Fault pinned: "210 мм", "21 см" and "8,5 дюйма" were refused, and lengths showed a decimal point
// in Russian ("0.0 мм").
TEST_F(LocaleManagerTest, LengthsReadTheWordsOfBothCatalogsAndShowTheLanguagesDecimalPoint) {
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    if (!bin)
        GTEST_SKIP() << "PENVALE_BIN_DIR is not set";
    if (!SystemHasLocale("ru_RU.UTF-8"))
        GTEST_SKIP() << "the system has no ru_RU.UTF-8 locale (scripts/setup makes it)";
    namespace m = tarvo::ui::dialogs::measurement;
    struct Typed {
        const char* text;
        int thousandthsOfMm;
    };
    const Typed kTyped[] = {
        {"210 мм", 210000},       {"21 см", 210000},         {"8,5 дюйма", 215900},
        {"8.5 in", 215900},       {"210 mm", 210000},        {"8,5 Дюймов", 215900},
        {"21 сантиметр", 210000}, {"2,5 millimetres", 2500}, {"8.5 inches", 215900},
    };
    struct Shown {
        int language;
        const char* number;
        const wchar_t* margin;
    };
    for (const Shown shown : {Shown{56, "8.5", L"20.0 mm"}, Shown{156, "8,5", L"20,0 мм"}}) {
        SCOPED_TRACE(shown.language);
        CPdfKestrelLocaleManager manager(bin, Sources());
        ASSERT_NE(manager.getLocale(shown.language), nullptr);
        m::SetUnitNamesSource([&manager] { return CatalogUnitNames(manager); });
        for (const Typed& typed : kTyped) {
            const auto parsed = m::Parse(wxString::FromUTF8(typed.text).ToStdWstring(), true);
            ASSERT_TRUE(parsed) << typed.text;
            EXPECT_EQ(m::ConvertToUnits(*parsed, m::kMillimetre), typed.thousandthsOfMm) << typed.text;
        }
        EXPECT_FALSE(m::Parse(L"8,5 парсек", true));
        EXPECT_EQ(tarvo::ui::dialogs::LocalNumber(8.5, 1), shown.number);
        const std::wstring unit = shown.language == 156 ? L"мм" : L"mm";
        EXPECT_EQ(tarvo::ui::dialogs::page::FormatMargin(787, true, unit, tarvo::ui::dialogs::DecimalPoint()),
                  shown.margin);
        m::SetUnitNamesSource(nullptr);
    }
}
