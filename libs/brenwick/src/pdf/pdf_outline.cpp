// Reading a PDF's outline with libqpdf.
#include "pdf/pdf_outline.h"

// qpdf's modern pointer interface only.
#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif
#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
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

// What an outline's destinations are resolved against: the pages by object, and the document's
// named destinations (the catalog's /Dests dictionary for names, the /Names tree for strings).
struct Targets {
    std::map<QPDFObjGen, std::pair<size_t, QPDFObjectHandle>> pages;  // number (from 1), page
    std::vector<QPDFObjectHandle> byNumber;
    QPDFObjectHandle dests;
    std::unique_ptr<QPDFNameTreeObjectHelper> names;
};

// The explicit destination ([page /Type ...]) a destination stands for: named ones are looked up,
// and a dictionary's /D taken, as a PDF reader does.
QPDFObjectHandle ExplicitDest(QPDFObjectHandle dest, Targets& targets) {
    for (int hops = 0; hops < 4; ++hops) {
        if (dest.isArray())
            return dest;
        if (dest.isDictionary()) {
            dest = dest.getKey("/D");
        } else if (dest.isName() && targets.dests.isDictionary()) {
            dest = targets.dests.getKey(dest.getName());
        } else if (dest.isString() && targets.names) {
            QPDFObjectHandle found;
            if (!targets.names->findObject(dest.getUTF8Value(), found))
                return QPDFObjectHandle::newNull();
            dest = found;
        } else {
            break;
        }
    }
    return QPDFObjectHandle::newNull();
}

// The item's destination: its /Dest, else its GoTo action's /D.
QPDFObjectHandle ItemDest(QPDFOutlineObjectHelper& item) {
    QPDFObjectHandle object = item.getObjectHandle();
    QPDFObjectHandle dest = object.getKey("/Dest");
    if (!dest.isNull())
        return dest;
    QPDFObjectHandle action = object.getKey("/A");
    if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo"))
        return action.getKey("/D");
    return QPDFObjectHandle::newNull();
}

double Number(QPDFObjectHandle value) {
    return value.isNumber() ? value.getNumericValue() : std::nan("");
}

// The height in default user space that the destination's view puts at the top; NaN when it names
// none (/Fit, /FitB, /FitV, or a null top).
double DestTop(QPDFObjectHandle dest) {
    QPDFObjectHandle type = dest.getArrayNItems() > 1 ? dest.getArrayItem(1) : QPDFObjectHandle();
    if (!type.isName())
        return std::nan("");
    const std::string name = type.getName();
    if (name == "/XYZ")
        return Number(dest.getArrayItem(3));
    if (name == "/FitH" || name == "/FitBH")
        return Number(dest.getArrayItem(2));
    if (name == "/FitR")
        return Number(dest.getArrayItem(5));
    return std::nan("");
}

// Sets the entry's page and place from an explicit destination.
void Place(OutlineEntry& entry, QPDFObjectHandle dest, const Targets& targets) {
    if (!dest.isArray() || dest.getArrayNItems() < 1)
        return;
    QPDFObjectHandle target = dest.getArrayItem(0);
    QPDFObjectHandle page;
    if (target.isIndirect()) {
        const auto found = targets.pages.find(target.getObjGen());
        if (found == targets.pages.end())
            return;
        entry.page = found->second.first;
        page = found->second.second;
    } else if (target.isInteger()) {
        // A page given by its number from 0, as some producers write even inside the file.
        const long long number = target.getIntValue();
        if (number < 0 || static_cast<size_t>(number) >= targets.byNumber.size())
            return;
        entry.page = static_cast<size_t>(number) + 1;
        page = targets.byNumber[entry.page - 1];
    } else {
        return;
    }
    const double top = DestTop(dest);
    if (std::isnan(top))
        return;
    // Heights count from the bottom of default user space; the view shows the crop box, upright.
    QPDFPageObjectHelper helper(page);
    QPDFObjectHandle rotate = helper.getAttribute("/Rotate", false);
    if (rotate.isInteger() && rotate.getIntValue() % 180 != 0)
        return;
    const QPDFObjectHandle::Rectangle box = helper.getCropBox().getArrayAsRectangle();
    const double upper = std::max(box.lly, box.ury);
    const double lower = std::min(box.lly, box.ury);
    const bool flipped = rotate.isInteger() && ((rotate.getIntValue() % 360) + 360) % 360 == 180;
    const double offset = flipped ? top - lower : upper - top;
    entry.offset = std::clamp(offset, 0.0, upper - lower);
}

std::vector<OutlineEntry> Entries(std::vector<QPDFOutlineObjectHelper> items, Targets& targets, int depth) {
    std::vector<OutlineEntry> entries;
    for (QPDFOutlineObjectHelper& item : items) {
        OutlineEntry entry;
        entry.title = wxString::FromUTF8(item.getTitle());
        try {
            Place(entry, ExplicitDest(ItemDest(item), targets), targets);
        } catch (const std::exception&) {
            // A damaged destination leaves its entry without a page; the others still count.
            entry.page = 0;
            entry.offset = -1;
        }
        if (depth + 1 < kMaxDepth)
            entry.children = Entries(item.getKids(), targets, depth + 1);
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
        Targets targets;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            targets.byNumber.push_back(page.getObjectHandle());
            targets.pages[page.getObjectHandle().getObjGen()] = {targets.byNumber.size(),
                                                                 page.getObjectHandle()};
        }
        QPDFObjectHandle root = pdf.getRoot();
        targets.dests = root.getKey("/Dests");
        QPDFObjectHandle names = root.getKey("/Names");
        if (names.isDictionary() && names.getKey("/Dests").isDictionary())
            targets.names = std::make_unique<QPDFNameTreeObjectHelper>(names.getKey("/Dests"), pdf, false);
        return Entries(outlines.getTopLevelOutlines(), targets, 0);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace brenwick
