#pragma once
// Inside a PDF module: keeping the engine's table (pdf_module.h) that the module's entry is handed.

#include <cstddef>

namespace brenwick {

struct PdfModuleHost;

// Keeps the table; false when it was built from another version of pdf_module.h (its size).
bool TakePdfHost(const PdfModuleHost* host, size_t hostSize);

// Each entry of a module's table calls the module's own definition of its function.
#define BRENWICK_PDF_ENTRY_METHOD(how, entry, result, type, method, qualifier, parameters, arguments) \
    .entry = [] BRENWICK_PDF_PREPEND(qualifier type & self, parameters) -> result {                   \
        return self.method arguments;                                                                 \
    },
#define BRENWICK_PDF_ENTRY_STATIC(how, entry, result, type, function, parameters, arguments) \
    .entry = [] parameters -> result { return type::function arguments; },
#define BRENWICK_PDF_ENTRY_FUNCTION(how, entry, result, function, parameters, arguments) \
    .entry = [] parameters -> result { return function arguments; },

}  // namespace brenwick
