#pragma once
// The locale manager: turns translation keys into texts of the chosen language, with product
// macros and numbered parameters filled in. The program owns one for the whole run and hands
// it to the document engine and the application-services facade.

#include "app/locale/catalog_table.h"
#include "app/locale/mo_catalog.h"
#include "brenwick/locale_manager.h"
#include "resources/lang/language_rows.h"

#include <wx/intl.h>
#include <wx/string.h>
#include <wx/translation.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One installed language: its toolkit locale, its catalogs and a table of finished texts
// (macros applied) that is consulted before the catalogs.
//
// The wxLocale base is never initialised: its Init looks the language up in the toolkit's
// database of every language it knows, built for that and kept for the whole run (about 0.5 MB
// and 20,000 allocations). InitLanguage sets what that Init would (the C and UI locales, the
// toolkit's translations) directly, and the destructor puts back what was current before, as
// wxLocale's does.
class CTarvoLocale : public wxLocale {
public:
    // Catalog names in the order they are added (a later one wins a lookup), each looked up as
    // "<domain>.mo" in the folders.
    struct Catalogs {
        std::vector<std::filesystem::path> folders;
        std::vector<std::string> domains;
    };
    // `fallback`: the catalogs that answer a key this language's own have no text for (English),
    // so a partly translated language shows English for the rest, never a key.
    CTarvoLocale(int language, Catalogs own, Catalogs fallback = {});
    ~CTarvoLocale() override;

    int GetLanguageNumber() const { return number_; }
    bool IsInitialised() const { return initialised_; }
    bool IsInitialising() const { return initialising_; }
    // Makes this the current toolkit locale and loads its catalogs. Catalogs load even when the
    // system has no C locale for the language; number formatting stays "C" either way.
    void InitLanguage(const std::map<wxString, wxString>& macros);

    // Finished text, else catalog text, else the fallback catalogs' text (for a standard button
    // or title, the toolkit's word for it in this language first), else the key itself.
    wxString GetString(const wxString& key) const;
    wxString GetString(const wxString& key, const wxString& plural, unsigned n) const;
    void SetString(const wxString& key, const wxString& text);
    // Whether any catalog of this language was found.
    bool HasCatalogs() const { return !catalogs_.Empty(); }
    // The language's name in itself, as its catalogs give it; empty when they give none. Read
    // without making the language current.
    wxString OwnName() const;
    // A key's text in this language's catalogs (no macros); empty when none has it. Read without
    // making the language current.
    wxString CatalogText(const std::string& key) const;

    // Told of every key a lookup finds in no catalog of its language (tests walk the program's
    // texts with it); empty: nobody is told.
    using MissListener = std::function<void(int language, const wxString& key)>;
    static void Tests_SetMissListener(MissListener listener);

private:
    // Makes `localeName` the C and UI locale, remembering those it replaces.
    void MakeCurrent(const std::string& localeName);
    // The language's catalogs by domain, as read from its folders, with the fallback ones.
    std::map<std::string, tarvo::locale::MoMessages> ReadCatalogs() const;
    // Gives the toolkit translations of this language (catalogs with the macros applied), unless
    // translations the program did not make are installed.
    void InstallToolkitTranslations(std::map<std::string, tarvo::locale::MoMessages> read);
    // The toolkit's own word in this language for a standard text (resources/lang/standard_texts.h);
    // null when its catalogue has none.
    const wxString* ToolkitWord(std::string_view english) const;

    int number_;
    Catalogs own_;
    Catalogs fallback_;
    std::map<wxString, wxString> finished_;
    tarvo::locale::CatalogTable catalogs_;
    tarvo::locale::CatalogTable fallbackCatalogs_;
    bool initialised_ = false;
    bool initialising_ = false;

    std::map<wxString, wxString> macros_;
    bool madeCurrent_ = false;
    std::string previousCLocale_;
    wxString previousUiLocale_;
    wxTranslations* toolkitTranslations_ = nullptr;  // owned by the toolkit once installed
    // The toolkit's catalogue of this language alone, once a standard text asked for it.
    mutable std::unique_ptr<wxTranslations> toolkitWords_;
    mutable bool toolkitCatalogRead_ = false;
};

// A locale whose plural lookup goes through the manager's current language.
class CTarvoServerLocale : public wxLocale {
public:
    wxString GetString(const wxString& key, const wxString& plural, unsigned n) const;
};

class CTarvoLocaleManager : public ILocaleManager {
public:
    // `programFolder`: the folder whose "lang" subfolder holds the catalogs.
    explicit CTarvoLocaleManager(std::filesystem::path programFolder);
    ~CTarvoLocaleManager() override;

    wxString translate(const wchar_t* key, int count) override;
    wxString translateForLanguage(int32_t language, const wchar_t* key, int count) override;
    int32_t getLanguageOfLcid(uint16_t lcid) override;
    int32_t getDefaultLanguage() override;
    int32_t getSystemLanguage() override;
    int32_t resolveLanguage(int32_t language) override;
    int32_t getLanguageByName(const wchar_t* name) override;
    wxString getLanguageName(int32_t language) override;
    wxLocale* getLocale(int32_t language) override;
    bool translateWithArgs(wxString& out, int32_t language, const wchar_t* key,
                           const std::vector<wxString>* args) override;
    void initMacros() override {}
    int32_t getCurrentLanguage() override = 0;

    void setMacro(const wxString& name, const wxString& value);
    // Adds a language to the installed ones; false when it is there already. `catalogFile`, below
    // the catalog folder, is a further catalog of the language in a folder of its own.
    bool addLanguage(int32_t language, const std::filesystem::path& catalogFile = {});
    std::vector<int32_t> InstalledLanguages() const;
    // An installed language's name in that language ("Русский"); the stored name when its
    // catalogs give none.
    wxString getOwnLanguageName(int32_t language);
    // A key's text in an installed language's catalogs, read without making the language current;
    // empty when it has none.
    wxString CatalogText(int32_t language, const std::string& key) const;
    const std::filesystem::path& CatalogFolder() const { return catalogFolder_; }
    CTarvoServerLocale* ServerLocale() const { return serverLocale_.get(); }

    // Tests: managers made from now on read their catalogs from `folder` instead of the program's
    // "lang" folder (a test catalog); empty: the program's again.
    static void Tests_SetCatalogFolder(std::filesystem::path folder);
    // Tests fix the system language instead of asking the environment.
    void Tests_SetSystemLanguage(int32_t language) { systemLanguage_ = language; }

protected:
    void CreateServerLocale();
    std::map<wxString, wxString> Macros();

private:
    int32_t ClosestInstalled(int32_t language) const;
    // A language's catalogs below the catalog folder; `catalogFile` as addLanguage takes it.
    CTarvoLocale::Catalogs CatalogsOf(const shared::languages::LanguageRow& entry,
                                      const std::filesystem::path& catalogFile) const;

    std::filesystem::path catalogFolder_;
    std::map<int32_t, std::unique_ptr<CTarvoLocale>> languages_;
    std::vector<int32_t> initOrder_;  // released in reverse
    std::unique_ptr<CTarvoServerLocale> serverLocale_;
    std::map<wxString, wxString> macros_;
    int32_t systemLanguage_ = 0;
};

// The program's manager: the language table's languages offered always (English and Russian),
// the others whose catalogue is installed, and the product macros.
class CPdfKestrelLocaleManager : public CTarvoLocaleManager {
public:
    struct Sources {
        std::function<wxString()> version;         // the facade's version text
        std::function<wxString()> productLink;     // the facade's product link
        std::function<int32_t()> clientLanguage;   // the client application's language; 0 when none yet
        std::function<wxString()> storedLanguage;  // options.ini "exe.options.general" "locale"
    };

    explicit CPdfKestrelLocaleManager(std::filesystem::path programFolder, Sources sources = {});

    void initMacros() override;
    int32_t getCurrentLanguage() override;
    // The language stored in options.ini, resolved to an installed one.
    int32_t SelectStoredLanguage();
    void SetSources(Sources sources) { sources_ = std::move(sources); }

private:
    Sources sources_;
};

// The manager that CTarvoServerLocale and the engine's translation reach; set by the program.
ILocaleManager* GetLocaleManager();
void SetLocaleManager(ILocaleManager* manager);
