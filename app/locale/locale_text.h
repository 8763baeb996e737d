#pragma once
// Placeholder substitution and product-link parsing of the locale manager; no toolkit state.

#include <wx/string.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tarvo::locale {

// Looks a placeholder name up; nullopt leaves the placeholder as written.
using PlaceholderLookup = std::function<std::optional<wxString>(const wxString& name)>;

// Replaces "{name}" placeholders through the lookup in one pass from left to right: text that
// was inserted is never searched again, so an argument such as "a{1}.pdf" shows as it is.
// "{{" is skipped; when no "}" is left afterwards, every run of "{" becomes a single "{".
// Returns nullopt when the text holds no "{" (nothing to do).
std::optional<wxString> SubstitutePlaceholders(const wxString& text, const PlaceholderLookup& lookup);

// Macro substitution: a name that is not in the table stays as written.
std::optional<wxString> SubstituteMacros(const wxString& text, const std::map<wxString, wxString>& macros);

// Parameter substitution: "{n}" with n read as a decimal number (leading blanks, sign, digits)
// is the n-th argument (1 is the first); any other name, 0, or a number past the arguments
// gives "$$InvalidParameter$$".
std::optional<wxString> SubstituteParameters(const wxString& text, const std::vector<wxString>& args);

extern const wchar_t* const kInvalidParameter;

struct ProductLink {
    wxString link;
    wxString name;
};
// A plain address, or an anchor whose opening tag holds the address in single quotes and whose
// text is the name. The name is reduced to the server name.
ProductLink ParseProductLink(const wxString& text);

}  // namespace tarvo::locale
