#pragma once
// Writes small PDF files for tests and benchmarks: each page holds filled rectangles whose
// places and greys depend on the page number, so drawn pages can be told apart by their pixels.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace penvale::test {

// width and height in points; pageEntries go into every page's dictionary as they are (a /Rotate,
// a /CropBox), moreContent at the end of every page's content stream. Answers false when the
// file cannot be written.
inline bool WritePdf(const std::filesystem::path& path, int pages, double width = 612, double height = 792,
                     const std::string& pageEntries = {}, const std::string& moreContent = {}) {
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    auto object = [&](const std::string& body) {
        offsets.push_back(out.size());
        out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += std::to_string(3 + 2 * i) + " 0 R ";
    object("<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids + "] >>");
    char box[64];
    std::snprintf(box, sizeof box, "[0 0 %g %g]", width, height);
    for (int i = 0; i < pages; ++i) {
        object("<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(box) + " " + pageEntries +
               " /Contents " + std::to_string(4 + 2 * i) + " 0 R >>");
        std::string content;
        char line[160];
        // A frame, a bar whose height tells the page, and a grey block.
        std::snprintf(line, sizeof line, "0 0 0 RG 4 w 20 20 %g %g re S\n", width - 40, height - 40);
        content += line;
        std::snprintf(line, sizeof line, "0.1 0.3 0.8 rg 60 60 %g %g re f\n", 40.0, 20.0 + (i % 40) * 15.0);
        content += line;
        std::snprintf(line, sizeof line, "%g g %g %g 150 120 re f\n", (i % 7) / 8.0, width / 2, height / 2);
        content += line;
        content += moreContent;
        object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t o : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", o);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace penvale::test
