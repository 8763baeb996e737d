// Structural PDF editing with libqpdf.
#include "pdf/pdf_edit.h"

#include "brenwick_internal.h"
#include "engine_text.h"
#include "creation_options.h"
#include "file_names.h"
#include "pdf/pdf_create.h"
#include "safe_write.h"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace brenwick {
namespace {

// A failure with the message the user reads (EngineText).
struct EditError : std::runtime_error {
    explicit EditError(const wxString& text) : std::runtime_error(text.utf8_string()) {}
};

// Files up to this size are read whole and parsed from memory: read from the file, every object
// costs qpdf a seek and a read (a tenth of a watermark's time, a fifth of a combine's).
constexpr off_t kReadWholeBytes = off_t{64} << 20;

// Parses the file at name (its bytes) into pdf, opened with the password when one is given.
void ProcessFile(QPDF& pdf, const std::string& name, const std::string& password) {
    const char* key = password.empty() ? nullptr : password.c_str();
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    std::unique_ptr<Buffer> whole;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kReadWholeBytes) {
        whole = std::make_unique<Buffer>(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < whole->getSize()) {
            const ssize_t n = ::read(fd, whole->getBuffer() + got, whole->getSize() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        if (got != whole->getSize())
            whole.reset();  // changed while read: qpdf reads it as it is now
    }
    if (fd >= 0)
        ::close(fd);
    if (!whole) {
        pdf.processFile(name.c_str(), key);
        return;
    }
    pdf.processInputSource(std::make_shared<BufferInputSource>(name, whole.release(), true), key);
}

// Opens a PDF for copying or changing. A damaged file that qpdf can rebuild (offsets shifted by
// an added line, a lost cross-reference table) is taken as the viewer takes it, and the repair
// is noted in the log; an encrypted file or one without pages is refused, since what came out
// of it would silently lose protection or pages.
std::unique_ptr<QPDF> OpenPdf(const PdfInput& input) {
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    const std::string name = FileNameBytes(input.path);
    if (input.drawn.empty())
        if (const wxString refusal = InputRefusal(input.path); !refusal.empty())
            throw EditError(refusal);
    try {
        if (input.drawn.empty())
            ProcessFile(*pdf, name, input.password);
        else
            pdf->processMemoryFile(name.c_str(), input.drawn.data(), input.drawn.size());
    } catch (const QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password)
            throw EditError(EngineText("Engine.Pdf.Protected", {input.path}));
        throw EditError(EngineText("Engine.Pdf.Damaged", {input.path}));
    } catch (const std::exception&) {
        throw EditError(EngineText("Engine.Pdf.Unreadable", {input.path}));
    }
    if (const std::vector<QPDFExc> repairs = pdf->getWarnings(); !repairs.empty())
        Trace(3, "The file " + input.path + " is damaged and was repaired on reading (" +
                     wxString::FromUTF8(repairs.front().getMessageDetail()) + ").");
    if (pdf->isEncrypted() && !input.document)
        throw EditError(EngineText("Engine.Pdf.Encrypted", {input.path}));
    if (QPDFPageDocumentHelper(*pdf).getAllPages().empty())
        throw EditError(EngineText("Engine.Pdf.NoPages", {input.path}));
    return pdf;
}

// Writes to an open file and keeps the first failure (a full disk, for one). It never throws:
// qpdf finishes its pipelines while unwinding too.
class FilePipeline final : public Pipeline {
public:
    explicit FilePipeline(FILE* file) : Pipeline("file", nullptr), file_(file) {}
    void write(unsigned char const* data, size_t length) override {
        if (!failure_ && length && std::fwrite(data, 1, length, file_) != length)
            failure_ = errno ? errno : EIO;
    }
    void finish() override {
        if (!failure_ && std::fflush(file_) != 0)
            failure_ = errno ? errno : EIO;
    }
    // 0, or the error number of the first failed write.
    int Failure() const { return failure_; }

private:
    FILE* file_;
    int failure_ = 0;
};

// Writes through a temporary file beside output (SafeWrite), flushed to the disk and renamed over
// output only when whole.
template <typename Configure>
void WriteAtomically(QPDF& pdf, const wxString& output, Configure configure) {
    SafeWrite file(FileNameBytes(output));
    auto failed = [&](int number) {
        return EditError(EngineText(
            "Engine.Pdf.WriteFailed",
            {wxString(file.Target().c_str(), *wxConvFileName), wxString::FromUTF8(std::strerror(number))}));
    };
    if (!file.File())
        throw failed(file.Error());
    FilePipeline pipeline(file.File());
    {
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&pipeline);
        configure(writer);
        writer.write();
    }
    if (pipeline.Failure())
        throw failed(pipeline.Failure());
    if (!file.Commit())
        throw failed(file.Error());
}

// Intermediate files keep the inputs' objects and object streams as they are.
void PlainWriter(QPDFWriter& writer) {
    writer.setObjectStreamMode(qpdf_o_preserve);
    writer.setStreamDataMode(qpdf_s_preserve);
}

// Runs an edit, turning every failure into the message for the user.
template <typename Edit>
bool Guarded(wxString& error, Edit edit) {
    try {
        edit();
        return true;
    } catch (const EditError& e) {
        error = wxString::FromUTF8(e.what());
    } catch (const std::exception& e) {
        error = EngineText("Engine.Pdf.NotWritten", {wxString::FromUTF8(e.what())});
    }
    Trace(2, error);
    return false;
}

void TakePages(QPDF& from, const std::vector<int>& pages, const wxString& name,
               std::vector<QPDFPageObjectHelper>& out) {
    std::vector<QPDFPageObjectHelper> all = QPDFPageDocumentHelper(from).getAllPages();
    if (pages.empty()) {
        out.insert(out.end(), all.begin(), all.end());
        return;
    }
    for (int page : pages) {
        if (page < 1 || static_cast<size_t>(page) > all.size())
            throw EditError(EngineText("Engine.Pdf.NoSuchPage", {name, wxString::Format("%d", page)}));
        out.push_back(all[static_cast<size_t>(page - 1)]);
    }
}

// Copies pages of `from` into `into` and answers the copies, in order (a page listed twice has one
// copy, which the page tree takes twice). qpdf copies a page without the other pages its links
// lead to (their places become null), and a link that names its place (pdfTeX's, hyperref's)
// would look the name up in a file that is left behind, or find the same name of the file the
// pages go into. So each link among the copied pages is given its place on the copy itself; a
// link to a page left behind leads nowhere, as qpdf leaves it.
std::vector<QPDFObjectHandle> CopyPages(QPDF& into, QPDF& from,
                                        const std::vector<QPDFPageObjectHelper>& pages) {
    QPDFPageDocumentHelper(from).pushInheritedAttributesToPage();
    QPDFOutlineDocumentHelper names(from);
    struct Link {
        QPDFObjGen page;         // the page the link is on, in `from`
        int annotation;          // its place in that page's /Annots
        QPDFObjectHandle place;  // [page /Fit...] in `from`
    };
    std::vector<Link> links;
    std::map<QPDFObjGen, QPDFObjectHandle> copies;
    std::vector<QPDFObjectHandle> out;
    for (const QPDFPageObjectHelper& taken : pages) {
        QPDFObjectHandle page = taken.getObjectHandle();
        const bool first = !copies.count(page.getObjGen());
        if (first) {
            QPDFObjectHandle annots = page.getKey("/Annots");
            for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i) {
                QPDFObjectHandle link = annots.getArrayItem(i);
                if (!link.isDictionary() || !link.getKey("/Subtype").isNameAndEquals("/Link"))
                    continue;
                QPDFObjectHandle place = link.getKey("/Dest");
                QPDFObjectHandle action = link.getKey("/A");
                if (place.isNull() && action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo"))
                    place = action.getKey("/D");
                if (place.isName() || place.isString())
                    place = names.resolveNamedDest(place);
                if (place.isDictionary())
                    place = place.getKey("/D");
                if (place.isArray() && place.getArrayNItems() > 0)
                    links.push_back({page.getObjGen(), i, place});
            }
            copies[page.getObjGen()] = into.copyForeignObject(page);
        }
        out.push_back(copies[page.getObjGen()]);
    }
    for (Link& link : links) {
        QPDFObjectHandle annots = copies[link.page].getKey("/Annots");
        QPDFObjectHandle copied =
            annots.isArray() ? annots.getArrayItem(link.annotation) : QPDFObjectHandle();
        if (!copied.isDictionary())
            continue;
        const auto target = copies.find(link.place.getArrayItem(0).getObjGen());
        const bool kept = link.place.getArrayItem(0).isIndirect() && target != copies.end();
        QPDFObjectHandle place = QPDFObjectHandle::newArray();
        place.appendItem(kept ? target->second : QPDFObjectHandle::newNull());
        for (int i = 1; i < link.place.getArrayNItems(); ++i) {
            QPDFObjectHandle item = link.place.getArrayItem(i);
            place.appendItem(item.isIndirect() ? QPDFObjectHandle::newNull() : item.unsafeShallowCopy());
        }
        if (copied.hasKey("/Dest"))
            copied.replaceKey("/Dest", place);
        else if (QPDFObjectHandle action = copied.getKey("/A"); action.isDictionary())
            action.replaceKey("/D", place);
    }
    return out;
}

// The page's size as it is shown: the crop box turned by the page's rotation.
void ShownSize(QPDFPageObjectHelper& page, double& width, double& height, int& rotation) {
    const QPDFObjectHandle::Rectangle box = page.getCropBox(false).getArrayAsRectangle();
    width = std::abs(box.urx - box.llx);
    height = std::abs(box.ury - box.lly);
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    rotation = rotate.isInteger() ? ((rotate.getIntValueAsInt() % 360) + 360) % 360 : 0;
    if (rotation == 90 || rotation == 270)
        std::swap(width, height);
}

QPDFObjectHandle Text(const wxString& text) {
    return QPDFObjectHandle::newUnicodeString(text.utf8_string());
}

// A created document takes the options' texts; a saved one keeps its own and gets only the fields it
// lacks.
void ApplyInformation(QPDF& pdf, const CreationOptions& o, bool created, const wxString& creator) {
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
        info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    auto set = [&](const char* key, const wxString& value) {
        if (value.empty())
            return;
        if (created || !info.hasKey(key) || info.getKey(key).getUTF8Value().empty())
            info.replaceKey(key, Text(value));
    };
    set("/Title", o.title);
    set("/Subject", o.subject);
    set("/Author", o.author);
    set("/Keywords", o.keywords);
    set("/Creator", creator);
    set("/Producer", "Penvale document engine (libqpdf " + QPDF::QPDFVersion() + ")");
    const QPDFObjectHandle now =
        QPDFObjectHandle::newString(QUtil::qpdf_time_to_pdf_time(QUtil::get_current_qpdf_time()));
    // A document keeps the date it was made, a created one's first save too; only one that never
    // had a date gets it now.
    if (!info.getKey("/CreationDate").isString())
        info.replaceKey("/CreationDate", now);
    info.replaceKey("/ModDate", now);
}

void ApplyView(QPDF& pdf, const CreationOptions& o) {
    QPDFObjectHandle root = pdf.getRoot();
    static const char* const kLayouts[] = {"/SinglePage", "/OneColumn", "/TwoColumnLeft", "/TwoColumnRight"};
    root.replaceKey("/PageLayout", QPDFObjectHandle::newName(kLayouts[std::clamp(o.pageLayout, 0, 3)]));
    root.replaceKey("/PageMode", QPDFObjectHandle::newName(o.pageMode == 2 ? "/UseThumbs" : "/UseNone"));
    QPDFObjectHandle preferences = root.getKey("/ViewerPreferences");
    if (!preferences.isDictionary()) {
        preferences = QPDFObjectHandle::newDictionary();
        root.replaceKey("/ViewerPreferences", preferences);
    }
    preferences.replaceKey("/CenterWindow", QPDFObjectHandle::newBool(o.centerWindow));

    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    const size_t index = std::min<size_t>(static_cast<size_t>(std::max(1, o.openPage)), pages.size()) - 1;
    QPDFObjectHandle destination = QPDFObjectHandle::newArray();
    destination.appendItem(pages[index].getObjectHandle());
    const QPDFObjectHandle null = QPDFObjectHandle::newNull();
    switch (o.zoom) {
        case 1:
            destination.appendItem(QPDFObjectHandle::newName("/Fit"));
            break;
        case 2:
            destination.appendItem(QPDFObjectHandle::newName("/FitH"));
            destination.appendItem(null);
            break;
        case 3:
            destination.appendItem(QPDFObjectHandle::newName("/FitV"));
            destination.appendItem(null);
            break;
        default: {
            const double percent = o.zoom == 0 ? 100 : ZoomPercentOfItem(o.zoom);
            destination.appendItem(QPDFObjectHandle::newName("/XYZ"));
            destination.appendItem(null);
            destination.appendItem(null);
            destination.appendItem(QPDFObjectHandle::newReal(percent / 100, 2));
        }
    }
    root.replaceKey("/OpenAction", destination);
}

void ApplySecurity(QPDFWriter& writer, const CreationOptions& o) {
    if (!o.encrypt)
        return;
    // Without a permissions password of its own, the open password guards the permissions too:
    // an empty one would let anybody lift them.
    const std::string& owner = o.ownerPassword.empty() ? o.userPassword : o.ownerPassword;
    const char* user = o.userPassword.c_str();
    const qpdf_r3_print_e print = o.allowPrinting ? qpdf_r3p_full : qpdf_r3p_none;
    // Each level writes what the Security page calls it; RC4 only because the user chose it.
    switch (o.algorithm) {
        case 1:
            writer.setR2EncryptionParametersInsecure(user, owner.c_str(), o.allowPrinting, o.allowEditing,
                                                     o.allowCopying, o.allowComments);
            break;
        case 2:
            writer.setR3EncryptionParametersInsecure(user, owner.c_str(), true, o.allowCopying,
                                                     o.allowEditing, o.allowComments, o.allowComments,
                                                     o.allowEditing, print);
            break;
        case 4:
            writer.setR4EncryptionParametersInsecure(user, owner.c_str(), true, o.allowCopying,
                                                     o.allowEditing, o.allowComments, o.allowComments,
                                                     o.allowEditing, print, true, true);
            break;
        default:
            writer.setR6EncryptionParameters(user, owner.c_str(), true, o.allowCopying, o.allowEditing,
                                             o.allowComments, o.allowComments, o.allowEditing, print, true);
    }
}

}  // namespace

namespace {

using PagesOf = std::vector<std::pair<PdfInput, std::vector<int>>>;

// Copies the listed pages of each input (all of them for an empty list), in order, into an empty
// `into`. `sources` keeps the inputs, which the copies read from until they are written.
void GatherPages(QPDF& into, const PagesOf& inputs, std::vector<std::unique_ptr<QPDF>>& sources) {
    if (inputs.empty())
        throw EditError(EngineText("Engine.Pdf.NoInputs"));
    into.emptyPDF();
    QPDFPageDocumentHelper pages(into);
    for (const auto& [input, listed] : inputs) {
        sources.push_back(OpenPdf(input));
        std::vector<QPDFPageObjectHelper> taken;
        TakePages(*sources.back(), listed, input.path, taken);
        for (QPDFObjectHandle& page : CopyPages(into, *sources.back(), taken))
            pages.addPage(QPDFPageObjectHelper(page), false);
    }
}

// Writes the listed pages of each input (all of them for an empty list), in order, to output.
bool WritePagesOf(const PagesOf& inputs, const wxString& output, wxString& error) {
    return Guarded(error, [&] {
        std::vector<std::unique_ptr<QPDF>> sources;
        QPDF combined;
        GatherPages(combined, inputs, sources);
        WriteAtomically(combined, output, PlainWriter);
    });
}

// PDF/A asked for of a document made here: nothing here makes it, so no file claims to be one.
void RefuseOrNotePdfA(const CreationOptions& options, const wxString& output) {
    if (!options.pdfA)
        return;
    if (options.refuseWhenNotPdfA)
        throw EditError(EngineText("Engine.Pdf.NoPdfA", {output}));
    Trace(3, "PDF/A is asked for but not made; a plain PDF is written to " + output);
}

// Writes the document with what the options give it (WritePdfWithOptions).
void WriteWithOptions(QPDF& document, const wxString& output, const CreationOptions& options, bool created,
                      const wxString& creator) {
    ApplyInformation(document, options, created, creator);
    // A saved document keeps its own opening view and security; the options are for the
    // documents made here.
    if (created)
        ApplyView(document, options);
    WriteAtomically(document, output, [&](QPDFWriter& writer) {
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.setStreamDataMode(qpdf_s_preserve);
        if (created) {
            writer.setLinearization(options.linearize);
            ApplySecurity(writer, options);
        }
    });
}

}  // namespace

bool CombinePdfsWithOptions(const std::vector<PdfInput>& inputs, const wxString& output,
                            const CreationOptions& options, const wxString& creator, wxString& error) {
    return Guarded(error, [&] {
        RefuseOrNotePdfA(options, output);
        PagesOf all;
        for (const PdfInput& input : inputs)
            all.emplace_back(input, std::vector<int>());
        std::vector<std::unique_ptr<QPDF>> sources;
        QPDF combined;
        GatherPages(combined, all, sources);
        WriteWithOptions(combined, output, options, true, creator);
    });
}

bool ExtractPdfPages(const wxString& input, const std::vector<int>& pages, const wxString& output,
                     wxString& error) {
    return WritePagesOf({{PdfInput{input, {}}, pages}}, output, error);
}

bool InsertPdfPages(const PdfInput& base, const PdfInput& inserted, size_t before,
                    const std::vector<int>& pages, const wxString& output, wxString& error) {
    return Guarded(error, [&] {
        // The other file outlives the document, whose copies read from it.
        std::unique_ptr<QPDF> other = OpenPdf(inserted);
        std::unique_ptr<QPDF> document = OpenPdf(base);
        std::vector<QPDFPageObjectHelper> taken;
        TakePages(*other, pages, inserted.path, taken);
        QPDFPageDocumentHelper helper(*document);
        const std::vector<QPDFPageObjectHelper> existing = helper.getAllPages();
        // A page listed twice comes out twice (the page tree takes a copy of the copy).
        for (QPDFObjectHandle& copy : CopyPages(*document, *other, taken)) {
            QPDFPageObjectHelper page(copy);
            if (before < existing.size())
                helper.addPageAt(page, true, existing[before]);
            else
                helper.addPage(page, false);
        }
        WriteAtomically(*document, output, PlainWriter);
    });
}

bool StampPdf(const PdfInput& input, const wxString& output, const wxString& text, double opacity,
              wxString& error) {
    return Guarded(error, [&] {
        // One stamp per page size (most documents have one), and one placing per size and name.
        // The stamps' files outlive the document, whose copies read from them.
        struct Stamp {
            std::string pdf;
            std::unique_ptr<QPDF> file;
            QPDFObjectHandle form;
        };
        std::map<std::pair<long, long>, Stamp> stamps;
        std::unique_ptr<QPDF> document = OpenPdf(input);
        QPDFPageDocumentHelper helper(*document);
        helper.pushInheritedAttributesToPage();
        std::map<std::string, QPDFObjectHandle> placings;
        QPDFObjectHandle save = document->newStream("q\n");
        for (QPDFPageObjectHelper& page : helper.getAllPages()) {
            double width = 0, height = 0;
            int rotation = 0;
            ShownSize(page, width, height, rotation);
            Stamp& stamp = stamps[{std::lround(width * 10), std::lround(height * 10)}];
            if (!stamp.form.isInitialized()) {
                stamp.pdf = DrawStampPdf(text, opacity, width, height);
                stamp.file = std::make_unique<QPDF>();
                stamp.file->processMemoryFile("stamp", stamp.pdf.data(), stamp.pdf.size());
                QPDFPageObjectHelper drawn = QPDFPageDocumentHelper(*stamp.file).getAllPages().at(0);
                stamp.form = document->copyForeignObject(drawn.getFormXObjectForPage());
            }
            QPDFObjectHandle resources = page.getAttribute("/Resources", true);
            if (!resources.isDictionary()) {
                resources = QPDFObjectHandle::newDictionary();
                page.getObjectHandle().replaceKey("/Resources", resources);
            }
            QPDFObjectHandle forms = resources.getKey("/XObject");
            if (!forms.isDictionary()) {
                forms = QPDFObjectHandle::newDictionary();
                resources.replaceKey("/XObject", forms);
            } else if (forms.isIndirect()) {
                forms = forms.shallowCopy();
                resources.replaceKey("/XObject", forms);
            }
            int suffix = 0;
            const std::string name = resources.getUniqueResourceName("/Fx", suffix);
            forms.replaceKey(name, stamp.form);
            const QPDFObjectHandle::Rectangle box = page.getCropBox(false).getArrayAsRectangle();
            const std::string placing = page.placeFormXObject(stamp.form, name, box, true, true, true);
            QPDFObjectHandle& content = placings[placing];
            if (!content.isInitialized())
                content = document->newStream("\nQ\n" + placing);
            page.addPageContents(save, true);
            page.addPageContents(content, false);
        }
        WriteAtomically(*document, output, PlainWriter);
    });
}

bool PdfNeedsRepair(const PdfInput& input) {
    try {
        if (!InputRefusal(input.path).empty())
            return false;
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        ProcessFile(pdf, FileNameBytes(input.path), input.password);
        // A page tree that needs mending is found when the pages are listed.
        (void)QPDFPageDocumentHelper(pdf).getAllPages();
        return pdf.anyWarnings();
    } catch (const std::exception&) {
        return false;
    }
}

bool PdfEncryptionTakes(const wxString& path, const std::string& password) {
    try {
        if (!InputRefusal(path).empty())
            return false;
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        ProcessFile(pdf, FileNameBytes(path), password);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool WritePdfWithOptions(const PdfInput& input, const wxString& output, const CreationOptions& options,
                         bool created, const wxString& creator, wxString& error) {
    return Guarded(error, [&] {
        if (created)
            RefuseOrNotePdfA(options, output);
        std::unique_ptr<QPDF> document = OpenPdf(input);
        WriteWithOptions(*document, output, options, created, creator);
    });
}

}  // namespace brenwick
