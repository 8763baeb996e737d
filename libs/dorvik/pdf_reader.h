#pragma once

// Reads PDF objects one after another from a scanner: numbers, strings, names, booleans, null,
// arrays, dictionaries and bare keywords. References and streams are not resolved; their parts
// come out as numbers and keywords.

#include "libs/dorvik/pdf_item.h"
#include "libs/dorvik/pdf_scaner.h"

#include <memory>
#include <optional>

// Indirect objects would be looked up here; scripts use none, so callers pass null.
class CPdfObjectDatabase;

class CPdfReader {
public:
    // Neither the scanner nor the database is owned; both must outlive the reader.
    explicit CPdfReader(CPdfScaner& scanner, CPdfObjectDatabase* database = nullptr);

    // The next object, owned by the caller; null at the end of the input and after a syntax
    // error, which HasError() and GetError() then report. Nothing is returned after an error.
    std::unique_ptr<CPdfItem> ReadItem();

    bool HasError() const { return error_.has_value(); }
    const PdfSyntaxError& GetError() const { return *error_; }

private:
    std::unique_ptr<CPdfItem> ReadFrom(PdfToken token, int depth);
    std::unique_ptr<CPdfItem> ReadArray(const PdfPosition& start, int depth);
    std::unique_ptr<CPdfItem> ReadDictionary(const PdfPosition& start, int depth);
    // Records the error and answers true when a container at this depth is too deep.
    bool TooDeep(const PdfPosition& start, int depth);
    std::nullptr_t Fail(const PdfPosition& where, std::string message);

    CPdfScaner& scanner_;
    std::optional<PdfSyntaxError> error_;
};
