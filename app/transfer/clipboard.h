#pragma once
// Cut, copy and paste: the mix-in of windows that take part, the tracking of the current
// clipboard target (the nearest carrying window of the focus), and the clipboard transfer.
// GUI thread only.

#include "platform/base/wintypes.h"
#include "ui/framework/model/delegate.h"

class wxDataFormat;
class wxDataObject;
class wxWindow;

namespace tarvo::ui::clipboard {

// A window class that takes part in cut, copy and paste derives from wxWindow (or a subclass)
// and from this. Constructing one starts the tracking of the current clipboard target; the
// current target is never kept alive by the tracking and is forgotten when it is destroyed.
class DataExchange {
public:
    DataExchange();
    DataExchange(const DataExchange&) = delete;
    DataExchange& operator=(const DataExchange&) = delete;
    virtual ~DataExchange();

    virtual bool CanCut() = 0;
    virtual bool CanCopy() = 0;
    virtual bool CanPaste(const wxDataFormat& format) = 0;
    virtual void Cut() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;

    // Ends the tracking and forgets the current target; the main frame calls it when it goes.
    static void StopTracking();
};

// The window the cut, copy and paste commands act on, or null.
DataExchange* GetCurrentClipboardTarget();

// Told after every change of the current clipboard target.
extern events::CDelegate0<void> ClipboardTargetChangedDelegate;

// Puts every format of the data object on the clipboard (the object stays the caller's; the
// owner window is not needed by the toolkit's clipboard). S_OK when the clipboard took the data;
// E_ACCESSDENIED when it cannot be opened; E_FAIL when the data was not taken.
HRESULT CopyToClipboard(wxWindow* owner, const wxDataObject* data);

}  // namespace tarvo::ui::clipboard
