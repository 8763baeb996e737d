// The names, numbers and settings event of the option dialogs.
#include "options/dialogs/dialog_support.h"

#include "options/dialogs/model/measurement.h"
#include "platform/storage/storage_paths.h"
#include "ui/framework/controls/translation.h"

#include <wx/uilocale.h>

namespace tarvo::ui::dialogs {

wxDEFINE_EVENT(EVT_OPTION_PAGE_SETTINGS_CHANGED, wxCommandEvent);

// This takes the name the storage paths are built with, so titles and paths agree.
const wxString kProductName = platform::storage_paths::kProduct;

wxString MillimetreUnit() {
    const wxString unit = tarvo::ui::res::Translate("Unit.mm");
    // The catalogue hands back the key itself when it has no text for it, so an unchanged key
    // means "untranslated".
    return unit == "Unit.mm" ? wxString("mm") : unit;
}

wchar_t DecimalPoint() {
    // The locale the interface language made current; number parsing itself stays in "C".
    const wxString point = wxUILocale::GetCurrent().GetInfo(wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER);
    // FormatFixed takes a single character, so an empty or longer separator from the locale falls
    // back to the full stop.
    return point.length() == 1 ? static_cast<wchar_t>(point[0].GetValue()) : L'.';
}

wxString LocalNumber(double value, int decimals) {
    return wxString(measurement::FormatFixed(value, decimals, DecimalPoint()));
}

wxString LocalNumberUpTo(double value, int decimals) {
    wxString text = LocalNumber(value, decimals);
    // With zero decimals there is no fraction to trim, and the closing zero of "210" has to stay.
    // Otherwise the point is found by counting back from the end: "152.40" with 2 decimals has it
    // at index 3.
    if (decimals > 0 && text.length() > static_cast<size_t>(decimals)) {
        const size_t point = text.length() - static_cast<size_t>(decimals) - 1;
        size_t end = text.length();
        while (end > point + 1 && text[end - 1] == '0')
            --end;
        // Only the point is left of the fraction, so it goes too: "210.00" shrinks to "210." and
        // then to "210".
        if (end == point + 1)
            end = point;
        text.Truncate(end);
    }
    return text;
}

std::vector<wxString> LengthInEveryLanguage(double value, int decimals, int unit) {
    std::vector<wxString> lengths;
    for (const measurement::BuiltInUnitName& name : measurement::CatalogueAbbreviations()) {
        if (name.unit != unit)
            continue;
        // Both points are paired with each abbreviation of the unit, without asking which language
        // uses which pair.
        for (const wchar_t point : {L'.', L','})
            lengths.push_back(wxString(measurement::FormatFixed(value, decimals, point)) + " " + name.name);
    }
    return lengths;
}

}  // namespace tarvo::ui::dialogs
