// The parts of making PDF files that need no PDF library: recognising PDF inputs, naming the
// new files, and putting a document together from the drawing and editing steps.
#include "creation_options.h"
#include "engine_text.h"
#include "file_names.h"
#include "pdf/pdf_create.h"
#include "pdf/pdf_edit.h"

#include <wx/filename.h>

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brenwick {

bool LooksLikePdf(const wxString& path) {
    // Never waits on a pipe or a device: only a regular file is read.
    const int fd = ::open(FileNameBytes(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    char head[1024] = {};
    ssize_t got = 0;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        got = ::read(fd, head, sizeof head);
    ::close(fd);
    return got > 0 && std::string(head, static_cast<size_t>(got)).find("%PDF-") != std::string::npos;
}

wxString CreatedPdfPath(const wxString& folder, const wxString& source) {
    const wxString stem = wxFileName(source).GetName();
    wxString path = folder + stem + ".pdf";
    for (int n = 2; wxFileName::Exists(path); ++n)
        path = folder + wxString::Format("%s (%d).pdf", stem, n);
    return path;
}

bool WritePdfFromFiles(const std::vector<wxString>& inputs, const wxString& output,
                       const CreationOptions& options, const wxString& creator, wxString& content,
                       wxString& error) {
    std::vector<PdfInput> parts;
    for (const wxString& input : inputs) {
        PdfInput part{input, {}};
        if (!LooksLikePdf(input) && !DrawPdfOfFile(input, options, part.drawn, error))
            return false;
        parts.push_back(std::move(part));
    }
    // Unprotected, the combined pages are written once, with the options; protected, they are kept
    // plain too, to be shown.
    if (!options.encrypt) {
        content = output;
        return CombinePdfsWithOptions(parts, output, options, creator, error);
    }
    const wxString combined = NewWorkingFile();
    if (combined.empty()) {
        error = EngineText("Engine.Create.NoRoom");
        return false;
    }
    // An encrypted file cannot be shown without its password: the plain pages are shown instead,
    // with the information the file gets (its first save keeps their creation date).
    CreationOptions plain = options;
    plain.encrypt = false;
    if (CombinePdfsWithOptions(parts, combined, plain, creator, error) &&
        WritePdfWithOptions(PdfInput{combined, {}}, output, options, true, creator, error)) {
        content = combined;
        return true;
    }
    wxRemoveFile(combined);
    return false;
}

}  // namespace brenwick
