#pragma once
// The option tree's stream form: its values in pre-order with no names, types or lengths (texts
// as UTF-16LE with a terminator, numbers as 4 bytes little-endian, binary values raw). Callers
// outside the program own the file; the writer and reader only buffer 2048 bytes at a time.

#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>
#include <string_view>

// Where the stream's bytes go to and come from. Offsets count from the stream's first byte.
class OptionStreamFile {
public:
    virtual ~OptionStreamFile() = default;
    virtual bool Write(const void* data, DWORD count) = 0;
    // Bytes delivered; 0 at the end or on an error.
    virtual DWORD Read(void* data, DWORD count) = 0;
    virtual bool Seek(std::uint64_t offset) = 0;
};

// A file descriptor that the caller keeps open; the stream starts at its offset at construction.
class FdOptionStreamFile : public OptionStreamFile {
public:
    explicit FdOptionStreamFile(int fd);
    bool Write(const void* data, DWORD count) override;
    DWORD Read(void* data, DWORD count) override;
    bool Seek(std::uint64_t offset) override;

private:
    int fd_;
    std::int64_t start_ = 0;
};

class OptionStreamWriter {
public:
    static constexpr DWORD kBufferSize = 2048;

    // The file is not owned and must outlive the writer.
    explicit OptionStreamWriter(OptionStreamFile& file) : file_(&file) {}
    // Writes out what is still buffered.
    ~OptionStreamWriter();
    OptionStreamWriter(const OptionStreamWriter&) = delete;
    OptionStreamWriter& operator=(const OptionStreamWriter&) = delete;

    void WriteBytes(const void* data, DWORD count);
    void WriteInt32(DWORD value);
    // The text and one terminator. A text holding a NUL is written up to it (as the reader counts
    // its length) and the writer reports failure.
    void WriteString(std::u16string_view text);
    // Writes out the buffered bytes; false when the file refused any write so far or a text could
    // not be written whole.
    bool Flush();

private:
    DWORD count_ = 0;
    std::uint8_t buffer_[kBufferSize] = {};
    OptionStreamFile* file_;
    bool failed_ = false;
};

class OptionStreamReader {
public:
    static constexpr DWORD kBufferSize = 2048;
    // Bytes asked for beyond the end of the stream read as this.
    static constexpr std::uint8_t kPastEnd = 0x1A;
    // The longest text a registry value holds (16 MiB): whatever the tree can keep, the stream
    // reads back (long font lists among them); a longer one marks the stream as broken.
    static constexpr std::size_t kMaxTextUnits = 8 * 1024 * 1024;

    // The file is not owned and must outlive the reader.
    explicit OptionStreamReader(OptionStreamFile& file) : file_(&file) {}
    OptionStreamReader(const OptionStreamReader&) = delete;
    OptionStreamReader& operator=(const OptionStreamReader&) = delete;

    char16_t ReadUnit();
    DWORD ReadInt32();
    // Copies up to `count` bytes (skips them when `dest` is null); returns the number delivered.
    DWORD ReadBytes(void* dest, DWORD count);
    // Reads units up to a terminator. A text that the stream ends inside of, or that is longer
    // than kMaxTextUnits, leaves `text` alone and marks the reader failed.
    void ReadString(std::u16string& text);

    // True once a read ran past the end of the stream or met a broken text.
    bool Failed() const { return failed_; }

private:
    bool Refill();
    // One byte, or kPastEnd (and failed) beyond the end.
    std::uint8_t NextByte();

    DWORD pos_ = 0;
    DWORD count_ = 0;
    LONG total_ = 0;
    BOOL eof_ = FALSE;
    std::uint8_t buffer_[kBufferSize] = {};
    OptionStreamFile* file_;
    bool failed_ = false;
};
