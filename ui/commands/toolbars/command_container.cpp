// The command container and its host window.
#include "ui/commands/toolbars/command_container.h"

#include "ui/commands/toolbars/toolbar_combo_box.h"
#include "ui/commands/toolbars/toolbar_item.h"
#include "ui/framework/model/delegate.h"
#include "ui/framework/controls/gradient.h"

#include <wx/dcbuffer.h>

#include <algorithm>

namespace tarvo::ui::toolbars {

namespace {
const wxColour kLight(250, 250, 245);
const wxColour kDark(192, 192, 168);
}  // namespace

// The delegate holds a pointer to this container from here on, so the destructor has to take it
// out again.
CommandContainer::CommandContainer(wxWindow* host) : ControlContainer(host) {
    events::SettingsChangedDelegate.Add(
        new events::CMethodDelegate0<CommandContainer>(this, &CommandContainer::OnSettingsChanged));
}

CommandContainer::~CommandContainer() {
    // Unsubscribing comes first, so no settings change reaches a container whose items are being
    // deleted. ClearItems does nothing if a derived destructor has already emptied the strip.
    events::SettingsChangedDelegate.Remove(this);
    ClearItems();
}

// Item places and the overflow index depend on the size, so new bounds are followed by a new
// layout.
void CommandContainer::SetBounds(int newX, int newY, int newWidth, int newHeight) {
    ControlContainer::SetBounds(newX, newY, newWidth, newHeight);
    LayoutItems();
}

// Returns the first match in strip order. Separators have an empty command name, so an empty
// `name` finds the first of them; callers that check for duplicates therefore test for an empty
// name first.
items::Item* CommandContainer::FindItem(const wxString& name) const {
    for (items::Item* item : items_)
        if (item->GetCommandName() == name)
            return item;
    return nullptr;
}

items::Item* CommandContainer::ItemOfControl(const widgets::Control* control) const {
    for (items::Item* item : items_)
        if (item->GetControl() == control)
            return item;
    return nullptr;
}

// The container takes over the item and deletes it in ClearItems. The control is added before the
// layout that gives it its bounds.
void CommandContainer::AppendItem(items::Item* item) {
    if (!item)
        return;
    AddControl(item->GetControl());
    items_.push_back(item);
    LayoutItems();
}

int CommandContainer::InsertItem(items::Item* item, const wxString& reference, bool before) {
    if (!item)
        return 0;
    if (items_.empty()) {
        AppendItem(item);
        return 0;
    }
    // The names are collected in strip order before the insertion, so the position found in them
    // is also a valid position in `items_`.
    std::vector<std::wstring> names;
    for (items::Item* existing : items_)
        names.push_back(existing->GetCommandName().ToStdWstring());
    const std::size_t at = InsertPosition(names, reference.ToStdWstring(), before);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), item);
    AddControl(item->GetControl());
    return 0;
}

// A command appears at most once through this method: a name already in the strip is silently
// ignored. Unnamed buttons are not compared.
void CommandContainer::AddButton(const wxString& name) {
    if (!name.empty() && FindItem(name))
        return;
    AppendItem(new items::Button(this, name));
}

void CommandContainer::AddDocButton(const wxString& name) {
    if (!name.empty() && FindItem(name))
        return;
    AppendItem(new items::DocButton(this, name));
}

void CommandContainer::AddSeparator() {
    // This prevents two separators in a row at the end of the strip; an empty strip still accepts
    // one. InsertSeparator makes no such test.
    if (!items_.empty() && items_.back()->GetCommandName().empty())
        return;
    AppendItem(new items::ButtonSeparator(this));
}

// Returns null when the name is already taken, so the caller must test the result before filling
// the box. The container owns the box it returns.
items::ComboBox* CommandContainer::AddComboBox(const wxString& name) {
    if (!name.empty() && FindItem(name))
        return nullptr;
    auto* combo = new items::ComboBox(this, name);
    AppendItem(combo);
    return combo;
}

items::TextInput* CommandContainer::AddTextInput(const wxString& name) {
    if (!name.empty() && FindItem(name))
        return nullptr;
    auto* input = new items::TextInput(this, name);
    AppendItem(input);
    return input;
}

// Answers 1 when the named command is already in the strip and nothing was inserted, 0 otherwise.
int CommandContainer::InsertButton(const wxString& name, const wxString& reference, bool before) {
    if (!name.empty() && FindItem(name))
        return 1;
    return InsertItem(new items::Button(this, name), reference, before);
}

int CommandContainer::InsertSeparator(const wxString& reference, bool before) {
    return InsertItem(new items::ButtonSeparator(this), reference, before);
}

void CommandContainer::ClearItems() {
    std::vector<items::Item*> items;
    // The list is emptied before anything is deleted, so code that runs during the removal finds
    // an empty strip instead of half-deleted items. The overflow index is reset with it, as it
    // refers to positions in that list.
    items.swap(items_);
    overflowStart_ = 0;
    for (items::Item* item : items) {
        // The control is taken out while its item still exists, since the item is needed to reach
        // it.
        RemoveControl(item->GetControl());
        delete item;
    }
}

void CommandContainer::SetContext(ITarvoUnknown* context) {
    for (items::Item* item : items_)
        item->SetContext(context);
}

// Names come in strip order and include hidden items; with `includeSeparators`, each separator
// adds an empty string.
std::vector<wxString> CommandContainer::GetItemNames(bool includeSeparators) const {
    std::vector<wxString> names;
    for (items::Item* item : items_)
        if (includeSeparators || !item->GetCommandName().empty())
            names.push_back(item->GetCommandName());
    return names;
}

bool CommandContainer::IsItemShown(const wxString& name) const {
    items::Item* item = FindItem(name);
    return item && item->GetControl()->IsShown();
}

void CommandContainer::SetItemShown(const wxString& name, bool shown) {
    items::Item* item = FindItem(name);
    // An unknown name or an unchanged state ends here and saves a layout and repaint.
    if (!item || item->GetControl()->IsShown() == shown)
        return;
    item->GetControl()->Show(shown);
    LayoutItems();
}

// Takes a snapshot of the items for the layout functions, which work without windows. Hidden items
// stay in it, marked as not shown, so that entry i still describes `items_[i]`.
std::vector<LayoutItem> CommandContainer::Measure() const {
    std::vector<LayoutItem> measured;
    measured.reserve(items_.size());
    for (items::Item* item : items_) {
        widgets::Control* control = item->GetControl();
        measured.push_back(
            {item->GetWidth(), item->GetHeight(), control && control->IsShown(), item->IsSeparator()});
    }
    return measured;
}

RowEnds CommandContainer::RowBreaks(int limit) const {
    // The qualification is needed: inside the class the plain name means this member function,
    // which hides the free one. The same holds for the wrappers below.
    return toolbars::RowBreaks(Measure(), limit);
}

ItemSize CommandContainer::CalcSize(int limit) const {
    return toolbars::CalcSize(Measure(), GetOrientation(), limit);
}

ItemSize CommandContainer::CalcSizeForHeight(int wanted) const {
    return toolbars::CalcSizeForHeight(Measure(), GetOrientation(), wanted);
}

int CommandContainer::RequiredLength() const {
    return toolbars::RequiredLength(Measure(), GetOrientation());
}

int CommandContainer::AvailableLength() const {
    return toolbars::AvailableLength(GetOrientation(), width, height);
}

// Measures the items, calculates their rectangles and the first index behind the chevron, then
// hands the bounds to the controls. It must run after a change of size, items or visibility,
// because GetOverflowItems relies on the index stored here.
void CommandContainer::LayoutItems() {
    const std::vector<LayoutItem> measured = Measure();
    const std::vector<ItemRect> rects = LayoutItemRects(measured, GetOrientation(), width, height);
    const int length = GetOrientation() == kOrientationColumn ? height : width;
    // Items from this index on do not fit: with five items and an index of 3, items 3 and 4 go
    // behind the chevron.
    overflowStart_ = OverflowStart(measured, GetOrientation(), length);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (!rects[i].placed)
            continue;
        widgets::Control* control = items_[i]->GetControl();
        // Behind the chevron: nothing draws or finds the item; a child window leaves the strip.
        if (i >= overflowStart_) {
            // A window-based control keeps its size and is moved out to the left, while one drawn
            // by the container is given an empty size where it stands.
            if (control->IsWindowBased())
                control->SetBounds(-kOneRowWidth, rects[i].y, rects[i].width, rects[i].height);
            else
                control->SetBounds(rects[i].x, rects[i].y, 0, 0);
            continue;
        }
        control->SetBounds(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    }
    Invalidate();
}

// Hidden items are left out, as they are not missing for lack of room. An index at or past the end
// gives an empty list.
std::vector<items::Item*> CommandContainer::GetOverflowItems() const {
    std::vector<items::Item*> out;
    for (std::size_t i = overflowStart_; i < items_.size(); ++i)
        if (items_[i]->GetControl()->IsShown())
            out.push_back(items_[i]);
    return out;
}

void CommandContainer::RefreshItemStates() {
    // The loop runs over a copy because a change to `items_` would invalidate its iterators. The
    // search compares pointers without following them, so an item already deleted is skipped
    // without being touched.
    for (items::Item* item : std::vector<items::Item*>(items_)) {
        // An item's command may run engine code that changes the strip: skip what went.
        if (std::find(items_.begin(), items_.end(), item) != items_.end())
            item->UpdateState();
    }
}

void CommandContainer::PaintBackground(wxDC& dc) {
    if (width <= 0 || height <= 0)
        return;
    const int orientation = GetOrientation();
    if (orientation == kOrientationColumn) {
        // A column is shaded across its width in one piece, with a one pixel line in reversed
        // colours along its right side.
        const wxRect r(x, 0, width, y + height);
        FillGradient(dc, r, kLight, kDark, kGradientHorizontalCylinder, 0);
        FillGradient(dc, wxRect(r.GetRight(), r.y, 1, r.height), kDark, kLight, kGradientVerticalCylinder, 0);
        return;
    }
    int bands = 1;
    // A wrapped strip gets one gradient per row of buttons, so each row looks like a toolbar of
    // its own; a single row keeps one band.
    if (orientation == kOrientationWrapped)
        bands = std::max(1, RowBreaks(width).count);
    // For example, a height of 52 with two rows gives bands of 26 pixels, and the closing line is
    // drawn at y 51.
    const int bandHeight = height / bands;
    // With more rows than pixels the division gives 0, and the bands would be empty; one gradient
    // covers the strip instead.
    if (bandHeight <= 0) {
        FillGradient(dc, wxRect(x, 0, width, y + height), kLight, kDark, kGradientVerticalCylinder, 0);
        return;
    }
    for (int band = 0; band < bands; ++band)
        FillGradient(dc, wxRect(x, band * bandHeight, width, bandHeight), kLight, kDark,
                     kGradientVerticalCylinder, 0);
    FillGradient(dc, wxRect(x, bands * bandHeight - 1, width, 1), kDark, kLight, kGradientVerticalCylinder,
                 0);
}

// ---- WindowBasedCommandContainer -----------------------------------------------------------

WindowBasedCommandContainer::WindowBasedCommandContainer(wxWindow* parent)
    : wxWindow(), CommandContainer(this) {
    // GTK paints only in paint events, double-buffered: background and controls are drawn there.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxASCII_STR(wxPanelNameStr));
    // The handlers are bound after the window is created, so they serve events that arrive from
    // then on.
    Bind(wxEVT_PAINT, &WindowBasedCommandContainer::OnPaint, this);
    Bind(wxEVT_SIZE, &WindowBasedCommandContainer::OnSize, this);
    // One handler receives the mouse events listed here and passes them to the controls, most of
    // which have no window of their own to receive them.
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_RIGHT_DOWN,
          wxEVT_RIGHT_UP, wxEVT_MOTION, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DCLICK,
          wxEVT_LEAVE_WINDOW, wxEVT_ENTER_WINDOW, wxEVT_MOUSEWHEEL}) {
        Bind(type, &WindowBasedCommandContainer::OnMouse, this);
    }
}

// The items go while this is still a whole window (text fields are its children).
WindowBasedCommandContainer::~WindowBasedCommandContainer() {
    ClearItems();
}

void WindowBasedCommandContainer::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    // The background goes first because it covers the whole strip and would paint over the
    // controls.
    PaintBackground(dc);
    PaintControls(dc);
}

void WindowBasedCommandContainer::OnSize(wxSizeEvent&) {
    const wxSize client = GetClientSize();
    // The strip fills its host window, so its origin is 0, 0; SetBounds then places the items for
    // the new size.
    SetBounds(0, 0, client.x, client.y);
}

void WindowBasedCommandContainer::OnMouse(wxMouseEvent& event) {
    // Right clicks reach the toolbar (its context menu).
    if (event.GetEventType() == wxEVT_RIGHT_UP || event.GetEventType() == wxEVT_RIGHT_DOWN)
        event.Skip();
    // A quick second click on a button is a click too, not a double click.
    if (event.GetEventType() == wxEVT_LEFT_DCLICK) {
        // The event is copied with its type changed to a plain press, so the controls see two
        // presses in a row. Returning afterwards keeps the double click itself from being handled
        // as well.
        wxMouseEvent press(event);
        press.SetEventType(wxEVT_LEFT_DOWN);
        HandleMouseEvent(press);
        return;
    }
    // A click may destroy this window: nothing of it is used after the call.
    HandleMouseEvent(event);
}

}  // namespace tarvo::ui::toolbars
