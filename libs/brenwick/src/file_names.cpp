/*
 * Turns program file names into file-system bytes and uses them to check an input file before it
 * is read. The checks run from missing to wrong type, unreadable and empty, and the first that
 * fails gives the message.
 */
#include "file_names.h"

#include "engine_text.h"

#include <wx/strconv.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace brenwick {

std::string FileNameBytes(const wxString& name) {
    static const wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    if (name.empty())
        return {};
    const wxCharBuffer bytes = name.mb_str(conversion);
    return std::string(bytes.data(), bytes.length());
}

wxString InputRefusal(const wxString& path) {
    const std::string bytes = FileNameBytes(path);
    struct stat status {};
    if (bytes.empty() || ::stat(bytes.c_str(), &status) != 0) {
        // A link whose target is gone is as missing as the file.
        const bool missing = bytes.empty() || errno == ENOENT || errno == ENOTDIR;
        return EngineText(missing ? "Engine.Input.NotFound" : "Engine.Pdf.Unreadable", {path});
    }
    if (!S_ISREG(status.st_mode))
        return EngineText("Engine.Input.NotAFile", {path});
    if (::access(bytes.c_str(), R_OK) != 0)
        return EngineText("Engine.Pdf.Unreadable", {path});
    if (status.st_size == 0)
        return EngineText("Engine.Input.Empty", {path});
    return wxString();
}

}  // namespace brenwick
