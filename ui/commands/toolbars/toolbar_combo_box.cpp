// The toolbar combo box and its one drop-down list.
#include "ui/commands/toolbars/toolbar_combo_box.h"

#include "ui/commands/toolbars/command_container.h"
#include "ui/commands/core/command_services.h"
#include "ui/framework/controls/framework_utils.h"

#include "brenwick/commands.h"
#include "brenwick/parameters.h"
#include "brenwick/session.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/display.h>
#include <wx/vlbox.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/time.h>

#include <set>
#include <utility>
#include <vector>

namespace tarvo::ui::toolbars::items {

namespace {

// Shows an engine command's options in a toolbar combo box and runs the one the user picks. A
// press on the arrow reaches ShowDropDown, which creates the popup, records it in
// DropDownList::open and fills it; a release or Enter in the list then goes through CallAfter to
// CommitDropDown and SelectOption, which executes the command through the session. Calls that run
// later, and commands that may destroy the box, are why pointers are checked against this set,
// kept by the constructor and destructor, or against a live serial. OnDismiss records which box
// was pressed and when, so that OnLeftDown does not take the same press as a new request to open.
std::set<ComboBox*>& LiveComboBoxes() {
    static std::set<ComboBox*> set;
    return set;
}

// Compares the pointer's value without following it, so a pointer to a box that has since been
// destroyed may be passed.
bool IsLive(ComboBox* combo) {
    return combo && LiveComboBoxes().count(combo) != 0;
}

// A press that dismissed a list inside the list's own combo box must not open it again.
ComboBox* g_dismissedBy = nullptr;
// Local time in milliseconds; it has a meaning only while g_dismissedBy is set.
wxLongLong g_dismissedAt = 0;
constexpr int kDismissPressWindowMs = 500;

// Draw and IsOnArrow both measure the button with this width, and the 19 pixels that OnSizeChanged
// takes off the editor include it.
constexpr int kArrowButtonWidth = 15;

int Lightness(const wxColour& colour) {
    std::uint16_t h = 0;
    std::uint16_t l = 0;
    std::uint16_t s = 0;
    ColorToHls(colour, h, l, s);
    return l;
}

// Each channel is weighted separately and the fraction is dropped: 255 and 0 with weightA 0.1 give
// 25. The weight must lie between 0 and 1 to keep the result within a byte.
wxColour Mix(const wxColour& a, const wxColour& b, double weightA) {
    const auto channel = [weightA](unsigned char x, unsigned char y) {
        return static_cast<unsigned char>(weightA * x + (1.0 - weightA) * y);
    };
    return wxColour(channel(a.Red(), b.Red()), channel(a.Green(), b.Green()), channel(a.Blue(), b.Blue()));
}

}  // namespace

// The entries of the drop-down list, drawn by the program: only the user's own clicks and keys
// choose an entry.
class DropDownListBox : public wxVListBox {
public:
    // wxWANTS_CHARS lets Enter arrive as a key event here, which the popup's key handler needs to
    // commit the selection.
    explicit DropDownListBox(wxWindow* parent)
        : wxVListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS) {
        SetFont(GetMenuHFont(0));
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        // The entry under the mouse is the one a release chooses.
        Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
            const int row = VirtualHitTest(event.GetPosition().y);
            // Below the last row the hit test gives wxNOT_FOUND and the earlier selection stays.
            if (row != wxNOT_FOUND && row != GetSelection())
                SetSelection(row);
            event.Skip();
        });
    }

    // The item count must follow the entries, because the base class asks for rows by that count
    // alone.
    void Append(const wxString& text, std::int32_t value) {
        entries.emplace_back(text, value);
        SetItemCount(entries.size());
    }
    void Clear() {
        entries.clear();
        SetItemCount(0);
    }

    // Text and option value, indexed by row. A value of 0 marks an entry that runs nothing when
    // chosen.
    std::vector<std::pair<wxString, std::int32_t>> entries;

protected:
    // Draws the text alone; the base class paints the selected row's highlight beforehand, so the
    // text colour has to match it.
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override {
        if (n >= entries.size())
            return;
        dc.SetFont(GetFont());
        dc.SetTextForeground(wxSystemSettings::GetColour(IsSelected(n) ? wxSYS_COLOUR_HIGHLIGHTTEXT
                                                                       : wxSYS_COLOUR_WINDOWTEXT));
        dc.DrawText(entries[n].first, rect.x + 2, rect.y + 1);
    }
    wxCoord OnMeasureItem(size_t) const override { return GetMenuFontHeight() + 4; }
};

// The drop-down list: a transient popup that grabs the pointer, so a click anywhere else closes
// it and reaches nothing else.
class DropDownList : public wxPopupTransientWindow {
public:
    // The combo box is the parent window, while `owner` is a separate link that is cleared as soon
    // as the list starts to close.
    explicit DropDownList(ComboBox* combo) : wxPopupTransientWindow(combo, wxBORDER_SIMPLE), owner(combo) {
        list = new DropDownListBox(this);
        // Choosing closes the list, which must not happen inside the list's own handler.
        list->Bind(wxEVT_LEFT_UP, [](wxMouseEvent& event) {
            event.Skip();
            Commit();
        });
        list->Bind(wxEVT_KEY_DOWN, [](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
                Commit();
            else
                event.Skip();
        });
    }

    void Place(const wxRect& rect) {
        SetSize(rect);
        list->SetSize(GetClientSize());
    }

    // Takes no list or box, because either may be gone when the deferred call runs. It then acts
    // on whichever list is open, and does nothing if none is.
    static void Commit() {
        wxTheApp->CallAfter([] {
            if (IsLive(open ? open->owner : nullptr))
                open->owner->CommitDropDown(true);
            else
                Close();
        });
    }

    // Hides and deletes the open list.
    static void Close() {
        DropDownList* list = open;
        if (!list)
            return;
        // Both links are cleared before Dismiss, so an OnDismiss that runs after this finds that
        // the list is no longer the open one and does not schedule it for destruction a second
        // time.
        open = nullptr;
        list->owner = nullptr;
        list->Dismiss();
        // The list may be handling one of its own events now.
        wxTheApp->ScheduleForDestruction(list);
    }

    // Null while no list is shown. ShowDropDown sets it; Close and OnDismiss clear it.
    static DropDownList* open;
    ComboBox* owner;
    DropDownListBox* list;

protected:
    void OnDismiss() override {
        // Dismissed by a press outside the list, which the pointer grab keeps from its window.
        // A press on a combo box counts as handled: on the list's own box it only closes the
        // list, on another box's arrow it opens that box's list.
        const wxPoint mouse = wxGetMousePosition();
        ComboBox* pressed = nullptr;
        for (ComboBox* combo : LiveComboBoxes())
            if (combo->GetHandle() && combo->IsShownOnScreen() && combo->GetScreenRect().Contains(mouse))
                pressed = combo;
        if (pressed) {
            g_dismissedBy = pressed;
            g_dismissedAt = wxGetLocalTimeMillis();
        }
        // Kept in a local because the member is cleared just below, while the box still has to be
        // repainted and compared with the pressed one.
        ComboBox* combo = owner;
        if (open == this) {
            open = nullptr;
            owner = nullptr;
            wxTheApp->ScheduleForDestruction(this);
        }
        // The button's blend depends on whether the list is open, so the box must be painted again
        // now that it is not.
        if (IsLive(combo))
            combo->WinControl::Refresh();
        // Opening waits until this popup has finished its dismissal, and the pressed box is
        // checked again then because it may have been destroyed meanwhile.
        if (pressed && pressed != combo && pressed->IsOnArrow(pressed->ScreenToClient(mouse))) {
            wxTheApp->CallAfter([pressed] {
                if (IsLive(pressed)) {
                    pressed->ShowDropDown();
                    pressed->WinControl::Refresh();
                }
            });
        }
    }
};

DropDownList* DropDownList::open = nullptr;

// Without an engine command of this name, or one that offers the option interface, optionCommand_
// stays null: the list is then empty and SelectOption answers false.
ComboBox::ComboBox(CommandContainer* container, const wxString& name) : TextInput(container, name) {
    // A triangle pointing down, with rows of five, three and one pixels.
    static const widgets::windowless::GlyphPoint points[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0},
                                                             {1, 1}, {2, 1}, {3, 1}, {2, 2}};
    arrow_.SetPoints(points, std::size(points));
    LiveComboBoxes().insert(this);
    if (ITarvoComPtr<ITarvoUnknown> engine = FindEngineCommand(name))
        optionCommand_ = engine.query<ITarvoOptionDrivenUiCommand>();
    // One handler serves every combo box. If no application object exists yet, the flag stays
    // false and a later box binds it.
    static bool deactivationBound = false;
    if (!deactivationBound && wxTheApp) {
        deactivationBound = true;
        wxTheApp->Bind(wxEVT_ACTIVATE_APP, [](wxActivateEvent& event) {
            event.Skip();
            if (event.GetActive())
                return;
            // Opening the list itself moves the focus to it, which the toolkit may report as a
            // deactivation; only a focus outside the program closes the list.
            wxTheApp->CallAfter([] {
                DropDownList* list = DropDownList::open;
                wxWindow* focus = wxWindow::FindFocus();
                if (list && !wxTheApp->IsActive() && !(focus && (focus == list || list->IsDescendant(focus))))
                    CloseAllDropDowns();
            });
        });
    }
    if (GetHandle()) {
        Bind(wxEVT_LEFT_DOWN, &ComboBox::OnLeftDown, this);
        Bind(wxEVT_LEFT_UP, &ComboBox::OnLeftUp, this);
    }
}

ComboBox::~ComboBox() {
    if (IsDropDownOpen())
        DropDownList::Close();
    // Otherwise a new box created at the same address could have its first press ignored.
    if (g_dismissedBy == this)
        g_dismissedBy = nullptr;
    LiveComboBoxes().erase(this);
}

bool ComboBox::IsDropDownOpen() const {
    return DropDownList::open && DropDownList::open->owner == this;
}

void ComboBox::CloseAllDropDowns() {
    DropDownList::Close();
}

wxVListBox* ComboBox::Tests_GetOpenDropDownList() {
    return DropDownList::open ? DropDownList::open->list : nullptr;
}

std::vector<wxString> ComboBox::Tests_GetDropDownEntries() {
    std::vector<wxString> texts;
    if (DropDownList::open)
        for (const auto& entry : DropDownList::open->list->entries)
            texts.push_back(entry.first);
    return texts;
}

// Asks for the option of the box's context when it has one, else for the command's general option.
// Only the text is used; the option's value is dropped.
bool ComboBox::ReadCommandText(wxString& text) {
    if (!optionCommand_)
        return false;
    std::int32_t value = 0;
    const HRESULT hr = context ? optionCommand_->getCurrentOptionForContext(context.get(), text, &value)
                               : optionCommand_->getCurrentOption(text, &value);
    return SUCCEEDED(hr);
}

// Looks for an option equal to the trimmed text, ignoring case, and runs the first match: " bold "
// finds "Bold". Options that cannot be read or have the value 0 are passed over. With no match,
// TextInput gets the text as it was typed, spaces included.
void ComboBox::Commit(const wxString& text) {
    const wxString typed = wxString(text).Strip(wxString::both);
    std::uint32_t count = 0;
    if (optionCommand_ && !typed.empty() && SUCCEEDED(optionCommand_->getOptionCount(&count))) {
        for (std::uint32_t i = 0; i < count; ++i) {
            wxString option;
            std::int32_t value = 0;
            if (FAILED(optionCommand_->getOption(i, option, &value)) || value == 0 ||
                option.CmpNoCase(typed) != 0)
                continue;
            // Running the command may destroy this box, so the serial is taken beforehand and no
            // member is touched afterwards unless it still matches.
            const std::uint64_t serial = GetLiveSerial();
            const bool taken = SelectOption(value);
            if (widgets::Control::IsAlive(static_cast<widgets::Control*>(this), serial))
                FinishCommit(!taken);
            // A matched option ends the commit even when the engine refused it; the text is not
            // sent a second time through TextInput.
            return;
        }
    }
    TextInput::Commit(text);
}

void ComboBox::OnSizeChanged() {
    const wxSize size = GetClientSize();
    // The editor starts 2 pixels in and stops 2 pixels short of the button: in a box 100 wide it
    // covers x 2 to 82, and the button begins at 85. The lower limit of 0 keeps a very small box
    // from asking for a negative size.
    if (editor)
        editor->SetSize(2, 2, std::max(0, size.x - 19), std::max(0, size.y - 4));
}

// An open list gives nine tenths highlight colour, a closed one an even mix. For a channel of 255
// in the window colour and 0 in the highlight that is 25 against 127.
wxColour ComboBox::BlendColour() const {
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    return IsDropDownOpen() ? Mix(window, highlight, 0.1) : Mix(window, highlight, 0.5);
}

wxColour ComboBox::ArrowColour(bool active, const wxColour& blend) const {
    if (!active)
        return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    if (Lightness(blend) >= 70)
        return *wxBLACK;
    // On a dark blend the arrow takes the first light enough colour.
    for (const wxColour& c : {wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT),
                              wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT), *wxWHITE}) {
        if (Lightness(c) >= 70)
            return c;
    }
    return *wxBLACK;
}

// Paints from back to front: field, button interior, the two outlines, then the arrow. Each step
// covers part of the one before, so the order matters.
void ComboBox::Draw(wxDC& dc) {
    UpdateValue();
    const wxSize size = GetClientSize();
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const bool active = IsActive();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(window));
    dc.DrawRectangle(0, 0, size.x, size.y);
    const wxRect button(size.x - kArrowButtonWidth, 0, kArrowButtonWidth, size.y);
    // The button's interior without its one-pixel outline: for a box of 100 by 22 the button
    // starts at x 85 and this is 13 by 20 at (86, 1).
    const wxRect inside(button.x + 1, 1, button.width - 2, std::max(0, size.y - 2));
    // The blend shows only on an active button (system colours are slow to ask for).
    const wxColour blend = active ? BlendColour() : wxColour();
    if (active) {
        dc.SetBrush(wxBrush(blend));
        dc.DrawRectangle(inside);
    } else if (owner) {
        // The strip's own background shows through the button.
        const wxRect r = GetRect();
        // The owner paints in its own coordinates, so the origin is moved back by the box's
        // position. With the box at x 40, the owner's x 126 lands on the box's x 86. The origin
        // must be restored afterwards, or the outlines and arrow would be drawn out of place.
        const wxPoint origin = dc.GetDeviceOrigin();
        dc.SetDeviceOrigin(origin.x - r.x, origin.y - r.y);
        owner->PaintBackgroundBuffered(dc,
                                       wxRect(inside.x + r.x, inside.y + r.y, inside.width, inside.height));
        dc.SetDeviceOrigin(origin.x, origin.y);
    }
    const wxColour frame = active ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT) : window;
    dc.SetPen(wxPen(frame, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.DrawRectangle(button);
    arrow_.SetColour(ArrowColour(active, blend));
    // Five pixels wide at size.x - 10, the arrow has five free pixels on each side within the 15
    // of the button.
    arrow_.Draw(dc, size.x - 10, size.y / 2 - arrow_.GetHeight() / 2);
}

void ComboBox::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    if (IsDropDownOpen()) {
        // The list closes on the release, in OnLeftUp, and not on this press.
        pendingClose_ = true;
        return;
    }
    // The press that closed a list, should it arrive here too, is done with.
    const bool dismissedHere =
        g_dismissedBy == this && wxGetLocalTimeMillis() - g_dismissedAt < kDismissPressWindowMs;
    // Cleared on a press in any combo box, so one dismissal can hold back at most one press.
    g_dismissedBy = nullptr;
    if (!dismissedHere && IsOnArrow(event.GetPosition())) {
        ShowDropDown();
        WinControl::Refresh();
    }
    // The release of the press that has just opened the list must not close it again.
    pendingClose_ = false;
}

// The right and bottom limits are inclusive and slightly generous: in a box 100 wide, x from 85 to
// 101 counts.
bool ComboBox::IsOnArrow(const wxPoint& p) const {
    const wxSize size = GetClientSize();
    return p.x >= size.x - kArrowButtonWidth && p.x <= size.x + 1 && p.y >= 0 && p.y <= size.y;
}

void ComboBox::OnLeftUp(wxMouseEvent& event) {
    if (IsDropDownOpen() && pendingClose_) {
        DropDownList::Close();
        pendingClose_ = false;
        WinControl::Refresh();
    }
    event.Skip();
}

void ComboBox::ShowDropDown() {
    if (IsDropDownOpen() || !GetHandle())
        return;
    // Only one list at a time.
    DropDownList::Close();
    const wxRect screen = GetScreenRect();
    // Used when no monitor can be found: it assumes a full list's height is free below the box.
    // GetBottom is the last row inside a rectangle, hence the 1 added here and below.
    int workBottom = screen.GetBottom() + 1 + kDropDownHeight;
    if (auto* monitor = gdi::Monitor::FromMainWindow())
        workBottom = monitor->GetWorkArea().GetBottom() + 1;
    else if (const int index = wxDisplay::GetFromWindow(this); index != wxNOT_FOUND)
        workBottom = wxDisplay(static_cast<unsigned>(index)).GetClientArea().GetBottom() + 1;
    const ItemRect place = PlaceDropDown({screen.x, screen.y, screen.width, screen.height, true}, workBottom);
    auto* list = new DropDownList(this);
    // Must be set before FillDropDown, which does nothing unless this box's list is open. The list
    // is filled before Popup shows it and gives its inner list the focus.
    DropDownList::open = list;
    list->Place(wxRect(place.x, place.y, place.width, place.height));
    FillDropDown();
    list->Popup(list->list);
}

void ComboBox::FillDropDown() {
    if (!IsDropDownOpen())
        return;
    DropDownListBox* list = DropDownList::open->list;
    list->Clear();
    std::uint32_t count = 0;
    if (!optionCommand_ || FAILED(optionCommand_->getOptionCount(&count)))
        count = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        wxString text;
        std::int32_t value = 0;
        // An unreadable option is left out, so a row number need not equal the engine's index;
        // this is why each entry carries its value.
        if (FAILED(optionCommand_->getOption(i, text, &value)))
            continue;
        if (text.length() > 255)
            text.Truncate(255);
        list->Append(text, value);
    }
    // No entry is preselected.
    list->SetSelection(wxNOT_FOUND);
}

// The value is read before Close, which gives the list up for destruction. No selection, a row out
// of range, another box's list or accept being false all leave it at 0, and then nothing is run.
void ComboBox::CommitDropDown(bool accept) {
    DropDownList* open = DropDownList::open;
    if (!open)
        return;
    std::int32_t value = 0;
    if (accept && open->owner == this) {
        const int selection = open->list->GetSelection();
        if (selection != wxNOT_FOUND && static_cast<std::size_t>(selection) < open->list->entries.size())
            value = open->list->entries[static_cast<std::size_t>(selection)].second;
    }
    DropDownList::Close();
    if (value != 0)
        SelectOption(value);
    else if (IsLive(this))
        WinControl::Refresh();
}

bool ComboBox::SelectOption(std::int32_t value) {
    ITarvoSessionExt* session = commands::GetCommandSession();
    if (!optionCommand_ || !session)
        return false;
    ITarvoComPtr<ITarvoUiCommand> ui = optionCommand_.query<ITarvoUiCommand>();
    if (!ui)
        return false;
    TarvoParameter parameter(tarvo::engine::param::kInteger, sizeof(std::int32_t));
    parameter.value.i = value;
    TarvoParameter* parameters[] = {&parameter};
    // The command may destroy this box while it runs. After execute, only the local result is used
    // until the serial is confirmed.
    const std::uint64_t serial = GetLiveSerial();
    const HRESULT hr = session->execute(ui.get(), parameters, 1, nullptr, 0);
    // A refused value leaves the box on the option it showed.
    if (!widgets::Control::IsAlive(static_cast<widgets::Control*>(this), serial))
        return SUCCEEDED(hr);
    if (SUCCEEDED(hr)) {
        PutBackValue();
        WinControl::Refresh();
    }
    return SUCCEEDED(hr);
}

}  // namespace tarvo::ui::toolbars::items
