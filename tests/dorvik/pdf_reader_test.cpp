/*
 * Checks the PDF object reader from text to objects, including what it reports when the syntax is
 * wrong. Most tests go through ReadAll, which runs a scanner and a reader over a string until no
 * object comes back, then keeps the objects, their text form from Dump and the error text. Two
 * tables drive the parameterised tests: inputs that must be read to the end, and inputs that must
 * stop at a given position with a given message. The remaining tests look at single objects, at
 * the state after an error and at the limits on nesting and length.
 */
#include "libs/dorvik/pdf_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A compact text form of an object, so expected results fit on one table line.
std::string Dump(const CPdfItem& item) {
    // The type tag decides each cast below, so a case must name the class that belongs to its tag.
    switch (item.GetType()) {
        case PDF_NULL:
            return "null";
        case PDF_BOOLEAN:
            return static_cast<const CPdfBoolean&>(item).GetValue() ? "true" : "false";
        case PDF_NUMERIC: {
            const auto& n = static_cast<const CPdfNumber&>(item);
            char buf[64];
            // The suffix r marks a real number. Without it "4." and "4" would both print as 4 and
            // a lost distinction would go unnoticed.
            std::snprintf(buf, sizeof buf, "%g%s", n.GetValue(), n.IsInteger() ? "" : "r");
            return buf;
        }
        case PDF_STRING: {
            const auto& s = static_cast<const CPdfString&>(item);
            std::string out = s.IsHex() ? "<" : "(";
            for (unsigned char c : s.GetText()) {
                // Control bytes, bytes from 0x7F up and the backslash are printed as \x and two
                // digits, so a \x in the result is never literal text. The unsigned loop variable
                // keeps bytes above 0x7F from turning negative and failing the comparison.
                if (c < 0x20 || c >= 0x7F || c == '\\') {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02X", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
            }
            return out + (s.IsHex() ? ">" : ")");
        }
        case PDF_NAMED:
            return "/" + static_cast<const CPdfNamedObject&>(item).GetName();
        case PDF_KEYWORD:
            return "`" + static_cast<const CPdfKeyword&>(item).GetText() + "`";
        case PDF_ARRAY: {
            const auto& a = static_cast<const CPdfArray&>(item);
            std::string out = "[";
            for (size_t i = 0; i < a.GetCount(); ++i) {
                // The recursion goes as deep as the object is nested, which the reader's depth
                // limit keeps small.
                out += (i ? " " : "") + Dump(*a.GetAt(i));
            }
            return out + "]";
        }
        case PDF_DICTIONARY: {
            const auto& d = static_cast<const CPdfDictionary&>(item);
            std::string out = "<<";
            for (size_t i = 0; i < d.GetCount(); ++i) {
                // Goes by index and not by key, so a key that occurs twice is printed twice, in
                // file order.
                out += (i ? " /" : "/") + d.GetKeyAt(i) + " " + Dump(*d.GetValueAt(i));
            }
            return out + ">>";
        }
    }
    return "?";
}

// Owns the objects, so a test can inspect them after the stream, scanner and reader local to
// ReadAll are gone.
struct ReadResult {
    std::vector<std::unique_ptr<CPdfItem>> items;
    std::string dump;
    std::string error;  // empty when the whole input was read
};

ReadResult ReadAll(const std::string& text, PdfReadLimits limits = {}) {
    std::istringstream in(text);
    CPdfScaner scanner(in, limits);
    CPdfReader reader(scanner, nullptr);
    ReadResult result;
    // ReadItem returns null both at the end of the input and at an error, so only HasError below
    // tells the two apart. Objects completed before the error stay in the result, but an array or
    // dictionary that breaks off yields nothing, not even the elements already read: "[1 2" leaves
    // an empty dump.
    while (auto item = reader.ReadItem()) {
        // The separator depends on whether an item came before, and Dump needs the object, so both
        // must happen before the push moves it away.
        result.dump += (result.items.empty() ? "" : " ") + Dump(*item);
        result.items.push_back(std::move(item));
    }
    if (reader.HasError()) {
        result.error = reader.GetError().ToString();
    }
    return result;
}

struct GoodCase {
    const char* input;
    const char* dump;
};

// The inputs are C strings and end at their first NUL, which is why the NUL byte has a test of its
// own further down.
class PdfReaderGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(PdfReaderGood, ReadsEveryObject) {
    ReadResult r = ReadAll(GetParam().input);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.dump, GetParam().dump);
}

// Some results are easy to misread. True is a keyword, since only lower-case true is a boolean. In
// \0533 the escape ends after three digits, giving + and then a plain 3. An odd last hexadecimal
// digit is completed with 0, so <414> is the bytes 41 40, or A@. A lone slash is an empty name. In
// <</A 1/B/C>> the name /C is the value of /B, because a slash ends the name before it.
INSTANTIATE_TEST_SUITE_P(
    Objects, PdfReaderGood,
    ::testing::Values(
        // numbers
        GoodCase{"0 42 -17 +5", "0 42 -17 5"},
        GoodCase{"3.5 -.002 4. .5 +0.25", "3.5r -0.002r 4r 0.5r 0.25r"}, GoodCase{"00012", "12"},
        // booleans, null, keywords
        GoodCase{"true false null", "true false null"},
        GoodCase{"FileSave Exit R obj True", "`FileSave` `Exit` `R` `obj` `True`"},
        // literal strings and their escapes
        GoodCase{"(plain text)", "(plain text)"}, GoodCase{"()", "()"},
        GoodCase{"(a (nested (twice)) b)", "(a (nested (twice)) b)"},
        GoodCase{R"((\n\r\t\b\f\(\)\\))", R"((\x0A\x0D\x09\x08\x0C()\x5C))"},
        GoodCase{R"((\101\0533\7))", R"((A+3\x07))"},  // octal: up to three digits
        GoodCase{R"((\q))", "(q)"},                    // unknown escape: the character
        GoodCase{"(one\\\ntwo)", "(onetwo)"},          // backslash at end of line joins
        GoodCase{"(one\\\r\ntwo)", "(onetwo)"}, GoodCase{"(a\r\nb\rc)", "(a\\x0Ab\\x0Ac)"},
        GoodCase{"(C:\\\\Docs\\\\a.pdf)", "(C:\\x5CDocs\\x5Ca.pdf)"},
        // hexadecimal strings
        GoodCase{"<48656C6C6F>", "<Hello>"}, GoodCase{"<48 65 6c\n6C 6f>", "<Hello>"},
        GoodCase{"<414>", "<A@>"}, GoodCase{"<>", "<>"},
        // names
        GoodCase{"/FileName /A#20B /#2Fslash /", "/FileName /A B //slash /"}, GoodCase{"/a/b", "/a /b"},
        GoodCase{"/Name(str)", "/Name (str)"},
        // arrays and dictionaries
        GoodCase{"[1 (two) /three [4] <<>>]", "[1 (two) /three [4] <<>>]"}, GoodCase{"[]", "[]"},
        GoodCase{"<< /FileName (a.pdf) /Pages [1 2] /Sub << /X true >> >>",
                 "<</FileName (a.pdf) /Pages [1 2] /Sub <</X true>>>>"},
        GoodCase{"<</A 1/B/C>>", "<</A 1 /B /C>>"},
        // comments and white space
        GoodCase{"% a comment\n1 % another\r2%end", "1 2"}, GoodCase{"\t\f\r\n 7 ", "7"}, GoodCase{"", ""},
        GoodCase{"   % only a comment", ""}));

TEST(PdfReader, NulIsWhiteSpace) {
    // The explicit length keeps the bytes after the NUL, which a plain C string would lose.
    ReadResult r = ReadAll(std::string("7\0 8", 4));
    EXPECT_EQ(r.dump, "7 8");
}

TEST(PdfReader, DictionaryKeepsOrderAndFirstDuplicateWins) {
    ReadResult r = ReadAll("<< /A 1 /B 2 /A 3 >>");
    ASSERT_EQ(r.items.size(), 1u);
    const auto& d = static_cast<const CPdfDictionary&>(*r.items[0]);
    // Both entries for A are kept and counted. Find returns the first, so the value below is 1 and
    // not 3.
    EXPECT_EQ(d.GetCount(), 3u);
    EXPECT_EQ(static_cast<const CPdfNumber*>(d.Find("A"))->GetValue(), 1);
    EXPECT_EQ(d.Find("a"), nullptr);  // keys are case-sensitive
    EXPECT_EQ(d.Find("Missing"), nullptr);
}

TEST(PdfReader, NonAsciiSurvivesAsUtf8Bytes) {
    // "Überblick.pdf" and a Cyrillic name, written raw and as #-escapes.
    ReadResult r = ReadAll(
        "(\xC3\x9C"
        "berblick.pdf) /\xD0\x98\xD0\xBC\xD1\x8F /#D0#98#D0#BC#D1#8F <C39C>");
    // The checks below index the items, so a short result has to end the test here.
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.items.size(), 4u);
    // The literal is split because a \x escape takes every hexadecimal digit that follows, and the
    // b and e of the next word would be read as part of it.
    EXPECT_EQ(static_cast<const CPdfString&>(*r.items[0]).GetText(),
              "\xC3\x9C"
              "berblick.pdf");
    EXPECT_EQ(static_cast<const CPdfNamedObject&>(*r.items[1]).GetName(), "\xD0\x98\xD0\xBC\xD1\x8F");
    // Each #-escape stands for one byte, so the escaped name equals the one written raw.
    EXPECT_EQ(static_cast<const CPdfNamedObject&>(*r.items[2]).GetName(), "\xD0\x98\xD0\xBC\xD1\x8F");
    EXPECT_EQ(static_cast<const CPdfString&>(*r.items[3]).GetText(), "\xC3\x9C");
}

TEST(PdfReader, ObjectsKnowWhereTheyStart) {
    ReadResult r = ReadAll("1\n  << /A (x) >>\r\n Exit");
    ASSERT_EQ(r.items.size(), 3u);
    // An object's position is that of its opening token. Lines and columns count from 1.
    EXPECT_EQ(r.items[1]->GetPosition().line, 2);
    EXPECT_EQ(r.items[1]->GetPosition().column, 3);
    EXPECT_EQ(r.items[2]->GetPosition().line, 3);
    EXPECT_EQ(r.items[2]->GetPosition().column, 2);
    // The offset counts bytes from 0, and both bytes of a line end: 2 + 2 + 12 + 2 + 1 = 19. For
    // the line number the same CR LF counts once.
    EXPECT_EQ(r.items[2]->GetPosition().offset, 19u);
}

struct BadCase {
    const char* input;
    const char* good;   // what was read before the error
    const char* error;  // position and message
};

// Each case checks the objects read before the error as well as the error, so a reader that stops
// too early or drops finished objects fails too.
class PdfReaderBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(PdfReaderBad, StopsWithThePositionOfTheError) {
    ReadResult r = ReadAll(GetParam().input);
    EXPECT_EQ(r.dump, GetParam().good);
    EXPECT_EQ(r.error, GetParam().error);
}

// The position depends on the kind of error. An unterminated string and a malformed number are
// reported at their first character, a bad hexadecimal digit at the digit, and a bad escape in a
// name at its #. An array or dictionary cut short is reported where the input ends, one past the
// last character, and the message adds where it was opened: [1 2 is four characters long, so the
// column is 5. A key without a value is reported at the closing >>.
INSTANTIATE_TEST_SUITE_P(
    Syntax, PdfReaderBad,
    ::testing::Values(
        // truncated input
        BadCase{"1 (never closed", "1", "line 1, column 3: unterminated string"},
        BadCase{"(ends in escape\\", "", "line 1, column 1: unterminated string"},
        BadCase{"<4142", "", "line 1, column 1: unterminated hexadecimal string"},
        BadCase{"[1 2", "",
                "line 1, column 5: unexpected end of input: the array that starts at line 1, column 1 is not "
                "closed"},
        BadCase{
            "Exit\n<< /A [1] /B", "`Exit`",
            "line 2, column 13: unexpected end of input: the dictionary that starts at line 2, column 1 is "
            "not closed"},
        BadCase{
            "<< /A 1", "",
            "line 1, column 8: unexpected end of input: the dictionary that starts at line 1, column 1 is "
            "not closed"},
        // stray and wrong tokens
        BadCase{"1 ] 2", "1", "line 1, column 3: unexpected ']'"},
        BadCase{">> Exit", "", "line 1, column 1: unexpected '>>'"},
        BadCase{"a > b", "`a`", "line 1, column 3: unexpected '>'"},
        BadCase{"x )", "`x`", "line 1, column 3: unexpected ')'"},
        BadCase{"{ 1 }", "", "line 1, column 1: unexpected '{'"},
        BadCase{"<< (key) 1 >>", "", "line 1, column 4: a dictionary key must be a name"},
        BadCase{"<< /A >>", "", "line 1, column 7: the dictionary entry /A has no value"},
        BadCase{"<4G>", "", "line 1, column 3: bad character in hexadecimal string"},
        BadCase{"/A#2", "", "line 1, column 3: '#' in a name must be followed by two hexadecimal digits"},
        BadCase{"/A#zz", "", "line 1, column 3: '#' in a name must be followed by two hexadecimal digits"},
        BadCase{"/A#00", "", "line 1, column 3: a name cannot hold #00"},
        BadCase{"1.2.3", "", "line 1, column 1: malformed number '1.2.3'"},
        BadCase{"\n  12abc", "", "line 2, column 3: malformed number '12abc'"},
        BadCase{"- 1", "", "line 1, column 1: malformed number '-'"},
        BadCase{"[ (a) [ 1e5 ] ]", "", "line 1, column 9: malformed number '1e5'"}));

TEST(PdfReader, NothingIsReadAfterAnError) {
    std::istringstream in("1 ] 2 3");
    CPdfScaner scanner(in);
    CPdfReader reader(scanner);
    EXPECT_NE(reader.ReadItem(), nullptr);
    EXPECT_EQ(reader.ReadItem(), nullptr);
    EXPECT_TRUE(reader.HasError());
    // A 2 still follows in the input, so a reader that carried on past the error would return it
    // here. The first error also has to stay as it was.
    EXPECT_EQ(reader.ReadItem(), nullptr);
    EXPECT_EQ(reader.GetError().position.column, 3);
}

TEST(PdfReader, NestingIsBounded) {
    PdfReadLimits limits;
    limits.maxDepth = 4;
    // Array, array, dictionary and array make exactly four levels, which the limit still allows.
    // Dictionaries count like arrays. The next input opens a fifth level at column 9, and that
    // bracket is where the error points.
    EXPECT_EQ(ReadAll("[[<</A [1]>>]]", limits).error, "");
    EXPECT_EQ(ReadAll("[[<</A [[1]]>>]]", limits).error,
              "line 1, column 9: arrays and dictionaries nested deeper than 4 levels");

    // The default limit turns a deep bracket bomb into an error instead of a stack overflow.
    std::string bomb(1'000'000, '[');
    ReadResult r = ReadAll(bomb);
    // The 65th bracket is the first one over the default limit of 64, so the rest of the million
    // is not reached.
    EXPECT_EQ(r.error, "line 1, column 65: arrays and dictionaries nested deeper than 64 levels");
    // Nesting through dictionary values has to be bounded as well. Only the message is compared
    // here, not the position.
    std::string dictBomb;
    for (int i = 0; i < 100'000; ++i) {
        dictBomb += "<</A ";
    }
    EXPECT_NE(ReadAll(dictBomb).error.find("nested deeper than 64 levels"), std::string::npos);
}

TEST(PdfReader, LengthsAreBounded) {
    PdfReadLimits limits;
    limits.maxStringLength = 4;
    limits.maxNameLength = 3;
    limits.maxWordLength = 5;
    // Each limit is inclusive, and strings are measured after decoding: the eight digits of
    // <61626364> make four bytes and pass. The slash does not count towards a name's length.
    EXPECT_EQ(ReadAll("(abcd) <61626364> /abc Exit1", limits).error, "");
    EXPECT_EQ(ReadAll("(abcde)", limits).error, "line 1, column 1: string longer than 4 bytes");
    // Characters written as octal escapes count towards the limit too; five of them make five
    // bytes.
    EXPECT_EQ(ReadAll("(\\101\\101\\101\\101\\101)", limits).error,
              "line 1, column 1: string longer than 4 bytes");
    EXPECT_EQ(ReadAll("<6162636465>", limits).error, "line 1, column 1: string longer than 4 bytes");
    EXPECT_EQ(ReadAll("/abcd", limits).error, "line 1, column 1: name longer than 3 bytes");
    EXPECT_EQ(ReadAll("Exit12", limits).error, "line 1, column 1: word longer than 5 bytes");
    // Numbers fall under the word limit as well, and too long a one is refused for its length.
    EXPECT_EQ(ReadAll("1234567", limits).error, "line 1, column 1: word longer than 5 bytes");
}

}  // namespace
