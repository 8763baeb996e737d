// PDF options: the value table in tree order, the font lists and the presets.
#include "options/model/pdf_options.h"
#include "options/model/pdf_presets.h"
#include "tests/options_model/option_test_support.h"

using namespace penvale::test;

namespace {

// One expected node. Number and text are both compared for every row, so a string row also demands
// number 0 and a number row an empty text.
struct Row {
    const char16_t* name;
    DWORD type;
    DWORD number;
    const char16_t* text;
};

constexpr DWORD S = OptionValue::kString;
constexpr DWORD N = OptionValue::kNumber;
// Marks nodes that only group others and carry no value of their own, here PDF and PDFFontList.
constexpr DWORD G = OptionValue::kNone;

// Tree order matters: the registry layout and the stream form follow it.
const Row kPdfRows[] = {
    {u"PDF", G, 0, u""},
    {u"Path", S, 0, u"My Documents"},
    {u"RecentFolder", N, 0, u""},
    {u"Compression", N, 3, u""},
    {u"ColorToGrayscale", N, 0, u""},
    {u"GrayscaleToMonochrome", N, 0, u""},
    {u"ColorUseOriginalDPI", N, 0, u""},
    {u"ColorDownsample", N, 150, u""},
    {u"ColorQuality", N, 80, u""},
    {u"ColorEncoder", N, 11, u""},
    {u"GrayUseOriginalDPI", N, 0, u""},
    {u"GrayDownsample", N, 150, u""},
    {u"GrayQuality", N, 80, u""},
    {u"GrayEncoder", N, 11, u""},
    {u"MonoUseOriginalDPI", N, 0, u""},
    {u"MonoDownsample", N, 150, u""},
    {u"MonoEncoder", N, 7, u""},
    {u"Openpassword", S, 0, u""},
    {u"Permissionpassword", S, 0, u""},
    {u"Open", N, 0, u""},
    {u"Permission", N, 0, u""},
    {u"Printing", N, 0, u""},
    {u"Editing", N, 0, u""},
    {u"Access", N, 0, u""},
    {u"Forms", N, 0, u""},
    {u"KeyBits", N, 0, u""},
    {u"Algorithm", N, 0, u""},
    {u"Prompt", N, 0, u""},
    {u"PromptInfo", N, 0, u""},
    {u"CloseProgress", N, 0, u""},
    {u"WebOptimize", N, 0, u""},
    {u"Title", S, 0, u""},
    {u"Subject", S, 0, u""},
    {u"Author", S, 0, u""},
    {u"Keywords", S, 0, u""},
    {u"Application", N, 1, u""},
    {u"SaveAsType", N, 0, u""},
    {u"FileAction", N, 0, u""},
    {u"ConvertAction", N, 0, u""},
    {u"OpenPageMode", N, 0, u""},
    {u"OpenPageLayout", N, 1, u""},
    {u"CenterWindow", N, 1, u""},
    {u"PageNumber", N, 1, u""},
    {u"PageZoom", N, 1, u""},
    {u"SubsetPercent", N, 100, u""},
    {u"EmbedAll", N, 1, u""},
    {u"EmbedNone", N, 0, u""},
    {u"Subset", N, 1, u""},
    {u"EmbeddingError", N, 0, u""},
    {u"PDFFontList", G, 0, u""},
    {u"EmbedAllFonts", S, 0, u""},
    {u"EmbedNoneFonts", S, 0, u""},
    {u"LaunchViewer", N, 2, u""},
    {u"PromptDocPropertiesFlag", N, 1, u""},
};

// Lists a node before its children and keeps nodes without a value, unlike CollectValued, so the
// positions line up with kPdfRows. The pointers are borrowed from the tree.
void Flatten(const COpt& node, std::vector<const COpt*>& out) {
    out.push_back(&node);
    for (const auto& child : node.GetChildren()) {
        Flatten(*child, out);
    }
}

class PdfOptionsTest : public ScopedTest {};

TEST_F(PdfOptionsTest, ValuesTypesAndDefaultsInTreeOrder) {
    CPDFOptions pdf(nullptr);
    std::vector<const COpt*> nodes;
    Flatten(pdf, nodes);
    // Has to stop the test on a mismatch, because the loop uses the node index for kPdfRows as
    // well.
    ASSERT_EQ(nodes.size(), std::size(kPdfRows));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Row& row = kPdfRows[i];
        SCOPED_TRACE(Utf16ToUtf8(row.name));
        EXPECT_EQ(nodes[i]->GetName(), row.name);
        EXPECT_EQ(nodes[i]->GetValue().type, row.type);
        EXPECT_EQ(nodes[i]->GetValue().number, row.number);
        EXPECT_EQ(nodes[i]->GetValue().text, row.text);
        // The search is case-sensitive and matches just Openpassword and Permissionpassword. These
        // two must be marked protected and every other row must not, so a new option with
        // "password" in its name falls under the rule too.
        const bool sealed = std::u16string_view(row.name).find(u"password") != std::u16string_view::npos;
        EXPECT_EQ(nodes[i]->GetValue().isProtected, sealed);
    }
}

TEST_F(PdfOptionsTest, AccessorsReachTheirValues) {
    CPDFOptions pdf(nullptr);
    // The default is 1, so false proves that the setter wrote something.
    pdf.SetCenterWindow(false);
    EXPECT_FALSE(pdf.GetCenterWindow());
    // Reading by name must see what the typed setter wrote, because both work on the same node.
    EXPECT_EQ(pdf.GetIntOption(u"CenterWindow"), 0);
    pdf.SetOpenPassword(u"pw");
    EXPECT_EQ(pdf.GetStringOption(u"Openpassword"), u"pw");
    pdf.SetKeyBits(128);
    EXPECT_EQ(pdf.GetIntOption(u"KeyBits"), 128);
    pdf.SetPath(u"/home/user/PDF");
    EXPECT_EQ(pdf.GetPath(), u"/home/user/PDF");
    // Given out of order on purpose: the stored text comes out sorted, so equal sets give equal
    // text.
    pdf.SetEmbedAllFonts({u"Courier New", u"Arial"});
    EXPECT_EQ(pdf.GetStringOption(u"EmbedAllFonts"), u"<Arial><Courier New>");
    EXPECT_EQ(pdf.GetEmbedAllFonts(), (FontNameSet{u"Arial", u"Courier New"}));
}

TEST_F(PdfOptionsTest, JoinAndSplitFontNames) {
    EXPECT_EQ(JoinFontNames({u"Arial", u"Courier New"}), u"<Arial><Courier New>");
    EXPECT_EQ(JoinFontNames({}), u"");
    // Duplicates merge, and text between closed names is ignored. In "x>y<z>" the '>' ahead of the
    // first '<' ends the split with nothing, although <z> follows. An unclosed last name is
    // dropped, while "<>" counts as an empty name.
    const std::pair<const char16_t*, FontNameSet> cases[] = {
        {u"<Arial><Courier New>", {u"Arial", u"Courier New"}},
        {u"<b><a><b>", {u"a", u"b"}},
        {u"x>y<z>", {}},
        {u"<a><b", {u"a"}},
        {u"", {}},
        {u"junk<a>junk<>", {u"a", u""}},
    };
    for (const auto& [text, names] : cases) {
        SCOPED_TRACE(Utf16ToUtf8(text));
        EXPECT_EQ(SplitFontNames(text), names);
    }
}

TEST_F(PdfOptionsTest, StandardFontNames) {
    // The Zapf Dingbats spellings with and without spaces, and with the ITC prefix, all have to
    // count.
    for (const char16_t* name : {u"Times New Roman", u"Courier New", u"Arial Black", u"Helvetica", u"Symbol",
                                 u"Tahoma", u"ZapfDingbats", u"Zapf Dingbats", u"ITC Zapf Dingbats"}) {
        EXPECT_TRUE(IsStandardFontName(name)) << Utf16ToUtf8(name);
    }
    // "Segoe UI Symbol" contains the standard name Symbol, so a plain substring search would
    // wrongly accept it.
    for (const char16_t* name : {u"MS Sans Serif", u"Segoe UI Symbol", u"DejaVu Sans", u""}) {
        EXPECT_FALSE(IsStandardFontName(name)) << Utf16ToUtf8(name);
    }
    // On Windows a leading '@' marks the vertical-writing variant of a font, which must not be
    // offered as a family. The loop runs over whatever fonts the machine has, so an empty list
    // passes as well.
    for (const auto& family : EnumFontFamilyNames()) {
        EXPECT_NE(family.front(), u'@');
    }
    // Ties the list to the predicate: a name that one gives and the other rejects fails here.
    for (const auto& family : GetStandardFontNames()) {
        EXPECT_TRUE(IsStandardFontName(family));
    }
}

TEST_F(PdfOptionsTest, PresetRecords) {
    // The arguments are the original-resolution flag, the resolution and the encoder. The allowed
    // encoders follow from the kind of preset, not from the encoder passed in.
    const ImagePreset mono(1, 300, 7);
    EXPECT_EQ(mono.allowedEncoders, (std::vector<LONG>{0, 3, 5, 6, 7}));
    const ImageQualityPreset color(1, 300, 9, 80);
    EXPECT_EQ(color.allowedEncoders, (std::vector<LONG>{0, 3, 9, 10, 11}));
    const ImageCompressionPreset preset = ImageCompressionPreset::Default();
    EXPECT_EQ(preset.resolutions, (std::vector<LONG>{72, 96, 120, 150, 300, 360, 600, 1200}));
    // The order is part of the expectation and is not sorted: 25 stands before 50.
    EXPECT_EQ(preset.qualities, (std::vector<LONG>{100, 80, 25, 50}));
    // Labels are looked up by the quality value, not by position. 50 carries "The_Lowest" although
    // 25 is also in the list, so a label cannot be worked out from the size of the number.
    EXPECT_EQ(preset.qualityLabels.at(50), u"The_Lowest");
    EXPECT_EQ(preset.qualityLabels.at(100), u"_High");
}

TEST_F(PdfOptionsTest, APresetAppliesItsValues) {
    CPDFOptions pdf(nullptr);
    // The presets go in as colour, grey and mono, followed by the values for ColorToGrayscale and
    // GrayscaleToMonochrome. The three resolutions 600, 300 and 1200 differ from each other and
    // from the default 150, so values landing in the wrong group are noticed.
    const ImageCompressionPreset images(ImageQualityPreset(1, 600, 9, 100),
                                        ImageQualityPreset(0, 300, 10, 25), ImagePreset(1, 1200, 6), 1, 1);
    images.ApplyTo(pdf);
    EXPECT_EQ(pdf.GetColorToGrayscale(), 1);
    EXPECT_EQ(pdf.GetGrayscaleToMonochrome(), 1);
    EXPECT_EQ(pdf.GetColorUseOriginalDPI(), 1);
    EXPECT_EQ(pdf.GetColorDownsample(), 600);
    EXPECT_EQ(pdf.GetColorEncoder(), 9);
    EXPECT_EQ(pdf.GetColorQuality(), 100);
    EXPECT_EQ(pdf.GetGrayUseOriginalDPI(), 0);
    EXPECT_EQ(pdf.GetGrayDownsample(), 300);
    EXPECT_EQ(pdf.GetGrayEncoder(), 10);
    EXPECT_EQ(pdf.GetGrayQuality(), 25);
    EXPECT_EQ(pdf.GetMonoUseOriginalDPI(), 1);
    EXPECT_EQ(pdf.GetMonoDownsample(), 1200);
    EXPECT_EQ(pdf.GetMonoEncoder(), 6);

    // Every argument is the opposite of, or differs from, its default. The embedding error comes
    // last here, after both font lists, whereas in the tree it stands before them.
    const FontEmbeddingPreset fonts(50, 0, 1, 0, {u"Arial"}, {u"Symbol", u"Tahoma"}, 1);
    fonts.ApplyTo(pdf);
    EXPECT_EQ(pdf.GetSubsetPercent(), 50);
    EXPECT_EQ(pdf.GetEmbedAll(), 0);
    EXPECT_EQ(pdf.GetEmbedNone(), 1);
    EXPECT_EQ(pdf.GetSubset(), 0);
    EXPECT_EQ(pdf.GetEmbeddingError(), 1);
    EXPECT_EQ(pdf.GetEmbedAllFonts(), FontNameSet{u"Arial"});
    EXPECT_EQ(pdf.GetEmbedNoneFonts(), (FontNameSet{u"Symbol", u"Tahoma"}));

    // The default presets give the defaults back.
    ImageCompressionPreset::Default().ApplyTo(pdf);
    FontEmbeddingPreset::Default().ApplyTo(pdf);
    // An untouched tree serves as the reference, so the defaults need not be spelled out again.
    CPDFOptions fresh(nullptr);
    std::vector<const COpt*> applied;
    std::vector<const COpt*> defaults;
    Flatten(pdf, applied);
    Flatten(fresh, defaults);
    // Compares whole trees, not just the preset fields, so a preset that also changed an unrelated
    // option would fail here. Both trees come from the same class, which is why one index serves
    // for both.
    for (std::size_t i = 0; i < applied.size(); ++i) {
        EXPECT_EQ(applied[i]->GetValue(), defaults[i]->GetValue()) << Utf16ToUtf8(applied[i]->GetName());
    }
}

}  // namespace
