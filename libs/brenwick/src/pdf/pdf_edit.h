#pragma once
// Changing PDF files by their structure with libqpdf: pages are copied as objects (text, fonts,
// links and metadata stay as they are), a watermark is one form drawn once and placed on every
// page, and the PDF-creation options shape the files the engine creates. Every writer goes
// through a temporary file renamed into place (safe_write.h), so a failed write leaves the old
// file alone.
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
    // The document being changed or saved, with the password it was opened with (in memory only):
    // it may be protected, and what is written of it keeps its protection. Any other input must
    // be plain, since what came out of it would silently lose its protection.
    bool document = false;
    std::string password = {};
};

// The engine calls the functions below in the writing module, through the module's table
// (pdf_module.h).

// Writes all pages of the inputs, in order, to output as WritePdfWithOptions writes a document the
// engine created, in one pass. The inputs must be neither damaged nor encrypted.
bool CombinePdfsWithOptions(const std::vector<PdfInput>& inputs, const wxString& output,
                            const CreationOptions& options, const wxString& creator, wxString& error);
// Writes the listed 1-based pages of input (all for an empty list), in that order, to output.
bool ExtractPdfPages(const wxString& input, const std::vector<int>& pages, const wxString& output,
                     wxString& error);
// Writes base with pages of another PDF put before the page at index `before` (0-based; the page
// count or more appends). `pages` lists 1-based pages of the other file; empty takes all.
bool InsertPdfPages(const PdfInput& base, const PdfInput& inserted, size_t before,
                    const std::vector<int>& pages, const wxString& output, wxString& error);
// Writes input with the text drawn diagonally over every page, grey at the opacity (0-1).
bool StampPdf(const PdfInput& input, const wxString& output, const wxString& text, double opacity,
              wxString& error);
// Writes input again. For a document the engine `created` the creation options apply: document
// information, security, initial view and linearisation (PDF/A asked for with "cancel" writes
// nothing). A saved document keeps its own information (the options fill only the fields it lacks),
// opening view and security. `creator` names the program.
bool WritePdfWithOptions(const PdfInput& input, const wxString& output, const CreationOptions& options,
                         bool created, const wxString& creator, wxString& error);
// Whether the file is damaged in a way that reading it repairs (offsets of its cross-reference table
// wrong, the table lost): copied as it is, it would stay damaged. False when it reads clean or
// cannot be read at all.
bool PdfNeedsRepair(const PdfInput& input);
// Whether libqpdf reads the file with the password (empty: none), that is, its encryption entries
// as qpdf reads them take that password. False when they do not, or the file cannot be read.
bool PdfEncryptionTakes(const wxString& path, const std::string& password);

// A new empty file (0600) for a document's changed pages, in the engine's working folder
// (temporary_files.h); empty on failure. In the engine only.
wxString NewWorkingFile();

}  // namespace brenwick
