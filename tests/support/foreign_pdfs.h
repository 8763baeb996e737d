#pragma once
// PDF files as other programs write them: Ghostscript from PostScript with pdfmarks (an outline
// with a nested entry and a named destination), cairo rewriting that file (pdftocairo), qpdf
// linearizing it into object and cross-reference streams, and the Ghostscript file with every
// byte offset of its cross-reference table wrong (bytes put in after the header, as a mail or an
// editor that adds a line does). Each has the same three A4 pages: "Page N" and a bar N*100 points
// wide.

#include "tests/support/tool_output.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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
    const std::filesystem::path ps = folder / "pdfmarks.ps";
    {
        std::ofstream out(ps);
        out << "%!PS\n"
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
               "  showpage } for\n";
        if (!out)
            return error = "cannot write " + ps.string(), std::vector<ForeignPdf>();
    }
    const std::vector<ForeignPdf> files = {{"Ghostscript", folder / "ghostscript.pdf"},
                                           {"cairo", folder / "cairo.pdf"},
                                           {"qpdf (linearized, object streams)", folder / "qpdf.pdf"},
                                           {"Ghostscript, offsets wrong", folder / "offsets.pdf"}};
    const std::string gs = Quoted(files[0].path.string());
    for (const std::string& command :
         {"gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=" + gs + " " + Quoted(ps.string()),
          "pdftocairo -pdf " + gs + " " + Quoted(files[1].path.string()),
          "qpdf --object-streams=generate --linearize " + gs + " " + Quoted(files[2].path.string())}) {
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
    std::ofstream out(files[3].path, std::ios::binary);
    out << bytes;
    if (!out)
        return error = "cannot write " + files[3].path.string(), std::vector<ForeignPdf>();
    return files;
}

}  // namespace penvale::test
