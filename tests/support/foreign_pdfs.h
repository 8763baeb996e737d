#pragma once
// PDF files as other programs write them: Ghostscript from PostScript with pdfmarks (an outline
// with a nested entry and a named destination), pdfTeX from plain TeX (its own outline and
// destinations, in object and cross-reference streams; page 1 links to the named "appendix" on
// page 3 and to page 2 by its number), cairo rewriting the Ghostscript file
// (pdftocairo), qpdf linearizing it into object streams, and the Ghostscript file with every byte
// offset of its cross-reference table wrong (bytes put in after the header, as a mail or an
// editor that adds a line does). Each has three A4 pages that begin with "Page N".

#include "tests/support/tool_output.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace penvale::test {

struct ForeignPdf {
    std::string maker;  // what wrote it
    std::filesystem::path path;
};

// The outline's entries as a reader lists them (depth first) and the page each leads to.
struct ForeignOutlineEntry {
    const char* title;
    int depth;
    int page;
};
inline const std::vector<ForeignOutlineEntry>& ForeignOutline() {
    static const std::vector<ForeignOutlineEntry> entries = {
        {"Chapter 1", 0, 1}, {"Chapter 2", 0, 2}, {"Section 2.1", 1, 2}, {"Appendix", 0, 3}};
    return entries;
}

// Writes the files into folder; an empty list, with the failing tool's answer in error, when
// one of the tools is missing or fails.
inline std::vector<ForeignPdf> MakeForeignPdfs(const std::filesystem::path& folder, std::string& error) {
    auto write = [&](const std::filesystem::path& path, std::string_view bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            error = "cannot write " + path.string();
        return static_cast<bool>(out);
    };
    const std::filesystem::path ps = folder / "pdfmarks.ps", tex = folder / "pdftex.tex";
    if (!write(ps, "%!PS\n"
               "[ /Title (Made by Ghostscript) /DOCINFO pdfmark\n"
               "[ /Title (Chapter 1) /Page 1 /View [/XYZ null null null] /OUT pdfmark\n"
               "[ /Title (Chapter 2) /Count 1 /Page 2 /View [/Fit] /OUT pdfmark\n"
               "[ /Title (Section 2.1) /Page 2 /View [/XYZ 0 300 null] /OUT pdfmark\n"
               "[ /Title (Appendix) /Dest /appendix /OUT pdfmark\n"
               "[ /Dest /appendix /Page 3 /View [/FitH 500] /DEST pdfmark\n"
               "<< /PageSize [595 842] >> setpagedevice\n"
               "/Helvetica findfont 48 scalefont setfont\n"
               "1 1 3 { /n exch def\n"
               "  72 700 moveto (Page ) show n 3 string cvs show\n"
               "  0.2 0.4 0.8 setrgbcolor 72 200 n 100 mul 50 rectfill 0 setgray\n"
               "  showpage } for\n") ||
        !write(tex, "\\pdfoutput=1 \\pdfobjcompresslevel=2 \\pdfminorversion=5\n"
               "\\pdfpagewidth=595bp \\pdfpageheight=842bp \\hsize=451bp \\vsize=700bp\n"
               "\\pdfoutline goto num 1 count 0 {Chapter 1}\n"
               "\\pdfoutline goto num 2 count -1 {Chapter 2}\n"
               "\\pdfoutline goto name{sec21} count 0 {Section 2.1}\n"
               "\\pdfoutline goto name{appendix} count 0 {Appendix}\n"
               "\\font\\big=cmr10 at 48pt \\parindent=0pt\n"
               "\\pdfdest num 1 fit {\\big Page 1}\\par\n"
               "\\leavevmode\\pdfstartlink goto name{appendix} To the appendix\\pdfendlink\\par\n"
               "\\leavevmode\\pdfstartlink goto page 2 {/Fit} To page two\\pdfendlink\\par\\vfill\\eject\n"
               "\\pdfdest num 2 fit {\\big Page 2}\\par\\vskip 100pt\n"
               "\\pdfdest name{sec21} xyz Section two point one.\\vfill\\eject\n"
               "\\pdfdest name{appendix} fith {\\big Page 3}\\par\\vfill\\eject\n"
               "\\bye\n"))
        return {};
    const std::vector<ForeignPdf> files = {{"Ghostscript", folder / "ghostscript.pdf"},
                                           {"pdfTeX", folder / "pdftex.pdf"},
                                           {"cairo", folder / "cairo.pdf"},
                                           {"qpdf (linearized, object streams)", folder / "qpdf.pdf"},
                                           {"Ghostscript, offsets wrong", folder / "offsets.pdf"}};
    const std::string gs = Quoted(files[0].path.string());
    for (const std::string& command :
         {"gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=" + gs + " " + Quoted(ps.string()),
          "pdftex -interaction=nonstopmode -halt-on-error -output-directory=" + Quoted(folder.string()) + " " +
              Quoted(tex.string()),
          "pdftocairo -pdf " + gs + " " + Quoted(files[2].path.string()),
          "qpdf --object-streams=generate --linearize " + gs + " " + Quoted(files[3].path.string())}) {
        const ToolOutput made = RunTool(command);
        if (made.status != 0)
            return error = command + ": " + made.text, std::vector<ForeignPdf>();
    }
    std::ifstream in(files[0].path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t header = bytes.find('\n');
    if (header == std::string::npos)
        return error = "no header line in " + files[0].path.string(), std::vector<ForeignPdf>();
    bytes.insert(header + 1, "% a line put in after the file was written\n");
    if (!write(files[4].path, bytes))
        return {};
    return files;
}

}  // namespace penvale::test
