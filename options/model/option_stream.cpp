/*
 * Moves option values between memory and a byte file through one fixed buffer on each side. The
 * writer collects bytes until its buffer is full or Flush runs; the reader serves values from its
 * buffer and goes back to the file once that is used up. Since nothing in the stream marks where a
 * value begins, values must be read in the order and form they were written in. A failure on
 * either side sets a flag that stays set, so a caller can move a run of values and check once at
 * the end.
 */
#include "options/model/option_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

// ---------------------------------------------------------------------------------------------
// FdOptionStreamFile

FdOptionStreamFile::FdOptionStreamFile(int fd) : fd_(fd) {
    // A descriptor that cannot seek, such as a pipe, gives -1 here. The start is then 0, and
    // reading and writing still work while Seek fails.
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    start_ = at < 0 ? 0 : at;
}

bool FdOptionStreamFile::Write(const void* data, DWORD count) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    // One write call may take fewer bytes than asked, so the rest is offered again until nothing
    // is left.
    while (count > 0) {
        const ssize_t n = ::write(fd_, p, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as a failure too, since retrying it could loop without progress.
        if (n <= 0) {
            return false;
        }
        p += n;
        count -= static_cast<DWORD>(n);
    }
    return true;
}

DWORD FdOptionStreamFile::Read(void* data, DWORD count) {
    for (;;) {
        const ssize_t n = ::read(fd_, data, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A short count is a normal result; the reader takes only 0 as the end.
        return n < 0 ? 0 : static_cast<DWORD>(n);
    }
}

bool FdOptionStreamFile::Seek(std::uint64_t offset) {
    return ::lseek(fd_, static_cast<off_t>(start_ + static_cast<std::int64_t>(offset)), SEEK_SET) >= 0;
}

// ---------------------------------------------------------------------------------------------
// OptionStreamWriter

OptionStreamWriter::~OptionStreamWriter() {
    // The result is lost here, so a caller that must know whether everything was written calls
    // Flush itself first.
    Flush();
}

void OptionStreamWriter::WriteBytes(const void* data, DWORD count) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (count > 0) {
        // The buffer is never full at this point, so each pass moves at least one byte. With 2046
        // bytes buffered, a 4-byte number goes in as 2 bytes, the buffer is written out, and the
        // other 2 start the next one.
        const DWORD n = std::min(count, kBufferSize - count_);
        std::memcpy(buffer_ + count_, p, n);
        count_ += n;
        p += n;
        count -= n;
        if (count_ == kBufferSize) {
            // A failed write loses these bytes; Flush reports it.
            failed_ = !file_->Write(buffer_, count_) || failed_;
            count_ = 0;
        }
    }
}

void OptionStreamWriter::WriteInt32(DWORD value) {
    // Shifting fixes the byte order whatever the host's is: 0x01020304 goes out as 04 03 02 01.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16),
                                   static_cast<std::uint8_t>(value >> 24)};
    WriteBytes(bytes, 4);
}

void OptionStreamWriter::WriteString(std::u16string_view text) {
    // The reader ends a text at its first NUL: written whole, the rest would be read as the next
    // values. The text is cut there, so what follows stays in step, and the loss is reported.
    if (const std::size_t nul = text.find(u'\0'); nul != std::u16string_view::npos) {
        text = text.substr(0, nul);
        failed_ = true;
    }
    for (char16_t c : text) {
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8)};
        WriteBytes(bytes, 2);
    }
    const std::uint8_t terminator[2] = {0, 0};
    WriteBytes(terminator, 2);
}

bool OptionStreamWriter::Flush() {
    if (count_ > 0) {
        // The write stands left of the ||, so it is tried even after an earlier failure, and that
        // failure is kept.
        failed_ = !file_->Write(buffer_, count_) || failed_;
        count_ = 0;
    }
    return !failed_;
}

// ---------------------------------------------------------------------------------------------
// OptionStreamReader

bool OptionStreamReader::Refill() {
    // Unread bytes must be used up first, because a new read overwrites the buffer from its start.
    if (pos_ < count_) {
        return true;
    }
    if (eof_) {
        return false;
    }
    count_ = file_->Read(buffer_, kBufferSize);
    // Counts bytes fetched, not bytes handed out, so it is the stream offset just after the
    // buffer; ReadBytes seeks from it.
    total_ += static_cast<LONG>(count_);
    pos_ = 0;
    if (count_ == 0) {
        eof_ = TRUE;
        return false;
    }
    return true;
}

std::uint8_t OptionStreamReader::NextByte() {
    if (!Refill()) {
        failed_ = true;
        return kPastEnd;
    }
    return buffer_[pos_++];
}

char16_t OptionStreamReader::ReadUnit() {
    // pos_ never exceeds count_, so the unsigned difference cannot wrap. A unit split between two
    // buffers takes the bytewise path below.
    if (count_ - pos_ >= 2) {
        const auto c = static_cast<char16_t>(buffer_[pos_] | (buffer_[pos_ + 1] << 8));
        pos_ += 2;
        return c;
    }
    const std::uint8_t lo = NextByte();
    const std::uint8_t hi = NextByte();
    return static_cast<char16_t>(lo | (hi << 8));
}

DWORD OptionStreamReader::ReadInt32() {
    std::uint8_t b[4];
    if (count_ - pos_ >= 4) {
        std::memcpy(b, buffer_ + pos_, 4);
        pos_ += 4;
    } else {
        for (auto& x : b) {
            x = NextByte();
        }
    }
    // The top byte is widened to unsigned first, as 0x80 or more would reach the sign bit of an
    // int.
    return static_cast<DWORD>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24));
}

DWORD OptionStreamReader::ReadBytes(void* dest, DWORD count) {
    auto* out = static_cast<std::uint8_t*>(dest);
    DWORD delivered = 0;
    while (delivered < count) {
        // Buffered bytes are skipped first, then the file is moved. Skipping 3000 bytes from
        // position 2000 of a first full buffer uses up 48, then seeks to 2048 + 2952 = 5000.
        if (pos_ >= count_ && dest == nullptr) {
            // Skip the rest in the file itself.
            const DWORD rest = count - delivered;
            if (!file_->Seek(static_cast<std::uint64_t>(total_) + rest)) {
                failed_ = true;
                return delivered;
            }
            total_ += static_cast<LONG>(rest);
            return count;
        }
        if (!Refill()) {
            failed_ = true;
            return delivered;
        }
        const DWORD n = std::min(count - delivered, count_ - pos_);
        if (out != nullptr) {
            std::memcpy(out + delivered, buffer_ + pos_, n);
        }
        pos_ += n;
        delivered += n;
    }
    return delivered;
}

void OptionStreamReader::ReadString(std::u16string& text) {
    // Collected apart from the caller's text, which is replaced only after the terminator was
    // read.
    std::u16string read;
    for (;;) {
        if (pos_ >= count_ && !Refill()) {
            // Units past the end are never a terminator: the text is cut off.
            failed_ = true;
            return;
        }
        const char16_t c = ReadUnit();
        // Catches a stream that ends between the two bytes of a unit. A failure from an earlier
        // read also ends the text here.
        if (failed_) {
            return;
        }
        if (c == 0) {
            break;
        }
        if (read.size() >= kMaxTextUnits) {
            failed_ = true;
            return;
        }
        read += c;
    }
    text = std::move(read);
}
