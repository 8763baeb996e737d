// Bounded random input for the reader: it must end every input with objects or a syntax error,
// never crash or hang. The libFuzzer target in tests/fuzz does the same at length under clang.
#include "libs/dorvik/pdf_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

namespace {

void ReadEverything(const std::string& text) {
    std::istringstream in(text);
    PdfReadLimits limits;
    limits.maxDepth = 16;
    limits.maxStringLength = 256;
    CPdfScaner scanner(in, limits);
    CPdfReader reader(scanner);
    size_t count = 0;
    while (reader.ReadItem()) {
        ASSERT_LE(++count, text.size() + 1) << "more objects than input bytes";
    }
    if (reader.HasError()) {
        const PdfSyntaxError& e = reader.GetError();
        EXPECT_FALSE(e.message.empty());
        EXPECT_LE(e.position.offset, text.size());
    }
}

TEST(PdfReaderRandom, SurvivesRandomBytesAndMutatedScripts) {
    // Pieces of the syntax, so that random joins reach deep into the reader, not only its first
    // error branch.
    const char* pieces[] = {"<<",  ">>",   "[",    "]",    "(",    ")",         "\\",      "<",    ">",
                            "/",   "#",    "#4",   "%",    "\n",   "\r",        " ",       "1",    "-",
                            ".",   "+",    "true", "null", "Exit", "/FileName", "(a.pdf)", "<41>", "\\(",
                            "\\1", "\xC3", "\xFF", "\x00", "{",    "}",         "e"};
    std::mt19937 rng(20261214);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        int len = std::uniform_int_distribution<int>(0, 64)(rng);
        bool bytes = round % 3 == 0;
        for (int i = 0; i < len; ++i) {
            if (bytes) {
                text += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
            } else {
                const char* p = pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(rng)];
                text += *p ? std::string(p) : std::string(1, '\0');
            }
        }
        ReadEverything(text);
        if (HasFatalFailure()) {
            ADD_FAILURE() << "input of round " << round << " was: " << text;
            return;
        }
    }
}

}  // namespace
