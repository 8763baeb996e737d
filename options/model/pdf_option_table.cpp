/*
 * Expands the option list into one constant array that callers walk through a span.
 */
#include "options/model/pdf_option_table.h"

namespace {

// Drops the reading column unexpanded, so PENVALE_READS and PENVALE_UNREAD need no definition
// here.
#define PENVALE_ROW(name, node, value, devMode, control, reading) \
    PdfOptionRow{name, PdfOptionNode::node, value, devMode, control},

struct Table : PdfOptionColumns {
    static constexpr PdfOptionRow kRows[] = {PENVALE_PDF_OPTIONS(PENVALE_ROW)};
};

#undef PENVALE_ROW

}  // namespace

std::span<const PdfOptionRow> PdfOptionRows() {
    return Table::kRows;
}
