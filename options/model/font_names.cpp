/*
 * Converts sets of font names to and from a bracketed text, and lists the families fontconfig
 * knows, either all of them or just the standard ones. The standard list is the full enumeration
 * filtered by name, so it is empty when fontconfig cannot be initialised.
 */
#include "options/model/font_names.h"

#include "platform/base/utf16.h"

#include <fontconfig/fontconfig.h>

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

std::u16string JoinFontNames(const FontNameSet& names) {
    std::u16string text;
    for (const auto& name : names) {
        text += u'<';
        text += name;
        text += u'>';
    }
    return text;
}

FontNameSet SplitFontNames(std::u16string_view text) {
    FontNameSet names;
    for (;;) {
        const std::size_t open = text.find(u'<');
        if (open == std::u16string_view::npos) {
            break;
        }
        // Searched from the start of the remaining text, so a stray closing bracket ends the
        // parse: "a><b>" has close 1 before open 2 and yields nothing.
        const std::size_t close = text.find(u'>');
        if (close == std::u16string_view::npos || close < open) {
            break;
        }
        names.emplace(text.substr(open + 1, close - open - 1));
        // Dropping the consumed pair makes the loop advance: "<a><b>" has close at 2, so three
        // units go and "<b>" remains.
        text.remove_prefix(close + 1);
    }
    return names;
}

FontNameSet EnumFontFamilyNames() {
    FontNameSet names;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        return names;
    }
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    if (fonts != nullptr) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* family = nullptr;
            // One pattern may carry several family names; n steps through them until fontconfig
            // stops reporting a match.
            for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch;
                 ++n) {
                // The string belongs to the pattern, so it is converted to an own copy before the
                // font set is destroyed.
                const std::u16string name = Utf8ToUtf16(reinterpret_cast<const char*>(family));
                if (!name.empty() && name[0] != u'@') {
                    names.insert(name);
                }
            }
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return names;
}

bool IsStandardFontName(std::u16string_view family) {
    std::u16string key;
    for (char16_t c : family) {
        if (c == u' ' || c == u'\t') {
            continue;
        }
        // Folds ASCII letters only; "Zapf Dingbats" becomes "zapfdingbats", which the list below
        // can match.
        key += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    }
    for (std::u16string_view part : {u"times", u"courier", u"zapfdingbats", u"arial", u"tahoma"}) {
        if (key.find(part) != std::u16string::npos) {
            return true;
        }
    }
    // Searching backwards from position 0 can match only at the start, making this a prefix test.
    return key.rfind(u"helv", 0) == 0 || key.rfind(u"symbol", 0) == 0;
}

FontNameSet GetStandardFontNames() {
    FontNameSet names;
    for (const auto& family : EnumFontFamilyNames()) {
        if (IsStandardFontName(family)) {
            names.insert(family);
        }
    }
    return names;
}
