/*
 * Checks the reference-counted data objects and drop targets by calling them directly, with no
 * window and no real drag. Data goes in as raw bytes under a wxDataFormat and is read back as file
 * names or as a drop directive, the way a drop reads it. The counted objects start without a
 * reference, so a test takes one with AddRef and gives it back with Release, which deletes the
 * object at zero. WatchedData reports that deletion through a flag, and RecordingTarget stores
 * what a drop could read, since the dragged object is let go once the drop ends.
 */
#include "app/transfer/data_object.h"
#include "app/transfer/drop_target.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace shared::dnd;

namespace {

// Records its own deletion.
class WatchedData : public DataObject {
public:
    explicit WatchedData(bool* deleted) : deleted_(deleted) {}

protected:
    // Protected, so a test can neither put the object on the stack nor delete it directly: it ends
    // through its last Release. The flag is written during destruction, so the bool must outlive
    // the object.
    ~WatchedData() override { *deleted_ = true; }

private:
    bool* deleted_;
};

wxDataFormat Custom(const char* name) {
    return wxDataFormat(name);
}

void Put(DataObject& data, const char* format, const std::string& text) {
    data.AppendData(Custom(format), text.data(), text.size());
}

std::string Read(const wxDataObject& data, const wxDataFormat& format) {
    DataBlock block;
    if (!ReadFormat(data, format, block, 1 << 20))
        return "<none>";
    return std::string(block.begin(), block.end());
}

TEST(ComObject, LastReleaseDeletesUnlessKeptAlive) {
    bool deleted = false;
    auto* data = new WatchedData(&deleted);
    EXPECT_EQ(data->AddRef(), 1u);
    EXPECT_EQ(data->AddRef(), 2u);
    EXPECT_EQ(data->Release(), 1u);
    // keepAlive matters when the count reaches 0: Release still returns 0, but the object stays.
    // The next AddRef brings the count back to 1, so the Release after it, with the flag cleared,
    // deletes the object.
    data->keepAlive = true;
    EXPECT_EQ(data->Release(), 0u);
    EXPECT_FALSE(deleted);
    data->keepAlive = false;
    data->AddRef();
    EXPECT_EQ(data->Release(), 0u);
    EXPECT_TRUE(deleted);
}

// Regression: data set again under a held format was appended behind the old entry and never read.
TEST(DataObject, NewDataForAHeldFormatReplacesTheOld) {
    auto* data = new DataObject;
    data->AddRef();
    Put(*data, "Test.A", "first");
    Put(*data, "Test.B", "other");
    Put(*data, "Test.A", "second");
    // Two entries after three puts: the second Test.A takes the place of the first at index 0
    // instead of going behind Test.B, and Test.A stays the preferred format.
    ASSERT_EQ(data->GetEntries().size(), 2u);
    EXPECT_EQ(data->GetEntries()[0].format, Custom("Test.A"));
    EXPECT_EQ(Read(*data, Custom("Test.A")), "second");
    EXPECT_EQ(data->GetPreferredFormat(), Custom("Test.A"));
    EXPECT_TRUE(HasDataFormat(data, Custom("Test.B")));
    EXPECT_FALSE(HasDataFormat(data, Custom("Test.C")));
    EXPECT_FALSE(HasDataFormat(nullptr, Custom("Test.A")));
    EXPECT_EQ(Read(*data, Custom("Test.C")), "<none>");
    data->Release();
}

TEST(DataObject, CopiedEntryKeepsItsDataAfterTheObjectGoes) {
    auto* data = new DataObject;
    data->AddRef();
    Put(*data, "Test.A", "kept");
    DataEntry copy = data->GetEntries()[0];
    // The copy shares the bytes with the object's entry, so there are 2 owners here and 1 once the
    // object is deleted.
    EXPECT_EQ(copy.medium.use_count(), 2);
    data->Release();
    ASSERT_TRUE(copy.medium);
    EXPECT_EQ(copy.medium.use_count(), 1);
    EXPECT_EQ(std::string(copy.medium->begin(), copy.medium->end()), "kept");
}

TEST(DataObject, PendingFormatIsOfferedWithoutData) {
    auto* data = new DataObject;
    data->AddRef();
    // A null medium stands for a format that is offered before its data is there. HasDataFormat
    // looks at the format and says yes, while reading gives an empty directive.
    data->AppendEntry(DataEntry{DropDirectiveFormat(), nullptr});
    EXPECT_TRUE(HasDataFormat(data, DropDirectiveFormat()));
    EXPECT_EQ(ReadDropDirective(data), "");
    data->Release();
}

TEST(DataObject, EnumeratorDirectionsAndEnds) {
    auto* data = new DataObject;
    data->AddRef();
    Put(*data, "Test.A", "1");
    Put(*data, "Test.B", "2");
    Put(*data, "Test.C", "3");
    FormatEnumerator* e = nullptr;
    // Each refusal has its own code: the Set direction, a combined direction and a null out
    // pointer are told apart.
    EXPECT_EQ(data->EnumFormatEtc(wxDataObject::Set, &e), E_NOTIMPL);
    EXPECT_EQ(data->EnumFormatEtc(wxDataObject::Both, &e), E_INVALIDARG);
    EXPECT_EQ(data->EnumFormatEtc(wxDataObject::Get, nullptr), E_POINTER);
    ASSERT_EQ(data->EnumFormatEtc(wxDataObject::Get, &e), S_OK);

    wxDataFormat got[5];
    ULONG fetched = 99;
    // Passes Test.A before the clone is taken, so both enumerators stand at Test.B. The original
    // then runs to its end and is reset, which must not move the clone.
    EXPECT_EQ(e->Skip(1), S_OK);
    FormatEnumerator* clone = nullptr;
    ASSERT_EQ(e->Clone(&clone), S_OK);
    EXPECT_EQ(e->Next(5, got, &fetched), S_FALSE);  // 5 asked, 2 left
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(got[0], Custom("Test.B"));
    EXPECT_EQ(got[1], Custom("Test.C"));
    EXPECT_EQ(e->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(e->Skip(3), S_FALSE);  // beyond the end
    EXPECT_EQ(e->Reset(), S_OK);
    // The count pointer may be null when a single format is asked for.
    EXPECT_EQ(e->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0], Custom("Test.A"));

    EXPECT_EQ(clone->Next(1, got, &fetched), S_OK);  // the clone starts where the original was
    EXPECT_EQ(got[0], Custom("Test.B"));
    // One format is left after Test.B, so skipping 2 runs past the end.
    EXPECT_EQ(clone->Skip(2), S_FALSE);
    clone->Release();
    e->Release();
    data->Release();
}

// Regression: the enumerator held no reference, so it read a freed object after its release.
TEST(DataObject, EnumeratorKeepsItsObjectAlive) {
    bool deleted = false;
    auto* data = new WatchedData(&deleted);
    data->AddRef();
    Put(*data, "Test.A", "1");
    FormatEnumerator* e = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(wxDataObject::Get, &e), S_OK);
    // Gives up the test's own reference while the enumerator is open. The enumerator now holds the
    // last one, so the object lives through Next and goes when the enumerator is released.
    data->Release();
    EXPECT_FALSE(deleted);
    wxDataFormat got;
    EXPECT_EQ(e->Next(1, &got, nullptr), S_OK);
    e->Release();
    EXPECT_TRUE(deleted);
}

TEST(DroppedFiles, ReadsLocalFilesOfAUriList) {
    // Lines may end in CRLF, LF or nothing. Comments, other schemes and other hosts are left out,
    // while localhost counts as local. %20 becomes a space; a cut escape such as %2 or an encoded
    // NUL drops the name. A raw NUL ends the list, and that case gives a length because a string
    // built from the literal alone would stop at the NUL.
    struct Case {
        std::string list;
        std::vector<wxString> names;
    } cases[] = {
        {"file:///tmp/a.pdf\r\nfile:///tmp/b%20c.png\r\n", {"/tmp/a.pdf", "/tmp/b c.png"}},
        {"# comment\nfile://localhost/x/y\nhttp://host/z\nfile://other/w\n", {"/x/y"}},
        {"file:///tmp/last-without-newline", {"/tmp/last-without-newline"}},
        {std::string("file:///a\r\n\0file:///hidden", 25), {"/a"}},
        {"file:///bad%2", {}},
        {"file:///nul%00byte", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        DroppedFiles files(c.list.data(), c.list.size());
        EXPECT_EQ(files.GetNames(), c.names) << c.list;
        EXPECT_EQ(files.GetCount(), c.names.size());
    }
}

// GetDroppedFileNames takes both kinds of object: a wxFileDataObject with plain paths, and a
// DataObject whose wxDF_FILENAME entry holds the bytes of a URI list. A null object or one without
// a list gives an empty vector.
TEST(DroppedFiles, FileNamesOfDataObjects) {
    wxFileDataObject files;
    files.AddFile("/tmp/one.pdf");
    files.AddFile("/tmp/two words.txt");
    EXPECT_EQ(GetDroppedFileNames(&files), (std::vector<wxString>{"/tmp/one.pdf", "/tmp/two words.txt"}));

    auto* data = new DataObject;
    data->AddRef();
    EXPECT_TRUE(GetDroppedFileNames(data).empty());  // no file list
    Put(*data, "Test.A", "x");
    const std::string list = "file:///tmp/dropped.pdf\r\n";
    data->AppendData(wxDataFormat(wxDF_FILENAME), list.data(), list.size());
    EXPECT_EQ(GetDroppedFileNames(data), std::vector<wxString>{"/tmp/dropped.pdf"});
    data->Release();
    EXPECT_TRUE(GetDroppedFileNames(nullptr).empty());
}

TEST(DropDirective, TravelsAsUtf16WithAClosingNul) {
    const DataBlock block = EncodeDropDirective("Tarvo.Insert.as.Pages");
    // 21 characters and the closing NUL make 22 UTF-16 units, so 44 bytes. 'T' followed by 0 shows
    // that the low byte comes first, and the NUL begins at byte 42.
    ASSERT_EQ(block.size(), 44u);
    EXPECT_EQ(block[0], 'T');
    EXPECT_EQ(block[1], 0);
    EXPECT_EQ(block[42], 0);
    EXPECT_EQ(DecodeDropDirective(block.data(), block.size()), "Tarvo.Insert.as.Pages");

    const wxString wide = wxString::FromUTF8("\xC3\xA9\xF0\x9F\x98\x80");  // one BMP, one astral
    const DataBlock wideBlock = EncodeDropDirective(wide);
    // One unit for the first character, a surrogate pair for the second and one unit for the NUL:
    // 4 units, 8 bytes.
    EXPECT_EQ(wideBlock.size(), 8u);
    EXPECT_EQ(DecodeDropDirective(wideBlock.data(), wideBlock.size()), wide);

    auto* data = new DataObject;
    data->AddRef();
    data->AppendData(DropDirectiveFormat(), block.data(), block.size());
    EXPECT_EQ(ReadDropDirective(data), "Tarvo.Insert.as.Pages");
    data->Release();
}

// Regression: a directive from another program was copied up to a NUL with no bound.
TEST(DropDirective, ReadsOnlyWithinTheBlockAndRefusesOverlongText) {
    const unsigned char unterminated[] = {'A', 0, 'B', 0, 'C'};
    // Five bytes hold two whole units and half of a third. With no NUL to stop at, decoding ends
    // with the block and drops the odd byte.
    EXPECT_EQ(DecodeDropDirective(unterminated, sizeof unterminated), "AB");
    const DataBlock longest = EncodeDropDirective(wxString('x', kMaxDropDirectiveChars));
    EXPECT_EQ(DecodeDropDirective(longest.data(), longest.size()).length(), kMaxDropDirectiveChars);
    // The limit does not count the NUL. Text of exactly kMaxDropDirectiveChars is kept whole; one
    // character more gives an empty string, not a shortened directive.
    const DataBlock tooLong = EncodeDropDirective(wxString('x', kMaxDropDirectiveChars + 1));
    EXPECT_EQ(DecodeDropDirective(tooLong.data(), tooLong.size()), "");

    auto* data = new DataObject;
    data->AddRef();
    data->AppendData(DropDirectiveFormat(), tooLong.data(), tooLong.size());
    EXPECT_EQ(ReadDropDirective(data), "");
    data->Release();
}

// Page rows of the engine's panes bring their directive and files in one format.
TEST(PageDrag, SplitsIntoTheDirectiveAndTheFileList) {
    // The first line, ended by CRLF or LF, is the directive, and what follows is a URI list. An
    // empty or overlong first line refuses the whole block, files included.
    struct Case {
        std::string block;
        bool taken;
        wxString directive;
        std::vector<wxString> files;
    };
    const std::string overlong(kMaxDropDirectiveChars + 1, 'x');
    const Case cases[] = {
        {"Tarvo.Insert.as.Pages\r\nfile:///tmp/a%20b.pdf\r\n",
         true,
         "Tarvo.Insert.as.Pages",
         {"/tmp/a b.pdf"}},
        {"Tarvo.Insert.as.Images\nfile:///tmp/a.pdf\r\nfile:///tmp/b.pdf",
         true,
         "Tarvo.Insert.as.Images",
         {"/tmp/a.pdf", "/tmp/b.pdf"}},
        {"Tarvo.Insert.as.Watermark\r\n", true, "Tarvo.Insert.as.Watermark", {}},
        {"Tarvo.Insert.as.Pages", false, "", {}},  // no line end: no directive line
        {"\r\nfile:///tmp/a.pdf\r\n", false, "", {}},
        {overlong + "\r\nfile:///tmp/a.pdf\r\n", false, "", {}},
    };
    for (const Case& c : cases) {
        auto* data = new DataObject;
        data->AddRef();
        EXPECT_EQ(AppendPageDrag(*data, c.block.data(), c.block.size()), c.taken) << c.block;
        EXPECT_EQ(ReadDropDirective(data), c.directive) << c.block;
        EXPECT_EQ(GetDroppedFileNames(data), c.files) << c.block;
        // A taken block adds the file list format even when no file follows, as in the watermark
        // case. A refused one leaves neither a directive nor a list in the object.
        EXPECT_EQ(HasDataFormat(data, wxDataFormat(wxDF_FILENAME)), c.taken) << c.block;
        data->Release();
    }
    EXPECT_EQ(PageDragFormat().GetId(), "application/x-penvale-page-drag");
}

class RecordingTarget : public DropTarget {
public:
    explicit RecordingTarget(bool releaseInDrop) : releaseInDrop_(releaseInDrop) {}
    int drops = 0;
    wxString directive;
    std::vector<wxString> files;
    using DropTarget::OnDragOver;

protected:
    HRESULT OnDrop(DWORD, int, int, DWORD* effect) override {
        ++drops;
        // Both reads come before the possible release, because afterwards the target has no
        // dragged object to read from.
        directive = ReadDropDirective(GetDraggedData());
        files = GetDroppedFileNames(GetDraggedData());
        *effect = DROPEFFECT_COPY;
        if (releaseInDrop_)
            ReleaseDraggedData();
        return S_OK;
    }

private:
    bool releaseInDrop_;
};

TEST(DropTarget, DefaultEffectPrefersCopyThenLinkThenMove) {
    auto* target = new RecordingTarget(false);
    target->AddRef();
    const DWORD cases[][2] = {
        {DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_COPY},
        {DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_LINK},
        {DROPEFFECT_MOVE, DROPEFFECT_MOVE},
        {DROPEFFECT_NONE, DROPEFFECT_NONE},
    };
    for (const auto& c : cases) {
        // effect goes in as the set the source allows and comes back as the one chosen: move and
        // link together give link.
        DWORD effect = c[0];
        target->OnDragOver(0, 0, 0, &effect);
        EXPECT_EQ(effect, c[1]) << c[0];
    }
    target->Release();
}

TEST(DropTarget, KeepsTheDraggedObjectFromEnterUntilTheDropEnds) {
    for (bool releaseInDrop : {false, true}) {
        bool deleted = false;
        auto* data = new WatchedData(&deleted);
        data->AddRef();
        const DataBlock directive = EncodeDropDirective("Tarvo.Insert.as.Images");
        data->AppendData(DropDirectiveFormat(), directive.data(), directive.size());
        const std::string list = "file:///tmp/p.png\r\n";
        data->AppendData(wxDataFormat(wxDF_FILENAME), list.data(), list.size());

        auto* target = new RecordingTarget(releaseInDrop);
        target->AddRef();
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        EXPECT_EQ(target->DragEnter(data, 0, wxPoint(1, 2), &effect), S_OK);
        // DragEnter already narrows the set, so the DragOver below starts from copy alone.
        EXPECT_EQ(effect, DROPEFFECT_COPY);
        data->Release();  // the target holds it now
        EXPECT_FALSE(deleted);
        EXPECT_EQ(target->DragOver(0, wxPoint(3, 4), &effect), S_OK);
        // Drop is given no object here and works from the one kept since DragEnter.
        EXPECT_EQ(target->Drop(nullptr, 0, wxPoint(3, 4), &effect), S_OK);
        EXPECT_EQ(target->drops, 1);
        EXPECT_EQ(target->directive, "Tarvo.Insert.as.Images");
        EXPECT_EQ(target->files, std::vector<wxString>{"/tmp/p.png"});
        // Released exactly once, whether by OnDrop or by Drop.
        EXPECT_TRUE(deleted);
        EXPECT_EQ(target->GetDraggedData(), nullptr);
        target->Release();
    }
}

TEST(DropTarget, LeaveReleasesTheDraggedObject) {
    bool deleted = false;
    auto* data = new WatchedData(&deleted);
    auto* target = new RecordingTarget(false);
    target->AddRef();
    DWORD effect = DROPEFFECT_LINK;
    // The test takes no reference of its own, so the one from DragEnter is the last and DragLeave
    // deletes the object. data must not be used after that.
    target->DragEnter(data, 0, wxPoint(), &effect);
    EXPECT_EQ(effect, DROPEFFECT_LINK);
    EXPECT_EQ(target->DragLeave(), S_OK);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(target->drops, 0);
    target->Release();
}

}  // namespace
