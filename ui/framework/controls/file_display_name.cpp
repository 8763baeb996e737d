#include "ui/framework/controls/file_display_name.h"

namespace tarvo::ui {

wxString FileNameForDisplay(const wxString& name) {
    // wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA keeps an invalid byte b as U+100000 + b.
    constexpr wxUniChar::value_type kFirst = 0x100000, kLast = 0x1000FF;
    wxString shown;
    shown.reserve(name.length());
    for (wxUniChar c : name)
        shown += c.GetValue() >= kFirst && c.GetValue() <= kLast ? wxUniChar(0xFFFD) : c;
    return shown;
}

}  // namespace tarvo::ui
