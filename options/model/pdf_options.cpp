/*
 * Builds the option nodes for PDF output from the rows of one shared table and moves their values
 * to and from a DEVMODE. Each constructor walks the table and appends a value for every row marked
 * for its node, so table order decides value order. Both DEVMODE methods walk the same table and
 * follow the member pointer held in a row, so a row without one takes no part. The font name
 * accessors forward to the child node.
 */
#include "options/model/pdf_options.h"

#include "options/model/pdf_option_table.h"
#include "options/model/private_devmode.h"

void CFileNameOptions::AppendRow(const PdfOptionRow& row) {
    if (row.value.type == PdfValueType::Number)
        AppendNumber(row.name, row.value.number);
    else
        AppendString(row.name, row.value.text, row.value.type == PdfValueType::SealedText);
}

CFileNameOptions::CFileNameOptions(COpt* parent, std::u16string_view name) : COpt(parent, name) {
    for (const PdfOptionRow& row : PdfOptionRows()) {
        if (row.node == PdfOptionNode::FileName)
            AppendRow(row);
    }
}

CPDFFontListOptions::CPDFFontListOptions(COpt* parent) : COpt(parent, u"PDFFontList") {
    for (const PdfOptionRow& row : PdfOptionRows()) {
        if (row.node == PdfOptionNode::FontList)
            AppendString(row.name, row.value.text);
    }
}

// The font list child comes where its first value's row is.
CPDFOptions::CPDFOptions(COpt* parent) : CFileNameOptions(parent, u"PDF") {
    // The base constructor has already appended the FileName rows, so they come first wherever the
    // table has them. With rows Pdf, FontList, FontList, Pdf, the flag gives one child between the
    // two values.
    bool fontList = false;
    for (const PdfOptionRow& row : PdfOptionRows()) {
        if (row.node == PdfOptionNode::Pdf) {
            AppendRow(row);
        } else if (row.node == PdfOptionNode::FontList && !fontList) {
            AppendChild<CPDFFontListOptions>();
            fontList = true;
        }
    }
}

FontNameSet CPDFOptions::GetEmbedAllFonts() const {
    // Without the child, reading gives an empty set and the setters drop the names silently.
    const CPDFFontListOptions* list = GetFontListOptions();
    return list != nullptr ? list->GetEmbedAllFonts() : FontNameSet{};
}

void CPDFOptions::SetEmbedAllFonts(const FontNameSet& names) {
    if (CPDFFontListOptions* list = GetFontListOptions()) {
        list->SetEmbedAllFonts(names);
    }
}

FontNameSet CPDFOptions::GetEmbedNoneFonts() const {
    const CPDFFontListOptions* list = GetFontListOptions();
    return list != nullptr ? list->GetEmbedNoneFonts() : FontNameSet{};
}

void CPDFOptions::SetEmbedNoneFonts(const FontNameSet& names) {
    if (CPDFFontListOptions* list = GetFontListOptions()) {
        list->SetEmbedNoneFonts(names);
    }
}

// Fields that no row points to keep their content, so the caller fills the record first.
void CPDFOptions::ModifyToDevMode(PrivateDevMode& devMode) const {
    for (const PdfOptionRow& row : PdfOptionRows()) {
        if (row.devMode.number)
            devMode.*row.devMode.number = GetIntOption(row.name);
        else if (row.devMode.text)
            SetDevModeText(devMode.*row.devMode.text, GetStringOption(row.name));
    }
}

void CPDFOptions::ModifyFromDevMode(const PrivateDevMode& devMode) {
    for (const PdfOptionRow& row : PdfOptionRows()) {
        if (row.devMode.number)
            SetIntOption(row.name, devMode.*row.devMode.number);
        else if (row.devMode.text)
            SetStringOption(row.name, DevModeText(devMode.*row.devMode.text));
    }
}
