#pragma once
// The values of the "PDF" node, one row each, in tree order: the registry name, the value's type
// and default, the DEVMODE field that carries it to the printer driver, the options page's control
// that shows it with its label key, and what the engine's PDF-creation options take from it.
// Building the tree (and with it loading and saving), the DEVMODE exchange, the option pages'
// transfer and the engine's reading all walk these rows; the engine's column names members of its
// brenwick::CreationOptions, so only the engine's walk expands it.

#include "options/model/private_devmode.h"
#include "platform/base/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Which node holds the value: the PDF node's first two (CFileNameOptions), the PDF node itself, or
// its "PDFFontList" child.
enum class PdfOptionNode { FileName, Pdf, FontList };

enum class PdfValueType { Number, Text, SealedText };

struct PdfOptionDefault {
    PdfValueType type;
    DWORD number;
    const char16_t* text;
};

// A DEVMODE field of either kind, or none: the record's layout is fixed, so later options have none.
struct PdfDevModeField {
    using Text = char16_t (PrivateDevMode::*)[PrivateDevMode::kTextUnits];
    constexpr PdfDevModeField(std::nullptr_t) {}
    constexpr PdfDevModeField(std::int32_t PrivateDevMode::*n) : number(n) {}
    constexpr PdfDevModeField(Text t) : text(t) {}
    std::int32_t PrivateDevMode::*number = nullptr;
    Text text = nullptr;
};

// How a page moves the value: a check box (0 or 1) and a text field are moved by the pages' common
// walk; a page's own code moves the others (lists, radio buttons, linked controls).
enum class PdfControlKind { None, CheckBox, TextField, Own };

struct PdfOptionControl {
    PdfControlKind kind;
    const char* page;   // the page's name in its XRC (names repeat from page to page)
    const char* name;   // the control's name in the page
    const char* label;  // the catalogue key of its label on the page
};

struct PdfOptionRow {
    const char16_t* name;
    PdfOptionNode node;
    PdfOptionDefault value;
    PdfDevModeField devMode;
    PdfOptionControl control;
};

// The words the rows are written in: a walk expands them in a scope that derives from this.
struct PdfOptionColumns {
    static constexpr PdfOptionDefault Number(DWORD value) { return {PdfValueType::Number, value, nullptr}; }
    static constexpr PdfOptionDefault Text(const char16_t* value) { return {PdfValueType::Text, 0, value}; }
    // Kept sealed for the user in the registry (the passwords); empty by default.
    static constexpr PdfOptionDefault Sealed() { return {PdfValueType::SealedText, 0, u""}; }
    static constexpr char kSavePage[] = "ID_PANEL_SAVE";
    static constexpr char kViewPage[] = "ID_PANEL_VIEW";
    static constexpr char kDocInfoPage[] = "ID_PANEL_DOC_INFO";
    static constexpr char kCompliancePage[] = "ID_PANEL_COMPLIANCE";
    static constexpr char kSecurityPage[] = "ID_PANEL_SECURITY";
    static constexpr char kOptimizationPage[] = "ID_PANEL_OPTIMIZATION";
    static constexpr PdfOptionControl NoControl() {
        return {PdfControlKind::None, nullptr, nullptr, nullptr};
    }
    static constexpr PdfOptionControl CheckBox(const char* page, const char* name, const char* label) {
        return {PdfControlKind::CheckBox, page, name, label};
    }
    static constexpr PdfOptionControl TextField(const char* page, const char* name, const char* label) {
        return {PdfControlKind::TextField, page, name, label};
    }
    static constexpr PdfOptionControl Own(const char* page, const char* name, const char* label) {
        return {PdfControlKind::Own, page, name, label};
    }
};

// ROW(name, node, default, DEVMODE field, control, engine reading). The engine reading is
// PENVALE_READS(member, rule): the engine sets CreationOptions::member to rule(value); or
// PENVALE_UNREAD: the engine reads nothing from it alone (the security and optimization rules that
// combine several values are in the engine's reader, libs/brenwick/src/creation_options.cpp).
// The order is the tree's: the registry layout and the option stream follow it, so a new value
// goes at the end of its node. The image values are those of the optimization page's custom
// setting: the presets (pdf_presets.h) give their defaults, and the tests hold the two equal.
#define PENVALE_PDF_OPTIONS(ROW)                                                                             \
    ROW(u"Path", FileName, Text(u"My Documents"), &PrivateDevMode::path,                                     \
        Own(kSavePage, "ID_TARGET_FOLDER_COMBOBOX", "Target folder:"), PENVALE_READS(saveFolder, Folder))    \
    ROW(u"RecentFolder", FileName, Number(0), &PrivateDevMode::recentFolder,                                 \
        Own(kSavePage, "ID_TARGET_FOLDER_COMBOBOX", "Target folder:"), PENVALE_READS(recentFolder, IsOne))   \
    ROW(u"Compression", Pdf, Number(3), &PrivateDevMode::compression,                                        \
        Own(kOptimizationPage, "ID_RADIOBUTTON", "None"), PENVALE_UNREAD)                                    \
    ROW(u"ColorToGrayscale", Pdf, Number(0), &PrivateDevMode::colorToGrayscale, NoControl(), PENVALE_UNREAD) \
    ROW(u"GrayscaleToMonochrome", Pdf, Number(0), &PrivateDevMode::grayscaleToMonochrome, NoControl(),       \
        PENVALE_UNREAD)                                                                                      \
    ROW(u"ColorUseOriginalDPI", Pdf, Number(0), &PrivateDevMode::colorUseOriginalDPI, NoControl(),           \
        PENVALE_UNREAD)                                                                                      \
    ROW(u"ColorDownsample", Pdf, Number(150), &PrivateDevMode::colorDownsample, NoControl(), PENVALE_UNREAD) \
    ROW(u"ColorQuality", Pdf, Number(80), &PrivateDevMode::colorQuality, NoControl(), PENVALE_UNREAD)        \
    ROW(u"ColorEncoder", Pdf, Number(11), &PrivateDevMode::colorEncoder, NoControl(), PENVALE_UNREAD)        \
    ROW(u"GrayUseOriginalDPI", Pdf, Number(0), &PrivateDevMode::grayUseOriginalDPI, NoControl(),             \
        PENVALE_UNREAD)                                                                                      \
    ROW(u"GrayDownsample", Pdf, Number(150), &PrivateDevMode::grayDownsample, NoControl(), PENVALE_UNREAD)   \
    ROW(u"GrayQuality", Pdf, Number(80), &PrivateDevMode::grayQuality, NoControl(), PENVALE_UNREAD)          \
    ROW(u"GrayEncoder", Pdf, Number(11), &PrivateDevMode::grayEncoder, NoControl(), PENVALE_UNREAD)          \
    ROW(u"MonoUseOriginalDPI", Pdf, Number(0), &PrivateDevMode::monoUseOriginalDPI, NoControl(),             \
        PENVALE_UNREAD)                                                                                      \
    ROW(u"MonoDownsample", Pdf, Number(150), &PrivateDevMode::monoDownsample, NoControl(), PENVALE_UNREAD)   \
    ROW(u"MonoEncoder", Pdf, Number(7), &PrivateDevMode::monoEncoder, NoControl(), PENVALE_UNREAD)           \
    ROW(u"Openpassword", Pdf, Sealed(), &PrivateDevMode::openPassword,                                       \
        Own(kSecurityPage, "ID_USERPWD_TEXTCTRL", "User Password:"), PENVALE_READS(userPassword, Secret))    \
    ROW(u"Permissionpassword", Pdf, Sealed(), &PrivateDevMode::permissionPassword,                           \
        Own(kSecurityPage, "ID_OWNERPWD_TEXTCTRL", "Owner Password:"), PENVALE_READS(ownerPassword, Secret)) \
    ROW(u"Open", Pdf, Number(0), &PrivateDevMode::open,                                                      \
        Own(kSecurityPage, "ID_REQ_USERPWD_CHECKBOX", "Require user password to open document"),             \
        PENVALE_UNREAD)                                                                                      \
    ROW(u"Permission", Pdf, Number(0), &PrivateDevMode::permission,                                          \
        Own(kSecurityPage, "ID_REQ_OWNERPWD_CHECKBOX",                                                       \
            "Use owner password to restrict printing, editing and extraction"),                              \
        PENVALE_UNREAD)                                                                                      \
    ROW(u"Printing", Pdf, Number(0), &PrivateDevMode::printing,                                              \
        Own(kSecurityPage, "ID_ALLOWPRINTING_CHECKBOX", "Allow printing"),                                   \
        PENVALE_READS(allowPrinting, Flag))                                                                  \
    ROW(u"Editing", Pdf, Number(0), &PrivateDevMode::editing,                                                \
        Own(kSecurityPage, "ID_ALLOWEDIT_CHECKBOX", "Allow editing of contents"),                            \
        PENVALE_READS(allowEditing, Flag))                                                                   \
    ROW(u"Access", Pdf, Number(0), &PrivateDevMode::access,                                                  \
        Own(kSecurityPage, "ID_ALLOWCOPY_CHECKBOX", "Allow copying and extraction of contents"),             \
        PENVALE_READS(allowCopying, Flag))                                                                   \
    ROW(u"Forms", Pdf, Number(0), &PrivateDevMode::forms,                                                    \
        Own(kSecurityPage, "ID_ALLOWCOMMENT_CHECKBOX", "Allow adding or editing of comments"),               \
        PENVALE_READS(allowComments, Flag))                                                                  \
    ROW(u"KeyBits", Pdf, Number(0), &PrivateDevMode::keyBits, NoControl(), PENVALE_UNREAD)                   \
    ROW(u"Algorithm", Pdf, Number(0), &PrivateDevMode::algorithm,                                            \
        Own(kSecurityPage, "ID_ENCRIPTIONLEVEL_COMBOBOX", "Encryption Level:"),                              \
        PENVALE_READS(algorithm, Whole))                                                                     \
    ROW(u"Prompt", Pdf, Number(0), &PrivateDevMode::prompt, NoControl(), PENVALE_UNREAD)                     \
    ROW(u"PromptInfo", Pdf, Number(0), nullptr, NoControl(), PENVALE_UNREAD)                                 \
    ROW(u"CloseProgress", Pdf, Number(0), &PrivateDevMode::closeProgress,                                    \
        CheckBox(kSavePage, "ID_CLOSE_PROGRESS_CHECKBOX", "Close progress window when finished"),            \
        PENVALE_UNREAD)                                                                                      \
    ROW(u"WebOptimize", Pdf, Number(0), nullptr, NoControl(), PENVALE_UNREAD)                                \
    ROW(u"Title", Pdf, Text(u""), &PrivateDevMode::title, TextField(kDocInfoPage, "ID_TEXTCTRL9", "Title:"), \
        PENVALE_READS(title, Words))                                                                         \
    ROW(u"Subject", Pdf, Text(u""), &PrivateDevMode::subject,                                                \
        TextField(kDocInfoPage, "ID_TEXTCTRL10", "Subject:"), PENVALE_READS(subject, Words))                 \
    ROW(u"Author", Pdf, Text(u""), &PrivateDevMode::author,                                                  \
        TextField(kDocInfoPage, "ID_TEXTCTRL11", "Author:"), PENVALE_READS(author, Words))                   \
    ROW(u"Keywords", Pdf, Text(u""), &PrivateDevMode::keywords,                                              \
        TextField(kDocInfoPage, "ID_TEXTCTRL12", "Keywords:"), PENVALE_READS(keywords, Words))               \
    ROW(u"Application", Pdf, Number(1), nullptr, NoControl(), PENVALE_UNREAD)                                \
    ROW(u"SaveAsType", Pdf, Number(0), nullptr,                                                              \
        Own(kCompliancePage, "ID_RADIOBUTTON2",                                                              \
            "PDF/A-1b (ISO 19005-1:2005 standard for long term electronic document preservation)"),          \
        PENVALE_READS(pdfA, Flag))                                                                           \
    ROW(u"FileAction", Pdf, Number(0), &PrivateDevMode::fileAction,                                          \
        Own(kSavePage, "ID_FILENAME_EXIST_COMBOBOX", "If file exists:"),                                     \
        PENVALE_READS(replaceExisting, IsTwo))                                                               \
    ROW(u"ConvertAction", Pdf, Number(0), nullptr,                                                           \
        Own(kCompliancePage, "ID_RADIOBUTTON3", "Cancel PDF creation"),                                      \
        PENVALE_READS(refuseWhenNotPdfA, IsZero))                                                            \
    ROW(u"OpenPageMode", Pdf, Number(0), nullptr,                                                            \
        Own(kViewPage, "ID_WINDOW_DISPLAY_BOX", "Document window display:"),                                 \
        PENVALE_READS(pageMode, PageMode))                                                                   \
    ROW(u"OpenPageLayout", Pdf, Number(1), nullptr, Own(kViewPage, "ID_PAGE_LAYOUT_BOX", "Page layout:"),    \
        PENVALE_READS(pageLayout, PageLayout))                                                               \
    ROW(u"CenterWindow", Pdf, Number(1), nullptr,                                                            \
        CheckBox(kViewPage, "ID_CENTER_WND_CHKBOX", "Center window on screen"),                              \
        PENVALE_READS(centerWindow, Flag))                                                                   \
    ROW(u"PageNumber", Pdf, Number(1), nullptr, Own(kViewPage, "ID_PAGE_TEXTCTRL", "Open to page:"),         \
        PENVALE_READS(openPage, FirstPage))                                                                  \
    ROW(u"PageZoom", Pdf, Number(1), nullptr, Own(kViewPage, "ID_ZOOM_BOX", "Zoom:"),                        \
        PENVALE_READS(zoom, Zoom))                                                                           \
    ROW(u"SubsetPercent", Pdf, Number(100), &PrivateDevMode::subsetPercent, NoControl(), PENVALE_UNREAD)     \
    ROW(u"EmbedAll", Pdf, Number(1), &PrivateDevMode::embedAll, NoControl(), PENVALE_UNREAD)                 \
    ROW(u"EmbedNone", Pdf, Number(0), &PrivateDevMode::embedNone, NoControl(), PENVALE_UNREAD)               \
    ROW(u"Subset", Pdf, Number(1), &PrivateDevMode::subset, NoControl(), PENVALE_UNREAD)                     \
    ROW(u"EmbeddingError", Pdf, Number(0), &PrivateDevMode::embeddingError, NoControl(), PENVALE_UNREAD)     \
    ROW(u"EmbedAllFonts", FontList, Text(u""), nullptr, NoControl(), PENVALE_UNREAD)                         \
    ROW(u"EmbedNoneFonts", FontList, Text(u""), nullptr, NoControl(), PENVALE_UNREAD)                        \
    ROW(u"LaunchViewer", Pdf, Number(2), nullptr, NoControl(), PENVALE_UNREAD)                               \
    ROW(u"PromptDocPropertiesFlag", Pdf, Number(1), nullptr, NoControl(), PENVALE_UNREAD)

// The rows above, in their order.
std::span<const PdfOptionRow> PdfOptionRows();

// The type of the PDF node's value `name`; a name no row has is no constant (it does not compile
// where a constant is needed).
struct PdfOptionTypes : PdfOptionColumns {
    static consteval PdfValueType Of(const char16_t* name) {
#define PENVALE_TYPE_OF(rowName, node, value, ...)                 \
    if (std::u16string_view(rowName) == std::u16string_view(name)) \
        return value.type;
        PENVALE_PDF_OPTIONS(PENVALE_TYPE_OF)
#undef PENVALE_TYPE_OF
        throw "no row of the PDF option table has this name";
    }
};
