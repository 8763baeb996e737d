/*
 * Fills brace placeholders in a text and splits a product link into an address and a display name.
 * One scanning routine does the replacing and asks a callback for the values; the macro and
 * parameter variants differ only in that callback, a table search or a numbered argument. Nothing
 * is kept between calls, so their order does not matter.
 */
#include "app/locale/locale_text.h"

namespace tarvo::locale {

const wchar_t* const kInvalidParameter = L"$$InvalidParameter$$";

std::optional<wxString> SubstitutePlaceholders(const wxString& text, const PlaceholderLookup& lookup) {
    if (text.find('{') == wxString::npos)
        return std::nullopt;
    wxString out = text;
    size_t p = out.find('{');
    while (p != wxString::npos) {
        // Moving on by one character gives an inner brace its turn after a failed lookup: with a
        // macro table, "{a{b}" is tried as "a{b" first and then as "b".
        size_t next = p + 1;
        if (p + 1 < out.length() && out[p + 1] == '{') {
            next = p + 2;
        } else if (p + 1 < out.length()) {
            const size_t close = out.find('}', p);
            if (close != wxString::npos) {
                const wxString name = out.substr(p + 1, close - p - 1);
                if (auto value = lookup(name)) {
                    out.replace(p, close - p + 1, *value);
                    // Continue after what was inserted: values are never rescanned.
                    next = p + value->length();
                }
            }
        }
        p = next < out.length() ? out.find('{', next) : wxString::npos;
    }
    // Looks at the finished text, inserted values included: "{{{1}" with the argument "x" becomes
    // "{{x" and then "{x".
    if (out.find('}') == wxString::npos) {
        size_t d;
        while ((d = out.find("{{")) != wxString::npos)
            out.erase(d, 1);
    }
    return out;
}

std::optional<wxString> SubstituteMacros(const wxString& text, const std::map<wxString, wxString>& macros) {
    return SubstitutePlaceholders(text, [&](const wxString& name) -> std::optional<wxString> {
        auto it = macros.find(name);
        if (it == macros.end())
            return std::nullopt;
        return it->second;
    });
}

namespace {
// Reads a number as the C runtime's integer conversion does: leading blanks, a sign, digits.
long LeadingNumber(const wxString& name) {
    size_t i = 0;
    while (i < name.length() && (name[i] == ' ' || name[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < name.length() && (name[i] == '+' || name[i] == '-'))
        negative = name[i++] == '-';
    long value = 0;
    for (; i < name.length() && name[i] >= '0' && name[i] <= '9'; ++i) {
        // The limit below keeps this from overflowing: a value that passes is at most 1000000, so
        // the next step reaches at most 10000009.
        value = value * 10 + (name[i].GetValue() - '0');
        if (value > 1000000)
            break;  // far past any argument list
    }
    return negative ? -value : value;
}
}  // namespace

std::optional<wxString> SubstituteParameters(const wxString& text, const std::vector<wxString>& args) {
    return SubstitutePlaceholders(text, [&](const wxString& name) -> std::optional<wxString> {
        const long n = LeadingNumber(name);
        // The lower bound comes first because a negative number would turn into a huge one in the
        // cast.
        if (n >= 1 && static_cast<size_t>(n) <= args.size())
            return args[n - 1];
        return wxString(kInvalidParameter);
    });
}

// Works by plain searches: "<a href='u'>Shop</a>" gives the link "u" and the name "Shop". Without
// a closing tag the name falls back to the link.
ProductLink ParseProductLink(const wxString& text) {
    ProductLink result;
    const size_t open = text.find('<');
    const size_t openEnd = open == wxString::npos ? wxString::npos : text.find('>', open);
    if (openEnd != wxString::npos) {
        const size_t closeTag = text.find('<', openEnd);
        if (closeTag != wxString::npos && text.find('>', closeTag) != wxString::npos)
            result.name = text.substr(openEnd + 1, closeTag - openEnd - 1);
        const wxString tag = text.substr(open, openEnd - open + 1);
        const size_t q1 = tag.find('\'');
        const size_t q2 = q1 == wxString::npos ? wxString::npos : tag.find('\'', q1 + 1);
        if (q2 != wxString::npos)
            result.link = tag.substr(q1 + 1, q2 - q1 - 1);
        if (!result.link.empty()) {
            if (result.name.empty())
                result.name = result.link;
        } else {
            // No quoted address in the tag: the whole text serves as both, replacing a name found
            // above.
            result.link = result.name = text;
        }
    } else {
        result.link = result.name = text;
    }
    const size_t scheme = result.name.find("://");
    if (scheme != wxString::npos)
        result.name = result.name.substr(scheme + 3);
    result.name = result.name.substr(0, result.name.find('/'));
    result.name = result.name.substr(0, result.name.find('?'));
    return result;
}

}  // namespace tarvo::locale
