#pragma once
// Reference-counted data-transfer objects for drops and the clipboard. A DataObject is a
// wxDataObject holding any number of formats in order; its data blocks are shared between copies
// of an entry and freed with the last holder. Formats are wxDataFormats: the file list is
// wxDF_FILENAME (a text/uri-list), a bitmap is wxDF_BITMAP (PNG bytes), the program's drop
// directive is DropDirectiveFormat() (NUL-terminated UTF-16LE text). GUI thread only.

#include "platform/base/wintypes.h"

#include <wx/dataobj.h>
#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <vector>

class wxBitmap;

namespace shared::dnd {

// Intrusive reference count. Objects start at 0; the creator adds the first reference and the
// last Release deletes the object unless keepAlive is set.
class ComObject {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    virtual ULONG AddRef();
    virtual ULONG Release();

    bool keepAlive = false;

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

private:
    LONG refCount_ = 0;
};

using DataBlock = std::vector<unsigned char>;

// One format of a data object. The block is shared by copies of the entry; a null block stands
// for a format that a drag offers but whose data only arrives with the drop.
struct DataEntry {
    wxDataFormat format;
    std::shared_ptr<const DataBlock> medium;
};

class FormatEnumerator;

class DataObject : public ComObject, public wxDataObject {
public:
    DataObject() = default;

    // Adds a block under a format. A format already held gets the new data in its place, so the
    // latest data is what readers see.
    void AppendData(const wxDataFormat& format, const void* data, std::size_t size);
    void AppendEntry(const DataEntry& entry);
    // A bitmap entry: the image as PNG under wxDF_BITMAP. False when it cannot be encoded.
    bool AppendBitmap(const wxBitmap& bitmap);
    // Forgets every entry.
    void Clear() { entries_.clear(); }

    const std::vector<DataEntry>& GetEntries() const { return entries_; }
    // The entry of a format, or null.
    const DataEntry* FindEntry(const wxDataFormat& format) const;

    // A new enumerator over the formats, with one reference for the caller (Get direction only;
    // Set answers E_NOTIMPL, Both E_INVALIDARG).
    HRESULT EnumFormatEtc(Direction direction, FormatEnumerator** out);
    // A new object sharing this one's data blocks, owned by the caller with `delete` (for
    // handing to wxWidgets, which deletes what it is given).
    DataObject* CloneForToolkit() const;

    // Appends one entry per format found on the clipboard. S_OK when something was appended,
    // S_FALSE when the clipboard held nothing readable, else an error. Defined with the clipboard
    // transfer.
    HRESULT FillFromClipboard();

    wxDataFormat GetPreferredFormat(Direction dir = Get) const override;
    size_t GetFormatCount(Direction dir = Get) const override;
    void GetAllFormats(wxDataFormat* formats, Direction dir = Get) const override;
    size_t GetDataSize(const wxDataFormat& format) const override;
    bool GetDataHere(const wxDataFormat& format, void* buf) const override;
    bool SetData(const wxDataFormat& format, size_t len, const void* buf) override;

protected:
    ~DataObject() override = default;

private:
    std::vector<DataEntry> entries_;
};

// Walks the formats of a data object, which it keeps alive while it lives.
class FormatEnumerator : public ComObject {
public:
    FormatEnumerator(DataObject* data, ULONG position);

    // Copies up to `count` formats from the position on; S_OK when all were there, else S_FALSE.
    HRESULT Next(ULONG count, wxDataFormat* out, ULONG* fetched);
    HRESULT Skip(ULONG count);
    HRESULT Reset();
    HRESULT Clone(FormatEnumerator** out);

protected:
    ~FormatEnumerator() override;

private:
    DataObject* data_;
    ULONG position_;
};

// The file names of a dropped file list (text/uri-list): local files only, in order.
class DroppedFiles {
public:
    DroppedFiles(const void* uriList, std::size_t size);
    virtual ~DroppedFiles() = default;

    std::size_t GetCount() const { return names_.size(); }
    const wxString& GetName(std::size_t index) const { return names_[index]; }
    const std::vector<wxString>& GetNames() const { return names_; }

private:
    std::vector<wxString> names_;
};

// The format "Tarvo.DropDirective".
const wxDataFormat& DropDirectiveFormat();
// The directive as its format carries it: UTF-16LE with a closing NUL.
DataBlock EncodeDropDirective(const wxString& directive);
// The text of a directive block: up to the first NUL; empty when the block is longer than any
// directive can be (the block comes from another program).
wxString DecodeDropDirective(const void* data, std::size_t size);
constexpr std::size_t kMaxDropDirectiveChars = 256;

// The format in which the engine's page rows travel in a drag: the directive on the first line
// (UTF-8), then the files as a text/uri-list. A drop hands over one format, so both come in it.
const wxDataFormat& PageDragFormat();
// Puts the directive and the file list of a block of that format into `data` as the two formats
// the drop handling reads; false, adding nothing, when the block has no directive line or an
// overlong one.
bool AppendPageDrag(DataObject& data, const void* block, std::size_t size);

// Copies the data of one format out of any data object; false when the format is missing, its
// size is above `limit` or the object fails to write it.
bool ReadFormat(const wxDataObject& data, const wxDataFormat& format, DataBlock& out, std::size_t limit);

// The dropped file names, in order; empty for a null object or one without a file list.
std::vector<wxString> GetDroppedFileNames(const wxDataObject* data);
// Whether the object offers the format.
bool HasDataFormat(const wxDataObject* data, const wxDataFormat& format);
// The drop directive, or an empty text.
wxString ReadDropDirective(const wxDataObject* data);

}  // namespace shared::dnd
