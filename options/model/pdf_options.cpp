#include "options/model/pdf_options.h"

#include "options/model/pdf_presets.h"
#include "options/model/private_devmode.h"

namespace {

// The DEVMODE's number fields and the option each carries.
struct DevModeNumber {
    std::int32_t PrivateDevMode::*field;
    const char16_t* option;
};

constexpr DevModeNumber kDevModeNumbers[] = {
    {&PrivateDevMode::access, u"Access"},
    {&PrivateDevMode::compression, u"Compression"},
    {&PrivateDevMode::editing, u"Editing"},
    {&PrivateDevMode::forms, u"Forms"},
    {&PrivateDevMode::keyBits, u"KeyBits"},
    {&PrivateDevMode::open, u"Open"},
    {&PrivateDevMode::permission, u"Permission"},
    {&PrivateDevMode::printing, u"Printing"},
    {&PrivateDevMode::prompt, u"Prompt"},
    {&PrivateDevMode::recentFolder, u"RecentFolder"},
    {&PrivateDevMode::closeProgress, u"CloseProgress"},
    {&PrivateDevMode::colorDownsample, u"ColorDownsample"},
    {&PrivateDevMode::colorUseOriginalDPI, u"ColorUseOriginalDPI"},
    {&PrivateDevMode::colorQuality, u"ColorQuality"},
    {&PrivateDevMode::colorEncoder, u"ColorEncoder"},
    {&PrivateDevMode::grayDownsample, u"GrayDownsample"},
    {&PrivateDevMode::grayUseOriginalDPI, u"GrayUseOriginalDPI"},
    {&PrivateDevMode::grayQuality, u"GrayQuality"},
    {&PrivateDevMode::grayEncoder, u"GrayEncoder"},
    {&PrivateDevMode::monoDownsample, u"MonoDownsample"},
    {&PrivateDevMode::monoUseOriginalDPI, u"MonoUseOriginalDPI"},
    {&PrivateDevMode::monoEncoder, u"MonoEncoder"},
    {&PrivateDevMode::colorToGrayscale, u"ColorToGrayscale"},
    {&PrivateDevMode::grayscaleToMonochrome, u"GrayscaleToMonochrome"},
    {&PrivateDevMode::embedAll, u"EmbedAll"},
    {&PrivateDevMode::embedNone, u"EmbedNone"},
    {&PrivateDevMode::subset, u"Subset"},
    {&PrivateDevMode::subsetPercent, u"SubsetPercent"},
    {&PrivateDevMode::embeddingError, u"EmbeddingError"},
    {&PrivateDevMode::algorithm, u"Algorithm"},
    {&PrivateDevMode::fileAction, u"FileAction"},
};

using DevModeTextField = char16_t (PrivateDevMode::*)[PrivateDevMode::kTextUnits];

struct DevModeTextOption {
    DevModeTextField field;
    const char16_t* option;
};

constexpr DevModeTextOption kDevModeTexts[] = {
    {&PrivateDevMode::openPassword, u"Openpassword"},
    {&PrivateDevMode::path, u"Path"},
    {&PrivateDevMode::permissionPassword, u"Permissionpassword"},
    {&PrivateDevMode::title, u"Title"},
    {&PrivateDevMode::subject, u"Subject"},
    {&PrivateDevMode::author, u"Author"},
    {&PrivateDevMode::keywords, u"Keywords"},
};

}  // namespace

CFileNameOptions::CFileNameOptions(COpt* parent, std::u16string_view name) : COpt(parent, name) {
    AppendString(u"Path", u"My Documents");
    AppendNumber(u"RecentFolder", 0);
}

CPDFFontListOptions::CPDFFontListOptions(COpt* parent) : COpt(parent, u"PDFFontList") {
    AppendString(u"EmbedAllFonts", u"");
    AppendString(u"EmbedNoneFonts", u"");
}

CPDFOptions::CPDFOptions(COpt* parent) : CFileNameOptions(parent, u"PDF") {
    AppendNumber(u"Compression", 3);
    const ImageCompressionPreset images = ImageCompressionPreset::Default();
    const FontEmbeddingPreset fonts = FontEmbeddingPreset::Default();
    auto number = [this](const char16_t* name, LONG value) { AppendNumber(name, static_cast<DWORD>(value)); };
    number(u"ColorToGrayscale", images.colorToGray);
    number(u"GrayscaleToMonochrome", images.grayToMono);
    number(u"ColorUseOriginalDPI", images.color.useOriginalResolution);
    number(u"ColorDownsample", images.color.resolution);
    number(u"ColorQuality", images.color.quality);
    number(u"ColorEncoder", images.color.encoder);
    number(u"GrayUseOriginalDPI", images.gray.useOriginalResolution);
    number(u"GrayDownsample", images.gray.resolution);
    number(u"GrayQuality", images.gray.quality);
    number(u"GrayEncoder", images.gray.encoder);
    number(u"MonoUseOriginalDPI", images.mono.useOriginalResolution);
    number(u"MonoDownsample", images.mono.resolution);
    number(u"MonoEncoder", images.mono.encoder);
    AppendString(u"Openpassword", u"", true);
    AppendString(u"Permissionpassword", u"", true);
    for (const char16_t* name :
         {u"Open", u"Permission", u"Printing", u"Editing", u"Access", u"Forms", u"KeyBits", u"Algorithm",
          u"Prompt", u"PromptInfo", u"CloseProgress", u"WebOptimize"}) {
        number(name, 0);
    }
    for (const char16_t* name : {u"Title", u"Subject", u"Author", u"Keywords"}) {
        AppendString(name, u"");
    }
    number(u"Application", 1);
    number(u"SaveAsType", 0);
    number(u"FileAction", 0);
    number(u"ConvertAction", 0);
    number(u"OpenPageMode", 0);
    number(u"OpenPageLayout", 1);
    number(u"CenterWindow", 1);
    number(u"PageNumber", 1);
    number(u"PageZoom", 1);
    number(u"SubsetPercent", fonts.subsetPercent);
    number(u"EmbedAll", fonts.embedAll);
    number(u"EmbedNone", fonts.embedNone);
    number(u"Subset", fonts.subset);
    number(u"EmbeddingError", fonts.embeddingError);
    AppendChild<CPDFFontListOptions>();
    number(u"LaunchViewer", 2);
    number(u"PromptDocPropertiesFlag", 1);
}

FontNameSet CPDFOptions::GetEmbedAllFonts() const {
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

void CPDFOptions::ModifyToDevMode(PrivateDevMode& devMode) const {
    for (const auto& number : kDevModeNumbers) {
        devMode.*number.field = GetIntOption(number.option);
    }
    for (const auto& text : kDevModeTexts) {
        SetDevModeText(devMode.*text.field, GetStringOption(text.option));
    }
}

void CPDFOptions::ModifyFromDevMode(const PrivateDevMode& devMode) {
    for (const auto& number : kDevModeNumbers) {
        SetIntOption(number.option, devMode.*number.field);
    }
    for (const auto& text : kDevModeTexts) {
        SetStringOption(text.option, DevModeText(devMode.*text.field));
    }
}
