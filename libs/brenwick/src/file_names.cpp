#include "file_names.h"

#include <wx/strconv.h>

namespace brenwick {

std::string FileNameBytes(const wxString& name) {
    static const wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    if (name.empty())
        return {};
    const wxCharBuffer bytes = name.mb_str(conversion);
    return std::string(bytes.data(), bytes.length());
}

}  // namespace brenwick
