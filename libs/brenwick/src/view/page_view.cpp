// Views: layout, drawing during the program's paint, page cache, mouse and scroll events.
#include "view/page_view.h"

#include "brenwick_internal.h"
#include "document_model.h"
#include "layout/render_cache.h"
#include "view/render_threads.h"

#include "brenwick/session_info.h"
#include "brenwick/render_probes.h"

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/region.h>
#include <wx/display.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

namespace brenwick {
namespace {

size_t g_renderCount = 0;

// A rendering: part of a page of a file at a scale; whole when the part is the page.
struct TileKey {
    uint64_t file;
    int page;
    double scale;
    int x, y, w, h;
    bool whole;
    bool operator==(const TileKey&) const = default;
};
struct TileKeyHash {
    size_t operator()(const TileKey& k) const {
        size_t h = std::hash<uint64_t>()(k.file);
        for (long long v :
             {static_cast<long long>(k.page), std::llround(k.scale * 1e6), static_cast<long long>(k.x),
              static_cast<long long>(k.y), static_cast<long long>(k.w), static_cast<long long>(k.h)})
            h = h * 1000003u ^ std::hash<long long>()(v);
        return h;
    }
};

// A null rendering stands for a page that could not be drawn: it shows white.
ByteBoundedCache<TileKey, PageRaster, TileKeyHash>& Cache() {
    static ByteBoundedCache<TileKey, PageRaster, TileKeyHash> cache(kRenderCacheBytes);
    return cache;
}

// Renderings a thread has begun and the GUI thread has not yet received.
std::mutex g_startedMutex;
std::unordered_set<TileKey, TileKeyHash> g_started;

bool Started(const TileKey& key) {
    std::lock_guard lock(g_startedMutex);
    return g_started.count(key) != 0;
}

std::vector<PageView*> g_views;

size_t BytesOf(const TileKey& key) {
    return static_cast<size_t>(key.w) * static_cast<size_t>(key.h) * 4;
}

// The renderings a page needs inside area (document pixels) at the layout's scale.
template <typename F>
void ForEachTile(const PdfSource::PageRef& ref, const PageBox& box, double scale, const wxRect& area, F&& f) {
    const wxRect page(box.left, box.top, box.width, box.height);
    const wxRect shown = page.Intersect(area);
    if (shown.IsEmpty() || !ref.file)
        return;
    if (int64_t{box.width} * box.height <= kWholePagePixels) {
        f(TileKey{ref.FileId(), ref.page, scale, 0, 0, box.width, box.height, true});
        return;
    }
    const int x0 = (shown.x - box.left) / kTileSide, x1 = (shown.GetRight() - box.left) / kTileSide;
    const int y0 = (shown.y - box.top) / kTileSide, y1 = (shown.GetBottom() - box.top) / kTileSide;
    for (int ty = y0; ty <= y1; ++ty)
        for (int tx = x0; tx <= x1; ++tx) {
            const int x = tx * kTileSide, y = ty * kTileSide;
            f(TileKey{ref.FileId(), ref.page, scale, x, y, std::min(kTileSide, box.width - x),
                      std::min(kTileSide, box.height - y), false});
        }
}

// A rendering arrived on the GUI thread.
// Kept as it came: a paint draws straight from the renderer's buffer. A failed rendering is kept
// too, as white, rather than asked for again and again. The views that wait for it are asked to
// paint again; the one painting now draws it where it paints (`painted`) and asks for the rest.
void Deliver(const TileKey& key, PageRaster raster, const PageView* painting, const wxRegion& painted) {
    {
        std::lock_guard lock(g_startedMutex);
        g_started.erase(key);
    }
    ++g_renderCount;
    // A rendering no view waits for any more (the view moved on while it was made, as under a
    // held Page Down) goes at once: kept, such renderings would fill the cache while the key is
    // held and every one of them is a page the reader has passed.
    const bool waited = std::any_of(g_views.begin(), g_views.end(),
                                    [&](const PageView* v) { return v->Waits(key.file, key.page); });
    if (!waited)
        return;
    Cache().Put(key, std::move(raster), BytesOf(key));
    const std::vector<PageView*> views = g_views;
    for (PageView* view : views)
        view->OnRendered(key.file, key.page, view == painting ? &painted : nullptr);
}

// Renderings the threads have finished and the GUI thread has not taken yet. The event loop runs
// what the threads post only once it is idle, after the paints and the start's other work; a
// paint takes what has arrived itself, so a page rendered while the window was being built shows
// in the window's first paint.
std::mutex g_arrivedMutex;
std::vector<std::pair<TileKey, PageRaster>> g_arrived;

void DeliverArrived(const PageView* painting = nullptr, const wxRegion& painted = wxRegion()) {
    std::vector<std::pair<TileKey, PageRaster>> arrived;
    {
        std::lock_guard lock(g_arrivedMutex);
        arrived.swap(g_arrived);
    }
    for (auto& [key, raster] : arrived)
        Deliver(key, std::move(raster), painting, painted);
}

// What a paint into dc reaches of area (document pixels): the toolkit clips a paint's DC to what
// it found invalid, which can be less than the box the paint is asked for (two strips that scroll
// bars uncovered have the whole view as their box). Nothing when the clip cannot be read.
wxRegion PaintedRegion(wxDC& dc, const wxRect& area) {
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    wxRegion painted;
    if (!cr)
        return painted;
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    if (clip->status == CAIRO_STATUS_SUCCESS)
        for (int i = 0; i < clip->num_rectangles; ++i) {
            // Only whole pixels count: a pixel cut by the clip is not painted all over.
            const cairo_rectangle_t& r = clip->rectangles[i];
            const int left = static_cast<int>(std::ceil(r.x)), top = static_cast<int>(std::ceil(r.y));
            const int right = static_cast<int>(std::floor(r.x + r.width));
            const int bottom = static_cast<int>(std::floor(r.y + r.height));
            if (right > left && bottom > top)
                painted.Union(wxRect(left, top, right - left, bottom - top));
        }
    cairo_rectangle_list_destroy(clip);
    painted.Intersect(area);
    return painted;
}

// Whether the window shows at the size it keeps. A top-level window shown maximized (or full
// screen) is laid out at its former size until the window manager has made it fill the screen;
// renders asked for meanwhile would be at a scale nobody sees.
bool ShownAtFinalSize(wxWindow* window) {
    if (!window || !window->IsShownOnScreen())
        return false;
    const auto* top = dynamic_cast<const wxTopLevelWindow*>(wxGetTopLevelParent(window));
    if (!top || !(top->IsMaximized() || top->IsFullScreen()))
        return true;
    // Asking for the screen's work area costs round trips to the X server at each layout: a size
    // found final stays so while the window keeps it (the window manager's next resize lays the
    // view out again).
    static const wxWindow* finalTop = nullptr;
    static wxSize finalSize;
    if (top == finalTop && top->GetSize() == finalSize)
        return true;
    const int display = wxDisplay::GetFromWindow(top);
    if (display == wxNOT_FOUND)
        return true;
    const wxDisplay screen(static_cast<unsigned>(display));
    if (top->GetSize() != (top->IsFullScreen() ? screen.GetGeometry() : screen.GetClientArea()).GetSize())
        return false;
    finalTop = top;
    finalSize = top->GetSize();
    return true;
}

const wxColour kBackground(0x80, 0x80, 0x80);
// A picture is painted in bands of at most this many bytes. cairo sends each part it paints to
// the X server through a block of its shared-memory segment, the part's size rounded up to a
// power of two, and keeps every page of the segment it has touched: parts of every size, as
// pages scrolled by, spread over the segment; bands of one size reuse the same few blocks.
constexpr int64_t kBandBytes = 256 * 1024;
const wxColour kSelection(0x33, 0x66, 0xcc);

// A mouse record's actions.
constexpr int32_t kLeftDown = 0;
constexpr int32_t kRightDown = 1;
constexpr int32_t kLeftDoubleClick = 4;

}  // namespace

PageView::PageView(Model& model, ITarvoViewport* viewport)
    : model_(model), viewport_(viewport), owner_(render_threads::NewOwner()) {
    model_.addRef();
    model_.AddView(this);
    if (g_views.empty())
        PdfSource::SetSizesReadHandler([] {
            const std::vector<PageView*> views = g_views;
            for (PageView* view : views)
                view->OnSizesRead();
        });
    g_views.push_back(this);
}

PageView::~PageView() {
    std::erase(g_views, this);
    render_threads::Queue(owner_, {});
    model_.RemoveView(this);
    model_.release();
}

HRESULT PageView::queryInterface(const char* id, void** out) {
    if (!out)
        return E_POINTER;
    if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoView::iid))
        *out = static_cast<ITarvoView*>(this);
    else if (TarvoIidEquals(id, ITarvoPageLayout::iid))
        *out = static_cast<ITarvoPageLayout*>(this);
    else if (TarvoIidEquals(id, ITarvoViewController::iid))
        *out = static_cast<ITarvoViewController*>(this);
    else if (TarvoIidEquals(id, ITarvoViewState::iid))
        *out = static_cast<ITarvoViewState*>(this);
    else if (TarvoIidEquals(id, ITarvoOLEDataExchange::iid))
        *out = static_cast<ITarvoOLEDataExchange*>(this);
    else if (TarvoIidEquals(id, ITarvoSelectionSetBase::iid))
        *out = static_cast<ITarvoSelectionSetBase*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    addRef();
    return S_OK;
}

namespace {

// A place in a layout kept over a new one: a page and where in it, so the same text stays at the
// same height of the view whatever the new scale, width or arrangement.
struct ReadingPlace {
    size_t page = 0;       // 1-based; 0 for none
    double fraction = 0;   // of the page's height, when inside it
    int beyond = 0;        // pixels above its top (negative) or below its bottom (positive), else 0
    double xFraction = 0;  // of the document's width
};

ReadingPlace PlaceAt(const ViewLayout& layout, wxPoint point) {
    ReadingPlace place;
    place.page = PageAtHeight(layout, point.y);
    if (!place.page)
        return place;
    const PageBox box = layout.Page(place.page - 1);
    if (point.y < box.top)
        place.beyond = point.y - box.top;
    else if (point.y > box.Bottom())
        place.beyond = point.y - box.Bottom();
    else if (box.height > 0)
        place.fraction = static_cast<double>(point.y - box.top) / box.height;
    if (layout.documentWidth > 0)
        place.xFraction = static_cast<double>(point.x) / layout.documentWidth;
    return place;
}

wxPoint PointOf(const ViewLayout& layout, const ReadingPlace& place) {
    const PageBox box = layout.Page(std::min(place.page, layout.PageCount()) - 1);
    const int y = place.beyond < 0   ? box.top + place.beyond
                  : place.beyond > 0 ? box.Bottom() + place.beyond
                                     : box.top + static_cast<int>(std::lround(place.fraction * box.height));
    return wxPoint(static_cast<int>(std::lround(place.xFraction * layout.documentWidth)), y);
}

}  // namespace

void PageView::Relayout() {
    PdfSource* source = model_.Source();
    if (!viewport_ || layingOut_)
        return;
    // Setting the extent changes the scroll bars, which resizes the client area and comes back
    // here through the size event.
    layingOut_ = true;
    // The reading place under the anchor (the view's top left corner unless a zoom at the pointer
    // named another point) stays under it in the new layout.
    wxPoint scroll;
    const bool kept = layout_.PageCount() > 0 && SUCCEEDED(viewport_->getScrollPosition(&scroll));
    ReadingPlace place = kept ? PlaceAt(layout_, scroll + anchor_) : ReadingPlace{};
    // Not moved since the last relayout: the place it kept, not what the rounded position shows.
    if (kept && anchor_ == wxPoint() && scroll == keptScroll_ && keptPlace_.page)
        place = ReadingPlace{keptPlace_.page, keptPlace_.fraction, keptPlace_.beyond, keptPlace_.xFraction};
    sizes_ = source ? source->LayoutSizes() : PageSizes();
    runStarts_.clear();
    size_t start = 0;
    for (const PageRun& run : sizes_) {
        runStarts_.push_back(start);
        start += run.count;
    }
    wxSize client;
    if (FAILED(viewport_->getClientSize(&client)))
        client = wxSize(0, 0);
    const double scale = FitScale(sizes_, arrangement_, mode_, zoom_, client.x, client.y);
    layout_ = LayOutPages(sizes_, arrangement_, scale, client.x);
    current_ = std::clamp<size_t>(current_, 1, std::max<size_t>(1, layout_.PageCount()));
    wxPoint position;
    if (place.page && layout_.PageCount() > 0) {
        position = PointOf(layout_, place) - anchor_;
        position = wxPoint(std::max(0, position.x), std::max(0, position.y));
    }
    viewport_->setExtent(layout_.documentWidth, layout_.documentHeight, &position);
    layingOut_ = false;
    keptPlace_ = KeptPlace{};
    keptScroll_ = wxPoint(-1, -1);
    if (place.page && anchor_ == wxPoint() && SUCCEEDED(viewport_->getScrollPosition(&scroll))) {
        keptPlace_ = KeptPlace{place.page, place.fraction, place.beyond, place.xFraction};
        keptScroll_ = scroll;
    }
    // The pages in sight are known now: their renders need not wait for the window's first
    // paint, which a new document window reaches only after its panes are built and laid out.
    if (FAILED(viewport_->getClientSize(&client)) || client.x <= 0 || client.y <= 0 ||
        FAILED(viewport_->getScrollPosition(&scroll)))
        return;
    if (ShownAtFinalSize(viewport_->getWindowHandle()))
        RequestRenders(wxRect(scroll, client));
}

bool PageView::DrawPage(wxDC& dc, size_t index, const wxRect& area) {
    const PageBox box = layout_.Page(index);
    PdfSource* source = model_.Source();
    const PdfSource::PageRef ref = source ? source->Ref(index) : PdfSource::PageRef{};
    // The DC's own cairo context (every DC of wxGTK 3 has one), prepared for the scroll position.
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    // Paints source over target, source's pixels being f times the layout's; blank when null.
    auto paint = [&](const wxRect& target, cairo_surface_t* surface, double x, double y, double f) {
        if (!cr || !surface) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(target);
            return;
        }
        // In bands: see kBandBytes.
        const int bottom = target.GetBottom() + 1;
        const int rows =
            static_cast<int>(std::max<int64_t>(1, kBandBytes / (std::max(1, target.width) * int64_t{4})));
        for (int top = target.y; top < bottom; top += rows) {
            cairo_save(cr);
            cairo_rectangle(cr, target.x, top, target.width, std::min(rows, bottom - top));
            cairo_clip(cr);
            cairo_translate(cr, x, y);
            if (f != 1)
                cairo_scale(cr, 1 / f, 1 / f);
            cairo_set_source_surface(cr, surface, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    };
    // The nearest whole rendering of the page at another scale stands in for what is missing.
    cairo_surface_t* standIn = nullptr;
    double standInScale = 0;
    bool looked = false;
    auto findStandIn = [&] {
        looked = true;
        Cache().ForEach([&](const TileKey& key, const PageRaster& raster) {
            if (raster && key.whole && key.file == ref.FileId() && key.page == ref.page &&
                (!standIn || std::abs(std::log(key.scale / layout_.scale)) <
                                 std::abs(std::log(standInScale / layout_.scale)))) {
                standIn = raster.get();
                standInScale = key.scale;
            }
        });
    };
    bool drewAny = false, drewRendering = false;
    ForEachTile(ref, box, layout_.scale, area, [&](const TileKey& key) {
        drewAny = true;
        const wxRect tile(box.left + key.x, box.top + key.y, key.w, key.h);
        const wxRect target = tile.Intersect(area);
        if (const PageRaster* raster = Cache().Find(key)) {
            drewRendering = true;
            paint(target, raster->get(), tile.x, tile.y, 1);
            return;
        }
        if (!looked)
            findStandIn();
        // Nothing yet: a blank page.
        paint(target, standIn, box.left, box.top, standIn ? standInScale / layout_.scale : 1);
    });
    if (!drewAny)
        paint(wxRect(box.left, box.top, box.width, box.height).Intersect(area), nullptr, 0, 0, 1);
    return drewRendering;
}

void PageView::RequestRenders(const wxRect& visible) {
    PdfSource* source = model_.Source();
    std::vector<JobQueue::Job> jobs;
    std::vector<TileKey> asked;  // a page can be both in sight and in the screen ahead
    waiting_.clear();
    neededBytes_ = 0;
    auto ask = [&](const wxRect& band, int priority) {
        ForEachPageInBand(layout_, band.y, band.GetBottom() + 1, [&](size_t i) {
            const PdfSource::PageRef ref = source->Ref(i);
            ForEachTile(ref, layout_.Page(i), layout_.scale, band, [&](const TileKey& key) {
                if (std::find(asked.begin(), asked.end(), key) != asked.end())
                    return;
                asked.push_back(key);
                neededBytes_ += BytesOf(key);
                if (Cache().Contains(key))
                    return;
                waiting_.emplace_back(key.file, key.page);
                if (Started(key))
                    return;
                JobQueue::Job job;
                job.owner = owner_;
                job.priority = priority;
                // A thread the session's end let go leaves nothing behind for the next session.
                job.run = [ref, key] {
                    {
                        std::lock_guard lock(g_startedMutex);
                        if (render_threads::LetGo())
                            return;
                        g_started.insert(key);
                    }
                    PageRaster raster =
                        PdfSource::RenderOnThisThread(ref, key.scale, wxRect(key.x, key.y, key.w, key.h));
                    {
                        std::lock_guard lock(g_arrivedMutex);
                        if (render_threads::LetGo())
                            return;
                        g_arrived.emplace_back(key, std::move(raster));
                    }
                    render_threads::Post([] { DeliverArrived(); });
                };
                jobs.push_back(std::move(job));
            });
        });
    };
    // Without a session the threads are stopped for good (the engine is about to be unloaded).
    if (source && CurrentSession()) {
        ask(visible, 0);
        // One screen ahead, after what shows.
        ask(wxRect(visible.x, visible.GetBottom() + 1, visible.width, visible.height), 1);
    }
    render_threads::Queue(owner_, std::move(jobs));
    // What the views show and read ahead, and a screen more for the stand-ins at other scales.
    size_t needed = 0;
    for (const PageView* view : g_views)
        needed += view->neededBytes_;
    needed += static_cast<size_t>(visible.width) * static_cast<size_t>(visible.height) * 4;
    Cache().SetLimit(std::min(needed, kRenderCacheBytes));
}

bool PageView::Waits(uint64_t file, int page) const {
    return std::find(waiting_.begin(), waiting_.end(), std::make_pair(file, page)) != waiting_.end();
}

void PageView::OnRendered(uint64_t file, int page, const wxRegion* painted) {
    if (!Waits(file, page))
        return;
    wxWindow* window = viewport_ ? viewport_->getWindowHandle() : nullptr;
    if (!painted || !window) {
        Refresh();
        return;
    }
    // Painting now: what of the page shows outside this paint would keep the blank it was painted
    // with, and no later arrival asks for it again.
    wxPoint scroll;
    wxSize client;
    PdfSource* source = model_.Source();
    if (!source || FAILED(viewport_->getScrollPosition(&scroll)) || FAILED(viewport_->getClientSize(&client)))
        return;
    const wxRect visible(scroll, client);
    wxRegion rest;
    ForEachPageInBand(layout_, visible.y, visible.GetBottom() + 1, [&](size_t i) {
        const PdfSource::PageRef ref = source->Ref(i);
        if (ref.FileId() != file || ref.page != page)
            return;
        const PageBox box = layout_.Page(i);
        const wxRect shown = wxRect(box.left, box.top, box.width, box.height).Intersect(visible);
        if (!shown.IsEmpty())
            rest.Union(shown);
    });
    rest.Subtract(*painted);
    for (wxRegionIterator part(rest); part; ++part) {
        wxRect asked = part.GetRect();
        asked.Offset(-scroll);
        window->Refresh(false, &asked);
    }
}

void PageView::OnSizesRead() {
    PdfSource* source = model_.Source();
    if (!source || source->LayoutSizes() == sizes_)
        return;
    ChangeLayout();
}

HRESULT PageView::redraw(const wxRect* rect) {
    if (!viewport_)
        return E_FAIL;
    ITarvoComPtr<ITarvoUnknown> info;
    ITarvoComPtr<ITarvoDeviceContextInfo> dcInfo;
    wxDC* dc = nullptr;
    if (FAILED(viewport_->getDeviceContextInfo(info.put())) || !info ||
        !(dcInfo = info.query<ITarvoDeviceContextInfo>()) || FAILED(dcInfo->getDC(&dc)) || !dc) {
        // No paint is running: ask for one.
        if (wxWindow* window = viewport_->getWindowHandle())
            window->Refresh(false, rect);
        return S_OK;
    }
    wxPoint scroll;
    if (FAILED(viewport_->getScrollPosition(&scroll)))
        scroll = wxPoint();
    wxSize client;
    if (FAILED(viewport_->getClientSize(&client)))
        client = wxSize();
    // The DC is prepared for the scroll position: it takes document pixels.
    wxRect area = rect ? *rect : wxRect(client);
    area.Offset(scroll);
    DeliverArrived(this, PaintedRegion(*dc, area));
    dc->SetPen(*wxTRANSPARENT_PEN);
    dc->SetBrush(wxBrush(kBackground));
    dc->DrawRectangle(area);
    bool drewRendering = false;
    ForEachPageInBand(layout_, area.y, area.GetBottom() + 1, [&](size_t i) {
        const PageBox box = layout_.Page(i);
        wxRect page(box.left, box.top, box.width, box.height);
        if (!page.Intersects(area))
            return;
        drewRendering = DrawPage(*dc, i, area) || drewRendering;
        if (selected_ == i + 1) {
            dc->SetPen(wxPen(kSelection, 2));
            dc->SetBrush(*wxTRANSPARENT_BRUSH);
            dc->DrawRectangle(page.Inflate(2));
        }
    });
    RequestRenders(wxRect(scroll, client));
    // Sizes still to be read are read once a page shows, so the read does not slow the first.
    if (drewRendering)
        if (PdfSource* source = model_.Source())
            source->ReadPendingSizes();
    return S_OK;
}

HRESULT PageView::hitTestPage(wxPoint point, uint32_t* page) {
    if (!page)
        return E_POINTER;
    wxPoint scroll;
    if (!viewport_ || FAILED(viewport_->getScrollPosition(&scroll)))
        scroll = wxPoint();
    *page = static_cast<uint32_t>(PageAt(layout_, point.x + scroll.x, point.y + scroll.y));
    return S_OK;
}

HRESULT PageView::getLayoutMode(int32_t* mode) {
    if (!mode)
        return E_POINTER;
    *mode = static_cast<int32_t>(arrangement_);
    return S_OK;
}

HRESULT PageView::getPageCount(uint32_t* count) {
    if (!count)
        return E_POINTER;
    *count = static_cast<uint32_t>(layout_.PageCount());
    return S_OK;
}

HRESULT PageView::getDocumentSize(int* width, int* height) {
    if (!width || !height)
        return E_POINTER;
    *width = layout_.documentWidth;
    *height = layout_.documentHeight;
    return S_OK;
}

TarvoPageRecord PageView::RecordOf(size_t index, wxPoint scroll) const {
    const auto after = std::upper_bound(runStarts_.begin(), runStarts_.end(), index);
    const size_t run = static_cast<size_t>(after - runStarts_.begin());
    const PageSize size = run > 0 && index - runStarts_[run - 1] < sizes_[run - 1].count
                              ? sizes_[run - 1].size
                              : PageSize{0, 0};
    const PageBox b = layout_.Page(index);
    TarvoPageRecord r{};
    r.page = static_cast<uint32_t>(index + 1);
    r.width = size.width;
    r.height = size.height;
    r.zoom = layout_.scale / kPixelsPerPoint;
    r.flags = selected_ == index + 1 ? 1 : 0;
    r.left = b.left - scroll.x;
    r.right = b.Right() - scroll.x;
    r.top = b.top - scroll.y;
    r.bottom = b.Bottom() - scroll.y;
    return r;
}

HRESULT PageView::getPageList(std::vector<TarvoPageRecord>& pages) {
    wxPoint scroll;
    if (!viewport_ || FAILED(viewport_->getScrollPosition(&scroll)))
        scroll = wxPoint();
    pages.clear();
    pages.reserve(layout_.PageCount());
    for (size_t i = 0; i < layout_.PageCount(); ++i)
        pages.push_back(RecordOf(i, scroll));
    return S_OK;
}

HRESULT PageView::getPagesInBand(int top, int bottom, std::vector<TarvoPageRecord>& pages) {
    wxPoint scroll;
    if (!viewport_ || FAILED(viewport_->getScrollPosition(&scroll)))
        scroll = wxPoint();
    pages.clear();
    ForEachPageInBand(layout_, top + scroll.y, bottom + scroll.y,
                      [&](size_t index) { pages.push_back(RecordOf(index, scroll)); });
    return S_OK;
}

HRESULT PageView::getActiveViewport(ITarvoViewport** viewport) {
    if (!viewport)
        return E_POINTER;
    *viewport = viewport_;
    if (!viewport_)
        return E_FAIL;
    viewport_->addRef();
    return S_OK;
}

HRESULT PageView::getPageNumber(int32_t* page) {
    if (!page)
        return E_POINTER;
    *page = static_cast<int32_t>(current_);
    return S_OK;
}

bool PageView::CanCopyText() {
    return selected_ && model_.Source();
}

wxString PageView::CopyText() {
    return model_.Source()->PageText(selected_ - 1);
}

HRESULT PageView::deselectAll() {
    if (!selected_)
        return S_FALSE;
    selected_ = 0;
    FireForModel(tarvo::engine::events::kSelectionChanged);
    return S_OK;
}

void PageView::Refresh() {
    if (wxWindow* window = viewport_ ? viewport_->getWindowHandle() : nullptr)
        window->Refresh(false);
}

void PageView::FireForModel(uint32_t event) {
    Session* session = CurrentSession();
    if (session && !session->IsClosing())
        Events().fire(event, static_cast<ITarvoModelInfo*>(&model_));
}

void PageView::GoToPage(size_t page, double offset) {
    if (layout_.PageCount() == 0 || !viewport_)
        return;
    page = std::clamp<size_t>(page, 1, layout_.PageCount());
    const PageBox box = layout_.Page(page - 1);
    wxPoint scroll;
    if (FAILED(viewport_->getScrollPosition(&scroll)))
        scroll = wxPoint();
    const int top =
        offset >= 0 ? box.top + std::min(box.height, static_cast<int>(std::lround(offset * layout_.scale)))
                    : box.top - kPageGap;
    viewport_->scrollTo(scroll.x, std::max(0, top));
    const bool changed = current_ != page;
    current_ = page;
    Refresh();
    if (changed)
        FireForModel(tarvo::engine::events::kCurrentPageChanged);
}

wxPoint PageView::PointerInView() const {
    wxWindow* window = viewport_ ? viewport_->getWindowHandle() : nullptr;
    wxSize client;
    if (!window || FAILED(viewport_->getClientSize(&client)))
        return wxPoint();
    const wxPoint point = window->ScreenToClient(wxGetMousePosition());
    return wxRect(client).Contains(point) ? point : wxPoint();
}

void PageView::FollowScroll() {
    if (!viewport_ || layout_.PageCount() == 0)
        return;
    wxPoint scroll;
    wxSize client, extent;
    if (FAILED(viewport_->getScrollPosition(&scroll)) || FAILED(viewport_->getClientSize(&client)))
        return;
    const bool atEnd = SUCCEEDED(viewport_->getExtent(&extent)) && scroll.y + client.y >= extent.y;
    const size_t page = CurrentPageAt(layout_, scroll.y, client.y, atEnd);
    if (page && page != current_) {
        current_ = page;
        FireForModel(tarvo::engine::events::kCurrentPageChanged);
    }
}

double PageView::ZoomFactor() const {
    return layout_.scale / kPixelsPerPoint;
}

bool PageView::CanZoom(bool in) const {
    return NextZoomStep(ZoomFactor(), in) != ZoomFactor();
}

void PageView::ChangeLayout() {
    Relayout();
    if (viewport_)
        viewport_->eraseBackground();
    Refresh();
    FollowScroll();
    FireForModel(tarvo::engine::events::kZoomOrLayoutChanged);
}

void PageView::Zoom(bool in, wxPoint anchor) {
    zoom_ = NextZoomStep(ZoomFactor(), in);
    mode_ = ZoomMode::Custom;
    anchor_ = anchor;
    ChangeLayout();
    anchor_ = wxPoint();
}

void PageView::SetZoomFactor(double factor) {
    zoom_ = std::clamp(factor, 0.1, 8.0);
    mode_ = ZoomMode::Custom;
    ChangeLayout();
}

void PageView::SetZoomMode(ZoomMode mode) {
    mode_ = mode;
    zoom_ = 1.0;
    ChangeLayout();
}

void PageView::SetArrangement(PageArrangement arrangement) {
    arrangement_ = arrangement;
    ChangeLayout();
}

HRESULT PageView::onEvent(uint32_t event, void* sender) {
    if (event != tarvo::engine::events::kCanvasMouse || !sender)
        return S_OK;
    const auto* record = static_cast<const TarvoMouseRecord*>(sender);
    if (record->view && record->view != static_cast<ITarvoView*>(this))
        return S_OK;
    // A right click selects the page under it too, so the context menu's Copy has a page to copy.
    if (record->action == kLeftDown || record->action == kRightDown) {
        uint32_t page = 0;
        hitTestPage(wxPoint(record->x, record->y), &page);
        if (!page)
            return S_OK;
        selected_ = current_ = page;
        Refresh();
        FireForModel(tarvo::engine::events::kSelectionChanged);
        FireForModel(tarvo::engine::events::kCurrentPageChanged);
    } else if (record->action == kLeftDoubleClick) {
        SetZoomMode(mode_ == ZoomMode::Page ? ZoomMode::Actual : ZoomMode::Page);
    }
    return S_OK;
}

PageView* ActiveView() {
    Model* model = ActiveModel();
    return model ? model->ActiveView() : nullptr;
}

void HandleViewEvent(uint32_t event, void* sender) {
    namespace ev = tarvo::engine::events;
    switch (event) {
        case ev::kWheelZoomIn:
        case ev::kWheelZoomOut:
            if (PageView* view = ActiveView(); view && view->CanZoom(event == ev::kWheelZoomIn))
                view->Zoom(event == ev::kWheelZoomIn, view->PointerInView());
            break;
        case ev::kCanvasSized:
        case ev::kCanvasScrolled: {
            Model* model = sender ? FindModel(*static_cast<const int*>(sender)) : nullptr;
            if (!model)
                break;
            // A copy: laying out may not change the list, but a handler further down could.
            const std::vector<PageView*> views = model->Views();
            for (PageView* view : views) {
                if (event == ev::kCanvasSized)
                    view->Relayout();
                view->FollowScroll();
            }
            break;
        }
        case ev::kClientWindowClosing: {
            // The window's viewports die with it: detach their views.
            auto* window = static_cast<ITarvoClientWindow*>(sender);
            std::vector<ITarvoComPtr<ITarvoViewport>> viewports;
            if (!window || FAILED(window->getViewports(viewports)))
                break;
            for (auto& viewport : viewports)
                if (viewport)
                    viewport->setTarvoView(nullptr);
            break;
        }
        default:
            break;
    }
}

void StopRendering() {
    // Stopped first: a thread let go mid-page adds nothing to what is cleared below.
    render_threads::Stop();
    {
        std::lock_guard lock(g_startedMutex);
        g_started.clear();
    }
    {
        std::lock_guard lock(g_arrivedMutex);
        g_arrived.clear();
    }
    Cache().Clear();
}

}  // namespace brenwick

size_t Tests_BrenwickRenderCount() {
    return brenwick::g_renderCount;
}

size_t Tests_BrenwickRendersBusy() {
    return brenwick::render_threads::Busy();
}

size_t Tests_BrenwickRendersArrived() {
    std::lock_guard lock(brenwick::g_arrivedMutex);
    return brenwick::g_arrived.size();
}

size_t Tests_BrenwickRendersWaiting() {
    return brenwick::render_threads::Waiting();
}

void Tests_BrenwickHoldRenders(bool held) {
    brenwick::render_threads::Hold(held);
}

size_t Tests_BrenwickRenderCacheBytes() {
    return brenwick::Cache().Bytes();
}

ITarvoComPtr<ITarvoView> CTarvoMainView::createGDIView(ITarvoComPtr<ITarvoModelInfo> model,
                                                       ITarvoComPtr<ITarvoViewport> viewport) {
    brenwick::Model* m = brenwick::FindModel(model.get());
    if (!m || !viewport)
        return nullptr;
    ITarvoComPtr<ITarvoView> view(new brenwick::PageView(*m, viewport.get()));
    viewport->setTarvoView(view.get());
    viewport->init();
    static_cast<brenwick::PageView*>(view.get())->Relayout();
    return view;
}
