// The main window's drop target.
#include "app/frame/frame_drop_target.h"

#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include <wx/toplevel.h>

namespace tarvo::objects {

namespace {

DroppedFilesDispatch& Dispatch() {
    static DroppedFilesDispatch dispatch;
    return dispatch;
}

bool EngineBlocksDrops() {
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    return session && session->isDropBlocked() != 0;
}

}  // namespace

bool MainFrameTakesDrop(bool offersFiles, bool engineBlocksDrops, const wxString& directive) {
    return offersFiles && !engineBlocksDrops && directive != "Tarvo.Insert.as.Watermark";
}

void SetDroppedFilesDispatch(DroppedFilesDispatch dispatch) {
    Dispatch() = std::move(dispatch);
}

MainFrameDropTarget::MainFrameDropTarget(wxWindow* frame) {
    RegisterDragDrop(frame);
}

void MainFrameDropTarget::OnDragOver(DWORD keyState, int x, int y, DWORD* effect) {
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
    if (wxWindow* window = GetRegisteredWindow())
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window)))
            top->Raise();
    const bool dispatched = Dispatch() && Dispatch()(GetDraggedData(), wxPoint(x, y));
    ReleaseDraggedData();
    if (effect)
        *effect = dispatched ? shared::dnd::DROPEFFECT_COPY : shared::dnd::DROPEFFECT_NONE;
    return dispatched ? S_OK : E_FAIL;
}

}  // namespace tarvo::objects
