/*
 * Opening a document gets a window from the window registry, hands it the model and focuses its
 * canvas. The first setModel call builds the viewport, the canvas and the engine's view; from then
 * on the canvas pointer marks the window as filled, and later calls change nothing. Focus that
 * reaches the window itself is passed on to the canvas or to the window of the active viewport.
 */
#include "app/document/pdf_view.h"

#include "app/document/pdf_canvas.h"

#include "brenwick/model.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"
#include "ui/framework/frame/window_registry.h"

#include <wx/app.h>

namespace tarvo::ui::document {

PdfView::PdfView(wxWindow* parent) : DocumentWindow(parent) {
    Bind(wxEVT_SET_FOCUS, &PdfView::OnSetFocus, this);
    Bind(wxEVT_CLOSE_WINDOW, &PdfView::OnCloseWindow, this);
}

PdfView::~PdfView() = default;

bool PdfView::setModel(ITarvoComPtr<ITarvoModelInfo> model) {
    // The registry hands out the existing window for the same document: keep what it shows.
    if (canvas_)
        return false;
    int32_t id = 0;
    // Without a model or a readable id the viewport gets id 0; the canvas is still built, but a
    // null model gets no engine view.
    if (!model || FAILED(model->getId(&id)))
        id = 0;
    ITarvoComPtr<tarvo::objects::TarvoViewport> viewport(new tarvo::objects::TarvoViewport(id));
    canvas_ = new PdfCanvas(viewport.get(), this);
    CreateChildren(canvas_);
    // The viewport knows its canvas before the engine makes a view over it below.
    viewport->AttachCanvas(canvas_);
    const bool answer = DocumentWindow::setModel(model);
    if (model) {
        ITarvoComPtr<ITarvoView> view =
            CTarvoMainView::createGDIView(model, ITarvoComPtr<ITarvoViewport>(viewport.get()));
        (void)view;  // held by the viewport from here on
    }
    addViewport(ITarvoComPtr<ITarvoViewport>(viewport.get()));
    return answer;
}

void PdfView::OnSetFocus(wxFocusEvent& event) {
    event.Skip();
    if (!canvas_)
        return;
    // Focus moves on only while this window's document is the session's active one, compared by
    // id; when a lookup fails it stays here.
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    ITarvoComPtr<ITarvoModelInfo> active, own;
    int32_t activeId = 0, ownId = 0;
    if (!session || session->getActiveModel(active.put()) != S_OK || !active || FAILED(getModel(own)) ||
        !own || FAILED(active->getId(&activeId)) || FAILED(own->getId(&ownId)) || activeId != ownId)
        return;
    ITarvoComPtr<ITarvoViewController> controller;
    ITarvoComPtr<ITarvoViewport> viewport;
    if (FAILED(session->getViewController(active.get(), controller.put())) || !controller ||
        FAILED(controller->getActiveViewport(viewport.put())) || !viewport) {
        canvas_->SetFocus();
        return;
    }
    if (viewport.get() == static_cast<ITarvoViewport*>(canvas_->GetViewport())) {
        canvas_->SetFocus();
        return;
    }
    // Another viewport of the same document is active, so its window gets the focus, if it has
    // one.
    if (wxWindow* other = viewport->getWindowHandle())
        other->SetFocus();
}

void PdfView::OnCloseWindow(wxCloseEvent&) {
    if (closing_)
        return;
    // Set before the call is queued, so a second request arriving meanwhile does not queue a
    // second close.
    closing_ = true;
    // Closing destroys this window, which must not happen inside its own handler.
    CallAfter([this] { close(); });
}

PdfView* OpenPdfDocumentWindow(ITarvoModelInfo* model) {
    if (!model)
        return nullptr;
    wxString name;
    if (FAILED(model->getName(name)))
        name.clear();
    using namespace tarvo::ui::layout;
    WindowCreateInfo* info =
        CreateWindowById(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, "PdfDocument", name);
    auto* view = info ? dynamic_cast<PdfView*>(info->GetWindow()) : nullptr;
    if (!view)
        return nullptr;
    // The answer is ignored because false is normal for a window that already shows the document.
    view->setModel(ITarvoComPtr<ITarvoModelInfo>(model));
    if (PdfCanvas* canvas = view->GetPdfCanvas())
        canvas->SetFocus();
    return view;
}

}  // namespace tarvo::ui::document
