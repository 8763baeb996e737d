#pragma once
// The "PDF" node: output folder, compression and images, security with the two passwords,
// document information, initial view, actions and font embedding, with the font lists in its
// "PDFFontList" child.

#include "options/model/font_names.h"
#include "options/model/opt.h"
#include "options/model/pdf_option_table.h"

#include <string>
#include <string_view>

struct PrivateDevMode;

// The first two values of the "PDF" node: the output folder and the folder choice. The values of
// the PDF node and its font list are the rows of pdf_option_table.h.
class CFileNameOptions : public COpt {
public:
    CFileNameOptions(COpt* parent, std::u16string_view name);

    static_assert(PdfOptionTypes::Of(u"Path") == PdfValueType::Text);
    static_assert(PdfOptionTypes::Of(u"RecentFolder") == PdfValueType::Number);
    std::u16string GetPath() const { return GetStringOption(u"Path"); }
    void SetPath(std::u16string_view path) { SetStringOption(u"Path", path); }
    LONG GetRecentFolder() const { return GetIntOption(u"RecentFolder"); }
    void SetRecentFolder(LONG value) { SetIntOption(u"RecentFolder", value); }

protected:
    // Appends the value a row of pdf_option_table.h describes.
    void AppendRow(const PdfOptionRow& row);
};

class CPDFFontListOptions : public COpt {
public:
    explicit CPDFFontListOptions(COpt* parent);

    static_assert(PdfOptionTypes::Of(u"EmbedAllFonts") == PdfValueType::Text);
    static_assert(PdfOptionTypes::Of(u"EmbedNoneFonts") == PdfValueType::Text);
    FontNameSet GetEmbedAllFonts() const { return SplitFontNames(GetStringOption(u"EmbedAllFonts")); }
    void SetEmbedAllFonts(const FontNameSet& names) {
        SetStringOption(u"EmbedAllFonts", JoinFontNames(names));
    }
    FontNameSet GetEmbedNoneFonts() const { return SplitFontNames(GetStringOption(u"EmbedNoneFonts")); }
    void SetEmbedNoneFonts(const FontNameSet& names) {
        SetStringOption(u"EmbedNoneFonts", JoinFontNames(names));
    }
};

// The PDF node's accessors are named as its rows: each checks at compile time that a row of that
// name and type is in the table, so a misspelt or mistyped name does not compile.
#define PENVALE_NUMBER_ROW(Accessor, Name)                           \
    static_assert(PdfOptionTypes::Of(Name) == PdfValueType::Number); \
    LONG Get##Accessor() const {                                     \
        return GetIntOption(Name);                                   \
    }                                                                \
    void Set##Accessor(LONG value) {                                 \
        SetIntOption(Name, value);                                   \
    }
#define PENVALE_TEXT_ROW(Accessor, Name, Type)       \
    static_assert(PdfOptionTypes::Of(Name) == Type); \
    std::u16string Get##Accessor() const {           \
        return GetStringOption(Name);                \
    }                                                \
    void Set##Accessor(std::u16string_view value) {  \
        SetStringOption(Name, value);                \
    }
#define PENVALE_INT_OPTION(Row) PENVALE_NUMBER_ROW(Row, u"" #Row)
#define PENVALE_TEXT_OPTION(Row) PENVALE_TEXT_ROW(Row, u"" #Row, PdfValueType::Text)

class CPDFOptions : public CFileNameOptions {
public:
    explicit CPDFOptions(COpt* parent);

    PENVALE_INT_OPTION(EmbeddingError)
    PENVALE_INT_OPTION(SubsetPercent)
    PENVALE_INT_OPTION(EmbedAll)
    PENVALE_INT_OPTION(EmbedNone)
    PENVALE_INT_OPTION(Subset)
    PENVALE_INT_OPTION(ColorToGrayscale)
    PENVALE_INT_OPTION(GrayscaleToMonochrome)
    PENVALE_INT_OPTION(ColorUseOriginalDPI)
    PENVALE_INT_OPTION(GrayUseOriginalDPI)
    PENVALE_INT_OPTION(MonoUseOriginalDPI)
    PENVALE_INT_OPTION(ColorDownsample)
    PENVALE_INT_OPTION(GrayDownsample)
    PENVALE_INT_OPTION(MonoDownsample)
    PENVALE_INT_OPTION(ColorQuality)
    PENVALE_INT_OPTION(GrayQuality)
    PENVALE_INT_OPTION(ColorEncoder)
    PENVALE_INT_OPTION(GrayEncoder)
    PENVALE_INT_OPTION(MonoEncoder)
    PENVALE_INT_OPTION(Prompt)
    PENVALE_INT_OPTION(Open)
    PENVALE_INT_OPTION(Permission)
    PENVALE_INT_OPTION(Printing)
    PENVALE_INT_OPTION(Editing)
    PENVALE_INT_OPTION(Access)
    PENVALE_INT_OPTION(Forms)
    PENVALE_INT_OPTION(KeyBits)
    PENVALE_INT_OPTION(Algorithm)
    PENVALE_INT_OPTION(Compression)
    PENVALE_INT_OPTION(CloseProgress)
    PENVALE_TEXT_OPTION(Title)
    PENVALE_TEXT_OPTION(Subject)
    PENVALE_TEXT_OPTION(Author)
    PENVALE_TEXT_OPTION(Keywords)
    PENVALE_INT_OPTION(SaveAsType)
    PENVALE_INT_OPTION(ConvertAction)
    PENVALE_INT_OPTION(OpenPageMode)
    PENVALE_INT_OPTION(OpenPageLayout)
    PENVALE_INT_OPTION(PageZoom)
    PENVALE_INT_OPTION(PageNumber)
    PENVALE_INT_OPTION(FileAction)
    // Plain text in the tree; the registry keeps them sealed for the user.
    PENVALE_TEXT_ROW(OpenPassword, u"Openpassword", PdfValueType::SealedText)
    PENVALE_TEXT_ROW(PermissionPassword, u"Permissionpassword", PdfValueType::SealedText)

    static_assert(PdfOptionTypes::Of(u"CenterWindow") == PdfValueType::Number);
    bool GetCenterWindow() const { return GetBoolOption(u"CenterWindow"); }
    void SetCenterWindow(bool value) { SetBoolOption(u"CenterWindow", value); }

    CPDFFontListOptions* GetFontListOptions() {
        return static_cast<CPDFFontListOptions*>(Find(u"PDFFontList"));
    }
    const CPDFFontListOptions* GetFontListOptions() const {
        return static_cast<const CPDFFontListOptions*>(Find(u"PDFFontList"));
    }
    FontNameSet GetEmbedAllFonts() const;
    void SetEmbedAllFonts(const FontNameSet& names);
    FontNameSet GetEmbedNoneFonts() const;
    void SetEmbedNoneFonts(const FontNameSet& names);

    // The PDF fields of a DEVMODE (passwords in plain text, as the printer driver reads them).
    void ModifyToDevMode(PrivateDevMode& devMode) const;
    void ModifyFromDevMode(const PrivateDevMode& devMode);
};

#undef PENVALE_INT_OPTION
#undef PENVALE_TEXT_OPTION
#undef PENVALE_NUMBER_ROW
#undef PENVALE_TEXT_ROW
