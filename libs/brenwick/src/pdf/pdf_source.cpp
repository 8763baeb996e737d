// Reading and drawing PDF pages with poppler: the GUI thread reads a file with poppler-cpp, the
// render threads draw its pages with poppler's GLib interface and cairo.
#include "pdf/pdf_source.h"

#include "brenwick_internal.h"
#include "engine_text.h"
#include "file_names.h"
#include "layout/pixel_block.h"
#include "pdf/glib_owned.h"
#include "pdf/poppler_complaints.h"
#include "view/render_threads.h"

#include <cairo.h>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
#include <poppler.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace brenwick {

namespace {
// Queues one job of its own (no later request replaces it). On the GUI thread.
void QueueAlone(std::function<void()> run, int priority = 0, bool background = false) {
    JobQueue::Job job;
    job.owner = render_threads::NewOwner();
    job.priority = priority;
    job.background = background;
    job.run = std::move(run);
    const uint64_t owner = job.owner;
    std::vector<JobQueue::Job> jobs;
    jobs.push_back(std::move(job));
    render_threads::Queue(owner, std::move(jobs));
}

// Files with at most this many pages have their sizes read while they open.
constexpr int kEagerPages = 64;

std::function<void()>& SizesReadHandler() {
    static std::function<void()> handler;
    return handler;
}

PageSize ReadSize(poppler::document& doc, int index) {
    std::unique_ptr<poppler::page> page(doc.create_page(index));
    if (!page)
        return {0, 0};
    const poppler::rectf box = page->page_rect(poppler::crop_box);
    double w = box.width(), h = box.height();
    const auto turn = page->orientation();
    if (turn == poppler::page::landscape || turn == poppler::page::seascape)
        std::swap(w, h);
    return {w, h};
}

using RenderDocument = GlibOwned<PopplerDocument, g_object_unref>;
using RenderPage = GlibOwned<PopplerPage, g_object_unref>;

// The page, or the part of it given in pixels from its top left corner, drawn at scale pixels per
// point on white by poppler's cairo renderer straight into the image surface that is painted;
// null for a bad page or scale.
PageRaster RenderRaster(PopplerDocument* doc, int index, double scale, const wxRect& part) {
    if (!(scale > 0) || index < 0 || index >= poppler_document_get_n_pages(doc))
        return nullptr;
    const RenderPage page(poppler_document_get_page(doc, index));
    if (!page)
        return nullptr;
    int w = part.width, h = part.height;
    if (w < 0 || h < 0) {
        double width = 0, height = 0;
        poppler_page_get_size(page.get(), &width, &height);
        w = static_cast<int>(std::ceil(width * scale));
        h = static_cast<int>(std::ceil(height * scale));
    }
    if (w <= 0 || h <= 0)
        return nullptr;
    // Over pixels of its own (see PixelBlock).
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, w);
    if (stride <= 0)
        return nullptr;
    std::unique_ptr<PixelBlock> block = PixelBlock::Map(static_cast<size_t>(stride) * static_cast<size_t>(h));
    if (!block)
        return nullptr;
    PageRaster raster(cairo_image_surface_create_for_data(block->Data(), CAIRO_FORMAT_RGB24, w, h, stride),
                      cairo_surface_destroy);
    static cairo_user_data_key_t blockKey;
    if (cairo_surface_set_user_data(raster.get(), &blockKey, block.get(), [](void* b) {
            delete static_cast<PixelBlock*>(b);
        }) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    (void)block.release();
    if (cairo_surface_status(raster.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_t* cr = cairo_create(raster.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_translate(cr, -part.x, -part.y);
    cairo_scale(cr, scale, scale);
    poppler_page_render(page.get(), cr);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(raster.get());
    return drawn ? raster : nullptr;
}

}  // namespace

// One opened file. The GUI thread reads it through its own document; other threads open theirs
// through the descriptor kept here, so all read the same file even after it is replaced on disk.
class PdfFile : public std::enable_shared_from_this<PdfFile> {
public:
    static std::shared_ptr<PdfFile> Open(const wxString& path, const std::string& password, wxString& error,
                                         bool* locked = nullptr) {
        std::shared_ptr<PdfFile> file = Begin(path, password);
        const bool read = Finish(file, error);
        if (locked)
            *locked = file->locked_;
        return read ? file : nullptr;
    }
    // Opening in two halves, so that a worker can do the long second one: the file, and on the GUI
    // thread (which owns the job queue) the first render's read started ...
    static std::shared_ptr<PdfFile> Begin(const wxString& path, const std::string& password = {},
                                          bool onGuiThread = true) {
        auto file = std::shared_ptr<PdfFile>(new PdfFile);
        file->password_ = password;
        // Without O_NONBLOCK, opening a named pipe waits for a writer for good; only a regular
        // file is read at all.
        file->fd_ = ::open(FileNameBytes(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (file->fd_ >= 0 && (::fstat(file->fd_, &file->opened_) != 0 || !S_ISREG(file->opened_.st_mode))) {
            file->notRegular_ = file->opened_.st_mode != 0 && !S_ISREG(file->opened_.st_mode);
            file->opened_ = {};
            ::close(file->fd_);
            file->fd_ = -1;
        }
        // A worker reads the file for the first render while the document below is read too.
        if (file->fd_ >= 0 && onGuiThread)
            file->OpenForWorkers();
        return file;
    }
    // ... and the document read and checked, on any one thread; false with the reason.
    static bool Finish(const std::shared_ptr<PdfFile>& file, wxString& error) {
        if (file->notRegular_) {
            error = EngineText("Engine.Open.NotAFile");
            return false;
        }
        const unsigned long heard = PopplerComplaintsHeardHere();
        if (file->fd_ >= 0)
            file->gui_.reset(
                poppler::document::load_from_file(file->ThreadPath(), file->password_, file->password_));
        if (!file->gui_) {
            error = EngineText("Engine.Open.NotPdf");
            return false;
        }
        // Poppler takes a file for locked also when its encryption entries are damaged; a file it
        // had to complain of is damaged, not one to ask a password for.
        if (file->gui_->is_locked() && file->password_.empty() && PopplerComplaintsHeardHere() != heard) {
            file->gui_.reset();
            error = EngineText("Engine.Open.Damaged");
            return false;
        }
        if (file->gui_->is_locked()) {
            file->locked_ = true;
            file->gui_.reset();
            error =
                EngineText(file->password_.empty() ? "Engine.Open.Protected" : "Engine.Open.WrongPassword");
            return false;
        }
        file->pages_ = std::max(0, file->gui_->pages());
        if (file->pages_ == 0) {
            error = EngineText("Engine.Open.NoPages");
            return false;
        }
        file->first_ = ReadSize(*file->gui_, 0);
        if (file->pages_ <= kEagerPages) {
            PageSizes sizes;
            for (int i = 0; i < file->pages_; ++i)
                AppendPages(sizes, 1, i == 0 ? file->first_ : ReadSize(*file->gui_, i));
            file->SetSizes(std::move(sizes));
        } else {
            file->sizesPending_ = true;
        }
        return true;
    }
    // Whether path still names the file this one read, unchanged since it was opened.
    bool Names(const wxString& path) const {
        struct stat named = {};
        return opened_.st_ino != 0 && ::stat(FileNameBytes(path).c_str(), &named) == 0 &&
               opened_.st_dev == named.st_dev && opened_.st_ino == named.st_ino &&
               opened_.st_size == named.st_size && opened_.st_mtim.tv_sec == named.st_mtim.tv_sec &&
               opened_.st_mtim.tv_nsec == named.st_mtim.tv_nsec;
    }
    ~PdfFile() {
        gui_.reset();
        if (fd_ >= 0)
            ::close(fd_);
    }
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // Starts reading the page sizes on a worker if they are still to be read.
    void ReadPendingSizes() {
        if (sizesPending_) {
            sizesPending_ = false;
            ReadSizesInBackground();
        }
    }
    // On a worker: reads the document for the first render here, unless a render has begun to.
    void OpenForWorkersHere() {
        std::unique_lock lock(spareMutex_);
        if (spare_ == Spare::None)
            OpenSpare(lock, false);
    }
    uint64_t Id() const { return id_; }
    int Pages() const { return pages_; }
    poppler::document& Gui() const { return *gui_; }
    std::string ThreadPath() const { return "/proc/self/fd/" + std::to_string(fd_); }
    const std::string& Password() const { return password_; }

    // A document of the file read with its password; null when it cannot be read or stays locked
    // (poppler must not be asked anything of a locked document). Any thread.
    static std::unique_ptr<poppler::document> Load(const std::string& path, const std::string& password) {
        std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path, password, password));
        if (doc && doc->is_locked())
            doc.reset();
        return doc;
    }
    // The same for drawing pages, with poppler's GLib interface, whose cairo renderer draws into
    // the surface that is painted.
    static RenderDocument LoadForRendering(const std::string& path, const std::string& password) {
        gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        if (!uri)
            return nullptr;
        RenderDocument doc(
            poppler_document_new_from_file(uri, password.empty() ? nullptr : password.c_str(), nullptr));
        g_free(uri);
        return doc;
    }

    PageSize Size(int page) const {
        if (known_) {
            // The last run starting at or before the page: a view asks for every page it lays out
            // or draws, and a long document may hold as many runs as pages.
            const size_t index = static_cast<size_t>(page);
            const auto after = std::upper_bound(runStarts_.begin(), runStarts_.end(), index);
            if (page < 0 || after == runStarts_.begin())
                return {0, 0};
            const size_t run = static_cast<size_t>(after - runStarts_.begin()) - 1;
            return index - runStarts_[run] < sizes_[run].count ? sizes_[run].size : PageSize{0, 0};
        }
        return page == 0 ? first_ : ReadSize(*gui_, page);
    }
    // The layout sizes of pages [first, first + count).
    void AppendLayoutSizes(PageSizes& out, int first, int count) const {
        if (!known_) {
            AppendPages(out, static_cast<size_t>(count), first_);
            return;
        }
        size_t skip = static_cast<size_t>(first), left = static_cast<size_t>(count);
        for (const PageRun& run : sizes_) {
            if (left == 0)
                break;
            if (skip >= run.count) {
                skip -= run.count;
                continue;
            }
            const size_t n = std::min(run.count - skip, left);
            AppendPages(out, n, run.size);
            left -= n;
            skip = 0;
        }
    }

    // A document of the file for the calling worker thread to keep: the one a worker opened
    // for the first render when it is still unclaimed (waiting while it is being read, rather
    // than reading the file a second time), else a new one; null when the file cannot be read.
    RenderDocument TakeWorkerDocument() const {
        {
            std::unique_lock lock(spareMutex_);
            if (spare_ == Spare::None)
                return OpenSpare(lock, true);
            spareChanged_.wait(lock, [&] { return spare_ != Spare::Opening; });
            if (spare_ == Spare::Ready) {
                spare_ = Spare::Taken;
                return std::move(spareDoc_);
            }
        }
        return LoadForRendering(ThreadPath(), password_);
    }

private:
    PdfFile() : id_(++nextId_) {}

    // Reads the file on a worker for the first render, unless a render has begun to already.
    void OpenForWorkers() {
        QueueAlone([weak = weak_from_this()] {
            if (auto file = weak.lock()) {
                std::unique_lock lock(file->spareMutex_);
                if (file->spare_ == Spare::None)
                    file->OpenSpare(lock, false);
            }
        });
    }
    // Reads the document for the first render (the caller holds the lock and found no one had
    // begun): answered to the caller, or kept for the first worker that asks.
    RenderDocument OpenSpare(std::unique_lock<std::mutex>& lock, bool forCaller) const {
        spare_ = Spare::Opening;
        lock.unlock();
        RenderDocument doc = LoadForRendering(ThreadPath(), password_);
        // The page tree too, as far as the first page: a large file's first render waited for it.
        if (doc && !forCaller && poppler_document_get_n_pages(doc.get()) > 0)
            RenderPage(poppler_document_get_page(doc.get(), 0));
        lock.lock();
        spareChanged_.notify_all();
        if (forCaller) {
            spare_ = Spare::Taken;
            return doc;
        }
        spareDoc_ = std::move(doc);
        spare_ = Spare::Ready;
        return nullptr;
    }

    // A document of its own, dropped afterwards: poppler keeps every page it has read.
    void ReadSizesInBackground() {
        std::weak_ptr<PdfFile> weak = weak_from_this();
        const std::string path = ThreadPath();
        const std::string password = password_;
        const int pages = pages_;
        // After every page a view waits for; a long read, one at a time.
        QueueAlone(
            [weak, path, password, pages] {
                PageSizes sizes;
                {
                    std::unique_ptr<poppler::document> doc = Load(path, password);
                    for (int i = 0; doc && i < pages; ++i)
                        AppendPages(sizes, 1, ReadSize(*doc, i));
                }
                render_threads::Post([weak, sizes = std::move(sizes), pages] {
                    auto file = weak.lock();
                    if (!file || PageCountOf(sizes) != static_cast<size_t>(pages))
                        return;
                    file->SetSizes(sizes);
                    if (SizesReadHandler())
                        SizesReadHandler()();
                });
            },
            10, true);
    }

    // GUI thread.
    void SetSizes(PageSizes sizes) {
        runStarts_.clear();
        size_t start = 0;
        for (const PageRun& run : sizes) {
            runStarts_.push_back(start);
            start += run.count;
        }
        sizes_ = std::move(sizes);
        known_ = true;
    }

    static inline std::atomic<uint64_t> nextId_{0};
    const uint64_t id_;
    struct stat opened_ = {};  // the file as it was when opened
    int fd_ = -1;
    bool notRegular_ = false;  // a folder, device or pipe: never read
    bool locked_ = false;      // the password (none, or the one given) does not open it
    std::string password_;     // in memory only, never traced
    std::unique_ptr<poppler::document> gui_;
    int pages_ = 0;
    PageSize first_{0, 0};
    bool known_ = false;
    bool sizesPending_ = false;      // not read yet, nor being read
    PageSizes sizes_;                // once known
    std::vector<size_t> runStarts_;  // the first page of each run of sizes_
    // The document a worker reads for the first render. Only a thread that is reading it sets
    // Opening, so a thread waiting for it never waits for a job that has not started.
    enum class Spare { None, Opening, Ready, Taken };
    mutable std::mutex spareMutex_;
    mutable std::condition_variable spareChanged_;
    mutable Spare spare_ = Spare::None;
    mutable RenderDocument spareDoc_;
};

namespace {

// The documents a worker thread has opened, most recent last; a few at most.
struct ThreadDocument {
    uint64_t id;
    std::weak_ptr<const PdfFile> file;
    RenderDocument doc;
};
constexpr size_t kThreadDocuments = 4;
thread_local std::vector<ThreadDocument> t_documents;

PopplerDocument* ThreadDocumentOf(const std::shared_ptr<const PdfFile>& file) {
    std::erase_if(t_documents, [](const ThreadDocument& d) { return d.file.expired(); });
    for (auto it = t_documents.begin(); it != t_documents.end(); ++it)
        if (it->id == file->Id()) {
            std::rotate(it, it + 1, t_documents.end());
            return t_documents.back().doc.get();
        }
    RenderDocument doc = file->TakeWorkerDocument();
    if (!doc)
        return nullptr;
    if (t_documents.size() >= kThreadDocuments)
        t_documents.erase(t_documents.begin());
    t_documents.push_back({file->Id(), file, std::move(doc)});
    return t_documents.back().doc.get();
}

// The file named on the command line, read on a worker while the program builds its windows.
struct ReadAheadSlot {
    enum class State { None, Reading, Done, Over };
    std::mutex mutex;
    std::condition_variable done;
    State state = State::None;
    wxString path;
    std::shared_ptr<PdfFile> file;
    bool read = false;
    uint64_t turn = 0;  // which read ahead the slot holds: a job of an earlier one leaves it alone
};

ReadAheadSlot& TheReadAhead() {
    // Never destroyed by the exit: a start closed early may end while a worker still reads ahead.
    static ReadAheadSlot& ahead = *new ReadAheadSlot;
    return ahead;
}

// The file read ahead when it is path's and still what path names, else null; the read ahead is
// over after the first open either way.
std::shared_ptr<PdfFile> TakeReadAhead(const wxString& path) {
    ReadAheadSlot& ahead = TheReadAhead();
    std::unique_lock lock(ahead.mutex);
    if (ahead.state == ReadAheadSlot::State::None || ahead.state == ReadAheadSlot::State::Over)
        return nullptr;
    const bool same = ahead.path == path;
    if (same && ahead.state == ReadAheadSlot::State::Reading)
        ahead.done.wait(lock, [&] { return ahead.state == ReadAheadSlot::State::Done; });
    std::shared_ptr<PdfFile> file = std::move(ahead.file);
    const bool usable = same && ahead.state == ReadAheadSlot::State::Done && ahead.read;
    ahead.state = ReadAheadSlot::State::Over;
    lock.unlock();
    // A file replaced or changed since is read again.
    return usable && file && file->Names(path) ? file : nullptr;
}

}  // namespace

bool PdfSource::BeginReadAhead(const wxString& path) {
    ReadAheadSlot& ahead = TheReadAhead();
    std::lock_guard lock(ahead.mutex);
    if (ahead.state != ReadAheadSlot::State::None && ahead.state != ReadAheadSlot::State::Over)
        return false;
    ahead.path = path;
    ahead.file = PdfFile::Begin(path, {}, false);
    ahead.read = false;
    // Read at once by the caller (FinishReadAhead), so an open of the file waits for it.
    ahead.state = ReadAheadSlot::State::Reading;
    ++ahead.turn;
    return true;
}

void PdfSource::FinishReadAhead() {
    ReadAheadSlot& ahead = TheReadAhead();
    std::shared_ptr<PdfFile> file;
    uint64_t turn = 0;
    {
        std::lock_guard lock(ahead.mutex);
        if (ahead.state != ReadAheadSlot::State::Reading)
            return;
        file = ahead.file;
        turn = ahead.turn;
    }
    wxString error;  // a file that cannot be read is read again by the open, which says why
    const bool read = PdfFile::Finish(file, error);
    {
        std::lock_guard lock(ahead.mutex);
        if (ahead.turn != turn || ahead.state != ReadAheadSlot::State::Reading)
            return;
        ahead.read = read;
        ahead.state = ReadAheadSlot::State::Done;
    }
    ahead.done.notify_all();
    // Then the first render's document, which the open does not wait for.
    if (read)
        file->OpenForWorkersHere();
}

uint64_t PdfSource::PageRef::FileId() const {
    return file ? file->Id() : 0;
}

std::unique_ptr<PdfSource> PdfSource::Open(const wxString& path, const std::string& password, wxString& error,
                                           bool* locked) {
    if (locked)
        *locked = false;
    std::shared_ptr<PdfFile> file = TakeReadAhead(path);
    if (file && file->Password() != password)
        file.reset();
    if (!file)
        file = PdfFile::Open(path, password, error, locked);
    if (!file)
        return nullptr;
    auto source = std::make_unique<PdfSource>();
    source->segments_.assign(1, Segment{file, 0, file->Pages()});
    return source;
}

bool PdfSource::Reload(const wxString& path, wxString& error) {
    const std::string password = segments_.empty() ? std::string() : segments_.front().file->Password();
    std::shared_ptr<PdfFile> file = PdfFile::Open(path, password, error);
    if (!file)
        return false;
    segments_.assign(1, Segment{file, 0, file->Pages()});
    ++generation_;
    return true;
}

void PdfSource::SetSizesReadHandler(std::function<void()> handler) {
    SizesReadHandler() = std::move(handler);
}

size_t PdfSource::PageCount() const {
    size_t n = 0;
    for (const Segment& s : segments_)
        n += static_cast<size_t>(s.count);
    return n;
}

const PdfSource::Segment* PdfSource::Find(size_t index, int& page) const {
    for (const Segment& s : segments_) {
        if (index < static_cast<size_t>(s.count)) {
            page = s.first + static_cast<int>(index);
            return &s;
        }
        index -= static_cast<size_t>(s.count);
    }
    return nullptr;
}

double PdfSource::PageWidth(size_t index) const {
    int page = 0;
    const Segment* s = Find(index, page);
    return s ? s->file->Size(page).width : 0;
}

double PdfSource::PageHeight(size_t index) const {
    int page = 0;
    const Segment* s = Find(index, page);
    return s ? s->file->Size(page).height : 0;
}

PageSizes PdfSource::LayoutSizes() const {
    PageSizes sizes;
    for (const Segment& s : segments_)
        s.file->AppendLayoutSizes(sizes, s.first, s.count);
    return sizes;
}

void PdfSource::ReadPendingSizes() {
    for (const Segment& s : segments_)
        s.file->ReadPendingSizes();
}

PdfSource::PageRef PdfSource::Ref(size_t index) const {
    int page = 0;
    const Segment* s = Find(index, page);
    return s ? PageRef{s->file, page} : PageRef{};
}

PageRaster PdfSource::RenderOnThisThread(const PageRef& ref, double scale, const wxRect& part) {
    PopplerDocument* doc = ref.file ? ThreadDocumentOf(ref.file) : nullptr;
    return doc ? RenderRaster(doc, ref.page, scale, part) : nullptr;
}

wxString PdfSource::PageText(size_t index) const {
    int index2 = 0;
    const Segment* s = Find(index, index2);
    if (!s)
        return wxString();
    std::unique_ptr<poppler::page> page(s->file->Gui().create_page(index2));
    if (!page)
        return wxString();
    const poppler::byte_array bytes = page->text().to_utf8();
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

PdfSource::FileInfo PdfSource::Info() const {
    FileInfo info;
    if (segments_.empty())
        return info;
    const poppler::document& file = segments_.front().file->Gui();
    int major = 0, minor = 0;
    file.get_pdf_version(&major, &minor);
    info.version = wxString::Format("%d.%d", major, minor);
    auto text = [&](const char* key) {
        const poppler::byte_array bytes = file.info_key(key).to_utf8();
        return wxString::FromUTF8(bytes.data(), bytes.size());
    };
    info.title = text("Title");
    info.author = text("Author");
    info.producer = text("Producer");
    info.mayChange = file.has_permission(poppler::perm_change);
    info.opensWithOutline = file.page_mode() == poppler::document::use_outlines;
    return info;
}

}  // namespace brenwick
