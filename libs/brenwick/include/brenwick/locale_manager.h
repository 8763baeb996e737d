#pragma once
// The program's locale manager as the engine and the facade see it. Not reference-counted: the
// program owns it for the whole run. Languages are the program's language numbers (1 unknown,
// 56 English, 156 Russian, ...). Slot order is fixed.

#include <wx/string.h>

#include <cstdint>
#include <vector>

class wxLocale;

class ILocaleManager {
public:
    // Text of the key in the current language.
    virtual wxString translate(const wchar_t* key, int count) = 0;
    // Text of the key in the given language; the key itself when that language has no locale.
    virtual wxString translateForLanguage(int32_t language, const wchar_t* key, int count) = 0;
    virtual int32_t getLanguageOfLcid(uint16_t lcid) = 0;
    virtual ~ILocaleManager() = default;
    virtual int32_t getDefaultLanguage() = 0;
    virtual int32_t getSystemLanguage() = 0;
    // The installed language to use for a request.
    virtual int32_t resolveLanguage(int32_t language) = 0;
    // Language of a canonical name or description; 1 when unknown.
    virtual int32_t getLanguageByName(const wchar_t* name) = 0;
    virtual wxString getLanguageName(int32_t language) = 0;
    // Locale of an installed language, owned by the manager; null when not installed.
    virtual wxLocale* getLocale(int32_t language) = 0;
    // Translation with numbered parameters "{1}", "{2}" filled from args (may be null);
    // true when a translation was found.
    virtual bool translateWithArgs(wxString& out, int32_t language, const wchar_t* key,
                                   const std::vector<wxString>* args) = 0;
    virtual void initMacros() = 0;
    virtual int32_t getCurrentLanguage() = 0;
};
