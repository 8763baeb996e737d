/*
 * Checks that a file is recognised as PDF by its bytes and not by its extension. Each test writes
 * small files into a temporary folder and passes their paths to PDFFileIsPdf, as a filesystem path
 * or as a wide string. Whatever cannot be opened and read as a file must give false.
 */
#include "libs/dorvik/pdf_file.h"

#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PdfFileIsPdf : public penvale::test::ScopedTest {
protected:
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        auto path = scope_.Temp() / name;
        penvale::test::WriteFile(path, bytes);
        return path;
    }
};

TEST_F(PdfFileIsPdf, LooksForTheHeaderInTheFirstKilobyte) {
    struct Case {
        const char* name;
        std::string bytes;
        bool pdf;
    } cases[] = {
        {"plain.pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj", true},
        {"junk-first.bin", std::string(1000, 'x') + "%PDF-1.4", true},
        {"too-late.bin", std::string(1020, 'x') + "%PDF-1.4", false},
        {"straddles.bin", std::string(1022, 'x') + "%PDF-1.4", false},
        {"text.txt", "Just some text, not %PDF", false},
        {"empty.pdf", "", false},
        {"binary.bin", std::string("\0\0%PDF-2.0", 10), true},
    };
    // The five bytes "%PDF-" must end within the first 1024: after 1000 bytes of junk they do,
    // after 1020 they end at 1025.
    for (const auto& c : cases) {
        EXPECT_EQ(PDFFileIsPdf(Write(c.name, c.bytes)), c.pdf) << c.name;
    }
}

TEST_F(PdfFileIsPdf, TakesWideNamesOutsideAscii) {
    auto path = Write("\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82.pdf", "%PDF-1.5");  // "отчёт.pdf"
    // Joining an empty name adds the trailing separator that the appended file name needs.
    std::wstring wide = (scope_.Temp() / "").wstring() + L"\u043E\u0442\u0447\u0451\u0442.pdf";
    EXPECT_TRUE(PDFFileIsPdf(wide.c_str()));
    EXPECT_TRUE(PDFFileIsPdf(path));
}

TEST_F(PdfFileIsPdf, AnswersFalseForWhatCannotBeRead) {
    EXPECT_FALSE(PDFFileIsPdf(scope_.Temp() / "missing.pdf"));
    EXPECT_FALSE(PDFFileIsPdf(scope_.Temp()));  // a folder
    // The cast picks the wide-string overload.
    EXPECT_FALSE(PDFFileIsPdf(static_cast<const wchar_t*>(nullptr)));
    EXPECT_FALSE(PDFFileIsPdf(L""));
}

}  // namespace
