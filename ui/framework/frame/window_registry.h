#pragma once

// Palettes and documents are created by id (the kind of window) and parameter (which one of that
// kind). The registry maps ids to creators, keeps the record every creator returned, and never
// makes a second window for the same (id, parameter). GUI thread only.

#include <wx/bmpbndl.h>
#include <wx/string.h>

class wxWindow;

namespace tarvo::ui::layout {

// The record of one created window; the registry owns it and deletes it through this interface.
class WindowCreateInfo {
public:
    virtual ~WindowCreateInfo() = default;
    virtual wxString GetId() const = 0;
    virtual wxString GetParam() const = 0;
    virtual void SetParam(const wxString& param) = 0;
    virtual wxWindow* GetWindow() const = 0;
    virtual wxBitmapBundle GetIcon() const = 0;
    virtual wxString GetTitle() const = 0;
    virtual void SetTitle(const wxString& title) = 0;
};

// Makes windows of the ids it is registered for. Long-lived; the registry does not own it.
class WindowCreator {
public:
    // A new record with its window, or null.
    virtual WindowCreateInfo* CreateWindowInfo(wxWindow* parent, const wxString& id,
                                               const wxString& param) = 0;

protected:
    ~WindowCreator() = default;
};

// The creator for an id (exact comparison) replaces an earlier one; the empty id is the fallback
// creator; a null creator removes the entry.
void RegisterWindowCreator(const wxString& id, WindowCreator* creator);
void RegisterDocumentId(const wxString& id);
bool IsDocumentId(const wxString& id);

// The record of (id, param): the existing one, or one made by the id's creator (else the
// fallback creator). A document made with the main frame as parent goes to the documents pane.
// Null when no creator made a window.
WindowCreateInfo* CreateWindowById(wxWindow* parent, const wxString& id, const wxString& param);

// Lookups by exact, case-sensitive id and parameter, first record in creation order; null when none.
WindowCreateInfo* FindWindowCreateInfo(const wxString& id, const wxString& param);
WindowCreateInfo* FindWindowCreateInfoById(const wxString& id);
WindowCreateInfo* GetWindowCreateInfo(const wxString& id, const wxString& param);
WindowCreateInfo* FindWindowCreateInfoByWindow(const wxWindow* window);

// Deletes the record of the window (palettes call it as they die); nothing when none.
void ForgetWindowCreateInfo(const wxWindow* window);
// Deletes every record (at program exit).
void ClearWindowCreateInfos();

// Forgets creators, document ids and records, so each test starts from an empty registry.
void Tests_ResetWindowRegistry();

}  // namespace tarvo::ui::layout
