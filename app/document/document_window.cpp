// Document windows: children, the panes strip and its sash.
#include "app/document/document_window.h"

#include "app/document/aux_pane.h"
#include "app/document/aux_panes_holder.h"
#include "app/document/document_layout.h"
#include "app/document/navigation_bar.h"
#include "app/tracer/event_tracer.h"

#include "brenwick/model.h"
#include "ui/framework/docking/sash_control.h"

#include <wx/sashwin.h>

namespace tarvo::ui::document {

// Size and sash events go through Bind, not an event table, so the destructor can take off the
// same pairs. Both handlers end in LayoutChildren, which does nothing until CreateChildren has
// run.
DocumentWindow::DocumentWindow(wxWindow* parent) : TarvoClientWindow(parent) {
    Bind(wxEVT_SIZE, &DocumentWindow::OnSize, this);
    Bind(wxEVT_SASH_DRAGGED, &DocumentWindow::OnSashDragged, this, kSashId);
}

// The base classes' destructors still lay the tab group out, which sizes this window: by then
// its handlers would run on a window that is no longer a DocumentWindow.
DocumentWindow::~DocumentWindow() {
    Unbind(wxEVT_SIZE, &DocumentWindow::OnSize, this);
    Unbind(wxEVT_SASH_DRAGGED, &DocumentWindow::OnSashDragged, this, kSashId);
}

// The first call makes the children; a later call returns at once and its canvas is ignored.
void DocumentWindow::CreateChildren(wxWindow* canvas) {
    if (holder_)
        return;
    holder_ = new AuxPanesHolder(this);
    sash_ = new tarvo::ui::layout::SashControl(this, kSashId);
    sash_->Hide();
    canvas_ = canvas;
    navigationBar_ = new NavigationBar(this);
    // Called only once the sash and the bar exist: with holder_ set, the layout uses both without
    // a null check.
    SyncPanesStrip();
    navigationBar_->Show();
}

bool DocumentWindow::setModel(ITarvoComPtr<ITarvoModelInfo> model) {
    // The base class decides whether the model is kept. When it is not, the bar and the panes stay
    // as they were.
    const bool kept = TarvoClientWindow::setModel(model);
    if (!kept)
        return kept;
    if (navigationBar_)
        navigationBar_->SetModel(model);
    // Without CreateChildren before it there is no holder, and the model gets no panes here. A
    // name that finds no type is passed over and the rest still get their panes.
    if (holder_)
        for (const wxString& name : GetAuxPaneTypeNames())
            if (ITarvoComPtr<ITarvoAuxPaneType> type = FindAuxPaneType(name))
                holder_->CreatePane(type);
    return kept;
}

HRESULT DocumentWindow::applyPanesState(ITarvoPanesState* state) {
    if (!state)
        return S_FALSE;
    try {
        ITarvoComPtr<ITarvoPanesState> hold(state);
        int32_t number = 0;
        // A failed read falls back to 0 and so closes the strip.
        if (hold->getState(&number) != S_OK)
            number = 0;
        if (number == 2)
            ShowDocPanes();
        else
            HideDocPanes();
        return S_OK;
    } catch (...) {
        // Exceptions end here and become E_FAIL, so the engine that calls this sees a result code
        // only.
        EventTracer::TraceCaught("DocumentWindow::applyPanesState() - failed");
        return E_FAIL;
    }
}

bool DocumentWindow::AreDocPanesShown() const {
    return sash_ && sash_->IsShown();
}

bool DocumentWindow::IsDocPaneShown(const wxString& name) const {
    return holder_ && holder_->IsPaneShown(name);
}

void DocumentWindow::ShowDocPane(const wxString& name) {
    if (!holder_)
        return;
    holder_->ActivatePane(holder_->FindPane(name));
    // The sync has the last word: if the holder reports no open pane after the activation, it
    // hides the sash just shown.
    if (!AreDocPanesShown()) {
        sash_->Show();
        SyncPanesStrip();
    }
}

void DocumentWindow::ShowDocPaneWindow(wxWindow* paneWindow) {
    if (!holder_)
        return;
    holder_->ActivatePane(paneWindow);
    if (!AreDocPanesShown()) {
        sash_->Show();
        SyncPanesStrip();
    }
}

void DocumentWindow::CloseDocPane(const wxString& name) {
    if (!holder_)
        return;
    if (AuxPane* pane = holder_->FindPane(name))
        holder_->ClosePane(pane);
}

void DocumentWindow::ShowDocPanes() {
    if (!holder_ || AreDocPanesShown())
        return;
    // With nothing open the sync would hide the sash again, so the first registered type is
    // opened. With no types at all the strip stays closed.
    if (!holder_->HasOpenPanes()) {
        const std::vector<wxString> names = GetAuxPaneTypeNames();
        if (names.empty())
            return;
        holder_->OpenPane(names.front());
    }
    sash_->Show();
    SyncPanesStrip();
}

void DocumentWindow::HideDocPanes() {
    if (!holder_ || !AreDocPanesShown())
        return;
    // The sash is not hidden here directly. The sync does it once the holder reports nothing open,
    // so a pane that stays open keeps the strip up.
    for (const wxString& name : GetAuxPaneTypeNames())
        if (AuxPane* pane = holder_->FindPane(name))
            holder_->ClosePane(pane);
    SyncPanesStrip();
}

bool DocumentWindow::AddDocPane(ITarvoComPtr<ITarvoAuxPaneType> type) {
    if (!holder_ || !holder_->CreatePane(type))
        return false;
    if (holder_->HasOpenPanes())
        ShowDocPanes();
    return true;
}

void DocumentWindow::SyncPanesStrip() {
    if (!holder_)
        return;
    // The sash follows the holder, not the other way round, and AreDocPanesShown reads the sash.
    if (sash_->IsShown() != holder_->HasOpenPanes())
        sash_->Show(holder_->HasOpenPanes());
    // Runs even when the sash was already right: ShowDocPane and ShowDocPanes show it themselves
    // before they come here, and the children still need their new rectangles.
    LayoutChildren();
}

void DocumentWindow::LayoutChildren() {
    if (!holder_)
        return;
    const wxSize client = GetClientSize();
    // The bar's wanted height, not its current one: a window laid out while still tiny must not
    // leave the bar clipped for good.
    const DocumentLayout l = ComputeDocumentLayout(client.x, client.y, navigationBar_->GetBarHeight(),
                                                   panesWidth_, holder_->HasOpenPanes());
    holder_->SetSize(l.holder);
    sash_->SetSize(l.sash);
    if (canvas_)
        canvas_->SetSize(l.canvas);
    navigationBar_->SetSize(l.navigationBar);
}

void DocumentWindow::OnSize(wxSizeEvent& event) {
    LayoutChildren();
    event.Skip();
}

void DocumentWindow::OnSashDragged(wxSashEvent& event) {
    // The new width is worked out from the old one, the left edge of the drag and the client
    // width. Closing the strip leaves panesWidth_ alone, so the strip opens again from the dragged
    // width.
    panesWidth_ = ClampDraggedPanesWidth(panesWidth_, event.GetDragRect().x, GetClientSize().x);
    LayoutChildren();
}

}  // namespace tarvo::ui::document
