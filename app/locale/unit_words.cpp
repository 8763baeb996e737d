/*
 * Gathers the length unit words of the installed languages into one list by splitting their
 * catalog texts.
 */
#include "app/locale/unit_words.h"

#include "app/locale/locale_manager.h"

#include <wx/tokenzr.h>

namespace measurement = tarvo::ui::dialogs::measurement;

measurement::UnitNames CatalogUnitNames(const CTarvoLocaleManager& manager) {
    struct Key {
        const char* key;
        int unit;
    };
    static constexpr Key kKeys[] = {
        {"Unit.Words.Millimetre", measurement::kMillimetre},
        {"Unit.Words.Centimetre", measurement::kCentimetre},
        {"Unit.Words.Inch", measurement::kInch},
        {"Unit.Words.Decimetre", measurement::kDecimetre},
        {"Unit.Words.Metre", measurement::kMetre},
        {"Unit.Words.Kilometre", measurement::kKilometre},
    };
    // Entries come in language order, then key order. Duplicates stay, so a word two languages
    // share is listed twice.
    measurement::UnitNames names;
    for (const int32_t language : manager.InstalledLanguages())
        for (const Key& key : kKeys) {
            wxStringTokenizer words(manager.CatalogText(language, key.key), ",");
            while (words.HasMoreTokens()) {
                const wxString word = words.GetNextToken().Strip(wxString::both);
                // "mm, millimetre" gives two entries with the same unit; a piece that is blank
                // gives none.
                if (!word.empty())
                    names.emplace_back(word.ToStdWstring(), key.unit);
            }
        }
    return names;
}
