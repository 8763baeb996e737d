#pragma once
// Client windows: palettes that show a document of the engine, holding its model and the
// viewports through which the engine's views draw it; and the viewport over a scrolled canvas.
// GUI thread only.

#include "brenwick/client.h"
#include "brenwick/session.h"
#include "brenwick/view.h"

#include "ui/framework/docking/palette.h"

#include <wx/scrolwin.h>
#include <wx/weakref.h>

#include <vector>

class wxDC;

namespace tarvo::objects {

class TarvoClientWindow : public tarvo::ui::layout::Palette, public ITarvoClientWindow {
public:
    explicit TarvoClientWindow(wxWindow* parent);
    // Releases the model and every viewport.
    ~TarvoClientWindow() override;

    // Keeps the first model handed in (with a reference of its own); later ones are ignored.
    virtual bool setModel(ITarvoComPtr<ITarvoModelInfo> model);
    // Appends the viewport with a reference of its own.
    virtual HRESULT addViewport(ITarvoComPtr<ITarvoViewport> viewport);
    // Removes the first entry equal to it; E_FAIL when it is not there.
    virtual HRESULT removeViewport(ITarvoViewport* viewport);

    HRESULT getViewports(std::vector<ITarvoComPtr<ITarvoViewport>>& viewports) override;
    HRESULT getModel(ITarvoComPtr<ITarvoModelInfo>& model) override;
    // Fires 3858, releases the model, destroys the window, fires 3859 with the same sender.
    HRESULT close() override;
    HRESULT activate() override;
    wxWindow* getWindow() override;

private:
    std::vector<ITarvoComPtr<ITarvoViewport>> viewports_;
    ITarvoComPtr<ITarvoModelInfo> model_;
};

// The engine's viewport over a scrolled canvas. GTK draws only inside paint events, so the
// viewport keeps no device context: the canvas lends its paint DC for the length of a paint
// (LendPaintDC), and the engine's device-context query fails at any other time.
class TarvoViewport : public CTarvoViewportImpl, public ITarvoEventListener {
public:
    explicit TarvoViewport(int32_t modelId);
    // Deletes the attached canvas when it still exists.
    ~TarvoViewport() override;

    // The canvas the viewport maps onto; the viewport owns it from now on.
    void AttachCanvas(wxScrolledCanvas* canvas);
    wxScrolledCanvas* GetCanvas() const;
    int32_t GetModelId() const { return modelId_; }
    // The DC of the paint in progress, or null when it ends.
    void LendPaintDC(wxDC* dc) { paintDC_ = dc; }

    HRESULT queryInterface(const char* id, void** out) override;
    uint32_t addRef() override { return CTarvoViewportImpl::addRef(); }
    uint32_t release() override { return CTarvoViewportImpl::release(); }

    HRESULT getDeviceContextInfo(ITarvoUnknown** info) override;
    HRESULT getScrollPosition(wxPoint* position) override;
    HRESULT scrollTo(int x, int y) override;
    HRESULT getExtent(wxSize* extent) override;
    // Sets the scroll bars in units of 5 pixels; answers E_FAIL even when they were set, which
    // the engine ignores.
    HRESULT setExtent(int width, int height, const wxPoint* position) override;
    HRESULT getScrollUnit(wxSize* unit) override;
    HRESULT getClientSize(wxSize* size) override;
    HRESULT eraseBackground() override;
    wxWindow* getWindowHandle() override;

    // Forwards to the view attached by the engine.
    HRESULT onEvent(uint32_t event, void* sender) override;

private:
    wxWeakRef<wxWindow> canvasWindow_;
    wxScrolledCanvas* canvas_ = nullptr;  // valid while canvasWindow_ is
    int32_t modelId_;
    wxDC* paintDC_ = nullptr;
    wxSize extentUnits_{-1, -1};  // the scroll range last set on the canvas, in units
};

}  // namespace tarvo::objects
