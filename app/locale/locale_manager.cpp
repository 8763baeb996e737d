#include "app/locale/locale_manager.h"

#include "app/locale/language_table.h"
#include "app/locale/locale_text.h"
#include "app/locale/mo_catalog.h"
#include "platform/storage/storage_paths.h"
#include "resources/lang/standard_texts.h"

#include <wx/log.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace tarvo::locale;

namespace {

ILocaleManager* g_manager = nullptr;

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Catalog domains of a language in the order they are added; later ones win a lookup.
std::vector<std::string> DomainsOf(const LanguageEntry& entry) {
    const std::string code(LanguageCode(entry));
    return {entry.canonical, code, "pv" + code};
}

// Finds a domain's catalog file in a language's folders.
std::filesystem::path FindCatalog(const std::vector<std::filesystem::path>& folders,
                                  const std::string& domain) {
    std::error_code ec;
    for (const auto& folder : folders) {
        const auto file = folder / (domain + ".mo");
        if (std::filesystem::is_regular_file(file, ec))
            return file;
    }
    return {};
}

// Serves a language's catalogs, as read for the locale's own table, to the toolkit (for texts it
// translates by itself, such as resource labels) with the product macros applied; each is
// handed over once. The toolkit's own catalog ("wxstd", its stock buttons, its dialogs) comes
// from where the system installed it.
class MacroCatalogLoader : public wxTranslationsLoader {
public:
    MacroCatalogLoader(std::map<std::string, MoMessages> catalogs, std::map<wxString, wxString> macros)
        : catalogs_(std::move(catalogs)), macros_(std::move(macros)) {}

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& language) override {
        if (domain.StartsWith("wxstd"))
            return systemLoader_.LoadCatalog(domain, language);
        auto found = catalogs_.extract(domain.utf8_string());
        if (found.empty())
            return nullptr;
        MoMessages messages = std::move(found.mapped());
        for (auto& [original, translation] : messages) {
            if (original.empty())
                continue;  // the header
            auto done = SubstituteMacros(wxString::FromUTF8(translation), macros_);
            if (done && !done->empty())
                translation = done->utf8_string();
        }
        const std::string data = EncodeMo(std::move(messages));
        wxScopedCharBuffer buffer = wxScopedCharBuffer::CreateOwned(
            static_cast<char*>(memcpy(malloc(data.size()), data.data(), data.size())), data.size());
        return wxMsgCatalog::CreateFromData(buffer, domain);
    }

    wxArrayString GetAvailableTranslations(const wxString&) const override { return {}; }

private:
    std::map<std::string, MoMessages> catalogs_;
    std::map<wxString, wxString> macros_;
    wxFileTranslationsLoader systemLoader_;
};

}  // namespace

ILocaleManager* GetLocaleManager() {
    return g_manager;
}
void SetLocaleManager(ILocaleManager* manager) {
    g_manager = manager;
}

// ---------------------------------------------------------------------------------------------

CTarvoLocale::CTarvoLocale(int language, Catalogs own, Catalogs fallback)
    : number_(language), own_(std::move(own)), fallback_(std::move(fallback)) {}

namespace {
// The languages made current, in order: the last one's translations are the toolkit's, and when
// it goes the one before it takes over, as wxLocale objects stack.
std::vector<CTarvoLocale*>& CurrentLocales() {
    static std::vector<CTarvoLocale*> locales;
    return locales;
}
// The translations the program last gave the toolkit.
wxTranslations* g_installedTranslations = nullptr;
}  // namespace

CTarvoLocale::~CTarvoLocale() {
    if (!madeCurrent_)
        return;
    auto& current = CurrentLocales();
    const bool wasLast = !current.empty() && current.back() == this;
    std::erase(current, this);
    if (wasLast && toolkitTranslations_ && wxTranslations::Get() == toolkitTranslations_) {
        if (!current.empty()) {
            current.back()->InstallToolkitTranslations(current.back()->ReadCatalogs());
        } else {
            wxTranslations::Set(nullptr);
            g_installedTranslations = nullptr;
        }
    }
    if (!previousUiLocale_.empty())
        wxUILocale::UseLocaleName(previousUiLocale_);
    if (!previousCLocale_.empty())
        std::setlocale(LC_ALL, previousCLocale_.c_str());
}

void CTarvoLocale::MakeCurrent(const std::string& localeName) {
    madeCurrent_ = true;
    CurrentLocales().push_back(this);
    const char* before = std::setlocale(LC_ALL, nullptr);
    previousCLocale_ = before ? before : "";
    // Sets the C locale too. Given a locale the system has, or "C", the toolkit looks no language
    // up for it.
    const wxString previousUi = wxUILocale::GetCurrent().GetName();
    if (wxUILocale::UseLocaleName(localeName))
        previousUiLocale_ = previousUi;
    else
        previousCLocale_.clear();  // nothing changed
}

std::map<std::string, MoMessages> CTarvoLocale::ReadCatalogs() const {
    std::map<std::string, MoMessages> read;
    for (const Catalogs* catalogs : {&fallback_, &own_}) {  // the language's own win a shared name
        for (const auto& domain : catalogs->domains) {
            const auto file = FindCatalog(catalogs->folders, domain);
            MoMessages messages;
            if (!file.empty() && ParseMo(ReadWhole(file), messages))
                read[domain] = std::move(messages);
        }
    }
    return read;
}

void CTarvoLocale::InstallToolkitTranslations(std::map<std::string, MoMessages> read) {
    wxTranslations* installed = wxTranslations::Get();
    if (installed && installed != g_installedTranslations)
        return;
    // The toolkit reads the English fallback too: there a standard text the language lacks is the
    // toolkit's word as well.
    for (const auto& domain : fallback_.domains) {
        const auto found = read.find(domain);
        if (found == read.end() ||
            std::find(own_.domains.begin(), own_.domains.end(), domain) != own_.domains.end())
            continue;
        for (auto& [original, translation] : found->second) {
            if (original.empty() || !shared::languages::IsStandardText(translation) ||
                catalogs_.Find(original))
                continue;
            if (const wxString* word = ToolkitWord(translation))
                translation = word->utf8_string();
        }
    }
    auto* t = new wxTranslations;
    t->SetLoader(new MacroCatalogLoader(std::move(read), macros_));
    t->SetLanguage(FindLanguage(number_)->canonical);
    {
        wxLogNull quiet;
        // A later catalog wins a text several have: the language's own, then the toolkit's in the
        // language (its dialogs' words), then the English fallback.
        for (const auto& domain : fallback_.domains)
            t->AddCatalog(domain, wxLANGUAGE_UNKNOWN);
        // The toolkit's catalog as AddStdCatalog names it, with no language for its texts: naming
        // English has the toolkit build its table of every language (2 ms of a start) only to
        // skip the catalog for English, where none is installed to be found anyway.
        t->AddCatalog("wxstd-" wxSTRINGIZE(wxMAJOR_VERSION) "." wxSTRINGIZE(wxMINOR_VERSION),
                      wxLANGUAGE_UNKNOWN);
        for (const auto& domain : own_.domains)
            t->AddCatalog(domain, wxLANGUAGE_UNKNOWN);
    }
    wxTranslations::Set(t);  // the toolkit deletes the ones it replaces
    g_installedTranslations = toolkitTranslations_ = t;
}

void CTarvoLocale::InitLanguage(const std::map<wxString, wxString>& macros) {
    const LanguageEntry* entry = FindLanguage(number_);
    if (!entry || initialised_ || initialising_)
        return;
    initialising_ = true;
    {
        // The catalogs below load whether or not the system has a locale for the language, so
        // the system is asked once, for the language's UTF-8 locale; when it has none the C
        // locale stays. (Asking the toolkit to find one tries every variant of the language.)
        const std::string name = std::string(entry->canonical) + ".UTF-8";
        const locale_t available = newlocale(LC_ALL_MASK, name.c_str(), locale_t{});
        if (available)
            freelocale(available);
        MakeCurrent(available ? name : std::string("C"));
    }
    // Numbers keep the language's decimal separator, so the toolkit's own (a file chooser's sizes)
    // read as the program's fields do; the program reads and writes PDF, script and option numbers
    // with std::from_chars and std::to_chars, which no locale changes.

    // Each catalog is read once, for this table and then for the toolkit.
    std::map<std::string, MoMessages> read = ReadCatalogs();
    for (auto [catalogs, table] : {std::pair{&own_, &catalogs_}, std::pair{&fallback_, &fallbackCatalogs_}}) {
        for (const auto& domain : catalogs->domains) {  // a later domain wins
            if (const auto found = read.find(domain); found != read.end())
                table->Add(found->second);
        }
        table->Finish();
    }
    macros_ = macros;
    InstallToolkitTranslations(std::move(read));
    initialising_ = false;
    initialised_ = true;
}

namespace {
CTarvoLocale::MissListener& MissListenerSlot() {
    static CTarvoLocale::MissListener listener;
    return listener;
}
}  // namespace

void CTarvoLocale::Tests_SetMissListener(MissListener listener) {
    MissListenerSlot() = std::move(listener);
}

wxString CTarvoLocale::GetString(const wxString& key) const {
    if (auto it = finished_.find(key); it != finished_.end())
        return it->second;
    const std::string utf8 = key.utf8_string();
    if (const auto text = catalogs_.Find(utf8))
        return wxString::FromUTF8(text->data(), text->size());
    if (MissListenerSlot())
        MissListenerSlot()(number_, key);
    if (const auto text = fallbackCatalogs_.Find(utf8)) {
        const std::string_view english = *text;
        if (shared::languages::IsStandardText(english))
            if (const wxString* toolkit = ToolkitWord(english))
                return *toolkit;
        return wxString::FromUTF8(english.data(), english.size());
    }
    return key;
}

const wxString* CTarvoLocale::ToolkitWord(std::string_view english) const {
    static const wxString domain = "wxstd-" wxSTRINGIZE(wxMAJOR_VERSION) "." wxSTRINGIZE(wxMINOR_VERSION);
    // Read when a text first needs it: a complete language never does.
    if (!toolkitCatalogRead_) {
        toolkitCatalogRead_ = true;
        wxLogNull quiet;
        auto words = std::make_unique<wxTranslations>();
        words->SetLanguage(FindLanguage(number_)->canonical);
        if (words->AddCatalog(domain, wxLANGUAGE_UNKNOWN))
            toolkitWords_ = std::move(words);
    }
    const wxString* word = toolkitWords_ ? toolkitWords_->GetTranslatedString(
                                               wxString::FromUTF8(english.data(), english.size()), domain)
                                         : nullptr;
    return word && !word->empty() ? word : nullptr;
}

wxString CTarvoLocale::GetString(const wxString& key, const wxString& plural, unsigned n) const {
    return GetString(n == 1 ? key : plural);
}

wxString CTarvoLocale::CatalogText(const std::string& key) const {
    std::map<std::string, MoMessages> read = ReadCatalogs();
    wxString found;
    for (const auto& domain : own_.domains) {  // a later domain wins
        const auto catalog = read.find(domain);
        if (catalog == read.end())
            continue;
        for (const auto& [original, text] : catalog->second)
            if (original == key)
                found = wxString::FromUTF8(text);
    }
    return found;
}

wxString CTarvoLocale::OwnName() const {
    return CatalogText("Language.Name");
}

void CTarvoLocale::SetString(const wxString& key, const wxString& text) {
    finished_[key] = text;
}

wxString CTarvoServerLocale::GetString(const wxString& key, const wxString& plural, unsigned n) const {
    if (ILocaleManager* manager = GetLocaleManager()) {
        int32_t language = manager->getCurrentLanguage();
        if (language == kLanguageUnknown)
            language = kLanguageEnglish;
        return manager->translateForLanguage(language, key.wc_str(), static_cast<int>(n));
    }
    return n == 1 ? key : plural;
}

// ---------------------------------------------------------------------------------------------

namespace {
std::filesystem::path& TestCatalogFolder() {
    static std::filesystem::path folder;
    return folder;
}
}  // namespace

CTarvoLocaleManager::CTarvoLocaleManager(std::filesystem::path programFolder)
    : catalogFolder_(TestCatalogFolder().empty() ? std::move(programFolder) / "lang" : TestCatalogFolder()) {}

void CTarvoLocaleManager::Tests_SetCatalogFolder(std::filesystem::path folder) {
    TestCatalogFolder() = std::move(folder);
}

CTarvoLocaleManager::~CTarvoLocaleManager() {
    // Each locale puts back the one that was current before it, so release them in reverse
    // order of their initialisation.
    for (auto it = initOrder_.rbegin(); it != initOrder_.rend(); ++it)
        languages_.erase(*it);
    languages_.clear();
    serverLocale_.reset();
    if (g_manager == this)
        g_manager = nullptr;
}

void CTarvoLocaleManager::CreateServerLocale() {
    serverLocale_ = std::make_unique<CTarvoServerLocale>();
}

CTarvoLocale::Catalogs CTarvoLocaleManager::CatalogsOf(const LanguageEntry& entry,
                                                       const std::filesystem::path& catalogFile) const {
    CTarvoLocale::Catalogs catalogs{
        {catalogFolder_ / entry.canonical, catalogFolder_ / std::string(LanguageCode(entry))},
        DomainsOf(entry)};
    // An installed catalog is found where it was installed, whatever its folder is called.
    if (!catalogFile.empty()) {
        catalogs.folders.push_back((catalogFolder_ / catalogFile).parent_path());
        catalogs.domains.insert(catalogs.domains.begin(), catalogFile.stem().string());
    }
    return catalogs;
}

bool CTarvoLocaleManager::addLanguage(int32_t language, const std::filesystem::path& catalogFile) {
    const LanguageEntry* entry = FindLanguage(language);
    if (!entry || languages_.count(language))
        return false;
    CTarvoLocale::Catalogs fallback;
    if (language != kLanguageEnglish)
        fallback = CatalogsOf(*FindLanguage(kLanguageEnglish), {});
    languages_[language] =
        std::make_unique<CTarvoLocale>(language, CatalogsOf(*entry, catalogFile), std::move(fallback));
    return true;
}

std::vector<int32_t> CTarvoLocaleManager::InstalledLanguages() const {
    std::vector<int32_t> out;
    for (const auto& [number, locale] : languages_)
        out.push_back(number);
    return out;
}

wxString CTarvoLocaleManager::getOwnLanguageName(int32_t language) {
    const auto it = languages_.find(language);
    const wxString own = it == languages_.end() ? wxString() : it->second->OwnName();
    return own.empty() ? getLanguageName(language) : own;
}

wxString CTarvoLocaleManager::CatalogText(int32_t language, const std::string& key) const {
    const auto it = languages_.find(language);
    return it == languages_.end() ? wxString() : it->second->CatalogText(key);
}

void CTarvoLocaleManager::setMacro(const wxString& name, const wxString& value) {
    macros_[name] = value;
}

std::map<wxString, wxString> CTarvoLocaleManager::Macros() {
    if (macros_.empty())
        initMacros();
    return macros_;
}

wxLocale* CTarvoLocaleManager::getLocale(int32_t language) {
    auto it = languages_.find(language);
    if (it == languages_.end())
        return nullptr;
    CTarvoLocale* locale = it->second.get();
    if (locale->IsInitialised() || locale->IsInitialising())
        return locale;
    locale->InitLanguage(Macros());
    initOrder_.push_back(language);
    return locale;
}

wxString CTarvoLocaleManager::translate(const wchar_t* key, int count) {
    return translateForLanguage(getCurrentLanguage(), key, count);
}

wxString CTarvoLocaleManager::translateForLanguage(int32_t language, const wchar_t* key, int) {
    const wxString keyText = key ? wxString(key) : wxString();
    auto* locale = static_cast<CTarvoLocale*>(getLocale(language));
    if (!locale)
        return keyText;
    wxString text = locale->GetString(keyText);
    auto done = SubstituteMacros(text, Macros());
    if (done && !done->empty()) {
        locale->SetString(keyText, *done);
        text = locale->GetString(keyText);
    }
    return text;
}

bool CTarvoLocaleManager::translateWithArgs(wxString& out, int32_t language, const wchar_t* key,
                                            const std::vector<wxString>* args) {
    out = translateForLanguage(language, key, 0);
    if (args) {
        auto done = SubstituteParameters(out, *args);
        if (done && !done->empty())
            out = *done;
    }
    return out != (key ? wxString(key) : wxString());
}

int32_t CTarvoLocaleManager::getLanguageOfLcid(uint16_t lcid) {
    const LanguageEntry* entry = FindLanguageByLcid(lcid);
    return entry ? entry->number : kLanguageUnknown;
}

int32_t CTarvoLocaleManager::getDefaultLanguage() {
    return kLanguageEnglish;
}

namespace {
// The user's message locale as the C library finds it: LC_ALL, then LC_MESSAGES, then LANG. Read
// directly: the toolkit's own lookup builds its whole language database and tries the system's
// locales one by one, which costs several milliseconds of every start.
std::string UserMessageLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return {};
}
}  // namespace

int32_t CTarvoLocaleManager::getSystemLanguage() {
    if (systemLanguage_ != 0)
        return systemLanguage_;
    std::string name = UserMessageLocale();
    // The C locale speaks US English.
    const std::string bare = name.substr(0, name.find_first_of(".@"));
    if (bare.empty() || bare == "C" || bare == "POSIX")
        name = "en_US";
    const LanguageEntry* entry = FindLanguageOfLocaleName(name);
    systemLanguage_ = entry ? entry->number : kLanguageUnknown;
    return systemLanguage_;
}

int32_t CTarvoLocaleManager::getLanguageByName(const wchar_t* name) {
    if (!name)
        return kLanguageUnknown;
    const LanguageEntry* entry = FindLanguageByName(wxString(name).utf8_string());
    return entry ? entry->number : kLanguageUnknown;
}

wxString CTarvoLocaleManager::getLanguageName(int32_t language) {
    const LanguageEntry* entry = FindLanguage(language);
    return entry ? wxString(entry->description) : wxString();
}

int32_t CTarvoLocaleManager::ClosestInstalled(int32_t language) const {
    const LanguageEntry* wanted = FindLanguage(language);
    if (!wanted)
        return kLanguageUnknown;
    for (const auto& [number, locale] : languages_) {
        const LanguageEntry* entry = FindLanguage(number);
        if (!entry)
            continue;
        if (std::string_view(entry->canonical) == wanted->canonical ||
            LanguageCode(*entry) == LanguageCode(*wanted))
            return number;
    }
    return kLanguageUnknown;
}

int32_t CTarvoLocaleManager::resolveLanguage(int32_t language) {
    if (getLocale(language))
        return language;
    for (int32_t candidate : {ClosestInstalled(language), ClosestInstalled(getSystemLanguage()),
                              ClosestInstalled(getDefaultLanguage())})
        if (getLocale(candidate))
            return candidate;
    return kLanguageUnknown;
}

// ---------------------------------------------------------------------------------------------

CPdfKestrelLocaleManager::CPdfKestrelLocaleManager(std::filesystem::path programFolder, Sources sources)
    : CTarvoLocaleManager(std::move(programFolder)), sources_(std::move(sources)) {
    std::error_code ec;
    for (const LanguageEntry& row : shared::languages::LanguageRows()) {
        if (row.alwaysOffered)
            addLanguage(row.number);
        else if (std::filesystem::is_regular_file(CatalogFolder() / row.catalogue, ec))
            addLanguage(row.number, row.catalogue);
    }
    CreateServerLocale();
}

void CPdfKestrelLocaleManager::initMacros() {
    const wxString product = platform::storage_paths::kProduct;
    const ProductLink link = ParseProductLink(sources_.productLink ? sources_.productLink() : wxString());
    setMacro("AppName", product);
    setMacro("CR", "\n");
    setMacro("PercentSymbol", "%");
    setMacro("applicationname", product);
    setMacro("companyname", platform::storage_paths::kCompany);
    setMacro("version", sources_.version ? sources_.version() : wxString());
    setMacro("applicationurl_name", link.name);
    setMacro("applicationurl_link", link.link);
    setMacro("n", "\n");
    setMacro("t", "\t");
}

int32_t CPdfKestrelLocaleManager::getCurrentLanguage() {
    if (sources_.clientLanguage) {
        const int32_t language = sources_.clientLanguage();
        if (language != 0)
            return language;
    }
    return SelectStoredLanguage();
}

int32_t CPdfKestrelLocaleManager::SelectStoredLanguage() {
    const wxString stored = sources_.storedLanguage ? sources_.storedLanguage() : wxString();
    const int32_t request = stored.empty() ? kLanguageUnknown : getLanguageByName(stored.wc_str());
    return resolveLanguage(request);
}
