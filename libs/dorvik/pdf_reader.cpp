/*
 * Builds a tree of owned items from the scanner's tokens by recursive descent. ReadItem takes one
 * token and hands it to ReadFrom, which makes simple values directly and sends opening brackets to
 * ReadArray or ReadDictionary; those call ReadFrom again for their contents. Failures are recorded
 * by Fail, and the null it returns travels up the recursion, so half-built containers are
 * destroyed on the way. A token once taken cannot be put back, which is why it is passed along as
 * an argument.
 */
#include "libs/dorvik/pdf_reader.h"

namespace {

std::string Where(const PdfPosition& p) {
    return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

}  // namespace

CPdfReader::CPdfReader(CPdfScaner& scanner, CPdfObjectDatabase* /*database*/) : scanner_(scanner) {}

// Keeps the first error and drops later ones. The nullptr_t result converts to any unique_ptr, so
// a caller can record and return in one statement.
std::nullptr_t CPdfReader::Fail(const PdfPosition& where, std::string message) {
    if (!error_) {
        error_ = PdfSyntaxError{where, std::move(message)};
    }
    return nullptr;
}

// The outermost container has depth 1, so a limit of 64 admits 64 levels and refuses the 65th
// before reading its contents. This also bounds the recursion.
bool CPdfReader::TooDeep(const PdfPosition& start, int depth) {
    const int limit = scanner_.GetLimits().maxDepth;
    if (depth <= limit) {
        return false;
    }
    Fail(start, "arrays and dictionaries nested deeper than " + std::to_string(limit) + " levels");
    return true;
}

std::unique_ptr<CPdfItem> CPdfReader::ReadItem() {
    if (error_) {
        return nullptr;
    }
    PdfToken token = scanner_.NextToken();
    // Input may end between objects, so no error is recorded; that is how callers tell the end
    // from a failure.
    if (token.kind == PdfTokenKind::End) {
        return nullptr;
    }
    return ReadFrom(std::move(token), 0);
}

std::unique_ptr<CPdfItem> CPdfReader::ReadFrom(PdfToken token, int depth) {
    // Refers into this call's own token, which outlives the nested reads below; moving the text
    // out leaves the position intact.
    const PdfPosition& at = token.position;
    switch (token.kind) {
        case PdfTokenKind::Error:
            return Fail(scanner_.GetError().position, scanner_.GetError().message);
        case PdfTokenKind::End:
            return Fail(at, "unexpected end of input");
        case PdfTokenKind::Number:
            return std::make_unique<CPdfNumber>(at, token.number, token.integer);
        case PdfTokenKind::String:
            return std::make_unique<CPdfString>(at, std::move(token.text), false);
        case PdfTokenKind::HexString:
            return std::make_unique<CPdfString>(at, std::move(token.text), true);
        case PdfTokenKind::Name:
            return std::make_unique<CPdfNamedObject>(at, std::move(token.text));
        case PdfTokenKind::Word:
            if (token.text == "true" || token.text == "false") {
                return std::make_unique<CPdfBoolean>(at, token.text == "true");
            }
            if (token.text == "null") {
                return std::make_unique<CPdfNull>(at);
            }
            return std::make_unique<CPdfKeyword>(at, std::move(token.text));
        case PdfTokenKind::ArrayOpen:
            return ReadArray(at, depth + 1);
        case PdfTokenKind::DictOpen:
            return ReadDictionary(at, depth + 1);
        // Matching closers are consumed by the container loops, so one that arrives here is stray,
        // as in "[1 >>".
        case PdfTokenKind::ArrayClose:
            return Fail(at, "unexpected ']'");
        case PdfTokenKind::DictClose:
            return Fail(at, "unexpected '>>'");
    }
    return Fail(at, "unexpected token");
}

std::unique_ptr<CPdfItem> CPdfReader::ReadArray(const PdfPosition& start, int depth) {
    if (TooDeep(start, depth)) {
        return nullptr;
    }
    auto array = std::make_unique<CPdfArray>(start);
    for (;;) {
        PdfToken token = scanner_.NextToken();
        if (token.kind == PdfTokenKind::ArrayClose) {
            return array;
        }
        if (token.kind == PdfTokenKind::End) {
            return Fail(token.position, "unexpected end of input: the array that starts at " + Where(start) +
                                            " is not closed");
        }
        auto item = ReadFrom(std::move(token), depth);
        if (!item) {
            return nullptr;
        }
        array->Append(std::move(item));
    }
}

std::unique_ptr<CPdfItem> CPdfReader::ReadDictionary(const PdfPosition& start, int depth) {
    if (TooDeep(start, depth)) {
        return nullptr;
    }
    auto dictionary = std::make_unique<CPdfDictionary>(start);
    for (;;) {
        PdfToken key = scanner_.NextToken();
        if (key.kind == PdfTokenKind::DictClose) {
            return dictionary;
        }
        if (key.kind == PdfTokenKind::End) {
            return Fail(key.position, "unexpected end of input: the dictionary that starts at " +
                                          Where(start) + " is not closed");
        }
        // Passed on so that the scanner's own message is reported, not the complaint about keys
        // below.
        if (key.kind == PdfTokenKind::Error) {
            return ReadFrom(std::move(key), depth);
        }
        if (key.kind != PdfTokenKind::Name) {
            return Fail(key.position, "a dictionary key must be a name");
        }
        PdfToken valueToken = scanner_.NextToken();
        // Keys and values are taken in pairs: "<< /A /B >>" is one entry, while "<< /A /B /C >>"
        // fails here, naming C.
        if (valueToken.kind == PdfTokenKind::DictClose) {
            return Fail(valueToken.position, "the dictionary entry /" + key.text + " has no value");
        }
        if (valueToken.kind == PdfTokenKind::End) {
            return Fail(valueToken.position, "unexpected end of input: the dictionary that starts at " +
                                                 Where(start) + " is not closed");
        }
        auto value = ReadFrom(std::move(valueToken), depth);
        if (!value) {
            return nullptr;
        }
        dictionary->Add(std::move(key.text), std::move(value));
    }
}
