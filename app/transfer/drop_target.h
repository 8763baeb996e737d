#pragma once
// Base of the program's drop targets. A derived class registers its window; the toolkit's drop
// events then arrive as DragEnter, DragOver, DragLeave and Drop with the data object of the drag.
// GTK hands the data over only when the drop happens, and then one format of it: while the drag
// hovers, the kept data object lists the formats that the drag offers without their data; at the
// drop, the data of one format (the first offered of the accepted formats) is filled in. The
// engine's page rows travel in a format of their own that holds their directive and files, so
// it is asked for first and arrives as those two. GUI thread only.

#include "app/transfer/data_object.h"

#include <wx/gdicmn.h>

#include <vector>

class wxWindow;

namespace shared::dnd {

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;

// Key state flags of a drag (the original's mouse-key flags).
constexpr DWORD MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08, MK_MBUTTON = 0x10,
                MK_ALT = 0x20;

class DropTargetAdapter;

class DropTarget : public ComObject {
public:
    // Keeps the data object (one reference) until DragLeave or the end of Drop, then asks
    // OnDragOver. Points are screen coordinates; `effect` holds the allowed effects on entry and
    // the chosen one on return.
    HRESULT DragEnter(DataObject* data, DWORD keyState, const wxPoint& point, DWORD* effect);
    HRESULT DragOver(DWORD keyState, const wxPoint& point, DWORD* effect);
    HRESULT DragLeave();
    // Gives the focus to the registered window and calls OnDrop, which works on the data object
    // kept since DragEnter (`data` is not used); releases that object if OnDrop did not.
    HRESULT Drop(DataObject* data, DWORD keyState, const wxPoint& point, DWORD* effect);

    // The data object of the drag in progress, or null.
    DataObject* GetDraggedData() const { return dragged_; }
    wxWindow* GetRegisteredWindow() const { return window_; }

    // The formats this target takes from a drop, in order of preference. The page rows' format,
    // the file list and the program's drop directive unless a derived class says otherwise.
    virtual std::vector<wxDataFormat> GetAcceptedFormats() const;

protected:
    DropTarget() = default;
    // Revokes the registration and releases a kept data object.
    ~DropTarget() override;

    virtual HRESULT OnDrop(DWORD keyState, int x, int y, DWORD* effect) = 0;
    // Chooses copy, else link, else move, else none from the allowed effects.
    virtual void OnDragOver(DWORD keyState, int x, int y, DWORD* effect);

    // Makes the window take drops for this target; false when it is null or has one already.
    bool RegisterDragDrop(wxWindow* window);
    // For an OnDrop that is done with the data object before it returns.
    void ReleaseDraggedData();

private:
    friend class DropTargetAdapter;

    DataObject* dragged_ = nullptr;
    wxWindow* window_ = nullptr;
    DropTargetAdapter* adapter_ = nullptr;
    // The toolkit's leave before a drop is told from a real one by these.
    unsigned dragGeneration_ = 0;
    bool dropPending_ = false;
};

}  // namespace shared::dnd
