#pragma once
// Inside a PDF module: keeping the engine's table (pdf_module.h) that the module's entry is handed.

#include <cstddef>

namespace brenwick {

struct PdfModuleHost;

// Keeps the table; false when it was built from another version of pdf_module.h (its size).
bool TakePdfHost(const PdfModuleHost* host, size_t hostSize);

}  // namespace brenwick
