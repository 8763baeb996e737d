// The stream form: round trips, the byte layout and refusal of cut or broken streams.
#include "options/model/option_stream.h"
#include "options/model/pdf_options.h"
#include "options/model/print_options.h"
#include "tests/options_model/option_test_support.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace penvale::test;

namespace {

// A stream file in memory.
class MemoryFile : public OptionStreamFile {
public:
    // Reading starts at the first of the given bytes; a file meant for writing starts empty.
    explicit MemoryFile(std::vector<std::uint8_t> bytes = {}) : bytes_(std::move(bytes)) {}
    // Appends at the end and leaves the read position alone, so a file just written can be read
    // from its start without a Seek. The call count lets a test see the writer's buffering.
    bool Write(const void* data, DWORD count) override {
        ++writes;
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + count);
        return true;
    }
    DWORD Read(void* data, DWORD count) override {
        // Returns fewer bytes than asked near the end and 0 at the end. The subtraction cannot
        // wrap, because Read and Seek both keep at_ within the size.
        const DWORD n = static_cast<DWORD>(std::min<std::size_t>(count, bytes_.size() - at_));
        // An empty vector may give a null data pointer, which memcpy must not receive.
        if (n > 0) {
            std::memcpy(data, bytes_.data() + at_, n);
        }
        at_ += n;
        return n;
    }
    bool Seek(std::uint64_t offset) override {
        // An offset past the end is clamped to the end and still succeeds; the next Read then
        // returns 0.
        at_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, bytes_.size()));
        return true;
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    int writes = 0;

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// The inner block matters: the writer hands over its last buffered bytes when it is destroyed, and
// the copy of the bytes must be taken after that.
std::vector<std::uint8_t> Serialise(const COpt& tree) {
    MemoryFile file;
    {
        OptionStreamWriter writer(file);
        tree.WriteToStream(writer);
    }
    return file.Bytes();
}

class OptionStreamTest : public ScopedTest {};

TEST_F(OptionStreamTest, EveryOptionRoundTripsThroughTheStream) {
    CTarvoPDFCreatorOptions written(u"", kRootKey);
    SetDistinctValues(written);
    // The written tree is never saved to the registry, so its values can reach the second tree
    // only through these bytes.
    MemoryFile file(Serialise(written));
    CTarvoPDFCreatorOptions read(u"", kRootKey);
    OptionStreamReader reader(file);
    ASSERT_TRUE(read.ReadFromStream(reader));
    EXPECT_FALSE(reader.Failed());
    const auto expected = ValuedNodes(written);
    const auto actual = ValuedNodes(read);
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].node->GetValue().text, expected[i].node->GetValue().text);
        EXPECT_EQ(actual[i].node->GetValue().number, expected[i].node->GetValue().number);
    }
}

// The stream carries no names, types or counts, only the values one after the other. Both sides
// must therefore walk the same tree in the same order, and adding or moving an option changes the
// format.
TEST_F(OptionStreamTest, ValuesFollowEachOtherInTreeOrder) {
    CPDFFontListOptions list(nullptr);
    list.SetStringOption(u"EmbedAllFonts", u"<A>");
    // "<A>" takes three units and a terminator, eight bytes in all; the last two bytes are the
    // list's other text, which is empty.
    EXPECT_EQ(Serialise(list), (std::vector<std::uint8_t>{'<', 0, 'A', 0, '>', 0, 0, 0, 0, 0}));

    CFileNameOptions names(nullptr, u"PDF");
    names.SetRecentFolder(0x01020304);
    names.SetPath(u"");
    // The path comes first although it was set last: the tree gives the order, not the calls. The
    // number follows with its low byte first.
    EXPECT_EQ(Serialise(names), (std::vector<std::uint8_t>{0, 0, 4, 3, 2, 1}));
}

TEST_F(OptionStreamTest, TheWriterBuffersTwoKilobytesAndFlushesTheRestWhenItEnds) {
    MemoryFile file;
    {
        OptionStreamWriter writer(file);
        for (int i = 0; i < 600; ++i) {
            writer.WriteInt32(static_cast<DWORD>(i));
        }
        // 512 numbers of four bytes fill the 2048-byte buffer, which goes out in one write. The
        // other 88 numbers, 352 bytes, wait until the writer ends.
        EXPECT_EQ(file.writes, 1);
        EXPECT_EQ(file.Bytes().size(), 2048u);
    }
    EXPECT_EQ(file.Bytes().size(), 2400u);
}

// A stream that ends early is refused whole: no value of the tree changes.
TEST_F(OptionStreamTest, ACutStreamIsRefusedAndChangesNothing) {
    CTarvoPDFCreatorOptions written(u"", kRootKey);
    SetDistinctValues(written);
    const auto bytes = Serialise(written);
    // The cuts leave nothing, half of the first unit, one and a half units, half of the stream,
    // and all but the last byte. In the last case nearly everything reads well before the failure
    // shows, so no value may be set until the whole stream has been read.
    for (std::size_t cut :
         {std::size_t{0}, std::size_t{1}, std::size_t{3}, bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        MemoryFile file(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        CTarvoPDFCreatorOptions read(u"", kRootKey);
        OptionStreamReader reader(file);
        TraceCapture trace;
        EXPECT_FALSE(read.ReadFromStream(reader));
        EXPECT_TRUE(reader.Failed());
        EXPECT_TRUE(trace.Contains("COpt::ReadFromStream"));
        for (const auto& [node, path] : ValuedNodes(read)) {
            ASSERT_EQ(node->GetValue(), node->GetDefaultValue()) << Utf16ToUtf8(node->GetName());
        }
    }
}

// Missing bytes are filled with 0x1A, even within a number: 0x11 and 0x22 become the low bytes of
// 0x1A1A2211. The returned number does not reveal this, so a caller has to ask Failed().
TEST_F(OptionStreamTest, NumbersPastTheEndReadAsFillerBytes) {
    MemoryFile file(std::vector<std::uint8_t>{0x11, 0x22});
    OptionStreamReader reader(file);
    EXPECT_EQ(reader.ReadInt32(), 0x1A1A2211u);
    EXPECT_EQ(reader.ReadInt32(), 0x1A1A1A1Au);
    EXPECT_EQ(reader.ReadUnit(), 0x1A1A);
    EXPECT_TRUE(reader.Failed());
}

TEST_F(OptionStreamTest, ATextWithoutTerminatorEndsAtTheEndOfTheStream) {
    MemoryFile file(std::vector<std::uint8_t>{'a', 0, 'b', 0});
    OptionStreamReader reader(file);
    // A failed read leaves the caller's text alone, and this start value makes that visible.
    std::u16string text = u"kept";
    reader.ReadString(text);
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(text, u"kept");
}

// Pins that a long font list (thousands of families) the writer produced is read back.
TEST_F(OptionStreamTest, ALongFontListRoundTrips) {
    CPDFOptions written(nullptr);
    FontNameSet names;
    for (int i = 0; i < 3000; ++i) {
        names.insert(u"Font Family Number " + Utf8ToUtf16(std::to_string(i)));
    }
    written.SetEmbedAllFonts(names);
    // Makes sure that the list is longer than a 16-bit count could hold. The 3000 names alone have
    // 19 * 3000 + 10890 = 67890 characters, before any separators.
    ASSERT_GT(written.GetFontListOptions()->GetStringOption(u"EmbedAllFonts").size(), 65536u);
    MemoryFile file(Serialise(written));
    CPDFOptions read(nullptr);
    OptionStreamReader reader(file);
    ASSERT_TRUE(read.ReadFromStream(reader));
    EXPECT_EQ(read.GetEmbedAllFonts(), names);
}

TEST_F(OptionStreamTest, AnOverlongTextIsRefused) {
    // Each pair of 'x' bytes forms one nonzero unit, giving ten units more than the limit. The
    // terminator that follows leaves the length as the only reason to refuse.
    std::vector<std::uint8_t> bytes((OptionStreamReader::kMaxTextUnits + 10) * 2, 'x');
    bytes.push_back(0);
    bytes.push_back(0);
    MemoryFile file(bytes);
    OptionStreamReader reader(file);
    std::u16string text = u"kept";
    reader.ReadString(text);
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(text, u"kept");
}

// An empty text keeps the value it is read into, except a password, which a user who cleared it
// must not get back.
TEST_F(OptionStreamTest, AnEmptyTextTakesTwoBytesAndClearsOnlyAPassword) {
    CPDFOptions written(nullptr);
    written.SetOpenPassword(u"");
    CPDFOptions read(nullptr);
    // The target needs a password and a path of its own. In a fresh tree, clearing a value and
    // keeping it could look the same.
    read.SetOpenPassword(u"old secret");
    read.SetPath(u"somewhere");
    written.SetPath(u"");
    MemoryFile file(Serialise(written));
    EXPECT_EQ(file.Bytes()[0], 0);
    EXPECT_EQ(file.Bytes()[1], 0);
    OptionStreamReader reader(file);
    ASSERT_TRUE(read.ReadFromStream(reader));
    EXPECT_EQ(read.GetOpenPassword(), u"");
    EXPECT_EQ(read.GetPath(), u"somewhere");
}

// Pins a text holding a NUL: written whole it shifted every later value while both sides reported
// success. It is cut where the reader ends it, later values stay in step, and the writer fails.
TEST_F(OptionStreamTest, ATextHoldingANulKeepsLaterValuesInStepAndFailsTheWrite) {
    CPDFOptions written(nullptr);
    SetDistinctValues(written);
    // The explicit length of 12 (6 + 1 + 5) is needed, because a string built from the pointer
    // alone would stop at the NUL.
    written.SetPath(std::u16string(u"before\0after", 12));
    MemoryFile file;
    {
        OptionStreamWriter writer(file);
        written.WriteToStream(writer);
        // The failure shows up in Flush, although the shortened stream is complete and the read
        // below succeeds.
        EXPECT_FALSE(writer.Flush());
    }
    CPDFOptions read(nullptr);
    OptionStreamReader reader(file);
    ASSERT_TRUE(read.ReadFromStream(reader));
    EXPECT_EQ(read.GetPath(), u"before");
    const auto expected = ValuedNodes(written);
    const auto actual = ValuedNodes(read);
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Skips the path, for which the written tree still holds the full text while the read tree
        // has the part before the NUL.
        if (expected[i].node->GetValue().text.find(u'\0') == std::u16string::npos) {
            EXPECT_EQ(actual[i].node->GetValue(), expected[i].node->GetValue())
                << Utf16ToUtf8(expected[i].node->GetName());
        }
    }
    std::uint8_t rest = 0;
    // No byte is left over, so the reader consumed exactly what the writer produced.
    EXPECT_EQ(reader.ReadBytes(&rest, 1), 0u) << "the stream was read back whole";
}

TEST_F(OptionStreamTest, SkippingMovesThroughTheFile) {
    std::vector<std::uint8_t> bytes(5000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    MemoryFile file(bytes);
    OptionStreamReader reader(file);
    std::uint8_t first[10];
    EXPECT_EQ(reader.ReadBytes(first, 10), 10u);
    // A null target skips bytes instead of copying them, and the count still reports how far it
    // moved.
    EXPECT_EQ(reader.ReadBytes(nullptr, 3000), 3000u);
    std::uint8_t next = 0;
    EXPECT_EQ(reader.ReadBytes(&next, 1), 1u);
    // 10 + 3000 bytes have been passed, so the next one is 3010 modulo 256, which is 194.
    EXPECT_EQ(next, static_cast<std::uint8_t>(3010));
    EXPECT_FALSE(reader.Failed());
}

TEST_F(OptionStreamTest, AFileDescriptorCarriesTheStreamFromItsOffset) {
    const auto path = scope_.Temp() / "options.bin";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // Moves the descriptor to offset 3, where the stream has to begin. A reader starting at 0
    // would take these bytes for the first value.
    ASSERT_EQ(::write(fd, "HDR", 3), 3);
    CTarvoPDFCreatorOptions written(u"", kRootKey);
    SetDistinctValues(written);
    {
        // Does not close the descriptor when it is destroyed: the same one is rewound and read
        // below, and the test closes it.
        FdOptionStreamFile file(fd);
        OptionStreamWriter writer(file);
        written.WriteToStream(writer);
        // Flushed by hand because the result is wanted; the writer's destructor cannot return one.
        EXPECT_TRUE(writer.Flush());
    }
    ::lseek(fd, 3, SEEK_SET);
    CTarvoPDFCreatorOptions read(u"", kRootKey);
    FdOptionStreamFile file(fd);
    OptionStreamReader reader(file);
    EXPECT_TRUE(read.ReadFromStream(reader));
    ::close(fd);
    EXPECT_EQ(read.GetPDFOptions()->GetTitle(), written.GetPDFOptions()->GetTitle());
}

}  // namespace
