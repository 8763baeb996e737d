#pragma once
// A text PDF for the viewer benchmarks: Letter pages of running text in Helvetica (a font the
// renderer has to find and load), a page number on each, and a magenta bar in the top margin by
// which a watcher tells a drawn page from a blank one on the screen. The body text is one
// content stream that every page shares, so a file of fifty thousand pages stays small.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace penvale::bench {

// The bar's colour, exactly, as drawn.
constexpr unsigned char kMarkRed = 0xff, kMarkGreen = 0x00, kMarkBlue = 0xff;

inline bool WriteTextPdf(const std::filesystem::path& path, int pages) {
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    auto object = [&](int number, const std::string& body) {
        if (offsets.size() < static_cast<size_t>(number))
            offsets.resize(number);
        offsets[number - 1] = out.size();
        out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    auto stream = [](const std::string& content) {
        return "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream";
    };
    // 1 catalog, 2 page tree, 3 font, 4 shared body, then a page and its number per page.
    object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += std::to_string(5 + 2 * i) + " 0 R ";
    object(2, "<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids +
                  "] /Resources << /Font << /F1 3 0 R >> >> /MediaBox [0 0 612 792] >>");
    object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    std::string body = "1 0 1 rg 72 740 468 12 re f\n0 g BT /F1 11 Tf 14 TL 72 710 Td\n";
    const char* words[] = {"The quick brown fox jumps over the lazy dog while the",
                           "printer warms up and the viewer keeps its pages in step",
                           "with the scroll bar, drawing each one as it comes into"};
    for (int line = 0; line < 44; ++line)
        body += std::string("(") + words[line % 3] + ") '\n";
    body += "ET\n";
    object(4, stream(body));
    for (int i = 0; i < pages; ++i) {
        const int page = 5 + 2 * i;
        object(page,
               "<< /Type /Page /Parent 2 0 R /Contents [4 0 R " + std::to_string(page + 1) + " 0 R] >>");
        object(page + 1, stream("BT /F1 10 Tf 300 40 Td (" + std::to_string(i + 1) + ") Tj ET\n"));
    }
    const size_t xref = out.size();
    char entry[32];
    out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    std::ofstream file(path, std::ios::binary);
    file << out;
    return static_cast<bool>(file.flush());
}

}  // namespace penvale::bench
