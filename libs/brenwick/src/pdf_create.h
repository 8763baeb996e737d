#pragma once
// Making PDF files from other files: pictures, plain text and the pages of other PDF files.

#include "brenwick/commands.h"

#include <wx/string.h>

#include <vector>

namespace brenwick {

// Whether the file starts like a PDF file.
bool LooksLikePdf(const wxString& path);

// Writes one PDF of the inputs, in order, to `output` (through a temporary name that is renamed
// into place): a picture any image handler reads is one page, fitted inside 36-point margins; a
// text file (UTF-8, else Latin-1) becomes pages of 10-point monospace lines; a PDF file's pages
// become 150 dpi pictures. Pages are A4 when `metric`, else Letter. False, with the reason in
// `error` and nothing left at `output`, when an input cannot be read or the file not written.
bool WritePdfFromFiles(const std::vector<wxString>& inputs, const wxString& output, bool metric,
                       wxString& error);

// Writes the pages as 150 dpi pictures, each on a page of its own size, through a temporary name
// renamed into place. False, with the reason in `error` and nothing left at `output`, on failure.
// A watermark text, when not empty, goes diagonally over every page as grey vector text.
bool WritePdfFromSource(const class PdfSource& source, const wxString& output, wxString& error,
                        const wxString& watermark = wxString(), double opacity = 0);
// "<folder><stem>.pdf", or with " (2)", " (3)"... when that file exists already.
wxString CreatedPdfPath(const wxString& folder, const wxString& source);

// Adds FileOpen, CreatePDFFromFile and CreatePDFFromMultipleFiles to the command table.
void AddFileCommands();

}  // namespace brenwick
