#pragma once
// Files dropped on the main window: only a copy of a file list is taken, unless the document
// engine blocks drops or the drag asks for a watermark; the drop goes to the dropped-file
// dispatch once the toolkit has finished the drop (its commands may ask questions).

#include "app/transfer/drop_target.h"

#include <wx/string.h>

#include <functional>

namespace tarvo::objects {

// Whether a drag over the main window may copy: it offers a file list, the engine does not
// block drops, and its drop directive is not the watermark's.
bool MainFrameTakesDrop(bool offersFiles, bool engineBlocksDrops, const wxString& directive);

// Tests: what a drop is handed to instead of the dropped-file dispatch (null: the dispatch).
using DroppedFilesDispatch = std::function<bool(shared::dnd::DataObject* data, const wxPoint& point)>;
void Tests_SetDroppedFilesDispatch(DroppedFilesDispatch dispatch);

class MainFrameDropTarget : public shared::dnd::DropTarget {
public:
    // Registers the frame's window; the frame releases the target when it goes.
    explicit MainFrameDropTarget(wxWindow* frame);

protected:
    void OnDragOver(DWORD keyState, int x, int y, DWORD* effect) override;
    HRESULT OnDrop(DWORD keyState, int x, int y, DWORD* effect) override;
};

}  // namespace tarvo::objects
