#pragma once
// The mix-in of windows that hold a selection, and the tracking of the current selection set
// (the nearest carrying window of the focus). GUI thread only.

namespace tarvo::ui::selection {

// A window class that holds a selection derives from wxWindow (or a subclass) and from this.
// Constructing one starts the tracking of the current selection set; the current set is
// forgotten when it is destroyed.
class SelectionSet {
public:
    SelectionSet();
    SelectionSet(const SelectionSet&) = delete;
    SelectionSet& operator=(const SelectionSet&) = delete;
    virtual ~SelectionSet();

    virtual bool CanSelectAll() = 0;
    virtual void SelectAll() = 0;
    virtual bool CanDeselectAll() = 0;
    virtual void DeselectAll() = 0;
    virtual bool CanDeleteSelection() = 0;
    virtual void DeleteSelection() = 0;
};

// The selection the select-all, deselect and delete commands act on, or null.
SelectionSet* GetCurrentSelectionSet();

}  // namespace tarvo::ui::selection
