// The DEVMODE exchange: golden offsets, round trips and refusal of short or malformed records.
#include "options/model/page_options.h"
#include "options/model/pdf_options.h"
#include "options/model/print_options.h"
#include "options/model/private_devmode.h"
#include "tests/options_model/option_test_support.h"

#include <cstring>
#include <unistd.h>

using namespace penvale::test;

namespace {

// Full length of the record, public and private part together. Buffers are made in this size
// because a shorter one is refused.
constexpr std::size_t kSize = sizeof(PrivateDevMode);

// Fills a record with bytes that betray a misplaced write. Since 7 is odd, the pattern goes
// through all 256 byte values before repeating, so a shifted copy does not match its surroundings.
std::vector<std::uint8_t> PatternDevMode() {
    std::vector<std::uint8_t> bytes(kSize);
    for (std::size_t i = 0; i < kSize; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    // The two lengths at 68 and 70 must be right or the record is refused. Together they give
    // 6184, where the last range of kWritten ends.
    const std::uint16_t size = 220;
    const std::uint16_t extra = 5964;
    std::memcpy(&bytes[68], &size, 2);
    std::memcpy(&bytes[70], &extra, 2);
    return bytes;
}

// Reads a signed number of two bytes, or of four for any other width. The sign is kept on
// widening, so a 16-bit field holding 32770 reads as -32766. memcpy avoids reading through a
// misaligned pointer.
std::int64_t ReadInt(const std::vector<std::uint8_t>& bytes, std::size_t offset, int width) {
    if (width == 2) {
        std::int16_t v;
        std::memcpy(&v, &bytes[offset], 2);
        return v;
    }
    std::int32_t v;
    std::memcpy(&v, &bytes[offset], 4);
    return v;
}

// Reads text of at most the given number of 16-bit units, low byte first, up to the first zero.
// What follows the zero is not looked at.
std::u16string ReadText(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t units) {
    std::u16string text;
    for (std::size_t i = 0; i < units; ++i) {
        const auto c = static_cast<char16_t>(bytes[offset + 2 * i] | (bytes[offset + 2 * i + 1] << 8));
        if (c == 0) {
            return text;
        }
        text += c;
    }
    // A field filled to its last unit without a zero is a failure in itself, even if its
    // characters are right.
    ADD_FAILURE() << "no terminator at " << offset;
    return text;
}

// Place and width of a number in the record, with the option it must agree with.
struct IntField {
    std::size_t offset;
    int width;
    const char16_t* option;
};

// Every number the DEVMODE carries from the PDF node, with its offset.
const IntField kPdfNumbers[] = {
    {1872, 4, u"Access"},
    {1876, 4, u"Compression"},
    {1880, 4, u"Editing"},
    {1884, 4, u"Forms"},
    {1888, 4, u"KeyBits"},
    {1892, 4, u"Open"},
    {2936, 4, u"Permission"},
    {3460, 4, u"Printing"},
    {3464, 4, u"Prompt"},
    {3468, 4, u"RecentFolder"},
    {3472, 4, u"CloseProgress"},
    {5560, 4, u"ColorDownsample"},
    {5564, 4, u"ColorUseOriginalDPI"},
    {5568, 4, u"ColorQuality"},
    {5572, 4, u"ColorEncoder"},
    {5576, 4, u"GrayDownsample"},
    {5580, 4, u"GrayUseOriginalDPI"},
    {5584, 4, u"GrayQuality"},
    {5588, 4, u"GrayEncoder"},
    {5592, 4, u"MonoDownsample"},
    {5596, 4, u"MonoUseOriginalDPI"},
    {5600, 4, u"MonoEncoder"},
    {5604, 4, u"ColorToGrayscale"},
    {5608, 4, u"GrayscaleToMonochrome"},
    {5612, 4, u"EmbedAll"},
    {5616, 4, u"EmbedNone"},
    {5620, 4, u"Subset"},
    {5624, 4, u"SubsetPercent"},
    {5628, 4, u"EmbeddingError"},
    {5632, 4, u"Algorithm"},
    {5636, 4, u"FileAction"},
};

// Place of a text field. units is its whole capacity with the terminator, so a field of 32 holds
// at most 31 characters.
struct TextField {
    std::size_t offset;
    std::size_t units;
    const char16_t* option;
};

const TextField kTexts[] = {
    {102, 32, u"SelectedForm"},
    {256, 260, u"ProtoPrinter"},
    {1896, 260, u"Openpassword"},
    {2416, 260, u"Path"},
    {2940, 260, u"Permissionpassword"},
    {3480, 260, u"Title"},
    {4000, 260, u"Subject"},
    {4520, 260, u"Author"},
    {5040, 260, u"Keywords"},
};

// The byte ranges the exchange writes; every other byte comes from the input.
const std::pair<std::size_t, std::size_t> kWritten[] = {
    {76, 84}, {102, 166}, {172, 180}, {256, 792}, {1872, 3476}, {3480, 5640}, {6180, 6184},
};

bool IsWritten(std::size_t offset) {
    for (const auto& [from, to] : kWritten) {
        // The ranges are half open: {76, 84} covers the bytes 76 to 83, and the scale at 84 lies
        // outside it.
        if (offset >= from && offset < to) {
            return true;
        }
    }
    return false;
}

// Gives each test an installed printer and a way to fill an option tree, so that the tests differ
// only in the values they change afterwards.
class DevModeTest : public ScopedTest {
protected:
    // The printer has to be there before a conversion, because the number of the form is looked up
    // among the forms it knows.
    void SetUp() override { InstallPrinter("Penvale"); }

    // A tree with a non-default value everywhere and a paper form the printer knows.
    static void Prepare(CTarvoPDFCreatorOptions& options) {
        // Must come first: it sets a value everywhere, and the calls below then replace the page
        // values that need a known form and known sizes.
        SetDistinctValues(options);
        CPageOptions* page = options.GetPageOptions();
        page->SetSelectedForm(u"A4");
        page->SetSelectedOrientation(2);
        // Sizes are held in whole units and travel in tenths, so 216 is expected as 2160 and the
        // height 279 as 2790.
        page->SetSelectedWidth(216);
        page->SetSelectedHeight(279);
    }
};

// Compares the raw bytes with fixed offsets, not through the reading code, so an error made alike
// in writing and reading cannot hide.
TEST_F(DevModeTest, EveryFieldLandsAtItsOffset) {
    CTarvoPDFCreatorOptions options(u"", kRootKey);
    Prepare(options);
    const auto input = PatternDevMode();
    std::vector<std::uint8_t> output(kSize);
    ASSERT_TRUE(options.ModifyToDevMode(output, input));

    EXPECT_EQ(ReadInt(output, 76, 2), 2);
    EXPECT_EQ(ReadInt(output, 78, 2), 9);  // A4 is the ninth form
    // The height comes before the width in the 16-bit fields, at 80 and 82, but after it in the
    // 32-bit ones, at 172 and 176.
    EXPECT_EQ(ReadInt(output, 80, 2), 2790);
    EXPECT_EQ(ReadInt(output, 82, 2), 2160);
    EXPECT_EQ(ReadInt(output, 172, 4), 2160);
    EXPECT_EQ(ReadInt(output, 176, 4), 2790);
    // Writing the record also stores the number found for the form back into the tree.
    EXPECT_EQ(options.GetPageOptions()->GetIntOption(u"SizeID"), 9);
    const MarginRect margins = options.GetPageOptions()->GetMarginOptions()->GetMargins();
    EXPECT_EQ(ReadInt(output, 776, 4), margins.left);
    EXPECT_EQ(ReadInt(output, 780, 4), margins.top);
    EXPECT_EQ(ReadInt(output, 784, 4), margins.right);
    EXPECT_EQ(ReadInt(output, 788, 4), margins.bottom);
    for (const auto& field : kPdfNumbers) {
        EXPECT_EQ(ReadInt(output, field.offset, field.width), options.GetIntOption(field.option))
            << Utf16ToUtf8(field.option);
    }
    for (const auto& field : kTexts) {
        EXPECT_EQ(ReadText(output, field.offset, field.units), options.GetStringOption(field.option))
            << Utf16ToUtf8(field.option);
    }
    // The last four bytes carry the id of the writing process, which is this test.
    EXPECT_EQ(ReadInt(output, 6180, 4), ::getpid());
    for (std::size_t i = 0; i < kSize; ++i) {
        if (!IsWritten(i)) {
            // Stops at the first stray byte; going on would report thousands of differences after
            // a shift.
            ASSERT_EQ(output[i], input[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(output[84], input[84]);  // dmScale is read, never written
}

TEST_F(DevModeTest, EveryExchangedValueRoundTrips) {
    CTarvoPDFCreatorOptions written(u"", kRootKey);
    Prepare(written);
    auto input = PatternDevMode();
    // The writer leaves the scale alone, so the value is put into the input. It passes through to
    // the new record with the other unwritten bytes, and the reader must take it from there.
    const std::int16_t scale = 75;
    std::memcpy(&input[84], &scale, 2);
    std::vector<std::uint8_t> devMode(kSize);
    ASSERT_TRUE(written.ModifyToDevMode(devMode, input));

    // The reader is another class and a fresh tree, so a matching value must have come through the
    // record and not from Prepare.
    CTarvoPrintOptions read(u"", kRootKey);
    std::vector<std::uint8_t> copy(kSize);
    ASSERT_TRUE(read.ModifyFromDevMode(devMode, copy));
    // The copy is the complete record, including the bytes that no option is read from.
    EXPECT_EQ(copy, devMode);
    for (const auto& field : kPdfNumbers) {
        EXPECT_EQ(read.GetIntOption(field.option), written.GetIntOption(field.option))
            << Utf16ToUtf8(field.option);
    }
    for (const auto& field : kTexts) {
        EXPECT_EQ(read.GetStringOption(field.option), written.GetStringOption(field.option))
            << Utf16ToUtf8(field.option);
    }
    for (const char16_t* name : {u"SelectedOrientation", u"SelectedWidth", u"SelectedHeight", u"SizeID",
                                 u"Left", u"Top", u"Right", u"Bottom"}) {
        EXPECT_EQ(read.GetIntOption(name), written.GetIntOption(name)) << Utf16ToUtf8(name);
    }
    EXPECT_EQ(read.GetIntOption(u"Scale"), 75);
    // What does not travel keeps the reader's values.
    for (const char16_t* name : {u"CenterWindow", u"PageZoom", u"LaunchViewer"}) {
        // The reader still has its own defaults here, although Prepare gave the writer other
        // values for these options.
        EXPECT_EQ(read.GetIntOption(name), static_cast<LONG>(read.Find(name)->GetDefaultValue().number));
    }
    EXPECT_EQ(read.GetStringOption(u"EmbedAllFonts"), u"");
}

// Without a paper form the page fields keep the input's bytes, but the PDF values (the passwords
// and security settings among them) must still go in, and the caller is told.
TEST_F(DevModeTest, AnEmptyFormStillWritesThePdfValuesAndReportsFailure) {
    CTarvoPDFCreatorOptions options(u"", kRootKey);
    Prepare(options);
    // Set after Prepare, which had chosen A4. Everything else stays convertible, so the missing
    // form is the only reason for the failure.
    options.GetPageOptions()->SetSelectedForm(u"");
    options.GetPDFOptions()->SetOpenPassword(u"must-not-be-lost");
    options.GetPDFOptions()->SetOpen(1);
    const auto input = PatternDevMode();
    std::vector<std::uint8_t> output(kSize);
    // Must exist before the call, since it has to catch the line written during it.
    TraceCapture trace;
    EXPECT_FALSE(options.ModifyToDevMode(output, input));
    EXPECT_TRUE(trace.Contains("paper form"));
    // Everything before the first PDF number stays as it was: besides form and size, this covers
    // the margins at 776 and the text at 256.
    for (std::size_t i = 0; i < 1872; ++i) {
        ASSERT_EQ(output[i], input[i]) << "byte " << i;
    }
    EXPECT_EQ(ReadText(output, 1896, 260), u"must-not-be-lost");
    EXPECT_EQ(ReadInt(output, 1892, 4), 1);
    EXPECT_EQ(ReadInt(output, 6180, 4), ::getpid());
}

// An unknown form is not an error, unlike an empty one. The call succeeds with number 0, and the
// name and the sizes are still written from the tree.
TEST_F(DevModeTest, AFormThePrinterDoesNotKnowGivesSizeIdZero) {
    CTarvoPDFCreatorOptions options(u"", kRootKey);
    Prepare(options);
    options.GetPageOptions()->SetSelectedForm(u"Nowhere");
    const auto input = PatternDevMode();
    std::vector<std::uint8_t> output(kSize);
    ASSERT_TRUE(options.ModifyToDevMode(output, input));
    EXPECT_EQ(ReadInt(output, 78, 2), 0);
    EXPECT_EQ(options.GetPageOptions()->GetIntOption(u"SizeID"), 0);
    EXPECT_EQ(ReadText(output, 102, 32), u"Nowhere");
    EXPECT_EQ(ReadInt(output, 82, 2), 2160);
}

TEST_F(DevModeTest, WideSizesOverflowTheSixteenBitFieldsAsTheDriverExpects) {
    CTarvoPDFCreatorOptions options(u"", kRootKey);
    Prepare(options);
    options.GetPageOptions()->SetSelectedWidth(3277);
    const auto input = PatternDevMode();
    std::vector<std::uint8_t> output(kSize);
    ASSERT_TRUE(options.ModifyToDevMode(output, input));
    // 3277 becomes 32770 tenths, three past the largest 16-bit value, and reads as 32770 minus
    // 65536.
    EXPECT_EQ(ReadInt(output, 82, 2), -32766);
    // The 32-bit field would have room for 32770 but must repeat the wrapped value, so it has to
    // be filled from the 16-bit one.
    EXPECT_EQ(ReadInt(output, 172, 4), -32766);
}

// Pins that a stored size past 32-bit tenths wraps as the driver reads it (no signed overflow).
TEST_F(DevModeTest, StoredSizesTooLargeForTenthsWrapInsteadOfOverflowing) {
    CTarvoPDFCreatorOptions options(u"", kRootKey);
    Prepare(options);
    options.GetPageOptions()->SetSelectedWidth(0x7FFFFFFF);
    options.GetPageOptions()->SetSelectedHeight(-0x7FFFFFFF);
    const auto input = PatternDevMode();
    std::vector<std::uint8_t> output(kSize);
    ASSERT_TRUE(options.ModifyToDevMode(output, input));
    // Ten times 0x7FFFFFFF is ten short of a multiple of 2 to the power 32, so the low bits read
    // as -10. The negated height gives 10 in the same way.
    EXPECT_EQ(ReadInt(output, 82, 2), -10);
    EXPECT_EQ(ReadInt(output, 172, 4), -10);
    EXPECT_EQ(ReadInt(output, 80, 2), 10);
    EXPECT_EQ(ReadInt(output, 176, 4), 10);
}

TEST_F(DevModeTest, LongTextsAreCutAndKeepTheirTerminator) {
    CTarvoPDFCreatorOptions options(u"", kRootKey);
    Prepare(options);
    options.GetPDFOptions()->SetTitle(std::u16string(300, u'x'));
    options.GetPageOptions()->SetSelectedForm(std::u16string(40, u'f'));
    const auto input = PatternDevMode();
    std::vector<std::uint8_t> output(kSize);
    options.ModifyToDevMode(output, input);
    // 300 characters are cut to 259, because the last of the 260 units holds the zero; the form
    // keeps 31 of 40 in its 32 units.
    EXPECT_EQ(ReadText(output, 3480, 260), std::u16string(259, u'x'));
    EXPECT_EQ(ReadText(output, 102, 32), std::u16string(31, u'f'));
}

TEST_F(DevModeTest, InputAndOutputMayBeOneBuffer) {
    CTarvoPDFCreatorOptions options(u"", kRootKey);
    Prepare(options);
    auto buffer = PatternDevMode();
    // The same bytes are source and target, so the writer may not clear or fill the output before
    // it has checked the input.
    ASSERT_TRUE(options.ModifyToDevMode(buffer, buffer));
    EXPECT_EQ(ReadText(buffer, 102, 32), u"A4");
}

// size is the length the callee is told, while dmSize and dmDriverExtra are what the record claims
// about itself. The cases break one or the other, since a wrong value in either must be enough for
// a refusal.
struct BadDevMode {
    const char* what;
    std::size_t size;
    std::uint16_t dmSize;
    std::uint16_t dmDriverExtra;
};

// A DEVMODE from outside is checked before anything is read or written.
TEST_F(DevModeTest, ShortOrMalformedDevModesAreRefusedAndChangeNothing) {
    const BadDevMode cases[] = {
        {"one byte short", kSize - 1, 220, 5964},
        {"public part only", 220, 220, 0},
        {"empty", 0, 220, 5964},
        {"no dmSize", kSize, 0, 5964},
        {"wrong dmSize", kSize, 156, 5964},
        {"private area too small", kSize, 220, 5963},
    };
    CTarvoPDFCreatorOptions options(u"", kRootKey);
    Prepare(options);
    // A second tree prepared in the same way serves as the reference for the unchanged one;
    // Prepare must therefore give the same values each time.
    CTarvoPDFCreatorOptions before(u"", kRootKey);
    Prepare(before);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // At least 72 bytes are allocated, so the two lengths written at 68 and 70 stay inside the
        // buffer even for the empty case. The span below then tells the callee the intended size.
        std::vector<std::uint8_t> bad(std::max<std::size_t>(c.size, 72), 0x41);
        std::memcpy(&bad[68], &c.dmSize, 2);
        std::memcpy(&bad[70], &c.dmDriverExtra, 2);
        const std::span<std::uint8_t> devMode(bad.data(), c.size);
        // A fill that differs from the 0x41 of the bad record, so any byte copied before the
        // refusal is seen.
        std::vector<std::uint8_t> copy(kSize, 0x5E);
        TraceCapture trace;
        EXPECT_FALSE(options.ModifyFromDevMode(devMode, copy));
        EXPECT_FALSE(trace.Lines().empty());
        EXPECT_EQ(copy, std::vector<std::uint8_t>(kSize, 0x5E));
        // Both lists come from trees of the same class, so equal positions hold the same option
        // and can be compared by index.
        const auto now = ValuedNodes(options);
        const auto then = ValuedNodes(before);
        for (std::size_t i = 0; i < now.size(); ++i) {
            ASSERT_EQ(now[i].node->GetValue(), then[i].node->GetValue())
                << Utf16ToUtf8(now[i].node->GetName());
        }
        // The same bad record now serves as the input for writing, and the output must keep its
        // fill: the input is checked before the first byte goes out.
        std::vector<std::uint8_t> output(kSize, 0x5E);
        EXPECT_FALSE(options.ModifyToDevMode(output, devMode));
        EXPECT_EQ(output, std::vector<std::uint8_t>(kSize, 0x5E));
    }
    // A short output buffer is refused too.
    const auto input = PatternDevMode();
    // Here the input is good and the target four bytes short, just the room of the process id.
    // Nothing may be written, not even the fields that would fit.
    std::vector<std::uint8_t> shortOutput(kSize - 4, 0x5E);
    EXPECT_FALSE(options.ModifyToDevMode(shortOutput, input));
    EXPECT_EQ(shortOutput, std::vector<std::uint8_t>(kSize - 4, 0x5E));
    EXPECT_FALSE(options.ModifyToDevMode({}, input));
    EXPECT_FALSE(options.ModifyFromDevMode({}, {}));
}

TEST_F(DevModeTest, ACopyIsOptionalWhenReading) {
    CTarvoPDFCreatorOptions written(u"", kRootKey);
    Prepare(written);
    std::vector<std::uint8_t> devMode(kSize);
    ASSERT_TRUE(written.ModifyToDevMode(devMode, PatternDevMode()));
    CTarvoPrintOptions read(u"", kRootKey);
    // An empty span for the copy means that none is wanted, and the values are still read. An
    // empty record, in contrast, is refused.
    EXPECT_TRUE(read.ModifyFromDevMode(devMode, {}));
    EXPECT_EQ(read.GetStringOption(u"Title"), written.GetStringOption(u"Title"));
}

}  // namespace
