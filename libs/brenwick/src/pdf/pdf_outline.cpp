// Reading a PDF's outline with libqpdf.
#include "pdf/pdf_outline.h"

// qpdf's modern pointer interface only.
#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif
#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace brenwick {
namespace {

// Deeper outlines are cut here; qpdf itself refuses loops.
constexpr int kMaxDepth = 32;

// The file read through a window of it kept in memory. qpdf's own file source seeks its stream
// before every line, which costs two system calls per entry of the cross-reference table: more
// than a second for a file of fifty thousand pages.
class WindowedFile final : public InputSource {
public:
    // Throws when the file cannot be opened.
    explicit WindowedFile(const std::string& path) : name_(path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
            if (fd_ >= 0)
                ::close(fd_);
            throw std::runtime_error("cannot open " + path);
        }
        size_ = st.st_size;
    }
    ~WindowedFile() override { ::close(fd_); }
    WindowedFile(const WindowedFile&) = delete;
    WindowedFile& operator=(const WindowedFile&) = delete;

    std::string const& getName() const override { return name_; }
    qpdf_offset_t tell() override { return pos_; }
    void seek(qpdf_offset_t offset, int whence) override {
        const qpdf_offset_t base = whence == SEEK_END ? size_ : whence == SEEK_CUR ? pos_ : 0;
        if (base + offset < 0)
            throw std::runtime_error(name_ + ": seek before the start");
        pos_ = base + offset;
    }
    void rewind() override { pos_ = 0; }
    size_t read(char* buffer, size_t length) override {
        last_offset = pos_;
        size_t done = 0;
        while (done < length && Load()) {
            const size_t at = static_cast<size_t>(pos_ - start_);
            const size_t n = std::min(length - done, window_.size() - at);
            std::memcpy(buffer + done, window_.data() + at, n);
            done += n;
            pos_ += static_cast<qpdf_offset_t>(n);
        }
        return done;
    }
    void unreadCh(char) override {
        if (pos_ > 0)
            --pos_;
    }
    // As qpdf's sources do: past the next run of end-of-line characters, answering where it began
    // (the end of the file when there is none).
    qpdf_offset_t findAndSkipNextEOL() override {
        while (Load()) {
            const size_t at = static_cast<size_t>(pos_ - start_);
            const char* begin = window_.data() + at;
            const char* end = window_.data() + window_.size();
            const char* eol = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
            pos_ += eol - begin;
            if (eol == end)
                continue;
            const qpdf_offset_t found = pos_;
            char c = 0;
            while (read(&c, 1) == 1)
                if (c != '\r' && c != '\n') {
                    unreadCh(c);
                    break;
                }
            return found;
        }
        return pos_;
    }

private:
    static constexpr size_t kWindow = 64 * 1024;

    // Brings the window over the position; false at the end of the file.
    bool Load() {
        if (pos_ >= start_ && pos_ < start_ + static_cast<qpdf_offset_t>(window_.size()))
            return true;
        if (pos_ >= size_)
            return false;
        window_.resize(kWindow);
        const ssize_t n = ::pread(fd_, window_.data(), kWindow, pos_);
        if (n <= 0) {
            window_.clear();
            if (n < 0)
                throw std::runtime_error("cannot read " + name_);
            return false;
        }
        window_.resize(static_cast<size_t>(n));
        start_ = pos_;
        return true;
    }

    std::string name_;
    int fd_ = -1;
    qpdf_offset_t size_ = 0, pos_ = 0, start_ = 0;
    std::vector<char> window_;
};

std::vector<OutlineEntry> Entries(std::vector<QPDFOutlineObjectHelper> items,
                                  const std::map<QPDFObjGen, size_t>& pages, int depth) {
    std::vector<OutlineEntry> entries;
    for (QPDFOutlineObjectHelper& item : items) {
        OutlineEntry entry;
        entry.title = wxString::FromUTF8(item.getTitle());
        QPDFObjectHandle target = item.getDestPage();
        if (target.isIndirect()) {
            const auto found = pages.find(target.getObjGen());
            if (found != pages.end())
                entry.page = found->second;
        }
        if (depth + 1 < kMaxDepth)
            entry.children = Entries(item.getKids(), pages, depth + 1);
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

std::vector<OutlineEntry> ReadPdfOutline(const wxString& path) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processInputSource(std::make_shared<WindowedFile>(path.utf8_string()));
        // Most files have no outline: then the page tree is not walked at all.
        QPDFOutlineDocumentHelper outlines(pdf);
        if (!outlines.hasOutlines())
            return {};
        std::map<QPDFObjGen, size_t> pages;
        size_t number = 0;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages())
            pages[page.getObjectHandle().getObjGen()] = ++number;
        return Entries(outlines.getTopLevelOutlines(), pages, 0);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace brenwick
