/*
 * Shows a grid of buttons for the open windows while Ctrl is held, and activates the chosen one
 * after the popup has closed. ShowModal collects the windows into two columns, builds a fresh
 * navigation from their counts and runs the modal loop. Keys go through ButtonKey to the
 * navigation, which decides the focused entry; ShowNavigation then assigns windows to the buttons,
 * and the focus event leads back through ButtonFocused to the details. The endings meet in
 * Activate, which stores the choice in chosen_ and ends the loop. Two flags order this:
 * focusPlaced_ for the start, ending_ for the close.
 */
#include "ui/commands/dialogs/switch_window_popup.h"

#include "ui/commands/core/command.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/framework/controls/file_display_name.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/palettes_holder.h"
#include "ui/framework/documents/tabbed_docs_pane.h"
#include "ui/framework/controls/translation.h"
#include "ui/framework/controls/vertical_flex_grid_sizer.h"
#include "ui/framework/frame/window_registry.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/mimetype.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

namespace tarvo::ui::dialogs {

using layout::Palette;
using layout::WindowCreateInfo;

namespace {

constexpr int kButtonWidth = 165;
constexpr int kButtonHeight = 22;
// FillColumns starts its counter one below this and AddEntry raises it before use, so the first
// button gets exactly 6000. The file column is filled first and the tool column continues the same
// count.
constexpr int kFirstButtonId = 6000;
// The details' texts leave twice 3 + 10 + 10 pixels of the popup's width.
constexpr int kDetailsMargin = 46;
// GTK raw key values of the two Shift keys: only the left one reverses Tab.
constexpr unsigned kShiftLeft = 0xffe1;

// Turns null by itself when the popup is destroyed together with its parent, so Get never returns
// a dangling pointer.
wxWeakRef<SwitchWindowDlg> g_popup;

wxColour FocusFill() {
    return wxColour(182, 189, 210);
}

// The desktop's description of the file's type; empty when it has none.
wxString FileTypeName(const wxString& path) {
    // AfterLast gives back the whole string when there is no dot, so "notes" equals the path and
    // has no type. "notes." leaves an empty extension, and "/a.b/notes" leaves "b/notes", where
    // the slash shows that the dot belongs to a directory.
    const wxString extension = path.AfterLast('.');
    if (extension == path || extension.empty() || extension.Contains("/"))
        return wxString();
    // The caller owns the returned object, and it is null for an unknown extension.
    std::unique_ptr<wxFileType> type(wxTheMimeTypesManager->GetFileTypeFromExtension(extension));
    wxString description;
    if (type && type->GetDescription(&description))
        return description;
    return wxString();
}

// Whether the palette sits among the palettes of a shown holder.
bool InShownHolder(Palette* palette) {
    layout::PalettesHolder* holder = layout::GetPalettesHolderOf(palette);
    if (!holder || !holder->IsShown())
        return false;
    const std::vector<Palette*> palettes = holder->GetPalettes();
    return std::find(palettes.begin(), palettes.end(), palette) != palettes.end();
}

}  // namespace

// One column: the entries (their windows, in insertion order) laid out on at most rows x
// columns buttons that the sizer places column by column.
class SwitchWindowDlg::WindowListPanel : public VerticalFlexGridSizer {
public:
    WindowListPanel(SwitchWindowDlg* popup, int column, int maxColumns)
        : VerticalFlexGridSizer(SwitchWindowNavigation::kRows, 0, 5, 5),
          popup_(popup),
          column_(column),
          maxColumns_(maxColumns) {}

    void Clear();
    // Appends the window's entry; a window without a record is left out. Ids come from `nextId`.
    void AddEntry(wxWindow* window, int& nextId);

    // Holds more than buttons does when the list is longer than the grid: the entries without a
    // button are reached by scrolling. The references are weak, so a window destroyed while the
    // popup is up reads as null.
    std::vector<wxWeakRef<wxWindow>> entries;
    std::vector<Button*> buttons;

private:
    SwitchWindowDlg* popup_;
    int column_;
    int maxColumns_;
};

// One place in the grid rather than one window: column_ and index_ stay fixed, while
// ShowNavigation changes the window shown here when the list scrolls. The record is looked up anew
// at each use and is null once the window has gone, so painting leaves the button blank and a
// click closes the popup without a choice.
class SwitchWindowDlg::Button : public wxWindow {
public:
    Button(SwitchWindowDlg* popup, int id, int column, int index)
        : wxWindow(popup, id, wxDefaultPosition, wxSize(kButtonWidth, kButtonHeight),
                   wxWANTS_CHARS | wxBORDER_NONE),
          popup_(popup),
          column_(column),
          index_(index) {
        // wxAutoBufferedPaintDC needs this style; the toolkit then does not erase the background,
        // and OnPaint must fill the whole area itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetMinSize(wxSize(kButtonWidth, kButtonHeight));
        SetCursor(wxCursor(wxCURSOR_HAND));
        Bind(wxEVT_PAINT, &Button::OnPaint, this);
        // The popup is told first, so the navigation and the details follow a focus that came from
        // a mouse click as well as one set by the keyboard path.
        Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            popup_->ButtonFocused(this);
            Refresh();
            event.Skip();
        });
        Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            Refresh();
            event.Skip();
        });
        Bind(wxEVT_KEY_DOWN, &Button::OnKeyDown, this);
        Bind(wxEVT_KEY_UP, &Button::OnKeyUp, this);
        // Pressing moves the focus, which also updates the navigation; the choice is made when the
        // mouse button is released.
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
            SetFocus();
            Refresh();
        });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { popup_->Activate(Record()); });
    }

    bool AcceptsFocus() const override { return true; }
    bool AcceptsFocusFromKeyboard() const override { return true; }

    int Column() const { return column_; }
    int Index() const { return index_; }
    wxWindow* GetShownWindow() const { return window_.get(); }
    void ShowWindow(wxWindow* window) { window_ = window; }
    WindowCreateInfo* Record() const {
        wxWindow* window = window_.get();
        return window ? layout::FindWindowCreateInfoByWindow(window) : nullptr;
    }

    // Shared by the buttons because Shift may go down while one has the focus and come up after
    // Tab has moved it to another. The dialog's key hook reads it too.
    static bool leftShiftDown;

private:
    void OnPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        if (HasFocus()) {
            dc.SetBrush(wxBrush(FocusFill()));
            dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION)));
        } else {
            dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
            dc.SetPen(*wxTRANSPARENT_PEN);
        }
        dc.DrawRectangle(0, 0, size.x, size.y);
        WindowCreateInfo* record = Record();
        if (!record)
            return;
        const wxBitmapBundle icon = record->GetIcon();
        // The icon is 18 pixels square. On a button 22 high it is drawn at y = (22 - 18) / 2 + 1 =
        // 3, one pixel below the exact middle.
        if (icon.IsOk())
            dc.DrawBitmap(icon.GetBitmap(wxSize(18, 18)), 3, (size.y - 18) / 2 + 1, true);
        dc.SetFont(GetMenuHFont(0));
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        // The text starts at 22, right of the icon, and ends 2 pixels before the edge: 165 - 22 -
        // 2 = 141 pixels for the title, which loses its end when it is longer.
        const int width = std::max(0, size.x - 22 - 2);
        const wxString title = wxControl::Ellipsize(record->GetTitle(), dc, wxELLIPSIZE_END, width);
        const int height = dc.GetCharHeight();
        dc.DrawText(title, 22, (size.y - height) / 2);
    }

    // The dialog's wxEVT_CHAR_HOOK handler sees keys first. It passes on Shift, Ctrl and the keys
    // pressed while the navigation has no focused entry, so those are the ones that arrive here.
    void OnKeyDown(wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key == WXK_SHIFT) {
            if (event.GetRawKeyCode() == kShiftLeft)
                leftShiftDown = true;
            return;
        }
        popup_->ButtonKey(key, leftShiftDown);
    }

    void OnKeyUp(wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key == WXK_SHIFT) {
            if (event.GetRawKeyCode() == kShiftLeft)
                leftShiftDown = false;
            return;
        }
        // The usual way to choose. If this event goes elsewhere, the poll of the Ctrl state makes
        // the same choice.
        if (key == WXK_CONTROL)
            popup_->ActivateFocused();
    }

    SwitchWindowDlg* popup_;
    int column_;
    int index_;
    wxWeakRef<wxWindow> window_;
};

bool SwitchWindowDlg::Button::leftShiftDown = false;

// The buttons are destroyed here, so the sizer's own Clear is told not to delete windows and
// merely drops what items it still has.
void SwitchWindowDlg::WindowListPanel::Clear() {
    for (Button* button : buttons)
        button->Destroy();
    buttons.clear();
    entries.clear();
    wxFlexGridSizer::Clear(false);
}

void SwitchWindowDlg::WindowListPanel::AddEntry(wxWindow* window, int& nextId) {
    if (!window || !layout::FindWindowCreateInfoByWindow(window))
        return;
    // The entry is recorded before the limit is tested, so a window beyond the last button still
    // counts in the navigation and can be scrolled into view.
    entries.emplace_back(window);
    if (static_cast<int>(entries.size()) > SwitchWindowNavigation::kRows * maxColumns_)
        return;
    // The index is the number of buttons made so far, so it equals the button's place in the
    // vector. ShowNavigation and ActivateFocused rely on that when they go from a navigation
    // position to a button.
    auto* button = new Button(popup_, ++nextId, column_, static_cast<int>(buttons.size()));
    button->ShowWindow(window);
    buttons.push_back(button);
    Add(button, 0, 0);
}

SwitchWindowDlg::SwitchWindowDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      controlPoll_(this) {
    g_popup = this;
    SetBackgroundStyle(wxBG_STYLE_PAINT);

    auto* main = new wxFlexGridSizer(2, 1, 0, 0);
    main->AddGrowableRow(0);
    main->AddGrowableCol(0);
    main->SetFlexibleDirection(wxBOTH);

    auto* lists = new wxFlexGridSizer(2, 2, 5, 5);
    headers_[0] = new wxStaticText(this, wxID_ANY, res::Translate("Active Tool Windows"));
    headers_[1] = new wxStaticText(this, wxID_ANY, res::Translate("Active Files"));
    // A heading longer than its column's buttons (in Russian) would meet the next one 5 pixels on.
    lists->Add(headers_[0], 0, wxRIGHT, 10);
    lists->Add(headers_[1]);
    toolColumn_ = new WindowListPanel(this, SwitchWindowNavigation::kTools, 1);
    fileColumn_ = new WindowListPanel(this, SwitchWindowNavigation::kFiles, 3);
    lists->Add(toolColumn_);
    lists->Add(fileColumn_);
    main->Add(lists, 0, wxALL, 10);

    // Fifteen cells: a row of three spacers, three rows of spacer, text and spacer, and a last row
    // of three spacers. The middle column grows, so the texts take the width the lists above give
    // the popup.
    detailsSizer_ = new wxFlexGridSizer(5, 3, 0, 0);
    detailsSizer_->AddGrowableCol(1);
    // Without automatic resizing a new label does not change the control's size, so moving between
    // entries leaves the popup's layout as it is.
    const auto text = [this] {
        return new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxST_NO_AUTORESIZE);
    };
    titleText_ = text();
    fileTypeText_ = text();
    pathText_ = text();
    detailsSizer_->Add(10, 10);
    detailsSizer_->Add(10, 10);
    detailsSizer_->Add(10, 10);
    for (wxStaticText* t : {titleText_, fileTypeText_, pathText_}) {
        detailsSizer_->Add(10, 10);
        detailsSizer_->Add(t, 0, wxALL | wxEXPAND, 3);
        detailsSizer_->Add(10, 10);
    }
    detailsSizer_->Add(10, 10);
    detailsSizer_->Add(10, 10);
    detailsSizer_->Add(10, 10);
    main->Add(detailsSizer_, 0, wxALL | wxEXPAND, 10);
    SetSizer(main);
    SetFonts();

    Bind(wxEVT_PAINT, &SwitchWindowDlg::OnPaint, this);
    // GTK has no pointer capture that holds across a modal popup: a click outside is seen as
    // the popup losing activation or, on the program's own windows, by the poll of the mouse.
    Bind(wxEVT_LEFT_DOWN, &SwitchWindowDlg::OnMouse, this);
    // Closing the popup can itself take the activation away; ending_ keeps that event from being
    // handled as a click elsewhere.
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        if (!event.GetActive() && IsModal() && !ending_)
            Activate(nullptr);
        event.Skip();
    });
    Bind(wxEVT_TIMER, &SwitchWindowDlg::OnControlPoll, this);
    // The popup's keys reach the dialog first, whichever of its windows has the keyboard: a Tab
    // pressed before the popup has focused a button still moves on from the entry the navigation
    // starts at, rather than going to the window the toolkit focuses first. Escape closes it.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key == WXK_ESCAPE) {
            Activate(nullptr);
            return;
        }
        if (key == WXK_SHIFT || key == WXK_CONTROL || !navigation_ || !navigation_->HasFocus()) {
            event.Skip();
            return;
        }
        ButtonKey(key, Button::leftShiftDown);
    });
}

SwitchWindowDlg::~SwitchWindowDlg() {
    controlPoll_.Stop();
}

SwitchWindowDlg* SwitchWindowDlg::Get() {
    return g_popup.get();
}

// Called from the constructor and again at each showing before the layout, so a changed menu font
// is picked up the next time the popup opens.
void SwitchWindowDlg::SetFonts() {
    const wxFont normal = GetMenuFont(0);
    const wxFont bold = GetMenuFont(kMenuFontBold);
    for (wxStaticText* header : headers_)
        header->SetFont(bold);
    titleText_->SetFont(bold);
    fileTypeText_->SetFont(normal);
    pathText_->SetFont(normal);
    // The height comes from the font as well as from the label, so a line that is empty now still
    // keeps room for a text set later.
    const int height = GetCharHeight() + 4;
    for (wxStaticText* t : {titleText_, fileTypeText_, pathText_})
        t->SetMinSize(wxSize(-1, std::max(height, t->GetBestSize().y)));
}

void SwitchWindowDlg::FillColumns() {
    // Shown palettes, then the documents among them go to the file column.
    std::vector<Palette*> shown;
    for (Palette* palette : Palette::All()) {
        if (InShownHolder(palette))
            shown.push_back(palette);
    }
    std::vector<Palette*> documents;
    if (layout::TabbedDocsPane* pane = layout::FindExistingTabbedDocsPane())
        documents = pane->GetAllDocuments();
    toolColumn_->Clear();
    fileColumn_->Clear();
    int nextId = kFirstButtonId - 1;
    for (Palette* document : documents) {
        // A document outside a shown holder gets no entry. The erase below runs for each document
        // regardless, so none is listed as a tool window: shown palettes A, D and B with D a
        // document give D in the file column and A and B in the tool column.
        if (InShownHolder(document))
            fileColumn_->AddEntry(document, nextId);
        shown.erase(std::remove(shown.begin(), shown.end(), document), shown.end());
    }
    for (Palette* palette : shown)
        toolColumn_->AddEntry(palette, nextId);
    // Built after the columns are filled, because it is given the counts of entries, including
    // those that have no button yet. A new object also drops the focus and scroll position of the
    // last showing.
    navigation_ = std::make_unique<SwitchWindowNavigation>(static_cast<int>(toolColumn_->entries.size()),
                                                           static_cast<int>(fileColumn_->entries.size()));
}

int SwitchWindowDlg::ShowModal() {
    if (IsModal())
        return wxID_CANCEL;
    SetFonts();
    FillColumns();
    // The popup is reused, so the choice and the closing flag of the last showing must be reset:
    // with ending_ still true, Activate would ignore each request to close.
    chosen_ = nullptr;
    ending_ = false;
    detailsWindow_ = nullptr;
    if (toolColumn_->entries.empty() && fileColumn_->entries.empty())
        return wxID_CANCEL;
    Layout();
    Fit();
    CenterOnOwnerMonitor(this, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    // For Ctrl+Shift+Tab, Shift went down before the popup had the keyboard, so its key-down is
    // not seen here and the flag has to start from the current key state.
    Button::leftShiftDown = wxGetKeyState(WXK_SHIFT);
    // The navigation starts at the active window's entry now; its button takes the focus once the
    // popup is up, unless keys handled meanwhile moved the navigation on. Until then the focus the
    // toolkit gives a button of its own accord is no choice of the user's.
    focusPlaced_ = true;
    Palette* active = layout::GetActivePalette();
    for (WindowListPanel* column : {toolColumn_, fileColumn_}) {
        for (Button* button : column->buttons) {
            // Clearing focusPlaced_ also stops the search at the first match. When the active
            // palette has no button the flag stays true, and the button the toolkit focuses by
            // itself becomes the start through ButtonFocused.
            if (active && button->GetShownWindow() == active && focusPlaced_) {
                navigation_->SetFocus(button->Column(), button->Index());
                focusPlaced_ = false;
            }
        }
    }
    // Queued now and run once the modal loop handles events, when the popup is up and its button
    // can take the focus.
    CallAfter([this] {
        if (focusPlaced_ || !IsModal() || ending_)
            return;
        focusPlaced_ = true;
        ShowNavigation(false);
    });
    // Ctrl may come up before the popup has the keyboard, or the key-up may go elsewhere.
    controlPoll_.Start(50);
    const int result = wxDialog::ShowModal();
    controlPoll_.Stop();
    // Activated once the popup is gone, so the window keeps the focus it is given.
    if (wxWindow* window = chosen_.get()) {
        chosen_ = nullptr;
        // A document is switched to through its command, and nothing happens if it has none; a
        // tool window is brought forward directly. A chosen window destroyed in the meantime has
        // already turned chosen_ null.
        if (layout::IsDocumentWindow(window)) {
            if (commands::Command* command = commands::FindSwitchToWindowCommand(window))
                commands::ExecuteCommand(command);
        } else {
            layout::BringPaletteForward(window);
        }
    }
    return result;
}

// The first call wins. A Ctrl release, a mouse release and the loss of activation can follow each
// other closely, and a later one must not replace the choice already stored.
void SwitchWindowDlg::Activate(WindowCreateInfo* record) {
    if (ending_ || !IsModal())
        return;
    chosen_ = record ? record->GetWindow() : nullptr;
    EndPopup();
}

void SwitchWindowDlg::EndPopup() {
    // Set before EndModal, so events raised by the closing itself find the popup already ending
    // and leave the choice alone.
    ending_ = true;
    controlPoll_.Stop();
    // The result is wxID_CANCEL even when a window was chosen; the choice travels in chosen_,
    // which ShowModal reads after the loop has returned.
    EndModal(wxID_CANCEL);
}

void SwitchWindowDlg::OnControlPoll(wxTimerEvent&) {
    if (!IsModal() || ending_)
        return;
    // A button pressed outside the popup closes it: the toolkit's modality keeps that click from
    // reaching any window of the program.
    const wxMouseState mouse = wxGetMouseState();
    if ((mouse.LeftIsDown() || mouse.RightIsDown() || mouse.MiddleIsDown()) &&
        !GetScreenRect().Contains(mouse.GetPosition())) {
        Activate(nullptr);
        return;
    }
    // The key state is the X server's now, which can be ahead of the key events still queued
    // for the popup (a Tab pressed just before Ctrl came up): the choice waits until they are
    // handled, and the key-up itself may have made it by then.
    if (!wxGetKeyState(WXK_CONTROL))
        CallAfter([this] { ActivateFocusedIfControlUp(); });
}

// The checks are repeated because this runs later than the poll that queued it: the popup may have
// ended by then, or Ctrl may be down again.
void SwitchWindowDlg::ActivateFocusedIfControlUp() {
    if (!IsModal() || ending_)
        return;
    if (!wxGetKeyState(WXK_CONTROL))
        ActivateFocused();
}

void SwitchWindowDlg::ActivateFocused() {
    // The navigation's entry is the one the user moved to, whichever button the toolkit focused.
    Button* focused = nullptr;
    if (navigation_ && navigation_->HasFocus()) {
        WindowListPanel* column =
            navigation_->FocusColumn() == SwitchWindowNavigation::kTools ? toolColumn_ : fileColumn_;
        focused = column->buttons[navigation_->FocusButton()];
    }
    for (WindowListPanel* column : {toolColumn_, fileColumn_}) {
        for (Button* button : column->buttons) {
            if (!focused && button->HasFocus())
                focused = button;
        }
    }
    // With no focused entry, or one whose window has gone, this closes the popup and activates
    // nothing.
    Activate(focused ? focused->Record() : nullptr);
}

// Until the start entry has been given the focus, a focus event comes from the toolkit's own
// choice of a button; taking it over would move the navigation away from the active window.
void SwitchWindowDlg::ButtonFocused(Button* button) {
    if (!focusPlaced_)
        return;
    if (navigation_)
        navigation_->SetFocus(button->Column(), button->Index());
    ShowDetails(button->GetShownWindow());
}

// Moves the navigation, then lets the buttons follow. The navigation's answer says whether the
// list scrolled, in which case the other buttons show different windows and the whole popup is
// redrawn.
void SwitchWindowDlg::ButtonKey(int keyCode, bool leftShift) {
    if (!navigation_ || ending_)
        return;
    bool scrolled = false;
    switch (keyCode) {
        case WXK_TAB:
            scrolled = leftShift ? navigation_->Previous() : navigation_->Next();
            break;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER: {
            WindowListPanel* column =
                navigation_->FocusColumn() == SwitchWindowNavigation::kTools ? toolColumn_ : fileColumn_;
            // The record is fetched from the navigation's button, not from the one with the
            // toolkit's focus, since the two can differ shortly after the popup opens.
            Activate(navigation_->HasFocus() ? column->buttons[navigation_->FocusButton()]->Record()
                                             : nullptr);
            return;
        }
        case WXK_SHIFT:
        case WXK_CONTROL:
            return;
        case WXK_LEFT:
            scrolled = navigation_->Left();
            break;
        case WXK_RIGHT:
            scrolled = navigation_->Right();
            break;
        case WXK_UP:
            scrolled = navigation_->Up();
            break;
        case WXK_DOWN:
            scrolled = navigation_->Down();
            break;
        // Keys without a meaning here close the popup and leave the active window as it was.
        default:
            Activate(nullptr);
            return;
    }
    ShowNavigation(scrolled);
}

void SwitchWindowDlg::ShowNavigation(bool redrawAll) {
    for (WindowListPanel* column : {toolColumn_, fileColumn_}) {
        for (Button* button : column->buttons) {
            // EntryOf turns a button's fixed place into the index of the entry shown there at the
            // present scroll position. A place past the end of the list gets a null window and is
            // painted blank.
            const int entry = navigation_->EntryOf(button->Column(), button->Index());
            button->ShowWindow(entry < static_cast<int>(column->entries.size()) ? column->entries[entry].get()
                                                                                : nullptr);
        }
    }
    if (navigation_->HasFocus()) {
        WindowListPanel* column =
            navigation_->FocusColumn() == SwitchWindowNavigation::kTools ? toolColumn_ : fileColumn_;
        Button* button = column->buttons[navigation_->FocusButton()];
        // A button that already has the focus gets no new focus event, though scrolling may have
        // given it another window, so the details are set here. Otherwise SetFocus brings them
        // through ButtonFocused.
        if (button->HasFocus())
            ShowDetails(button->GetShownWindow());
        else
            button->SetFocus();
        // Painted at once instead of with the next idle repaint, so the highlight keeps up with a
        // held Tab.
        button->Refresh();
        button->Update();
    }
    if (redrawAll)
        Refresh();
}

void SwitchWindowDlg::ShowDetails(wxWindow* window) {
    detailsWindow_ = window;
    WindowCreateInfo* record = window ? layout::FindWindowCreateInfoByWindow(window) : nullptr;
    wxString title, type, path;
    if (record) {
        title = record->GetTitle();
        if (layout::IsDocumentWindow(window)) {
            path = FileNameForDisplay(record->GetParam());
            type = FileTypeName(path);
        }
    }
    // Texts that do not fit lose their middle.
    const int width = std::max(0, GetClientSize().x - kDetailsMargin);
    const auto fit = [width](wxStaticText* control, const wxString& text) {
        wxClientDC dc(control);
        // The text is measured in the control's own font, because the title is bold and wider than
        // the other two lines. SetLabelText shows an ampersand in a path as it is instead of as a
        // mnemonic.
        dc.SetFont(control->GetFont());
        control->SetLabelText(wxControl::Ellipsize(text, dc, wxELLIPSIZE_MIDDLE, width));
    };
    fit(titleText_, title);
    fit(fileTypeText_, type);
    fit(pathText_, path);
}

void SwitchWindowDlg::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    // With a transparent brush the second rectangle is just a frame around the details and does
    // not paint over the background.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const wxPoint at = detailsSizer_->GetPosition();
    const wxSize details = detailsSizer_->GetSize();
    dc.DrawRectangle(at.x, at.y, details.x, details.y);
}

void SwitchWindowDlg::OnMouse(wxMouseEvent& event) {
    if (!wxRect(GetClientSize()).Contains(event.GetPosition()))
        Activate(nullptr);
}

// One element per button, null for a button that shows no window.
std::vector<wxWindow*> SwitchWindowDlg::Tests_ShownWindows(int column) const {
    std::vector<wxWindow*> windows;
    for (Button* button : (column == SwitchWindowNavigation::kTools ? toolColumn_ : fileColumn_)->buttons)
        windows.push_back(button->GetShownWindow());
    return windows;
}

wxWindow* SwitchWindowDlg::Tests_FocusedWindow() const {
    for (WindowListPanel* column : {toolColumn_, fileColumn_}) {
        for (Button* button : column->buttons) {
            if (button->HasFocus())
                return button->GetShownWindow();
        }
    }
    return nullptr;
}

wxString SwitchWindowDlg::Tests_DetailTexts() const {
    return titleText_->GetLabel() + "|" + fileTypeText_->GetLabel() + "|" + pathText_->GetLabel();
}

void ShowSwitchWindowPopup() {
    // Without Ctrl down there would be no release to wait for: the first poll would find the key
    // up and end the popup at once.
    if (!wxGetKeyState(WXK_CONTROL) || IsFocusInStandardDialog())
        return;
    SwitchWindowDlg* popup = SwitchWindowDlg::Get();
    if (popup) {
        if (!popup->IsModal())
            popup->ShowModal();
        return;
    }
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!top)
        return;
    // Owned by the main window and destroyed with it. Ending the modal loop just hides the popup,
    // so the next call finds it through Get.
    popup = new SwitchWindowDlg(top);
    popup->ShowModal();
}

}  // namespace tarvo::ui::dialogs
