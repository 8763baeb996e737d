#pragma once
// The "PDF" node: output folder, compression and images, security with the two passwords,
// document information, initial view, actions and font embedding, with the font lists in its
// "PDFFontList" child.

#include "options/model/font_names.h"
#include "options/model/opt.h"

#include <string>
#include <string_view>

struct PdfOptionRow;
struct PrivateDevMode;

// The first two values of the "PDF" node: the output folder and the folder choice. The values of
// the PDF node and its font list are the rows of pdf_option_table.h.
class CFileNameOptions : public COpt {
public:
    CFileNameOptions(COpt* parent, std::u16string_view name);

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

    FontNameSet GetEmbedAllFonts() const { return SplitFontNames(GetStringOption(u"EmbedAllFonts")); }
    void SetEmbedAllFonts(const FontNameSet& names) {
        SetStringOption(u"EmbedAllFonts", JoinFontNames(names));
    }
    FontNameSet GetEmbedNoneFonts() const { return SplitFontNames(GetStringOption(u"EmbedNoneFonts")); }
    void SetEmbedNoneFonts(const FontNameSet& names) {
        SetStringOption(u"EmbedNoneFonts", JoinFontNames(names));
    }
};

#define PENVALE_INT_OPTION(Accessor, Value) \
    LONG Get##Accessor() const {            \
        return GetIntOption(u"" Value);     \
    }                                       \
    void Set##Accessor(LONG value) {        \
        SetIntOption(u"" Value, value);     \
    }
#define PENVALE_TEXT_OPTION(Accessor, Value)        \
    std::u16string Get##Accessor() const {          \
        return GetStringOption(u"" Value);          \
    }                                               \
    void Set##Accessor(std::u16string_view value) { \
        SetStringOption(u"" Value, value);          \
    }

class CPDFOptions : public CFileNameOptions {
public:
    explicit CPDFOptions(COpt* parent);

    PENVALE_INT_OPTION(EmbeddingError, "EmbeddingError")
    PENVALE_INT_OPTION(SubsetPercent, "SubsetPercent")
    PENVALE_INT_OPTION(EmbedAll, "EmbedAll")
    PENVALE_INT_OPTION(EmbedNone, "EmbedNone")
    PENVALE_INT_OPTION(Subset, "Subset")
    PENVALE_INT_OPTION(ColorToGrayscale, "ColorToGrayscale")
    PENVALE_INT_OPTION(GrayscaleToMonochrome, "GrayscaleToMonochrome")
    PENVALE_INT_OPTION(ColorUseOriginalDPI, "ColorUseOriginalDPI")
    PENVALE_INT_OPTION(GrayUseOriginalDPI, "GrayUseOriginalDPI")
    PENVALE_INT_OPTION(MonoUseOriginalDPI, "MonoUseOriginalDPI")
    PENVALE_INT_OPTION(ColorDownsample, "ColorDownsample")
    PENVALE_INT_OPTION(GrayDownsample, "GrayDownsample")
    PENVALE_INT_OPTION(MonoDownsample, "MonoDownsample")
    PENVALE_INT_OPTION(ColorQuality, "ColorQuality")
    PENVALE_INT_OPTION(GrayQuality, "GrayQuality")
    PENVALE_INT_OPTION(ColorEncoder, "ColorEncoder")
    PENVALE_INT_OPTION(GrayEncoder, "GrayEncoder")
    PENVALE_INT_OPTION(MonoEncoder, "MonoEncoder")
    PENVALE_INT_OPTION(Prompt, "Prompt")
    PENVALE_INT_OPTION(Open, "Open")
    PENVALE_INT_OPTION(Permission, "Permission")
    PENVALE_INT_OPTION(Printing, "Printing")
    PENVALE_INT_OPTION(Editing, "Editing")
    PENVALE_INT_OPTION(Access, "Access")
    PENVALE_INT_OPTION(Forms, "Forms")
    PENVALE_INT_OPTION(KeyBits, "KeyBits")
    PENVALE_INT_OPTION(Algorithm, "Algorithm")
    PENVALE_INT_OPTION(Compression, "Compression")
    PENVALE_INT_OPTION(CloseProgress, "CloseProgress")
    PENVALE_TEXT_OPTION(Title, "Title")
    PENVALE_TEXT_OPTION(Subject, "Subject")
    PENVALE_TEXT_OPTION(Author, "Author")
    PENVALE_TEXT_OPTION(Keywords, "Keywords")
    PENVALE_INT_OPTION(SaveAsType, "SaveAsType")
    PENVALE_INT_OPTION(ConvertAction, "ConvertAction")
    PENVALE_INT_OPTION(OpenPageMode, "OpenPageMode")
    PENVALE_INT_OPTION(OpenPageLayout, "OpenPageLayout")
    PENVALE_INT_OPTION(PageZoom, "PageZoom")
    PENVALE_INT_OPTION(PageNumber, "PageNumber")
    PENVALE_INT_OPTION(FileAction, "FileAction")
    // Plain text in the tree; the registry keeps them sealed for the user.
    PENVALE_TEXT_OPTION(OpenPassword, "Openpassword")
    PENVALE_TEXT_OPTION(PermissionPassword, "Permissionpassword")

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
