/*
 * Holds transfer data as one entry per format, in order of first arrival, and turns blocks from
 * other programs into file names and directives. Appended data ends in AppendEntry, and the
 * wxDataObject overrides read the same entries back, mostly through FindEntry. Blocks are never
 * changed once stored, so entries and clones can share them. ReadFormat copies a format out of any
 * data object under a size limit, and the file list and directive readers build on it. Enumerators
 * walk the live entry list by index and hold a reference on its object.
 */
#include "app/transfer/data_object.h"

#include "platform/base/hex.h"

#include "brenwick/panes.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/strconv.h>

#include <algorithm>
#include <cstring>

namespace shared::dnd {

namespace {

// A file list comes from another program: refuse one that is larger than any sane drop.
constexpr std::size_t kMaxFileListBytes = 16u << 20;

// "file:///a%20b" or "file://localhost/a" to a local path in the file system's encoding;
// anything else (other hosts, other schemes, a bad escape) to an empty string.
std::string LocalPathOfUri(const std::string& uri) {
    static const char kScheme[] = "file://";
    if (uri.compare(0, sizeof(kScheme) - 1, kScheme) != 0)
        return {};
    std::string rest = uri.substr(sizeof(kScheme) - 1);
    if (rest.compare(0, 9, "localhost") == 0)
        rest.erase(0, 9);
    if (rest.empty() || rest[0] != '/')
        return {};
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both digits must lie inside the text, so a closing "%4" is a bad escape. For "%20", hi
        // is 2 and lo is 0, which gives byte 32, a space.
        const int hi = i + 2 < rest.size() ? platform::HexDigitValue(rest[i + 1]) : -1;
        const int lo = hi >= 0 ? platform::HexDigitValue(rest[i + 2]) : -1;
        if (lo < 0)
            return {};
        const char c = static_cast<char>(hi * 16 + lo);
        // The path is later read as a C string, where a decoded NUL would silently shorten it to
        // another file's name.
        if (c == '\0')
            return {};
        path += c;
        i += 2;
    }
    return path;
}

}  // namespace

ULONG ComObject::AddRef() {
    return static_cast<ULONG>(++refCount_);
}

// The count is kept in a local because the member is gone after the delete. With keepAlive set the
// count may rest at 0, and clearing the flag later deletes nothing until another Release brings
// the count to 0.
ULONG ComObject::Release() {
    const LONG count = --refCount_;
    if (count == 0 && !keepAlive) {
        delete this;
        return 0;
    }
    return static_cast<ULONG>(count);
}

void DataObject::AppendData(const wxDataFormat& format, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // A null pointer gives an empty block whatever the size says. That still differs from a null
    // medium, which means the data has not arrived.
    auto block = std::make_shared<const DataBlock>(bytes, bytes + (bytes ? size : 0));
    AppendEntry(DataEntry{format, std::move(block)});
}

// Replacing in place keeps the format's position, which matters because the first entry is the
// preferred format. Holders of the old block keep it unchanged.
void DataObject::AppendEntry(const DataEntry& entry) {
    for (DataEntry& held : entries_) {
        if (held.format == entry.format) {
            held.medium = entry.medium;
            return;
        }
    }
    entries_.push_back(entry);
}

bool DataObject::AppendBitmap(const wxBitmap& bitmap) {
    if (!bitmap.IsOk())
        return false;
    // wxImage can save PNG only with a handler registered. Looking for one first keeps repeated
    // calls from adding more; wxImage owns the handler.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryOutputStream stream;
    if (!bitmap.ConvertToImage().SaveFile(stream, wxBITMAP_TYPE_PNG))
        return false;
    DataBlock png(stream.GetLength());
    stream.CopyTo(png.data(), png.size());
    AppendEntry(DataEntry{wxDataFormat(wxDF_BITMAP), std::make_shared<const DataBlock>(std::move(png))});
    return true;
}

const DataEntry* DataObject::FindEntry(const wxDataFormat& format) const {
    for (const DataEntry& entry : entries_) {
        if (entry.format == format)
            return &entry;
    }
    return nullptr;
}

HRESULT DataObject::EnumFormatEtc(Direction direction, FormatEnumerator** out) {
    if (direction == Set)
        return E_NOTIMPL;
    if (direction != Get)
        return E_INVALIDARG;
    if (!out)
        return E_POINTER;
    *out = new FormatEnumerator(this, 0);
    (*out)->AddRef();
    return S_OK;
}

DataObject* DataObject::CloneForToolkit() const {
    auto* copy = new DataObject;
    // This copies the pointers to the blocks, not the bytes. Later appends to either object do not
    // show in the other.
    copy->entries_ = entries_;
    return copy;
}

wxDataFormat DataObject::GetPreferredFormat(Direction) const {
    return entries_.empty() ? wxDataFormat(wxDF_INVALID) : entries_.front().format;
}

size_t DataObject::GetFormatCount(Direction) const {
    return entries_.size();
}

void DataObject::GetAllFormats(wxDataFormat* formats, Direction) const {
    for (const DataEntry& entry : entries_)
        *formats++ = entry.format;
}

// A size of 0 can mean a missing format, data not yet arrived or an empty block; GetDataHere
// returns true for the last only, given a buffer.
size_t DataObject::GetDataSize(const wxDataFormat& format) const {
    const DataEntry* entry = FindEntry(format);
    return entry && entry->medium ? entry->medium->size() : 0;
}

bool DataObject::GetDataHere(const wxDataFormat& format, void* buf) const {
    const DataEntry* entry = FindEntry(format);
    if (!entry || !entry->medium || !buf)
        return false;
    if (!entry->medium->empty())
        std::memcpy(buf, entry->medium->data(), entry->medium->size());
    return true;
}

bool DataObject::SetData(const wxDataFormat& format, size_t len, const void* buf) {
    AppendData(format, buf, len);
    return true;
}

// The reference lets the creator release the data object first. A data object whose count was
// still 0 is deleted when its last enumerator goes.
FormatEnumerator::FormatEnumerator(DataObject* data, ULONG position) : data_(data), position_(position) {
    data_->AddRef();
}

FormatEnumerator::~FormatEnumerator() {
    data_->Release();
}

HRESULT FormatEnumerator::Next(ULONG count, wxDataFormat* out, ULONG* fetched) {
    const auto& entries = data_->GetEntries();
    ULONG copied = 0;
    // With three entries, position 2 and count 2, one format is copied, the position becomes 3 and
    // the result is S_FALSE. A null out still advances.
    while (copied < count && position_ < entries.size()) {
        if (out)
            out[copied] = entries[position_].format;
        ++copied;
        ++position_;
    }
    if (fetched)
        *fetched = copied;
    return copied == count ? S_OK : S_FALSE;
}

HRESULT FormatEnumerator::Skip(ULONG count) {
    const ULONG size = static_cast<ULONG>(data_->GetEntries().size());
    // The entries may have been cleared since the last step. Without the comparison, a position
    // beyond the size would wrap to a huge unsigned count.
    const ULONG left = position_ < size ? size - position_ : 0;
    const ULONG skipped = std::min(count, left);
    position_ += skipped;
    return skipped == count ? S_OK : S_FALSE;
}

HRESULT FormatEnumerator::Reset() {
    position_ = 0;
    return S_OK;
}

HRESULT FormatEnumerator::Clone(FormatEnumerator** out) {
    if (!out)
        return E_POINTER;
    *out = new FormatEnumerator(data_, position_);
    (*out)->AddRef();
    return S_OK;
}

DroppedFiles::DroppedFiles(const void* uriList, std::size_t size) {
    if (!uriList || size > kMaxFileListBytes)
        return;
    const char* text = static_cast<const char*>(uriList);
    // Some senders close the list with a NUL: the list ends there.
    size = std::find(text, text + size, '\0') - text;
    std::size_t start = 0;
    while (start < size) {
        std::size_t end = start;
        while (end < size && text[end] != '\r' && text[end] != '\n')
            ++end;
        const std::string line(text + start, end - start);
        // A CRLF ending yields an extra empty line here, which the next check skips along with "#"
        // comment lines.
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        const std::string path = LocalPathOfUri(line);
        if (path.empty())
            continue;
        // A failed conversion gives an empty name, so UTF-8 is tried next; a name that fails both
        // is left out.
        wxString name(path.c_str(), *wxConvFileName);
        if (name.empty())
            name = wxString::FromUTF8(path.c_str());
        if (!name.empty())
            names_.push_back(name);
    }
}

const wxDataFormat& DropDirectiveFormat() {
    static const wxDataFormat format("Tarvo.DropDirective");
    return format;
}

const wxDataFormat& PageDragFormat() {
    static const wxDataFormat format(kTarvoPageDragFormat);
    return format;
}

bool AppendPageDrag(DataObject& data, const void* block, std::size_t size) {
    if (!block || size > kMaxFileListBytes)
        return false;
    const char* text = static_cast<const char*>(block);
    const char* end = std::find(text, text + size, '\n');
    if (end == text + size)
        return false;
    std::size_t length = static_cast<std::size_t>(end - text);
    if (length > 0 && text[length - 1] == '\r')
        --length;
    const wxString directive = wxString::FromUTF8(text, length);
    // Invalid UTF-8 also converts to an empty text and is refused here, before anything is
    // appended.
    if (directive.empty() || directive.length() > kMaxDropDirectiveChars)
        return false;
    const DataBlock encoded = EncodeDropDirective(directive);
    data.AppendData(DropDirectiveFormat(), encoded.data(), encoded.size());
    data.AppendData(wxDataFormat(wxDF_FILENAME), end + 1, size - static_cast<std::size_t>(end + 1 - text));
    return true;
}

DataBlock EncodeDropDirective(const wxString& directive) {
    DataBlock block;
    auto put = [&block](unsigned unit) {
        block.push_back(static_cast<unsigned char>(unit & 0xFF));
        block.push_back(static_cast<unsigned char>((unit >> 8) & 0xFF));
    };
    for (wxUniChar ch : directive) {
        const unsigned c = ch.GetValue();
        // Characters above the 16-bit range become a surrogate pair: U+1F600 leaves 0xF600, giving
        // 0xD83D and 0xDE00, each written low byte first.
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    put(0);
    return block;
}

wxString DecodeDropDirective(const void* data, std::size_t size) {
    if (!data)
        return {};
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t units = 0;
    // The bound needs both bytes of a unit, so an odd last byte is ignored and a missing NUL ends
    // the text at the block's end. The limit counts units, so a surrogate pair counts as two.
    while (units * 2 + 1 < size && (bytes[units * 2] | bytes[units * 2 + 1]) != 0) {
        if (++units > kMaxDropDirectiveChars)
            return {};
    }
    wxMBConvUTF16LE conv;
    return wxString(reinterpret_cast<const char*>(bytes), conv, units * 2);
}

bool ReadFormat(const wxDataObject& data, const wxDataFormat& format, DataBlock& out, std::size_t limit) {
    if (!data.IsSupported(format, wxDataObject::Get))
        return false;
    const std::size_t size = data.GetDataSize(format);
    // Checked before the allocation, so a huge reported size costs no memory. The out block
    // changes only on success.
    if (size > limit)
        return false;
    // One spare byte: some objects write a closing NUL beyond the size they report.
    DataBlock block(size + 1);
    if (!data.GetDataHere(format, block.data()))
        return false;
    block.resize(size);
    out = std::move(block);
    return true;
}

std::vector<wxString> GetDroppedFileNames(const wxDataObject* data) {
    DataBlock list;
    if (!data || !ReadFormat(*data, wxDataFormat(wxDF_FILENAME), list, kMaxFileListBytes))
        return {};
    return DroppedFiles(list.data(), list.size()).GetNames();
}

bool HasDataFormat(const wxDataObject* data, const wxDataFormat& format) {
    return data && data->IsSupported(format, wxDataObject::Get);
}

wxString ReadDropDirective(const wxDataObject* data) {
    DataBlock block;
    // The limit is 514 bytes: 256 units and the NUL. A larger block is refused even when its text
    // ends early.
    if (!data || !ReadFormat(*data, DropDirectiveFormat(), block, (kMaxDropDirectiveChars + 1) * 2))
        return {};
    return DecodeDropDirective(block.data(), block.size());
}

}  // namespace shared::dnd
