// The main window's drop target.
#include "app/frame/frame_drop_target.h"

#include "app/transfer/dropped_file_dispatch.h"

#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include <wx/toplevel.h>

namespace tarvo::objects {

namespace {

// Made on first use and empty until a test sets it; an empty one means the normal dispatch.
DroppedFilesDispatch& Dispatch() {
    static DroppedFilesDispatch dispatch;
    return dispatch;
}

// Without a session nothing blocks a drop.
bool EngineBlocksDrops() {
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    return session && session->isDropBlocked() != 0;
}

}  // namespace

bool MainFrameTakesDrop(bool offersFiles, bool engineBlocksDrops, const wxString& directive) {
    return offersFiles && !engineBlocksDrops && directive != "Tarvo.Insert.as.Watermark";
}

void Tests_SetDroppedFilesDispatch(DroppedFilesDispatch dispatch) {
    Dispatch() = std::move(dispatch);
}

MainFrameDropTarget::MainFrameDropTarget(wxWindow* frame) {
    RegisterDragDrop(frame);
}

void MainFrameDropTarget::OnDragOver(DWORD keyState, int x, int y, DWORD* effect) {
    // The base class settles the effect first; the code below can only keep a copy or turn it into
    // none, so a drag left without the copy bit is refused before its data is looked at.
    DropTarget::OnDragOver(keyState, x, y, effect);
    if (!(*effect & shared::dnd::DROPEFFECT_COPY)) {
        *effect = shared::dnd::DROPEFFECT_NONE;
        return;
    }
    shared::dnd::DataObject* data = GetDraggedData();
    // While a drag hovers the toolkit tells which formats it offers, not their data: a directive
    // reads as empty then.
    const bool takes =
        data && MainFrameTakesDrop(shared::dnd::HasDataFormat(data, wxDataFormat(wxDF_FILENAME)),
                                   EngineBlocksDrops(), shared::dnd::ReadDropDirective(data));
    *effect = takes ? shared::dnd::DROPEFFECT_COPY : shared::dnd::DROPEFFECT_NONE;
}

HRESULT MainFrameDropTarget::OnDrop(DWORD, int x, int y, DWORD* effect) {
    shared::dnd::DataObject* data = GetDraggedData();
    wxWindow* window = GetRegisteredWindow();
    // Checked again at the drop itself, since the engine may have begun to block drops after the
    // last hover.
    if (!data || !window || EngineBlocksDrops() ||
        !shared::dnd::HasDataFormat(data, wxDataFormat(wxDF_FILENAME))) {
        if (effect)
            *effect = shared::dnd::DROPEFFECT_NONE;
        return E_FAIL;
    }
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window)))
        top->Raise();
    // The commands may ask questions: they run once the toolkit has finished the drop.
    data->AddRef();
    // The job owns the reference taken above, which keeps the data alive after this handler
    // returns, and releases it once the dispatch is through. The test dispatch is looked up when
    // the job runs, not when the files are dropped.
    window->CallAfter([data, x, y] {
        if (Dispatch())
            Dispatch()(data, wxPoint(x, y));
        else
            shared::dnd::DispatchDroppedFiles(data, x, y);
        data->Release();
    });
    // Copy and S_OK mean that the drop was accepted and queued; whether the files could be handled
    // is not known yet.
    if (effect)
        *effect = shared::dnd::DROPEFFECT_COPY;
    return S_OK;
}

}  // namespace tarvo::objects
