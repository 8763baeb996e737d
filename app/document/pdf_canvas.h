#pragma once
// The scrolled window in which a PDF document window shows its document. The engine's view,
// attached to the canvas's viewport, draws into it during paints; the canvas hands the view its
// mouse input, focus, size and scroll changes, offers the view's clipboard and selection actions
// to the Edit commands, and takes files dropped on the document. GUI thread only.

#include "app/document/client_window.h"
#include "app/document/engine_edit_target.h"

#include "brenwick/view.h"

#include <wx/scrolwin.h>

#include <vector>

namespace tarvo::ui::document {

class DocumentWindow;
struct InsertionRecord;

class PdfCanvas : public wxScrolledCanvas, public EngineEditTarget {
public:
    class DropTarget;

    // A child of the document window; keeps the viewport with a reference of its own and
    // registers itself for drops.
    PdfCanvas(tarvo::objects::TarvoViewport* viewport, DocumentWindow* documentWindow);
    // Tells the viewport that it has no window any more, releases it and ends the drop
    // registration.
    ~PdfCanvas() override;

    // The scroll range in pixels; E_FAIL for a null out.
    HRESULT GetScrollSize(int* width, int* height) const;

    tarvo::objects::TarvoViewport* GetViewport() const { return viewport_.get(); }
    DocumentWindow* GetDocumentWindow() const { return documentWindow_; }
    // The viewport's document identifier; 0 without a viewport.
    int32_t GetDocumentId() const;
    // The view the engine attached to the viewport (with a reference), or null.
    ITarvoComPtr<ITarvoView> GetView() const;
    const std::vector<wxString>& GetContextCommands() const { return contextCommands_; }

    // Files dropped at a screen point, with the drop directive they carry (canvas_drop_target.cpp).
    void OnDropData(wxDataObject* data, int x, int y);
    InsertionRecord ComputeDropPlacement(int x, int y);
    static void ActivateDocumentById(int32_t documentId);

    // Redraws the view when it took the deselection.
    void DeselectAll() override;

    // Paints through the engine's view (wxScrollHelper calls it with a DC prepared for the
    // scroll position).
    void OnDraw(wxDC& dc) override;
    // Has the view draw an area (client coordinates) into a DC prepared for the scroll position.
    void PaintArea(wxDC& dc, const wxRect& area);

    // Ctrl turns fire the engine's zoom events; other turns scroll in whole notches. Answers
    // whether the turn was used.
    bool OnMouseWheel(int rotation, bool ctrl);
    // Shift+wheel: the view moves sideways by the wheel's lines, as it moves down without Shift.
    void ScrollSideways(int rotation);

protected:
    void OnEraseBackground(wxEraseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnContextMenu(wxMouseEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnWheelEvent(wxMouseEvent& event);

private:
    template <typename T>
    ITarvoComPtr<T> QueryView() const;
    ITarvoComPtr<ITarvoOLEDataExchange> GetEngineDataExchange() const override;
    ITarvoComPtr<ITarvoSelectionSetBase> GetEngineSelection() const override;
    wxWindow* GetClipboardOwner() override { return this; }
    void FireForDocument(uint32_t event);

    DocumentWindow* documentWindow_;
    ITarvoComPtr<tarvo::objects::TarvoViewport> viewport_;
    DropTarget* dropTarget_ = nullptr;  // one reference
    std::vector<wxString> contextCommands_;
    int wheelRemainder_ = 0;
};

}  // namespace tarvo::ui::document
