// The check list: entries with check boxes, toggled by click in the margin or by keys.
#include "ui/framework/controls/check_list.h"

#include "ui/framework/controls/theme_api.h"

#include <wx/renderer.h>

namespace tarvo::ui::widgets {

// Gaining and losing the focus share one handler, as both only need a repaint.
wxBEGIN_EVENT_TABLE(CheckList, wxCheckListBox) EVT_KEY_DOWN(CheckList::OnKeyDown)
    EVT_LEFT_DOWN(CheckList::OnLeftDown) EVT_SET_FOCUS(CheckList::OnFocus) EVT_KILL_FOCUS(CheckList::OnFocus)
        wxEND_EVENT_TABLE()

            void CheckList::Item::Check(bool value) {
    // The index is looked up at each use because insertions and deletions shift it. The call names
    // the base class, since CheckList::Check comes back to this method and would recurse without
    // end.
    const int index = owner->FindItem(this);
    if (index >= 0)
        owner->wxCheckListBox::Check(index, value);
}

// Setting a mark from code sends no event, so the key and mouse handlers call this after Check to
// tell listeners, as a native toggle would.
void CheckList::Item::NotifyToggled() {
    const int index = owner->FindItem(this);
    if (index < 0)
        return;
    wxCommandEvent event(wxEVT_CHECKLISTBOX, owner->GetId());
    event.SetInt(index);
    event.SetEventObject(owner);
    owner->HandleWindowEvent(event);
}

CheckList::CheckList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxCheckListBox(parent, id, pos, size, 0, nullptr, style) {}

CheckList::~CheckList() = default;

int CheckList::Append(const wxString& text, bool checked, void* client) {
    // The base call reaches DoInsertItems, which makes the entry's Item; only then can the client
    // pointer and the mark be stored in it.
    const int index = wxCheckListBox::Append(text);
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return index;
    items[index]->client = client;
    items[index]->Check(checked);
    InvalidateBestSize();
    return index;
}

// An index past the end is ignored here and in the accessors below, rather than reaching wx, which
// asserts on it.
void CheckList::DeleteItem(unsigned int n) {
    if (n < GetCount())
        Delete(n);
}

void CheckList::SetItemText(unsigned int n, const wxString& text) {
    if (n < GetCount()) {
        SetString(n, text);
        Refresh();
    }
}

wxString CheckList::GetItemString(unsigned int n) const {
    return n < GetCount() ? GetString(n) : wxString();
}

bool CheckList::IsChecked(unsigned int n) const {
    return n < GetCount() && wxCheckListBox::IsChecked(n);
}

void CheckList::Check(unsigned int n, bool value) {
    if (Item* item = GetItem(n))
        item->Check(value);
}

void* CheckList::GetItemData(unsigned int n) const {
    const Item* item = GetItem(n);
    return item ? item->client : nullptr;
}

// A linear search by address; -1 means that the item is no longer in the list.
int CheckList::FindItem(const Item* item) const {
    for (size_t n = 0; n < items.size(); ++n)
        if (items[n].get() == item)
            return static_cast<int>(n);
    return -1;
}

int CheckList::GetMarginWidth() const {
    // The themed check box and the cell's padding on either side.
    auto* self = const_cast<CheckList*>(this);
    // This size stands when no theme is active or its data cannot be opened.
    wxSize box = wxRendererNative::Get().GetCheckBoxSize(self);
    if (ThemeApi::IsThemeActive())
        if (ThemeApi::Theme theme = ThemeApi::OpenThemeData(self, "Button")) {
            ThemeApi::GetThemePartSize(theme, nullptr, ThemeApi::kButtonCheckBox, 1, nullptr,
                                       ThemeApi::kDrawSize, box);
            ThemeApi::CloseThemeData(theme);
        }
    // A box 13 wide gives a margin of 17. OnLeftDown counts x 17 as still inside it, and x 18 as a
    // selection.
    return box.GetWidth() + 4;
}

int CheckList::DoInsertItems(const wxArrayStringsAdapter& texts, unsigned int pos, void** clientData,
                             wxClientDataType type) {
    const int last = wxCheckListBox::DoInsertItems(texts, pos, clientData, type);
    // Every entry added, here or through the list box's own operations (XRC choices), has an item.
    const unsigned int added = texts.GetCount();
    // Keeps items parallel to the entries. Two texts put at position 1 of three entries get items
    // 1 and 2, and the old item 1 moves to 3. The bound stops an insertion past the vector's end.
    for (unsigned int i = 0; i < added && pos + i <= items.size(); ++i)
        items.insert(items.begin() + pos + i, std::make_unique<Item>(this));
    return last;
}

// Deletions through the list box end here, so the item goes with its entry and the later ones keep
// matching their indices.
void CheckList::DoDeleteOneItem(unsigned int n) {
    wxCheckListBox::DoDeleteOneItem(n);
    if (n < items.size())
        items.erase(items.begin() + n);
    InvalidateBestSize();
}

void CheckList::DoClear() {
    wxCheckListBox::DoClear();
    items.clear();
}

// The entries a key acts on: all selected ones in a multiple or extended list, otherwise the
// single selection, or none. It returns a copy of the indices, so the caller's loop does not
// depend on later selection changes.
std::vector<unsigned int> CheckList::TargetEntries() const {
    std::vector<unsigned int> entries;
    if (HasFlag(wxLB_MULTIPLE) || HasFlag(wxLB_EXTENDED)) {
        wxArrayInt selections;
        GetSelections(selections);
        entries.assign(selections.begin(), selections.end());
    } else if (const int selection = GetSelection(); selection != wxNOT_FOUND) {
        entries.push_back(static_cast<unsigned int>(selection));
    }
    return entries;
}

// Space flips each target by its own mark, so a mixed selection stays mixed; plus and minus set
// all targets alike. These keys are not skipped, or the base control would handle them a second
// time. Other keys pass through.
void CheckList::OnKeyDown(wxKeyEvent& event) {
    enum { Toggle, CheckOn, CheckOff } operation;
    switch (event.GetKeyCode()) {
        case WXK_SPACE:
            operation = Toggle;
            break;
        case '+':
        case WXK_NUMPAD_ADD:
            operation = CheckOn;
            break;
        case '-':
        case WXK_NUMPAD_SUBTRACT:
            operation = CheckOff;
            break;
        default:
            event.Skip();
            return;
    }
    for (unsigned int n : TargetEntries()) {
        // A handler of an earlier entry's event may have deleted entries, so an index gathered
        // before the loop can be without an item.
        Item* item = GetItem(n);
        if (!item)
            continue;
        // The toggled event goes out even when the mark does not change.
        item->Check(operation == Toggle ? !IsChecked(n) : operation == CheckOn);
        item->NotifyToggled();
    }
}

void CheckList::OnLeftDown(wxMouseEvent& event) {
    Refresh();
    if (event.GetX() > GetMarginWidth()) {
        event.Skip();  // an ordinary selection
        return;
    }
    // Also keeps the fallback below from computing index -1. A margin click is not skipped, so it
    // toggles the mark and leaves the selection alone.
    if (GetCount() == 0)
        return;
    // The entry under the point, or the nearest one (the last) below the entries.
    int n = HitTest(event.GetPosition());
    // With five entries, a click in the empty space below them toggles entry 4.
    if (n == wxNOT_FOUND)
        n = static_cast<int>(GetCount()) - 1;
    if (Item* item = GetItem(n)) {
        item->Check(!IsChecked(n));
        item->NotifyToggled();
    }
}

void CheckList::OnFocus(wxFocusEvent& event) {
    Refresh();
    event.Skip();
}

}  // namespace tarvo::ui::widgets

// Lets wx create the control by its class name, as XRC does; this needs a default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(tarvo::ui::widgets::CheckList, wxCheckListBox);
