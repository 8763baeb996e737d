// Every value of the PDF options, one literal row each: its default, how the registry stores it,
// where the DEVMODE carries it, and what the engine makes of it when it creates a PDF.
#include "libs/brenwick/src/creation_options.h"
#include "options/model/page_options.h"
#include "options/model/pdf_option_table.h"
#include "options/model/pdf_options.h"
#include "options/model/print_options.h"
#include "options/model/private_devmode.h"

#include "tests/options_model/option_test_support.h"
#include "tests/support/test_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace penvale::test;
using brenwick::CreationOptions;

// Decides how a row is set and what is expected of it in the registry: kNumber goes through
// SetIntOption and becomes a REG_DWORD, kText through SetStringOption and becomes a REG_SZ.
// kSealed is set like text, but its node must be marked protected and its data must be REG_BINARY.
enum Kind { kNumber, kText, kSealed };

// A value set before the row's own, so that the row's value matters to the engine.
struct Context {
    const char16_t* name;
    LONG number;
    // Null selects `number`. When a text is given, the number before it is ignored, which is why
    // those entries carry a 0.
    const char16_t* text = nullptr;
};

// A row is checked three ways: against the option tree, against the option table, and by a round
// trip with its sample. The sample has to differ from the default, otherwise a value that was lost
// on the way would still compare equal.
struct Row {
    const char16_t* name;
    const char* key;  // below the options' root key
    Kind kind;
    LONG defaultNumber;
    const char16_t* defaultText;
    std::size_t offset;  // in the DEVMODE; 0: it does not travel there
    LONG sampleNumber;
    const char16_t* sampleText;
    // Applied to the baseline as well as to the options under test, so it never shows up as a
    // difference that `effect` has to name.
    std::vector<Context> context;
    // What the sample changes in what the engine reads; null: nothing.
    std::function<void(CreationOptions&)> effect;
};

// The picture rows need this. Under the default Compression of 3 the engine reads 600 dpi, no JPEG
// and quality 100, although ColorDownsample defaults to 150 and ColorQuality to 80. With 4 the
// rows expect their own values to come through.
const std::vector<Context> kCustom = {{u"Compression", 4}};
// Everything the Open row needs except Open itself. The Openpassword row is the mirror image:
// there Open is in the context and the password is the sample.
const std::vector<Context> kOpen = {{u"Algorithm", 4}, {u"Openpassword", 0, u"open-pw"}};
// Owner protection switched on with its password. The Permission row expects this combination to
// deny printing, editing, copying and comments, so each of the four rights rows can show that its
// value grants one of them back.
const std::vector<Context> kOwner = {
    {u"Algorithm", 4}, {u"Permission", 1}, {u"Permissionpassword", 0, u"owner-pw"}};

// Tree order: the registry and the option stream follow it.
const Row kRows[] = {
    {u"Path",
     "PDF",
     kText,
     0,
     u"My Documents",
     2416,
     0,
     u"/srv/pdf-out",
     {},
     [](CreationOptions& o) { o.saveFolder = "/srv/pdf-out"; }},
    {u"RecentFolder",
     "PDF",
     kNumber,
     0,
     nullptr,
     3468,
     1,
     nullptr,
     {},
     [](CreationOptions& o) { o.recentFolder = true; }},
    {u"Compression",
     "PDF",
     kNumber,
     3,
     nullptr,
     1876,
     1,
     nullptr,
     {},
     [](CreationOptions& o) {
         // One value moves seven members: dpi, JPEG and quality for both colour and gray pictures,
         // and linearize. WebOptimize, by contrast, is expected to change nothing in the reading.
         o.color = o.gray = brenwick::PictureSettings{150, true, 75};
         o.linearize = true;
     }},
    {u"ColorToGrayscale", "PDF", kNumber, 0, nullptr, 5604, 1, nullptr, kCustom,
     [](CreationOptions& o) { o.colorToGray = true; }},
    {u"GrayscaleToMonochrome", "PDF", kNumber, 0, nullptr, 5608, 1, nullptr, kCustom, nullptr},
    {u"ColorUseOriginalDPI", "PDF", kNumber, 0, nullptr, 5564, 1, nullptr, kCustom,
     [](CreationOptions& o) { o.color.dpi = 0; }},
    {u"ColorDownsample", "PDF", kNumber, 150, nullptr, 5560, 300, nullptr, kCustom,
     [](CreationOptions& o) { o.color.dpi = 300; }},
    {u"ColorQuality", "PDF", kNumber, 80, nullptr, 5568, 40, nullptr, kCustom,
     [](CreationOptions& o) { o.color.quality = 40; }},
    {u"ColorEncoder", "PDF", kNumber, 11, nullptr, 5572, 3, nullptr, kCustom,
     [](CreationOptions& o) { o.color.jpeg = false; }},
    {u"GrayUseOriginalDPI", "PDF", kNumber, 0, nullptr, 5580, 1, nullptr, kCustom,
     [](CreationOptions& o) { o.gray.dpi = 0; }},
    {u"GrayDownsample", "PDF", kNumber, 150, nullptr, 5576, 72, nullptr, kCustom,
     [](CreationOptions& o) { o.gray.dpi = 72; }},
    {u"GrayQuality", "PDF", kNumber, 80, nullptr, 5584, 25, nullptr, kCustom,
     [](CreationOptions& o) { o.gray.quality = 25; }},
    {u"GrayEncoder", "PDF", kNumber, 11, nullptr, 5588, 0, nullptr, kCustom,
     [](CreationOptions& o) { o.gray.jpeg = false; }},
    {u"MonoUseOriginalDPI", "PDF", kNumber, 0, nullptr, 5596, 1, nullptr, kCustom, nullptr},
    {u"MonoDownsample", "PDF", kNumber, 150, nullptr, 5592, 300, nullptr, kCustom, nullptr},
    {u"MonoEncoder", "PDF", kNumber, 7, nullptr, 5600, 6, nullptr, kCustom, nullptr},
    {u"Openpassword",
     "PDF",
     kSealed,
     0,
     u"",
     1896,
     0,
     u"open-pw",
     {{u"Algorithm", 4}, {u"Open", 1}},
     [](CreationOptions& o) {
         // Ends with the same options as the Open row, reached from the other side, so both rows
         // must describe the same protection.
         o.userPassword = "open-pw";
         o.encrypt = true;
     }},
    {u"Permissionpassword",
     "PDF",
     kSealed,
     0,
     u"",
     2940,
     0,
     u"owner-pw",
     {{u"Algorithm", 4}, {u"Permission", 1}},
     [](CreationOptions& o) {
         // The four rights are not named here because Permission is already 1 in the baseline. The
         // finished options equal those of the Permission row, so the rights must already be
         // denied before the password is added.
         o.ownerPassword = "owner-pw";
         o.encrypt = true;
     }},
    {u"Open", "PDF", kNumber, 0, nullptr, 1892, 1, nullptr, kOpen,
     [](CreationOptions& o) {
         o.userPassword = "open-pw";
         o.encrypt = true;
     }},
    {u"Permission",
     "PDF",
     kNumber,
     0,
     nullptr,
     2936,
     1,
     nullptr,
     {{u"Algorithm", 4}, {u"Permissionpassword", 0, u"owner-pw"}},
     [](CreationOptions& o) {
         // Here the password is in the baseline and Permission is the sample, so the denied rights
         // are part of this row's own effect.
         o.ownerPassword = "owner-pw";
         o.encrypt = true;
         o.allowPrinting = o.allowEditing = o.allowCopying = o.allowComments = false;
     }},
    {u"Printing", "PDF", kNumber, 0, nullptr, 3460, 1, nullptr, kOwner,
     [](CreationOptions& o) { o.allowPrinting = true; }},
    {u"Editing", "PDF", kNumber, 0, nullptr, 1880, 1, nullptr, kOwner,
     [](CreationOptions& o) { o.allowEditing = true; }},
    {u"Access", "PDF", kNumber, 0, nullptr, 1872, 1, nullptr, kOwner,
     [](CreationOptions& o) { o.allowCopying = true; }},
    {u"Forms", "PDF", kNumber, 0, nullptr, 1884, 1, nullptr, kOwner,
     [](CreationOptions& o) { o.allowComments = true; }},
    {u"KeyBits", "PDF", kNumber, 0, nullptr, 1888, 128, nullptr, {}, nullptr},
    {u"Algorithm",
     "PDF",
     kNumber,
     0,
     nullptr,
     5632,
     2,
     nullptr,
     {},
     [](CreationOptions& o) { o.algorithm = 2; }},
    {u"Prompt", "PDF", kNumber, 0, nullptr, 3464, 1, nullptr, {}, nullptr},
    {u"PromptInfo", "PDF", kNumber, 0, nullptr, 0, 1, nullptr, {}, nullptr},
    {u"CloseProgress", "PDF", kNumber, 0, nullptr, 3472, 1, nullptr, {}, nullptr},
    {u"WebOptimize", "PDF", kNumber, 0, nullptr, 0, 1, nullptr, {}, nullptr},
    {u"Title",
     "PDF",
     kText,
     0,
     u"",
     3480,
     0,
     u"Quarterly report",
     {},
     [](CreationOptions& o) { o.title = "Quarterly report"; }},
    {u"Subject",
     "PDF",
     kText,
     0,
     u"",
     4000,
     0,
     u"Sales",
     {},
     [](CreationOptions& o) { o.subject = "Sales"; }},
    {u"Author",
     "PDF",
     kText,
     0,
     u"",
     4520,
     0,
     u"J\u00fcrgen \u00d8deg\u00e5rd",
     {},
     [](CreationOptions& o) {
         // The literal is split after \x98 because a hex escape takes in as many hex digits as
         // follow: the "d" and "e" of "deg" would otherwise become part of it. The non-ASCII
         // letters also show that the text survives the UTF-16 and UTF-8 conversions.
         o.author = wxString::FromUTF8(
             "J\xc3\xbcrgen \xc3\x98"
             "deg\xc3\xa5rd");
     }},
    {u"Keywords",
     "PDF",
     kText,
     0,
     u"",
     5040,
     0,
     u"east; west",
     {},
     [](CreationOptions& o) { o.keywords = "east; west"; }},
    {u"Application", "PDF", kNumber, 1, nullptr, 0, 0, nullptr, {}, nullptr},
    {u"SaveAsType", "PDF", kNumber, 0, nullptr, 0, 1, nullptr, {}, [](CreationOptions& o) { o.pdfA = true; }},
    {u"FileAction",
     "PDF",
     kNumber,
     0,
     nullptr,
     5636,
     2,
     nullptr,
     {},
     [](CreationOptions& o) { o.replaceExisting = true; }},
    {u"ConvertAction",
     "PDF",
     kNumber,
     0,
     nullptr,
     0,
     1,
     nullptr,
     {},
     [](CreationOptions& o) { o.refuseWhenNotPdfA = false; }},
    {u"OpenPageMode",
     "PDF",
     kNumber,
     0,
     nullptr,
     0,
     2,
     nullptr,
     {},
     [](CreationOptions& o) { o.pageMode = 2; }},
    {u"OpenPageLayout",
     "PDF",
     kNumber,
     1,
     nullptr,
     0,
     3,
     nullptr,
     {},
     [](CreationOptions& o) { o.pageLayout = 3; }},
    {u"CenterWindow",
     "PDF",
     kNumber,
     1,
     nullptr,
     0,
     0,
     nullptr,
     {},
     [](CreationOptions& o) { o.centerWindow = false; }},
    {u"PageNumber",
     "PDF",
     kNumber,
     1,
     nullptr,
     0,
     7,
     nullptr,
     {},
     [](CreationOptions& o) { o.openPage = 7; }},
    {u"PageZoom", "PDF", kNumber, 1, nullptr, 0, 9, nullptr, {}, [](CreationOptions& o) { o.zoom = 9; }},
    {u"SubsetPercent", "PDF", kNumber, 100, nullptr, 5624, 50, nullptr, {}, nullptr},
    {u"EmbedAll", "PDF", kNumber, 1, nullptr, 5612, 0, nullptr, {}, nullptr},
    {u"EmbedNone", "PDF", kNumber, 0, nullptr, 5616, 1, nullptr, {}, nullptr},
    {u"Subset", "PDF", kNumber, 1, nullptr, 5620, 0, nullptr, {}, nullptr},
    {u"EmbeddingError", "PDF", kNumber, 0, nullptr, 5628, 1, nullptr, {}, nullptr},
    {u"EmbedAllFonts", "PDF\\PDFFontList", kText, 0, u"", 0, 0, u"<Arial>", {}, nullptr},
    {u"EmbedNoneFonts", "PDF\\PDFFontList", kText, 0, u"", 0, 0, u"<Symbol>", {}, nullptr},
    {u"LaunchViewer", "PDF", kNumber, 2, nullptr, 0, 0, nullptr, {}, nullptr},
    {u"PromptDocPropertiesFlag", "PDF", kNumber, 1, nullptr, 0, 0, nullptr, {}, nullptr},
};

// Every member, so that two readings compare as one text and a difference names its member.
std::string Describe(const CreationOptions& o) {
    // A member added to CreationOptions has to be added here too, or a difference in it goes
    // unnoticed. Floating-point values are written with the stream's default six significant
    // digits, so a paper width of 595.2755905511812 appears as 595.276 and tiny rounding
    // differences don't fail a test.
    std::ostringstream s;
    // The default settings come out as "color=600/0/100": dpi, JPEG flag, quality.
    auto pictures = [&s](const char* name, const brenwick::PictureSettings& p) {
        s << name << "=" << p.dpi << "/" << p.jpeg << "/" << p.quality << "\n";
    };
    s << "title=" << o.title.utf8_string() << "\nsubject=" << o.subject.utf8_string()
      << "\nauthor=" << o.author.utf8_string() << "\nkeywords=" << o.keywords.utf8_string()
      << "\nencrypt=" << o.encrypt << "\nalgorithm=" << o.algorithm << "\nuserPassword=" << o.userPassword
      << "\nownerPassword=" << o.ownerPassword << "\nallowPrinting=" << o.allowPrinting
      << "\nallowEditing=" << o.allowEditing << "\nallowCopying=" << o.allowCopying
      << "\nallowComments=" << o.allowComments << "\npdfA=" << o.pdfA
      << "\nrefuseWhenNotPdfA=" << o.refuseWhenNotPdfA << "\npageMode=" << o.pageMode
      << "\npageLayout=" << o.pageLayout << "\nzoom=" << o.zoom << "\nopenPage=" << o.openPage
      << "\ncenterWindow=" << o.centerWindow << "\npaper=" << o.paperWidth << "x" << o.paperHeight
      << "\nmargins=" << o.marginLeft << "," << o.marginTop << "," << o.marginRight << "," << o.marginBottom
      << "\nsaveFolder=" << o.saveFolder.utf8_string() << "\nrecentFolder=" << o.recentFolder
      << "\nreplaceExisting=" << o.replaceExisting << "\nlinearize=" << o.linearize
      << "\ncolorToGray=" << o.colorToGray << "\n";
    pictures("color", o.color);
    pictures("gray", o.gray);
    return s.str();
}

// A zeroed record that states only its own two sizes, used as the source record for
// ModifyToDevMode. Since nothing else is filled in, a sample found in the result must have come
// from the options.
std::vector<std::uint8_t> EmptyDevMode() {
    std::vector<std::uint8_t> bytes(sizeof(PrivateDevMode));
    const std::uint16_t size = kDevModePublicSize, extra = kDevModePrivateSize;
    // In the wide-character DEVMODE the 32 two-byte characters of the device name and two 16-bit
    // version words come first, 64 + 2 + 2 = 68. The public size stands there, and the size of the
    // private part follows at 70.
    std::memcpy(&bytes[68], &size, 2);
    std::memcpy(&bytes[70], &extra, 2);
    return bytes;
}

// Reads UTF-16 code units, low byte first, up to a zero unit. The bytes 41 00 42 00 00 00 give
// u"AB".
std::u16string TextAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::u16string text;
    // Testing i + 1 keeps the high byte inside the buffer, so a text without a terminator ends at
    // the last whole unit.
    for (std::size_t i = offset; i + 1 < bytes.size(); i += 2) {
        const auto c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

// The caller must make sure that four bytes exist at `offset`; nothing is checked here.
std::int32_t NumberAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::int32_t n;
    // Copied rather than read through a cast pointer, as a byte buffer gives no promise of
    // alignment or type.
    std::memcpy(&n, &bytes[offset], 4);
    return n;
}

// Options reach the engine through the store and not as an argument:
// Tests_BrenwickReadCreationOptions takes none, so it reports whatever was saved last. The order
// of Save calls therefore matters in the tests below.
class PdfOptionRowsTest : public ScopedTest {
protected:
    void SetUp() override { InstallPrinter("Penvale"); }

    // The options with every value at its default, the paper the printer knows, then `context`.
    static std::unique_ptr<CTarvoPDFCreatorOptions> Options(const std::vector<Context>& context) {
        auto options = std::make_unique<CTarvoPDFCreatorOptions>(u"", kRootKey);
        // Options built on this root key pick up what is stored there, including samples saved by
        // earlier rows. Resetting each valued node keeps one row from leaking into the next.
        for (const auto& [node, path] : ValuedNodes(*options))
            node->GetValue() = node->GetDefaultValue();
        options->GetPageOptions()->SetSelectedForm(u"A4");
        // Has to follow the reset above, which would wipe these values out again.
        for (const Context& c : context) {
            if (c.text)
                options->SetStringOption(c.name, c.text);
            else
                options->SetIntOption(c.name, c.number);
        }
        return options;
    }

    // Text and sealed rows share the string setter; the sealing happens below this interface.
    static void SetSample(COpt& options, const Row& row) {
        if (row.kind == kNumber)
            options.SetIntOption(row.name, row.sampleNumber);
        else
            options.SetStringOption(row.name, row.sampleText);
    }

    // What the engine reads once `options` are stored.
    static std::string EngineReading(CTarvoPDFCreatorOptions& options) {
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and can't be
        // used in a function that returns a string. Saving comes first, since the reading is taken
        // from the store.
        EXPECT_TRUE(options.Save());
        return Describe(Tests_BrenwickReadCreationOptions());
    }
};

// Compares by position, so an option that is added, removed or moved in the tree needs the same
// change in kRows.
TEST_F(PdfOptionRowsTest, TheRowsAreThePdfValuesInTreeOrder) {
    CPDFOptions pdf(nullptr);
    const auto nodes = ValuedNodes(pdf, u"");
    // Stops the test on a length mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(nodes.size(), std::size(kRows));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Row& row = kRows[i];
        SCOPED_TRACE(Utf16ToUtf8(row.name));
        EXPECT_EQ(nodes[i].node->GetName(), row.name);
        const OptionValue& value = nodes[i].node->GetDefaultValue();
        if (row.kind == kNumber) {
            EXPECT_EQ(value.type, OptionValue::kNumber);
            // The rows hold signed numbers and the option value an unsigned one; the cast brings
            // both to the same type.
            EXPECT_EQ(value.number, static_cast<DWORD>(row.defaultNumber));
        } else {
            EXPECT_EQ(value.type, OptionValue::kString);
            EXPECT_EQ(value.text, row.defaultText);
            // Checked for text rows too, so a plain text that becomes protected fails as well as a
            // password that stops being so.
            EXPECT_EQ(value.isProtected, row.kind == kSealed);
        }
    }
}

// Each row passes through four stations: the engine's reading, the raw registry data, a fresh load
// from the registry, and a DEVMODE written and read back. A failure names the row through the
// trace.
TEST_F(PdfOptionRowsTest, EachValueRoundTripsThroughRegistryDevModeAndEngine) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(Utf16ToUtf8(row.name));
        const std::string name = Utf16ToUtf8(row.name);

        // What the engine reads without the row's value, and what it must read with it.
        auto baseline = Options(row.context);
        // The baseline must be saved and read before the sample is saved, as both use the same
        // store. Starting from this reading lets `effect` name just the differences: for
        // ColorQuality that is color.quality = 40, while the rest stays as Compression 4 gives it.
        CreationOptions expected = [&] {
            EXPECT_TRUE(baseline->Save());
            return Tests_BrenwickReadCreationOptions();
        }();
        // Without an effect the reading must stay exactly as it was: KeyBits set to 128 changes
        // nothing the engine reads.
        if (row.effect)
            row.effect(expected);

        auto options = Options(row.context);
        // Set last, on top of defaults and context, so these options differ from the baseline in
        // this one value.
        SetSample(*options, row);
        EXPECT_EQ(EngineReading(*options), Describe(expected));

        // The registry holds it as the program has always stored it.
        DWORD type = 0;
        std::vector<std::uint8_t> data;
        // The key is the root plus the row's own, so EmbedAllFonts is looked up under
        // PDF\PDFFontList and Title under PDF. An ASSERT, because the checks below need the data.
        ASSERT_TRUE(QueryRaw(Utf16ToUtf8(kRootKey) + "\\" + row.key, name, type, data));
        if (row.kind == kNumber) {
            EXPECT_EQ(type, platform::REG_DWORD);
            // Guards NumberAt, which copies four bytes without looking at the length.
            ASSERT_EQ(data.size(), 4u);
            EXPECT_EQ(NumberAt(data, 0), row.sampleNumber);
        } else if (row.kind == kText) {
            EXPECT_EQ(type, platform::REG_SZ);
            std::string utf8 = Utf16ToUtf8(row.sampleText);
            // Stored as UTF-8 with the terminating zero counted: "Sales" takes six bytes.
            EXPECT_EQ(std::string(data.begin(), data.end()), utf8 + '\0');
        } else {
            EXPECT_EQ(type, platform::REG_BINARY);  // sealed: never the plain text
            const std::string plain = Utf16ToUtf8(row.sampleText);
            // The sealed bytes themselves are not pinned. That they still yield the password is
            // shown by the reload below.
            EXPECT_EQ(std::string(data.begin(), data.end()).find(plain), std::string::npos);
        }
        // No setter is called on this object, so its answers can only come from what was saved.
        CTarvoPDFCreatorOptions reloaded(u"", kRootKey);
        if (row.kind == kNumber)
            EXPECT_EQ(reloaded.GetIntOption(row.name), row.sampleNumber);
        else
            EXPECT_EQ(reloaded.GetStringOption(row.name), row.sampleText);

        // The DEVMODE carries it at its offset, and a reader takes it back from there.
        std::vector<std::uint8_t> devMode(sizeof(PrivateDevMode));
        // The destination already has the full size of the record; the second argument is the
        // record to start from.
        ASSERT_TRUE(options->ModifyToDevMode(devMode, EmptyDevMode()));
        // Built without context and reset to defaults, although the store still holds the sample.
        // A sample seen in this reader was therefore delivered by the DEVMODE.
        auto reader = Options({});
        ASSERT_TRUE(reader->ModifyFromDevMode(devMode, {}));
        if (row.offset != 0) {
            if (row.kind == kNumber)
                EXPECT_EQ(NumberAt(devMode, row.offset), row.sampleNumber);
            else
                EXPECT_EQ(TextAt(devMode, row.offset), row.sampleText);
        }
        // A row with offset 0 must leave the reader at its default: PageZoom is sent as 9 and the
        // reader still answers 1. ColorDownsample has offset 5560, so there the reader answers 300
        // and not 150.
        if (row.kind == kNumber)
            EXPECT_EQ(reader->GetIntOption(row.name), row.offset ? row.sampleNumber : row.defaultNumber);
        else
            EXPECT_EQ(reader->GetStringOption(row.name), row.offset ? row.sampleText : row.defaultText);
    }
}

// The values as the Options dialog leaves them by default give the engine these settings.
TEST_F(PdfOptionRowsTest, TheDefaultsGiveTheEngineItsDefaults) {
    auto options = Options({});
    // Members not assigned below are expected to keep the initial values of CreationOptions.
    CreationOptions expected;
    // A4 in points, 72 to the inch: 210 mm / 25.4 * 72 = 595.2756 and 297 mm / 25.4 * 72 =
    // 841.8898. The margins further down use the same unit: 0.394 inch * 72 = 28.368.
    expected.paperWidth = 595.2755905511812;
    expected.paperHeight = 841.88976377952747;
    // What Compression 3 stands for; the defaults of the separate dpi, quality and encoder options
    // don't show through.
    expected.color = expected.gray = brenwick::PictureSettings{600, false, 100};
    expected.centerWindow = true;
    expected.zoom = 1;
    // The sense is inverted: ConvertAction defaults to 0, which means refuse, and its row expects
    // 1 to turn this off.
    expected.refuseWhenNotPdfA = true;
    // No printer gave margins: 10 mm (394 thousandths of an inch).
    expected.marginLeft = expected.marginTop = expected.marginRight = expected.marginBottom = 28.368;
    const std::string reading = EngineReading(*options);
    EXPECT_EQ(reading, Describe(expected));
}

// Turns the table's member pointer into a byte offset, which offsetof can't do for a member chosen
// at run time. It measures the distance from the start of a record to the member.
std::size_t OffsetOf(const PdfDevModeField& field) {
    // Serves only as something to take addresses in; its contents are never read.
    static const PrivateDevMode record{};
    const auto* base = reinterpret_cast<const char*>(&record);
    if (field.number)
        return reinterpret_cast<const char*>(&(record.*field.number)) - base;
    if (field.text)
        return reinterpret_cast<const char*>(&(record.*field.text)) - base;
    // A field with neither pointer is not carried in the DEVMODE, which matches the 0 that the
    // rows use for it.
    return 0;
}

// The table the program walks says what the literal rows say.
TEST_F(PdfOptionRowsTest, TheOptionTableHoldsTheRows) {
    const auto table = PdfOptionRows();
    ASSERT_EQ(table.size(), std::size(kRows));
    for (std::size_t i = 0; i < table.size(); ++i) {
        const PdfOptionRow& option = table[i];
        const Row& row = kRows[i];
        SCOPED_TRACE(Utf16ToUtf8(row.name));
        // The view makes this a comparison of characters; two bare pointers would be compared by
        // address.
        EXPECT_EQ(std::u16string_view(option.name), row.name);
        // Both sides are booleans, so a row outside the font list must also not claim that node.
        EXPECT_EQ(option.node == PdfOptionNode::FontList, std::string(row.key) == "PDF\\PDFFontList");
        EXPECT_EQ(OffsetOf(option.devMode), row.offset);
        switch (row.kind) {
            case kNumber:
                EXPECT_EQ(option.value.type, PdfValueType::Number);
                EXPECT_EQ(option.value.number, static_cast<DWORD>(row.defaultNumber));
                break;
            case kText:
                EXPECT_EQ(option.value.type, PdfValueType::Text);
                EXPECT_EQ(std::u16string_view(option.value.text), row.defaultText);
                break;
            // Just the type is compared here; the default text of sealed rows is compared on the
            // node in TheRowsAreThePdfValuesInTreeOrder.
            case kSealed:
                EXPECT_EQ(option.value.type, PdfValueType::SealedText);
                break;
        }
    }
}

// A file that can't be opened gives an empty string. The searches below then find nothing, and the
// test fails on its own checks.
std::string ReadSource(const std::filesystem::path& path) {
    std::ifstream in(SourceDir() / path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A row's control is on its option page beside its label, and the label is in both catalogues.
TEST_F(PdfOptionRowsTest, EveryControlIsOnAPageWithItsLabelInBothCatalogues) {
    const char* pages[] = {"SavePanel",  "View",     "DocumentInformation",
                           "Compliance", "Security", "Optimization"};
    const std::string english = ReadSource("resources/lang/en.po"),
                      russian = ReadSource("resources/lang/ru.po");
    for (const PdfOptionRow& option : PdfOptionRows()) {
        // Options without a control have no page or label to look for.
        if (option.control.kind == PdfControlKind::None)
            continue;
        SCOPED_TRACE(Utf16ToUtf8(option.name));
        // The closing quote is part of the search text, so a control whose name merely begins the
        // same way doesn't match.
        const std::string name = std::string("name=\"") + option.control.name + "\"";
        const std::string label = std::string("<label>") + option.control.label + "</label>";
        int found = 0;
        for (const char* page : pages) {
            const std::string xrc = ReadSource(std::string("resources/xrc/") + page + ".xrc");
            // Picks the file that declares the option's page; the others are passed over without a
            // failure.
            if (xrc.find(std::string("name=\"") + option.control.page + "\"") == std::string::npos)
                continue;
            ++found;
            // The label is the control's own or its caption's just before it.
            const std::size_t at = xrc.find(name);
            // Ends the test when the control is missing, because `at` is the anchor for the
            // searches and distances that follow.
            ASSERT_NE(at, std::string::npos) << page;
            // Takes the nearest label on each side: the last one starting at or before the
            // control's name, and the first one after it.
            const std::size_t before = xrc.rfind(label, at), after = xrc.find(label, at);
            // Distances are in bytes of the file. They keep the same label on some distant control
            // from counting: one starting 350 bytes before the name is accepted, one starting 250
            // bytes after it is not.
            EXPECT_TRUE((before != std::string::npos && at - before < 400) ||
                        (after != std::string::npos && after - at < 200))
                << page << ": " << option.control.label;
        }
        // Zero would mean that no listed file declares the page, two that it is declared twice.
        EXPECT_EQ(found, 1) << option.control.page;
        // Both quotes are included, so the message must equal the label exactly and not just
        // contain it.
        const std::string key = std::string("msgid \"") + option.control.label + "\"";
        EXPECT_NE(english.find(key), std::string::npos);
        EXPECT_NE(russian.find(key), std::string::npos);
    }
}

}  // namespace
