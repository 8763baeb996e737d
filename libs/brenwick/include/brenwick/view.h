#pragma once
// Views that draw a model's pages into the program's viewports, and their records.

#include "brenwick/export.h"
#include "brenwick/unknown.h"

#include <wx/gdicmn.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class ITarvoModelInfo;
class wxDC;
class wxWindow;

// One laid-out page, in client coordinates of the viewport.
struct TarvoPageRecord {
    uint32_t page;  // from 1
    int32_t rotation;
    double width;   // points
    double height;  // points
    double zoom;
    uint32_t flags;  // bit 0: selected
    uint32_t reserved1;
    double left;
    double bottom;
    double right;
    double top;  // top <= bottom
    uint64_t reserved2;
};
static_assert(sizeof(TarvoPageRecord) == 80);
static_assert(offsetof(TarvoPageRecord, left) == 40 && offsetof(TarvoPageRecord, top) == 64);

class ITarvoView;

// A mouse action on the canvas, handed to the view as the sender of event 61458.
struct TarvoMouseRecord {
    uint32_t modifiers;
    int32_t documentId;
    wxWindow* window;
    ITarvoView* view;
    int32_t action;
    int32_t x;
    int32_t y;
    uint32_t reserved;
};
static_assert(sizeof(TarvoMouseRecord) == 40);
static_assert(offsetof(TarvoMouseRecord, view) == 16 && offsetof(TarvoMouseRecord, y) == 32);

class ITarvoView : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoView";
    virtual HRESULT onEvent(uint32_t event, void* sender) = 0;
    // Draws the visible pages (rect in client coordinates, null for all).
    virtual HRESULT redraw(const wxRect* rect) = 0;
    // 0 in page means no page under the point.
    virtual HRESULT hitTestPage(wxPoint point, uint32_t* page) = 0;

protected:
    ~ITarvoView() = default;
};

class ITarvoPageLayout : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoPageLayout";
    virtual HRESULT getLayoutMode(int32_t* mode) = 0;
    virtual HRESULT getPageCount(uint32_t* count) = 0;
    virtual HRESULT getDocumentSize(int* width, int* height) = 0;  // pixels
    virtual HRESULT getPageList(std::vector<TarvoPageRecord>& pages) = 0;
    // The records (as getPageList's) of the pages whose rows meet the client heights
    // [top, bottom), in page order: what lies near the pointer, at a cost that does not grow
    // with the document.
    virtual HRESULT getPagesInBand(int top, int bottom, std::vector<TarvoPageRecord>& pages) = 0;

protected:
    ~ITarvoPageLayout() = default;
};

class ITarvoViewport;

class ITarvoViewController : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoViewController";
    // The same pointer that createGDIView received (out+1).
    virtual HRESULT getActiveViewport(ITarvoViewport** viewport) = 0;

protected:
    ~ITarvoViewController() = default;
};

class ITarvoDeviceContextInfo : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoDeviceContextInfo";
    // Valid until the current paint ends.
    virtual HRESULT getDC(wxDC** dc) = 0;

protected:
    ~ITarvoDeviceContextInfo() = default;
};

// The program's drawing surface for one view; slot order fixed.
class ITarvoViewport : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoViewport";
    // Only while a redraw runs (out+1); E_FAIL otherwise.
    virtual HRESULT getDeviceContextInfo(ITarvoUnknown** info) = 0;
    virtual HRESULT setTarvoView(ITarvoView* view) = 0;
    virtual HRESULT getScrollPosition(wxPoint* position) = 0;
    virtual HRESULT scrollTo(int x, int y) = 0;
    virtual HRESULT getExtent(wxSize* extent) = 0;
    virtual HRESULT setExtent(int width, int height, const wxPoint* position) = 0;
    virtual HRESULT getScrollUnit(wxSize* unit) = 0;
    virtual HRESULT getClientSize(wxSize* size) = 0;
    virtual HRESULT eraseBackground() = 0;
    virtual wxWindow* getWindowHandle() = 0;
    virtual HRESULT init() = 0;
    virtual ~ITarvoViewport() = default;
};

// Base the program's viewport derives from: identity, reference count and the attached view.
class BRENWICK_API CTarvoViewportImpl : public ITarvoViewport {
public:
    CTarvoViewportImpl();
    ~CTarvoViewportImpl() override;
    HRESULT queryInterface(const char* id, void** out) override;
    uint32_t addRef() override;
    uint32_t release() override;
    // Keeps the view with a reference; null detaches.
    HRESULT setTarvoView(ITarvoView* view) override;
    HRESULT init() override;
    ITarvoView* getTarvoView() const { return view_; }

private:
    uint32_t refs_ = 0;
    ITarvoView* view_ = nullptr;
};

class BRENWICK_API CTarvoMainView {
public:
    // View of the model drawing into the viewport; the view holds the viewport unreferenced.
    static ITarvoComPtr<ITarvoView> createGDIView(ITarvoComPtr<ITarvoModelInfo> model,
                                                  ITarvoComPtr<ITarvoViewport> viewport);
};

class BRENWICK_API CTarvoDeviceContextInfoGDI {
public:
    // Wraps a DC valid for the current paint (out+1).
    static HRESULT create(wxDC& dc, ITarvoUnknown** info);
};

class CTarvoPreview {
public:
    static HRESULT preparePageInfos(ITarvoModelInfo*, std::vector<TarvoPageRecord>&) { return E_NOTIMPL; }
};
