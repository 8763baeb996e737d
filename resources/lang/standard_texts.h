#pragma once
// The standard buttons and titles: texts the toolkit's own catalogue (wxstd) translates as its
// stock buttons and boxes say them. A language whose catalogue lacks one of them shows the
// toolkit's word for it in that language before English, so a half-translated dialog does not
// put an English "Cancel" beside the toolkit's own buttons. Other texts stay English there: a
// toolkit word in another sense ("Home" is its home folder, our key name) would mislead.

#include <array>
#include <string_view>

namespace shared::languages {

inline constexpr std::array<std::string_view, 19> kStandardTexts = {
    "OK",    "&OK",    "Cancel", "&Cancel", "Yes",  "&Yes",  "No",          "&No",   "Apply",   "&Apply",
    "Close", "&Close", "Help",   "&Help",   "Save", "&Save", "Information", "Error", "Warning",
};

inline bool IsStandardText(std::string_view english) {
    for (std::string_view text : kStandardTexts)
        if (text == english)
            return true;
    return false;
}

}  // namespace shared::languages
