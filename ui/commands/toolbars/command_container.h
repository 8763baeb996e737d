#pragma once

// The strip of toolbar items of one toolbar (or of a document's pane bar): an ordered list of
// items bound by name to commands, laid out as a row, a column or wrapped rows, painted over a
// gradient. The geometry itself is in command_container_layout.h. GUI thread only.

#include "ui/commands/model/command_container_layout.h"
#include "ui/framework/controls/control_container.h"

#include <wx/string.h>
#include <wx/window.h>

#include <cstddef>
#include <vector>

class ITarvoUnknown;

namespace tarvo::ui::toolbars {

namespace items {
class Item;
class ComboBox;
class TextInput;
}  // namespace items

class CommandContainer : public widgets::ControlContainer {
public:
    // Lays itself out again whenever the system settings change.
    explicit CommandContainer(wxWindow* host);
    // Deletes the items.
    ~CommandContainer() override;

    // Stores the rectangle and lays the items out.
    void SetBounds(int x, int y, int width, int height) override;
    void PaintBackground(wxDC& dc) override;

    // The orientation: 0 a row, 1 a column, 2 wrapped rows (the base's user value).
    int GetOrientation() const { return GetUserValue(); }

    // The first item bound to the name (case-sensitive); "" finds a separator.
    items::Item* FindItem(const wxString& name) const;
    // Takes ownership; appends and lays out.
    void AppendItem(items::Item* item);
    // Takes ownership; inserts ahead of (before) or behind the first item named `reference`, at
    // the end when there is none; an empty reference means the front (before) or the end. Does
    // not lay out (an empty list excepted). Answers 0.
    int InsertItem(items::Item* item, const wxString& reference, bool before);

    // Nothing when a named item exists already.
    void AddButton(const wxString& name);
    void AddDocButton(const wxString& name);
    // Nothing right after another separator.
    void AddSeparator();
    // Null when the name has an item already; the item stays the container's.
    items::ComboBox* AddComboBox(const wxString& name);
    items::TextInput* AddTextInput(const wxString& name);
    // 1 (nothing done) when the name has an item already, else 0.
    int InsertButton(const wxString& name, const wxString& reference, bool before);
    // Always inserts; 0.
    int InsertSeparator(const wxString& reference, bool before);
    // Deletes every item; no layout.
    void ClearItems();

    // Hands the engine object (or null) to every item, which keeps a reference.
    void SetContext(ITarvoUnknown* context);

    // Command names in list order; separators ("") only when asked for.
    std::vector<wxString> GetItemNames(bool includeSeparators) const;
    bool IsItemShown(const wxString& name) const;
    // Shows or hides the item and lays out when its state changes.
    void SetItemShown(const wxString& name, bool shown);

    RowEnds RowBreaks(int limit) const;
    ItemSize CalcSize(int limit) const;
    ItemSize CalcSizeForHeight(int wanted) const;
    void LayoutItems();
    int RequiredLength() const;
    int AvailableLength() const;

    // Items of a row or column that do not fit the strip: they are behind the chevron, drawn
    // nowhere and found by no click.
    std::vector<items::Item*> GetOverflowItems() const;
    bool HasOverflow() const { return overflowStart_ < items_.size(); }

    // Asks every item's command again and redraws the items whose look changed.
    void RefreshItemStates();

    const std::vector<items::Item*>& GetItems() const { return items_; }
    // The item whose control is `control`, or null.
    items::Item* ItemOfControl(const widgets::Control* control) const;

    // The items as the layout rules see them.
    std::vector<LayoutItem> Measure() const;

private:
    void OnSettingsChanged() { LayoutItems(); }

    std::vector<items::Item*> items_;
    std::size_t overflowStart_ = 0;
};

// The child window that hosts one command container (its host is the window itself).
class WindowBasedCommandContainer : public wxWindow, public CommandContainer {
public:
    explicit WindowBasedCommandContainer(wxWindow* parent);
    ~WindowBasedCommandContainer() override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
};

}  // namespace tarvo::ui::toolbars
