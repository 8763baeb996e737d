#pragma once
// Changing PDF files by their structure with libqpdf: pages are copied as objects (text, fonts,
// links and metadata stay as they are), a watermark is one form drawn once and placed on every
// page, and the PDF-creation options are applied when a file is written. Every writer goes
// through a temporary file renamed into place, so a failed write leaves the old file alone.
// False answers carry a message naming the file at fault in `error`.

#include <wx/string.h>

#include <string>
#include <vector>

namespace brenwick {

struct CreationOptions;

// One input of a combined document: a PDF file, or the bytes of a PDF the engine drew (pictures,
// text) with the name of the file it was drawn from.
struct PdfInput {
    wxString path;
    std::string drawn;  // empty: read the file at path
};

// Writes all pages of the inputs, in order, to output. The inputs must be neither damaged nor
// encrypted.
bool CombinePdfs(const std::vector<PdfInput>& inputs, const wxString& output, wxString& error);

// Writes the listed 1-based pages of input (all for an empty list), in that order, to output.
bool ExtractPdfPages(const wxString& input, const std::vector<int>& pages, const wxString& output,
                     wxString& error);

// Writes base with pages of another PDF put before the page at index `before` (0-based; the
// page count or more appends). `pages` lists 1-based pages of the other file; empty takes all.
bool InsertPdfPages(const wxString& base, const PdfInput& inserted, size_t before,
                    const std::vector<int>& pages, const wxString& output, wxString& error);

// Writes input with the text drawn diagonally over every page, grey at the opacity (0-1).
bool StampPdf(const wxString& input, const wxString& output, const wxString& text, double opacity,
              wxString& error);

// Writes input again with the creation options applied: document information (for a document
// the engine created the options' texts win, for a saved one they only fill what it lacks), the
// security, the initial view and linearisation. `creator` names the program.
bool WritePdfWithOptions(const wxString& input, const wxString& output, const CreationOptions& options,
                         bool created, const wxString& creator, wxString& error);

// A new empty file for a document's changed pages, in the temporary folder; empty on failure.
wxString NewWorkingFile();

}  // namespace brenwick
