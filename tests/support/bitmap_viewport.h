#pragma once
// A viewport of the engine's views for tests and benchmarks: a fixed client size, painted into a
// bitmap as the canvas paints (a DC prepared for the scroll position), whole or in parts.

#include "brenwick/view.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/region.h>

#include <algorithm>
#include <functional>

namespace penvale::test {

// A viewport of a fixed client size that paints into a bitmap.
class BitmapViewport final : public CTarvoViewportImpl {
public:
    explicit BitmapViewport(wxSize client) : client_(client) {}
    HRESULT getDeviceContextInfo(ITarvoUnknown** info) override {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        return dc_ ? CTarvoDeviceContextInfoGDI::create(*dc_, info) : E_FAIL;
    }
    HRESULT getScrollPosition(wxPoint* p) override {
        *p = scroll_;
        return S_OK;
    }
    HRESULT scrollTo(int x, int y) override {
        scroll_.x = std::clamp(x, 0, std::max(0, extent_.x - client_.x));
        scroll_.y = std::clamp(y, 0, std::max(0, extent_.y - client_.y));
        return S_OK;
    }
    HRESULT getExtent(wxSize* s) override {
        *s = extent_;
        return S_OK;
    }
    HRESULT setExtent(int w, int h, const wxPoint*) override {
        extent_ = wxSize(w, h);
        return E_FAIL;
    }
    HRESULT getScrollUnit(wxSize* s) override {
        *s = wxSize(5, 5);
        return S_OK;
    }
    HRESULT getClientSize(wxSize* s) override {
        *s = client_;
        return S_OK;
    }
    HRESULT eraseBackground() override { return S_OK; }
    wxWindow* getWindowHandle() override { return window; }

    // Paints the client area as the canvas does: a DC prepared for the scroll position.
    wxImage Paint() { return PaintInto(nullptr); }
    // Paints only the parts (client coordinates) as the canvas paints what the toolkit found
    // invalid: the DC clipped to them, the view asked for their bounding box. The rest keeps what
    // earlier paints left, as on the screen.
    wxImage Paint(const wxRegion& parts) { return PaintInto(&parts); }
    // Paints, waits with waitRendered while the render threads draw what the paint asked for,
    // and paints again.
    wxImage PaintRendered() {
        Paint();
        if (waitRendered)
            waitRendered();
        return Paint();
    }

    std::function<void()> waitRendered;
    // The window the view asks to repaint; none by default.
    wxWindow* window = nullptr;

    wxSize client_;
    wxPoint scroll_;
    wxSize extent_;
    wxDC* dc_ = nullptr;

private:
    wxImage PaintInto(const wxRegion* parts) {
        if (!screen_.IsOk() || screen_.GetSize() != client_)
            screen_.Create(client_);
        wxMemoryDC dc(screen_);
        dc.SetDeviceOrigin(-scroll_.x, -scroll_.y);
        wxRect box;
        if (parts) {
            dc.SetDeviceClippingRegion(*parts);
            box = parts->GetBox();
        }
        dc_ = &dc;
        if (ITarvoView* view = getTarvoView())
            view->redraw(parts ? &box : nullptr);
        dc_ = nullptr;
        dc.SelectObject(wxNullBitmap);
        return screen_.ConvertToImage();
    }

    wxBitmap screen_;
};

}  // namespace penvale::test
