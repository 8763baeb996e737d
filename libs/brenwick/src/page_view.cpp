// Views: layout, drawing during the program's paint, page cache, mouse and scroll events.
#include "page_view.h"

#include "brenwick_internal.h"
#include "document_model.h"

#include "brenwick/session_info.h"

#include <wx/dc.h>

#include <algorithm>
#include <cmath>

namespace brenwick {
namespace {

// Lays out a PDF model's pages in document pixels, paints them in the viewport's device context
// and turns mouse, scroll and resize events into selection, current page and zoom. Relayout
// computes the page boxes that drawing, hit testing and scrolling read, so it must run again when
// the mode, arrangement or client size changes. Painting goes from redraw through DrawPage to
// DrawPageContent, which takes ordinary pages from a bitmap cache and renders just the visible
// part of huge ones. Page numbers in current_ and selected_ count from one, with zero for no
// selection, while layout_.pages and the cache count from zero.
size_t g_renderCount = 0;

const wxColour kBackground(0x80, 0x80, 0x80);
const wxColour kSelection(0x33, 0x66, 0xcc);

// A mouse record's actions.
constexpr int32_t kLeftDown = 0;
constexpr int32_t kLeftDoubleClick = 4;

}  // namespace

PageView::PageView(Model& model, ITarvoViewport* viewport) : model_(model), viewport_(viewport) {
    // The reference keeps the model alive for as long as this view stands in its list.
    model_.addRef();
    model_.AddView(this);
}

PageView::~PageView() {
    // Leave the list before giving up the reference: the release may be the last one and end the
    // model.
    model_.RemoveView(this);
    model_.release();
}

HRESULT PageView::queryInterface(const char* id, void** out) {
    if (!out)
        return E_POINTER;
    // Each interface is a separate base at its own address, so the cast has to pick the base
    // before the pointer is stored as void. A successful answer carries one reference for the
    // caller.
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

void PageView::Relayout() {
    PdfSource* source = model_.Source();
    if (!viewport_ || layingOut_)
        return;
    // Setting the extent changes the scroll bars, which resizes the client area and comes back
    // here through the size event.
    layingOut_ = true;
    std::vector<PageSize> sizes;
    // Without a source the list stays empty and the layout is computed for no pages.
    for (size_t i = 0; source && i < source->PageCount(); ++i)
        sizes.push_back({source->PageWidth(i), source->PageHeight(i)});
    wxSize client;
    if (FAILED(viewport_->getClientSize(&client)))
        client = wxSize(0, 0);
    const double scale = FitScale(sizes, arrangement_, mode_, zoom_, client.x, client.y);
    layout_ = LayOutPages(sizes, arrangement_, scale, client.x);
    // The upper bound is at least one because clamp needs low <= high. With 5 pages a former page
    // 8 becomes 5; with no pages the value is 1.
    current_ = std::clamp<size_t>(current_, 1, std::max<size_t>(1, layout_.pages.size()));
    // layout_ and current_ are already new here: a size event raised by this call skips the nested
    // Relayout but still reaches FollowScroll, which reads both.
    viewport_->setExtent(layout_.documentWidth, layout_.documentHeight, nullptr);
    layingOut_ = false;
}

// Returns the bitmap for a zero-based page index. An entry fits only if the index, the source's
// generation and the pixel size all agree, so a changed document or zoom misses and the stale
// bitmaps drift to the back of the list, where they are dropped.
wxBitmap PageView::RenderedPage(size_t index) {
    PdfSource* source = model_.Source();
    const PageBox& box = layout_.pages[index];
    const unsigned generation = source ? source->Generation() : 0;
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->index == index && it->generation == generation && it->width == box.width &&
            it->height == box.height) {
            // The front is the most recently used entry; splice moves the node there without
            // copying the bitmap.
            cache_.splice(cache_.begin(), cache_, it);
            return cache_.front().bitmap;
        }
    }
    wxImage image = source ? source->Render(index, layout_.scale) : wxImage();
    // Counts attempts at rendering, so a missing source or a failed render counts too, while a
    // cache hit does not.
    ++g_renderCount;
    // A page that fails to render becomes a white bitmap of the box's size. It is cached like
    // others, so the failure is not repeated at each paint.
    if (!image.IsOk()) {
        image.Create(box.width, box.height);
        image.SetRGB(wxRect(0, 0, box.width, box.height), 0xff, 0xff, 0xff);
    }
    cache_.push_front({index, generation, box.width, box.height, wxBitmap(image)});
    int64_t pixels = 0;
    for (const CachedPage& c : cache_)
        pixels += int64_t{c.width} * c.height;
    // Drops the least recently used pages until both the count and the pixel limit hold. A 1000 by
    // 2000 page weighs 2,000,000 pixels. The newest entry stays even if it exceeds the limit
    // alone, because it is returned below.
    while (cache_.size() > 1 && (cache_.size() > kRenderCacheSize || pixels > kRenderCachePixels)) {
        pixels -= int64_t{cache_.back().width} * cache_.back().height;
        cache_.pop_back();
    }
    return cache_.front().bitmap;
}

void PageView::DrawPage(wxDC& dc, size_t index, const wxRect& area) {
    DrawPageContent(dc, index, area);
    const PageBox& box = layout_.pages[index];
    const wxString& text = model_.WatermarkText();
    if (text.empty())
        return;
    // Corner to corner, centred, as large as the diagonal allows.
    const double angle = std::atan2(static_cast<double>(box.height), static_cast<double>(box.width));
    const double diagonal = std::hypot(box.width, box.height);
    // Takes a character as 0.6 of the font height wide and aims at three quarters of the diagonal.
    // On a 600 by 800 page the diagonal is 1000, so 10 characters give 1000 * 0.75 / 6 = 125
    // pixels. Long texts stop at 4 pixels.
    wxFont font(wxFontInfo(wxSize(0, std::max(4, static_cast<int>(diagonal * 0.75 / (text.length() * 0.6)))))
                    .Family(wxFONTFAMILY_SWISS)
                    .Bold());
    dc.SetFont(font);
    const wxSize extent = dc.GetTextExtent(text);
    const double alpha = std::clamp(model_.WatermarkOpacity(), 0.0, 1.0);
    // Opacity becomes the colour's alpha byte, cut down to a whole number: 0.5 gives 127.
    dc.SetTextForeground(wxColour(128, 128, 128, static_cast<unsigned char>(alpha * 255)));
    const double c = std::cos(angle), s = std::sin(angle);
    const double cx = box.left + box.width / 2.0, cy = box.top + box.height / 2.0;
    // DrawRotatedText wants the text's top left corner and turns the text counterclockwise around
    // it. With y growing downwards, the text runs along (c, -s) and its lines descend along (s,
    // c); going back half the extent along both from the page's centre gives that corner.
    const double x = cx - extent.x / 2.0 * c - extent.y / 2.0 * s;
    const double y = cy + extent.x / 2.0 * s - extent.y / 2.0 * c;
    dc.DrawRotatedText(text, static_cast<int>(x), static_cast<int>(y), angle * 180 / M_PI);
}

void PageView::DrawPageContent(wxDC& dc, size_t index, const wxRect& area) {
    const PageBox& box = layout_.pages[index];
    // Up to this size the whole page is rendered and cached, so scrolling reuses it. Above it the
    // cache is bypassed and each paint renders again. The product is taken in 64 bits because two
    // large int sides could overflow.
    if (int64_t{box.width} * box.height <= kWholePagePixels) {
        dc.DrawBitmap(RenderedPage(index), box.left, box.top);
        return;
    }
    // A huge page: only what shows, in page pixels.
    const wxRect visible = wxRect(box.left, box.top, box.width, box.height).Intersect(area);
    wxRect part = visible;
    // From document to page coordinates: with the page's left edge at 100, a visible part starting
    // at 350 starts at 250 within the page. The drawing below still uses the document position.
    part.Offset(-box.left, -box.top);
    PdfSource* source = model_.Source();
    const wxImage image = source ? source->Render(index, layout_.scale, part) : wxImage();
    ++g_renderCount;
    if (image.IsOk()) {
        dc.DrawBitmap(wxBitmap(image), visible.x, visible.y);
    } else {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(visible);
    }
}

// Draws only while a paint offers a device context. At other times it merely invalidates the
// window and reports success, and the drawing follows in the paint that results. A null rect means
// the whole client area.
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
    // The rect comes in client pixels; adding the scroll position makes it comparable with the
    // page boxes.
    area.Offset(scroll);
    dc->SetPen(*wxTRANSPARENT_PEN);
    dc->SetBrush(wxBrush(kBackground));
    dc->DrawRectangle(area);
    for (size_t i = 0; i < layout_.pages.size(); ++i) {
        const PageBox& box = layout_.pages[i];
        wxRect page(box.left, box.top, box.width, box.height);
        // Pages outside the area are skipped before drawing, so they cost no render and do not
        // push visible pages out of the cache.
        if (!page.Intersects(area))
            continue;
        DrawPage(*dc, i, area);
        if (selected_ == i + 1) {
            dc->SetPen(wxPen(kSelection, 2));
            dc->SetBrush(*wxTRANSPARENT_BRUSH);
            // The frame is drawn around the page box after the page itself, so the page and its
            // watermark do not cover it.
            dc->DrawRectangle(page.Inflate(2));
        }
    }
    return S_OK;
}

HRESULT PageView::hitTestPage(wxPoint point, uint32_t* page) {
    if (!page)
        return E_POINTER;
    wxPoint scroll;
    if (!viewport_ || FAILED(viewport_->getScrollPosition(&scroll)))
        scroll = wxPoint();
    *page = static_cast<uint32_t>(PageAt(layout_, point.x + scroll.x, point.y + scroll.y));
    // The point is in client pixels and was shifted by the scroll position for the lookup. onEvent
    // takes a page of zero as a click beside the pages.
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
    *count = static_cast<uint32_t>(layout_.pages.size());
    return S_OK;
}

HRESULT PageView::getDocumentSize(int* width, int* height) {
    if (!width || !height)
        return E_POINTER;
    *width = layout_.documentWidth;
    *height = layout_.documentHeight;
    return S_OK;
}

HRESULT PageView::getPageList(std::vector<TarvoPageRecord>& pages) {
    wxPoint scroll;
    if (!viewport_ || FAILED(viewport_->getScrollPosition(&scroll)))
        scroll = wxPoint();
    PdfSource* source = model_.Source();
    pages.clear();
    for (size_t i = 0; i < layout_.pages.size(); ++i) {
        const PageBox& b = layout_.pages[i];
        TarvoPageRecord r{};
        r.page = static_cast<uint32_t>(i + 1);
        r.width = source ? source->PageWidth(i) : 0;
        r.height = source ? source->PageHeight(i) : 0;
        // A zoom of 1.0 means that the scale equals kPixelsPerPoint. Width and height above are
        // the source's own page sizes, while the edges below are client pixels and turn negative
        // for pages scrolled away: top 900 at scroll 1000 gives -100.
        r.zoom = layout_.scale / kPixelsPerPoint;
        r.flags = selected_ == i + 1 ? 1 : 0;
        r.left = b.left - scroll.x;
        r.right = b.Right() - scroll.x;
        r.top = b.top - scroll.y;
        r.bottom = b.Bottom() - scroll.y;
        pages.push_back(r);
    }
    return S_OK;
}

HRESULT PageView::getActiveViewport(ITarvoViewport** viewport) {
    if (!viewport)
        return E_POINTER;
    *viewport = viewport_;
    if (!viewport_)
        return E_FAIL;
    // The caller owns this reference. A detached view has already written null to the output when
    // it fails.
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

// Call only after CanCopyText said yes: the source is used unchecked, and a selection of zero
// would wrap round to a huge index.
wxString PageView::CopyText() {
    return model_.Source()->PageText(selected_ - 1);
}

HRESULT PageView::deselectAll() {
    if (!selected_)
        return S_FALSE;
    // Cleared before the event, so that handlers asking the view find no selection.
    selected_ = 0;
    FireForModel(tarvo::engine::events::kSelectionChanged);
    return S_OK;
}

void PageView::Refresh() {
    if (wxWindow* window = viewport_ ? viewport_->getWindowHandle() : nullptr)
        window->Refresh(false);
}

// The event's sender is the model, not the view. Nothing is fired without a session or while it
// closes.
void PageView::FireForModel(uint32_t event) {
    Session* session = CurrentSession();
    if (session && !session->IsClosing())
        Events().fire(event, static_cast<ITarvoModelInfo*>(&model_));
}

// Scrolls so that the gap above the page shows too, and keeps the horizontal position. Numbers out
// of range go to the nearest page, so 0 means the first.
void PageView::GoToPage(size_t page) {
    if (layout_.pages.empty() || !viewport_)
        return;
    page = std::clamp<size_t>(page, 1, layout_.pages.size());
    const PageBox& box = layout_.pages[page - 1];
    wxPoint scroll;
    if (FAILED(viewport_->getScrollPosition(&scroll)))
        scroll = wxPoint();
    viewport_->scrollTo(scroll.x, std::max(0, box.top - kPageGap));
    // Compared after scrolling: if a scroll event has already moved current_ here through
    // FollowScroll, that call fired the event and it is not fired again.
    const bool changed = current_ != page;
    current_ = page;
    Refresh();
    if (changed)
        FireForModel(tarvo::engine::events::kCurrentPageChanged);
}

void PageView::FollowScroll() {
    if (!viewport_ || layout_.pages.empty())
        return;
    wxPoint scroll;
    wxSize client;
    if (FAILED(viewport_->getScrollPosition(&scroll)) || FAILED(viewport_->getClientSize(&client)))
        return;
    // The current page is the one a third of the way down the window, not the one at its top edge:
    // at scroll 900 with a client height of 600 it is looked up at 1100. A result of zero keeps
    // the old page.
    const size_t page = PageAtHeight(layout_, scroll.y + client.y / 3);
    if (page && page != current_) {
        current_ = page;
        FireForModel(tarvo::engine::events::kCurrentPageChanged);
    }
}

double PageView::ZoomFactor() const {
    return layout_.scale / kPixelsPerPoint;
}

bool PageView::CanZoom(bool in) const {
    // At the end of the steps the factor is expected back unchanged, which is why an exact
    // comparison works.
    return NextZoomStep(ZoomFactor(), in) != ZoomFactor();
}

void PageView::ChangeLayout() {
    // Remembered first, because the new extent can scroll the view and let FollowScroll change
    // current_. The layout event comes last, when boxes and position are both settled.
    const size_t page = current_;
    Relayout();
    if (viewport_)
        viewport_->eraseBackground();
    GoToPage(page);
    FireForModel(tarvo::engine::events::kZoomOrLayoutChanged);
}

void PageView::Zoom(bool in) {
    // Steps from the scale on screen, not from zoom_, so that zooming out of a fit mode continues
    // from what the user sees.
    zoom_ = NextZoomStep(ZoomFactor(), in);
    mode_ = ZoomMode::Custom;
    ChangeLayout();
}

void PageView::SetZoomFactor(double factor) {
    // A factor of 20 becomes 8 and one of 0.01 becomes 0.1.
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
    // A record that names no view is accepted; one that names another view is left to that view.
    if (record->view && record->view != static_cast<ITarvoView*>(this))
        return S_OK;
    if (record->action == kLeftDown) {
        uint32_t page = 0;
        hitTestPage(wxPoint(record->x, record->y), &page);
        if (!page)
            return S_OK;
        // Both numbers are set before the first event, so a handler of the selection change
        // already sees the new current page.
        selected_ = current_ = page;
        Refresh();
        FireForModel(tarvo::engine::events::kSelectionChanged);
        FireForModel(tarvo::engine::events::kCurrentPageChanged);
    } else if (record->action == kLeftDoubleClick) {
        // Toggles between whole page and actual size; from fit width or a custom zoom the first
        // double click goes to the whole page.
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
                view->Zoom(event == ev::kWheelZoomIn);
            break;
        case ev::kCanvasSized:
        case ev::kCanvasScrolled: {
            // For these two events the sender points to the model's number, and the views of that
            // model all follow.
            Model* model = sender ? FindModel(*static_cast<const int*>(sender)) : nullptr;
            if (!model)
                break;
            // A copy: laying out may not change the list, but a handler further down could.
            const std::vector<PageView*> views = model->Views();
            for (PageView* view : views) {
                // The boxes must be rebuilt before FollowScroll looks up the page in them.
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

}  // namespace brenwick

size_t Tests_BrenwickRenderCount() {
    return brenwick::g_renderCount;
}

ITarvoComPtr<ITarvoView> CTarvoMainView::createGDIView(ITarvoComPtr<ITarvoModelInfo> model,
                                                       ITarvoComPtr<ITarvoViewport> viewport) {
    brenwick::Model* m = brenwick::FindModel(model.get());
    if (!m || !viewport)
        return nullptr;
    ITarvoComPtr<ITarvoView> view(new brenwick::PageView(*m, viewport.get()));
    viewport->setTarvoView(view.get());
    viewport->init();
    // Last, because laying out asks the viewport for its client size and sets its extent. The
    // downcast is valid as the object was made as a PageView above.
    static_cast<brenwick::PageView*>(view.get())->Relayout();
    return view;
}
