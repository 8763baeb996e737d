// The remote-command record: a bounds-checked reader and the matching writer.
#include "app/frame/remote_command.h"

#include <cstring>

namespace tarvo::objects {

namespace {

// Turns a remote command into bytes and back, with the parser and the builder following the same
// field order. The parser moves a Reader through the record; each read checks what is left,
// advances only past what it took and reports failure by false, which ends the parse as Malformed.
// The Reader's position must stay within the data, because the remaining size is an unsigned
// subtraction that would wrap to a huge number otherwise.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}

    bool U32(std::uint32_t& value) {
        if (data_.size() - at_ < 4)
            return false;
        // The lowest byte comes first: 01 02 00 00 reads as 513. Each byte is widened before its
        // shift, so a top byte of 0x80 or more does not run into the sign bit of an int.
        value = static_cast<std::uint32_t>(data_[at_]) | static_cast<std::uint32_t>(data_[at_ + 1]) << 8 |
                static_cast<std::uint32_t>(data_[at_ + 2]) << 16 |
                static_cast<std::uint32_t>(data_[at_ + 3]) << 24;
        at_ += 4;
        return true;
    }

    // UTF-16 units up to a 0 unit, which must lie inside the record.
    bool Text(std::u16string& text) {
        text.clear();
        for (;;) {
            // A single byte left over cannot form a unit, so the text counts as unterminated.
            if (data_.size() - at_ < 2)
                return false;
            const auto unit = static_cast<char16_t>(data_[at_] | data_[at_ + 1] << 8);
            at_ += 2;
            if (unit == 0)
                return true;
            text.push_back(unit);
        }
    }

    bool Bytes(std::uint32_t length, std::vector<std::uint8_t>& bytes) {
        // Comparing with what is left avoids adding an untrusted length to the position, which
        // could overflow. A length of 0 succeeds with an empty blob.
        if (data_.size() - at_ < length)
            return false;
        bytes.assign(data_.begin() + static_cast<std::ptrdiff_t>(at_),
                     data_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
        at_ += length;
        return true;
    }

    // Unchecked: the caller must know that n bytes are left.
    void Skip(std::size_t n) { at_ += n; }
    std::size_t Left() const { return data_.size() - at_; }

private:
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
};

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// "Hi" becomes 48 00 69 00 00 00. A 0 unit inside the text would end it early for the reader.
void PutText(std::vector<std::uint8_t>& out, const std::u16string& text) {
    for (char16_t unit : text) {
        out.push_back(static_cast<std::uint8_t>(unit));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    out.push_back(0);
    out.push_back(0);
}

}  // namespace

RemoteRecord ParseRemoteCommandRecord(std::span<const std::uint8_t> data, RemoteCommand& result) {
    result = RemoteCommand{};
    // Filled separately and moved into the result at the very end, so a failure halfway exposes no
    // partial command.
    RemoteCommand command;
    if (data.size() < 4 || std::memcmp(data.data(), "PVOM", 4) != 0)
        return RemoteRecord::NotRemoteCommand;
    // Tested after the mark, so a large foreign message is still reported as NotRemoteCommand.
    if (data.size() > kMaxRemoteCommandRecord)
        return RemoteRecord::Malformed;
    Reader reader(data);
    reader.Skip(4);
    std::uint32_t unread = 0;
    std::uint32_t count = 0;
    if (!reader.U32(unread) || !reader.U32(count) || !reader.Text(command.name))
        return RemoteRecord::Malformed;
    // Every parameter takes at least its 8-byte head (an empty blob): a count the record cannot
    // hold is refused before anything is reserved for it.
    if (count > reader.Left() / 8)
        return RemoteRecord::Malformed;
    // The largest record leaves 1048576 - 14 bytes after the shortest head, so at most 131070
    // entries are reserved.
    command.parameters.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        RemoteParameter parameter;
        std::uint32_t length = 0;
        if (!reader.U32(parameter.type) || !reader.U32(length))
            return RemoteRecord::Malformed;
        bool read = false;
        if (parameter.type == kRemoteTextParameter)
            read = reader.Text(parameter.text);
        else if (parameter.type == kRemoteBlobParameter)
            read = reader.Bytes(length, parameter.bytes);
        else
            read = reader.U32(parameter.value);
        if (!read)
            return RemoteRecord::Malformed;
        command.parameters.push_back(std::move(parameter));
    }
    // Bytes after the last parameter are ignored.
    result = std::move(command);
    return RemoteRecord::Parsed;
}

// The caller keeps the result within kMaxRemoteCommandRecord, or the parser refuses it.
std::vector<std::uint8_t> BuildRemoteCommandRecord(const RemoteCommand& command) {
    std::vector<std::uint8_t> out = {'P', 'V', 'O', 'M'};
    PutU32(out, 0);
    PutU32(out, static_cast<std::uint32_t>(command.parameters.size()));
    PutText(out, command.name);
    for (const RemoteParameter& p : command.parameters) {
        PutU32(out, p.type);
        if (p.type == kRemoteTextParameter) {
            // The length counts bytes with the terminator: 2 units give (2 + 1) * 2 = 6.
            PutU32(out, static_cast<std::uint32_t>((p.text.size() + 1) * 2));
            PutText(out, p.text);
        } else if (p.type == kRemoteBlobParameter) {
            PutU32(out, static_cast<std::uint32_t>(p.bytes.size()));
            out.insert(out.end(), p.bytes.begin(), p.bytes.end());
        } else {
            PutU32(out, 4);
            PutU32(out, p.value);
        }
    }
    return out;
}

}  // namespace tarvo::objects
