#pragma once

// Splits PDF object syntax into tokens: numbers, literal and hexadecimal strings, names, bare
// words and the array and dictionary brackets. Comments and white space are skipped.

#include "libs/dorvik/pdf_item.h"

#include <cstddef>
#include <istream>
#include <string>

// Bounds that keep hostile input from exhausting the stack or memory.
struct PdfReadLimits {
    int maxDepth = 64;                 // nested arrays and dictionaries
    size_t maxStringLength = 1 << 20;  // decoded bytes of one string
    size_t maxNameLength = 1024;       // decoded bytes of one name
    size_t maxWordLength = 1024;       // bytes of one number or bare word
};

// A syntax error and where it was found.
struct PdfSyntaxError {
    PdfPosition position;
    std::string message;

    // "line 3, column 7: unterminated string".
    std::string ToString() const;
};

enum class PdfTokenKind {
    End,
    Error,
    Number,
    String,
    HexString,
    Name,
    Word,
    ArrayOpen,
    ArrayClose,
    DictOpen,
    DictClose,
};

struct PdfToken {
    PdfTokenKind kind = PdfTokenKind::End;
    PdfPosition position;
    std::string text;  // string bytes, name without slash, or the bare word
    double number = 0;
    bool integer = false;
};

class CPdfScaner {
public:
    // The stream must outlive the scanner; it is read byte by byte, from where it stands.
    explicit CPdfScaner(std::istream& input, PdfReadLimits limits = {});

    // The next token. End at the end of the input; Error on bad syntax, after which every call
    // answers Error again and GetError() says what and where.
    PdfToken NextToken();

    const PdfReadLimits& GetLimits() const { return limits_; }
    bool HasError() const { return failed_; }
    const PdfSyntaxError& GetError() const { return error_; }

private:
    int Peek();
    int Get();
    PdfToken Fail(const PdfPosition& where, std::string message);
    void SkipSpaceAndComments();
    PdfToken ReadLiteralString(const PdfPosition& start);
    PdfToken ReadHexString(const PdfPosition& start);
    PdfToken ReadName(const PdfPosition& start);
    PdfToken ReadWord(const PdfPosition& start);

    std::streambuf* in_;
    PdfReadLimits limits_;
    PdfPosition here_;
    bool failed_ = false;
    PdfSyntaxError error_;
};
