#pragma once
// Making PDF files from other files: pictures and plain text are drawn with cairo, the pages of
// PDF files are copied as they are.

#include "brenwick/commands.h"

#include <wx/string.h>

#include <string>
#include <vector>

namespace brenwick {

struct CreationOptions;

// The engine calls these two in the writing module, through the module's table (pdf_module.h).

// Draws a picture any image handler reads (one page, fitted inside the margins, stored as the
// optimization settings say; a JPEG they neither resample nor recompress is embedded as it is) or a
// text file (UTF-8, else Latin-1; 10-point monospace lines) as PDF bytes on the options' paper.
// False with the reason in `error`.
bool DrawPdfOfFile(const wxString& path, const CreationOptions& options, std::string& pdf, wxString& error);
// One page of width by height points with the text diagonally across it, grey at the opacity.
std::string DrawStampPdf(const wxString& text, double opacity, double width, double height);

// The engine's own, of its file commands (commands/pdf_combine.cpp, pdf_create_commands.cpp):

// Whether the file starts like a PDF file.
bool LooksLikePdf(const wxString& path);

// Writes one PDF of the inputs, in order, to `output` with the creation options applied: the
// pages of PDF inputs copied, pictures and text drawn. `content` names the file to show: output
// itself, or for an encrypted output a plain copy in the temporary folder that the caller owns.
// False, with the reason in `error` and nothing left at `output`, when an input cannot be read
// or the file not written.
bool WritePdfFromFiles(const std::vector<wxString>& inputs, const wxString& output,
                       const CreationOptions& options, const wxString& creator, wxString& content,
                       wxString& error);

// Whether a PDF may be made at `output` (a new one, or a created document's first save) under the
// Compliance options: S_OK goes on; E_FAIL when they say to cancel (the user told why, where
// warnings show), S_FALSE when the user would not have a plain PDF instead of PDF/A.
HRESULT ComplianceAllows(const CreationOptions& options, const wxString& output, bool showWarnings);

// "<folder><stem>.pdf", or with " (2)", " (3)"... when that file exists already.
wxString CreatedPdfPath(const wxString& folder, const wxString& source);

// Adds FileOpen, CreatePDFFromFile and CreatePDFFromMultipleFiles to the command table.
void AddFileCommands();

}  // namespace brenwick
