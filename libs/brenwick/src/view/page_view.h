#pragma once
// A view of a document in one of the program's viewports: lays the pages out at its zoom, draws
// the visible ones during the program's paint, keeps the current and the selected page.

#include "view/text_copy_exchange.h"
#include "layout/view_layout.h"

#include "brenwick/model.h"
#include "brenwick/panes.h"
#include "brenwick/view.h"

#include <cstdint>
#include <vector>

class wxRegion;

namespace brenwick {

class Model;

class PageView final : public ITarvoView,
                       public ITarvoPageLayout,
                       public ITarvoViewController,
                       public ITarvoViewState,
                       public TextCopyExchange,
                       public ITarvoSelectionSetBase {
public:
    // Holds the model +1 and the viewport unreferenced (the viewport holds the view).
    PageView(Model& model, ITarvoViewport* viewport);
    ~PageView();

    HRESULT queryInterface(const char* id, void** out) override;
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return TarvoReleaseSelf(this, refs_); }

    HRESULT onEvent(uint32_t event, void* sender) override;
    HRESULT redraw(const wxRect* rect) override;
    HRESULT hitTestPage(wxPoint point, uint32_t* page) override;

    HRESULT getLayoutMode(int32_t* mode) override;
    HRESULT getPageCount(uint32_t* count) override;
    HRESULT getDocumentSize(int* width, int* height) override;
    HRESULT getPageList(std::vector<TarvoPageRecord>& pages) override;
    HRESULT getPagesInBand(int top, int bottom, std::vector<TarvoPageRecord>& pages) override;

    HRESULT getActiveViewport(ITarvoViewport** viewport) override;
    HRESULT getPageNumber(int32_t* page) override;

    // Copy gives the selected page's text.
    bool CanCopyText() override;
    wxString CopyText() override;

    HRESULT canSelectAll() override { return S_FALSE; }
    HRESULT selectAll() override { return S_FALSE; }
    HRESULT canDeselectAll() override { return selected_ ? S_OK : S_FALSE; }
    HRESULT deselectAll() override;
    HRESULT canDeleteSelection() override { return S_FALSE; }
    HRESULT deleteSelection() override { return S_FALSE; }

    Model& GetModel() const { return model_; }
    ITarvoViewport* Viewport() const { return viewport_; }
    // The viewport is going away: draw nothing more into it.
    void Detach() { viewport_ = nullptr; }

    // Lays the pages out again for the viewport's client size and sets its extent.
    void Relayout();
    size_t PageCount() const { return layout_.PageCount(); }
    size_t CurrentPage() const { return current_; }
    // Scrolls the page (from 1, bounded) to the top and makes it current; with an offset (points
    // below the page's top edge, not negative) that place of the page comes to the top instead.
    void GoToPage(size_t page, double offset = -1);
    // Zoom commands.
    double ZoomFactor() const;
    bool CanZoom(bool in) const;
    // The next zoom step; the place under the anchor (a point of the view's client area) stays
    // where it is.
    void Zoom(bool in, wxPoint anchor = wxPoint());
    // Where the pointer is in the view's client area; the top left corner when it is elsewhere.
    wxPoint PointerInView() const;
    // A zoom of its own (1.0 = 100 %), bounded to 10-800 %.
    void SetZoomFactor(double factor);
    ZoomMode GetZoomMode() const { return mode_; }
    void SetZoomMode(ZoomMode mode);
    PageArrangement GetArrangement() const { return arrangement_; }
    void SetArrangement(PageArrangement arrangement);
    // The current page follows the scroll position (the page under the top third; the first and
    // the last page at the document's ends).
    void FollowScroll();

    // Asks for a repaint when a rendering it waits for arrives (any part of the page list); during
    // its own paint, which reaches `painted` (document pixels), only for what shows outside it.
    void OnRendered(uint64_t file, int page, const wxRegion* painted = nullptr);
    // Whether its last request asked for a rendering of the page.
    bool Waits(uint64_t file, int page) const;
    // Lays out again when the sizes of its pages turned out other than assumed.
    void OnSizesRead();

private:
    // Draws the page's part inside area (document pixels); true when some of it was rendered.
    bool DrawPage(wxDC& dc, size_t index, const wxRect& area);
    // Queues what the visible area and one screen below it lack, dropping what it asked before.
    void RequestRenders(const wxRect& visible);
    void Refresh();
    void FireForModel(uint32_t event);
    // Keeps the current page in sight after a layout change.
    void ChangeLayout();
    // The record of a page (0-based) for the client area scrolled by `scroll`.
    TarvoPageRecord RecordOf(size_t index, wxPoint scroll) const;

    uint32_t refs_ = 0;
    Model& model_;
    ITarvoViewport* viewport_;
    ZoomMode mode_ = ZoomMode::Width;
    double zoom_ = 1.0;
    PageArrangement arrangement_ = PageArrangement::OnePage;
    PageSizes sizes_;                // as last laid out
    std::vector<size_t> runStarts_;  // the first page of each run of sizes_
    ViewLayout layout_;
    size_t current_ = 1, selected_ = 0;
    bool layingOut_ = false;
    wxPoint anchor_;  // the client point whose reading place a relayout keeps
    // The reading place the last relayout kept at the view's top, exactly, and the scroll
    // position that showed it: the view scrolls by whole units, so that position holds the place
    // only to a unit, and reading it back at every relayout would lose part of one each time.
    struct KeptPlace {
        size_t page = 0;  // 0: none
        double fraction = 0;
        int beyond = 0;
        double xFraction = 0;
    } keptPlace_;
    wxPoint keptScroll_{-1, -1};
    const uint64_t owner_;  // of its render jobs
    // The pages (file, page in file) of its last request, for repaints when they arrive.
    std::vector<std::pair<uint64_t, int>> waiting_;
    size_t neededBytes_ = 0;  // what its visible area and the screen ahead take
};

// Engine-side handling of an event fired through the event manager, before its subscribers.
void HandleViewEvent(uint32_t event, void* sender);
// The active document's active view, or null.
PageView* ActiveView();

// Renderings kept for all views together, in bytes: what the visible pages and one screen ahead
// take, never more than this.
constexpr size_t kRenderCacheBytes = 64u << 20;
// A page with more pixels than this is drawn in tiles, of this side.
constexpr int64_t kWholePagePixels = 4 * 1000 * 1000;
constexpr int kTileSide = 1024;

// Ends the render threads and forgets every rendering (the session ends).
void StopRendering();

}  // namespace brenwick
