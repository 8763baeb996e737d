/*
 * Turns a byte stream into PDF tokens with one byte of look-ahead. NextToken skips white space and
 * comments, notes the position, and picks a reader by the next byte; the readers for strings and
 * names start after their opening character, the one for words at its first byte. Bytes are
 * consumed through Get, which keeps the line, column and offset in step, while Peek only looks.
 * The first syntax error is stored by Fail and makes the scanner answer Error from then on.
 */
#include "libs/dorvik/pdf_scaner.h"

#include "platform/base/hex.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

constexpr int kEof = std::char_traits<char>::eof();

// The zero byte counts as white space in PDF. The end-of-input value does not, so skipping stops
// there.
bool IsWhite(int c) {
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool IsDelimiter(int c) {
    switch (c) {
        case '(':
        case ')':
        case '<':
        case '>':
        case '[':
        case ']':
        case '{':
        case '}':
        case '/':
        case '%':
            return true;
        default:
            return false;
    }
}

// The test for the end of input comes first because that value is neither white space nor a
// delimiter, and would otherwise pass as part of a word.
bool IsRegular(int c) {
    return c != kEof && !IsWhite(c) && !IsDelimiter(c);
}

// PDF numbers: an optional sign, digits with at most one decimal point, at least one digit. No
// exponents, no radix forms.
bool ParseNumber(std::string_view text, double& value, bool& integer) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string_view body = text.substr(i);
    size_t digits = 0;
    size_t points = 0;
    for (char c : body) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            return false;
        }
    }
    // Refuses "+", "." and "1.2.3". At least one digit also means that body is not empty, which
    // front() and back() below rely on.
    if (digits == 0 || points > 1) {
        return false;
    }
    // Decided by the point alone, so "5." is not an integer although its value is whole.
    integer = points == 0;
    // from_chars does not depend on the C locale's decimal point; it wants a digit before ".".
    std::string normalized = body.front() == '.' ? "0" + std::string(body) : std::string(body);
    if (normalized.back() == '.') {
        normalized.pop_back();
    }
    // The sign was cut off above and is applied at the end: "-.5" is parsed as "0.5" and gives
    // -0.5.
    double parsed = 0;
    auto [end, ec] = std::from_chars(normalized.data(), normalized.data() + normalized.size(), parsed);
    // A number too large for a double is refused here, not turned into infinity.
    if (ec != std::errc() || end != normalized.data() + normalized.size() || !std::isfinite(parsed)) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

}  // namespace

std::string PdfSyntaxError::ToString() const {
    return "line " + std::to_string(position.line) + ", column " + std::to_string(position.column) + ": " +
           message;
}

// Reads go straight to the stream's buffer, so the stream's own state flags are neither checked
// nor set.
CPdfScaner::CPdfScaner(std::istream& input, PdfReadLimits limits) : in_(input.rdbuf()), limits_(limits) {}

int CPdfScaner::Peek() {
    return in_ ? in_->sgetc() : kEof;
}

int CPdfScaner::Get() {
    if (!in_) {
        return kEof;
    }
    int c = in_->sbumpc();
    if (c == kEof) {
        return c;
    }
    ++here_.offset;
    // CR, LF and CR LF each end one line.
    if (c == '\n' || (c == '\r' && in_->sgetc() != '\n')) {
        ++here_.line;
        here_.column = 1;
    } else {
        ++here_.column;
    }
    return c;
}

// The token carries the position of the first error, even when a later call passes another one.
PdfToken CPdfScaner::Fail(const PdfPosition& where, std::string message) {
    if (!failed_) {
        failed_ = true;
        error_ = PdfSyntaxError{where, std::move(message)};
    }
    PdfToken token;
    token.kind = PdfTokenKind::Error;
    token.position = error_.position;
    return token;
}

void CPdfScaner::SkipSpaceAndComments() {
    for (;;) {
        int c = Peek();
        if (IsWhite(c)) {
            Get();
        } else if (c == '%') {
            // Stops in front of the line end, which the outer loop then skips as white space.
            while (c != kEof && c != '\n' && c != '\r') {
                Get();
                c = Peek();
            }
        } else {
            return;
        }
    }
}

PdfToken CPdfScaner::NextToken() {
    if (failed_) {
        return Fail(error_.position, error_.message);
    }
    SkipSpaceAndComments();
    // Taken after the skipping, so a token's position is that of its own first byte.
    PdfPosition start = here_;
    PdfToken token;
    token.position = start;
    int c = Peek();
    switch (c) {
        case kEof:
            token.kind = PdfTokenKind::End;
            return token;
        case '(':
            Get();
            return ReadLiteralString(start);
        case '<':
            Get();
            // One more byte tells a dictionary from a hexadecimal string; if it is not '<', it
            // stays unread for ReadHexString.
            if (Peek() == '<') {
                Get();
                token.kind = PdfTokenKind::DictOpen;
                return token;
            }
            return ReadHexString(start);
        case '>':
            Get();
            if (Peek() == '>') {
                Get();
                token.kind = PdfTokenKind::DictClose;
                return token;
            }
            return Fail(start, "unexpected '>'");
        case '[':
            Get();
            token.kind = PdfTokenKind::ArrayOpen;
            return token;
        case ']':
            Get();
            token.kind = PdfTokenKind::ArrayClose;
            return token;
        case '/':
            Get();
            return ReadName(start);
        case ')':
        case '{':
        case '}':
            return Fail(start, std::string("unexpected '") + static_cast<char>(c) + "'");
        default:
            // Only a regular character gets here, so ReadWord takes at least one byte and may call
            // front() on the word.
            return ReadWord(start);
    }
}

PdfToken CPdfScaner::ReadLiteralString(const PdfPosition& start) {
    PdfToken token;
    token.kind = PdfTokenKind::String;
    token.position = start;
    std::string& out = token.text;
    // Counts open parentheses, the one NextToken consumed included. Balanced inner pairs need no
    // backslash: "(a(b)c)" yields a(b)c.
    int depth = 1;
    for (;;) {
        // Checked before each read, so a string of exactly the limit passes and the text never
        // grows more than a byte or so past it on endless input.
        if (out.size() > limits_.maxStringLength) {
            return Fail(start, "string longer than " + std::to_string(limits_.maxStringLength) + " bytes");
        }
        int c = Get();
        if (c == kEof) {
            return Fail(start, "unterminated string");
        }
        if (c == '(') {
            ++depth;
            out += '(';
        } else if (c == ')') {
            if (--depth == 0) {
                return token;
            }
            out += ')';
        } else if (c == '\r') {
            // An end of line inside a string reads as one LF, however it was written.
            if (Peek() == '\n') {
                Get();
            }
            out += '\n';
        } else if (c == '\\') {
            int e = Get();
            switch (e) {
                case kEof:
                    return Fail(start, "unterminated string");
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case '\r':
                    if (Peek() == '\n') {
                        Get();
                    }
                    break;  // a backslash before an end of line joins the lines
                case '\n':
                    break;
                default:
                    if (e >= '0' && e <= '7') {
                        int value = e - '0';
                        // An octal escape takes at most three digits: \053 is byte 43, while \0053
                        // is byte 5 followed by the character 3.
                        for (int i = 0; i < 2 && Peek() >= '0' && Peek() <= '7'; ++i) {
                            value = value * 8 + (Get() - '0');
                        }
                        // Three digits can exceed a byte; only the low eight bits are kept, so
                        // \777 (511) becomes 255.
                        out += static_cast<char>(value & 0xFF);
                    } else {
                        // \( \) \\ and any other escaped character stand for themselves.
                        out += static_cast<char>(e);
                    }
                    break;
            }
        } else {
            out += static_cast<char>(c);
        }
    }
}

PdfToken CPdfScaner::ReadHexString(const PdfPosition& start) {
    PdfToken token;
    token.kind = PdfTokenKind::HexString;
    token.position = start;
    // Holds the first digit of a pair, or -1 between pairs. White space leaves it alone, so "<4 8
    // 7>" gives the bytes 0x48 and 0x70.
    int high = -1;
    for (;;) {
        PdfPosition at = here_;
        int c = Get();
        if (c == kEof) {
            return Fail(start, "unterminated hexadecimal string");
        }
        if (c == '>') {
            break;
        }
        if (IsWhite(c)) {
            continue;
        }
        int v = platform::HexDigitValue(c);
        if (v < 0) {
            return Fail(at, "bad character in hexadecimal string");
        }
        if (high < 0) {
            high = v;
        } else {
            token.text += static_cast<char>(high * 16 + v);
            high = -1;
            if (token.text.size() > limits_.maxStringLength) {
                return Fail(start,
                            "string longer than " + std::to_string(limits_.maxStringLength) + " bytes");
            }
        }
    }
    if (high >= 0) {
        token.text += static_cast<char>(high * 16);  // an odd last digit is followed by 0
    }
    return token;
}

PdfToken CPdfScaner::ReadName(const PdfPosition& start) {
    PdfToken token;
    token.kind = PdfTokenKind::Name;
    token.position = start;
    // Ends before the first white space or delimiter and leaves it unread. A slash with nothing
    // regular after it gives an empty name.
    while (IsRegular(Peek())) {
        PdfPosition at = here_;
        int c = Get();
        if (c == '#') {
            // Each digit is looked at before it is consumed. #41 becomes 4 * 16 + 1 = 65, the
            // letter A; a decoded byte is not tested again, so #20 puts a space in the name.
            int h = platform::HexDigitValue(Peek());
            int l = -1;
            if (h >= 0) {
                Get();
                l = platform::HexDigitValue(Peek());
            }
            if (l < 0) {
                return Fail(at, "'#' in a name must be followed by two hexadecimal digits");
            }
            Get();
            if (h == 0 && l == 0) {
                return Fail(at, "a name cannot hold #00");
            }
            c = h * 16 + l;
        }
        token.text += static_cast<char>(c);
        if (token.text.size() > limits_.maxNameLength) {
            return Fail(start, "name longer than " + std::to_string(limits_.maxNameLength) + " bytes");
        }
    }
    return token;
}

PdfToken CPdfScaner::ReadWord(const PdfPosition& start) {
    PdfToken token;
    token.position = start;
    std::string& word = token.text;
    while (IsRegular(Peek())) {
        word += static_cast<char>(Get());
        if (word.size() > limits_.maxWordLength) {
            return Fail(start, "word longer than " + std::to_string(limits_.maxWordLength) + " bytes");
        }
    }
    char first = word.front();
    // The first character settles the kind: "12abc" and a lone "-" are malformed numbers, not bare
    // words.
    if ((first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.') {
        if (!ParseNumber(word, token.number, token.integer)) {
            return Fail(start, "malformed number '" + word + "'");
        }
        token.kind = PdfTokenKind::Number;
        // The value is now in the number field; word refers to the token's text, so this leaves a
        // number token without text.
        word.clear();
        return token;
    }
    token.kind = PdfTokenKind::Word;
    return token;
}
