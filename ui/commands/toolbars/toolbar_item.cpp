// Toolbar items: buttons, separators and text fields.
#include "ui/commands/toolbars/toolbar_item.h"

#include "platform/base/utf16.h"
#include "ui/commands/core/command.h"
#include "ui/commands/toolbars/command_container.h"
#include "ui/commands/core/command_services.h"
#include "ui/commands/core/external_command.h"
#include "ui/framework/model/delegate.h"
#include "ui/framework/controls/framework_utils.h"

#include "brenwick/commands.h"
#include "brenwick/parameters.h"
#include "brenwick/session.h"

#include <wx/bmpbndl.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <set>
#include <string>

namespace tarvo::ui::toolbars::items {

using commands::Command;

namespace {

// The icon of a bundle at exactly size by size pixels; invalid when the bundle is empty.
wxBitmap IconAt(const wxBitmapBundle& bundle, int size) {
    if (!bundle.IsOk())
        return wxBitmap();
    wxBitmap bitmap = bundle.GetBitmap(wxSize(size, size));
    if (bitmap.IsOk() && (bitmap.GetWidth() != size || bitmap.GetHeight() != size)) {
        wxImage image = bitmap.ConvertToImage();
        image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
        bitmap = wxBitmap(image);
    }
    return bitmap;
}

std::set<TextInput*>& LiveTextInputs() {
    static std::set<TextInput*> inputs;
    return inputs;
}

// The shown field of the command that the keyboard should go to: a toolbar's field (it has no
// document of its own and follows the one in front) before a document window's.
bool FocusFieldOf(const wxString& name) {
    TextInput* best = nullptr;
    for (TextInput* input : LiveTextInputs()) {
        if (input->GetCommandName() != name || !input->GetEditor() || !input->IsShownOnScreen() ||
            !input->GetEditor()->IsEnabled())
            continue;
        if (!best || (best->GetContext() && !input->GetContext()))
            best = input;
    }
    if (!best)
        return false;
    best->FocusEditor();
    return true;
}

}  // namespace

ITarvoComPtr<ITarvoUnknown> FindEngineCommand(const wxString& name) {
    auto* external = dynamic_cast<commands::ExternalCommand*>(commands::FindCommandByName(name));
    if (!external || !external->GetUiCommand())
        return {};
    return ITarvoComPtr<ITarvoUnknown>(external->GetUiCommand());
}

// ---- Item ----------------------------------------------------------------------------------

Item::Item(CommandContainer* container, const wxString& name) : owner(container), commandName(name) {}

Item::~Item() = default;

void Item::SetContext(ITarvoUnknown* newContext) {
    // The new reference is taken first: the same object passed again must not go to zero.
    ITarvoComPtr<ITarvoUnknown> held(newContext);
    context = std::move(held);
}

Command* Item::GetCommand() const {
    // Looked up at each use: the engine may delete a command while its button exists.
    return commandName.empty() ? nullptr : commands::FindCommandByName(commandName);
}

// ---- Button --------------------------------------------------------------------------------

Button::Button(CommandContainer* container, const wxString& name)
    : Item(container, name), ToolButton(container) {
    shown = true;
}

void Button::Refresh() {
    WindowlessControl::Refresh();
}

bool Button::UpdateState() {
    Command* command = GetCommand();
    const bool enabled = command && command->IsEnabled();
    const bool checked = command && command->IsChecked();
    if (drawnKnown_ && enabled == drawnEnabled_ && checked == drawnChecked_)
        return false;
    drawnKnown_ = true;
    drawnEnabled_ = enabled;
    drawnChecked_ = checked;
    Refresh();
    return true;
}

void Button::OnClick() {
    // ExecuteCommand runs nothing for a missing or disabled command.
    commands::ExecuteCommand(GetCommand());
}

wxColour Button::GetBackgroundColour() const {
    Command* command = GetCommand();
    if (!command)
        return wxColour();
    if (command->IsChecked())
        return kCheckedButtonColour;
    if (command->IsEnabled())
        return ToolButton::GetBackgroundColour();
    return wxColour();
}

void Button::DrawIcon(wxDC& dc, int normalKind, int greyKind, int size) {
    Command* command = GetCommand();
    if (!command)
        return;
    const bool enabled = command->IsEnabled();
    drawnKnown_ = true;
    drawnEnabled_ = enabled;
    drawnChecked_ = command->IsChecked();
    const wxBitmapBundle normal = command->GetIcon(normalKind);
    // A command without the normal icon draws nothing, enabled or not.
    if (!normal.IsOk())
        return;
    wxBitmap bitmap;
    if (enabled) {
        bitmap = IconAt(normal, size);
    } else {
        bitmap = IconAt(command->GetIcon(greyKind), size);
        if (!bitmap.IsOk()) {
            const wxBitmap colour = IconAt(normal, size);
            if (colour.IsOk())
                bitmap = wxBitmap(colour.ConvertToImage().ConvertToGreyscale().ConvertToDisabled());
        }
    }
    if (!bitmap.IsOk())
        return;
    const wxRect r = GetRect();
    dc.DrawBitmap(bitmap, (r.GetLeft() + r.GetLeft() + r.width - size) / 2,
                  (r.GetTop() + r.GetTop() + r.height - size) / 2, true);
}

void Button::DrawForeground(wxDC& dc) {
    DrawIcon(dc, 2, 3, 26);
}

wxString Button::GetToolTipText() const {
    return commands::GetCommandHint(commandName);
}

// ---- DocButton -----------------------------------------------------------------------------

DocButton::DocButton(CommandContainer* container, const wxString& name) : Button(container, name) {}

void DocButton::DrawForeground(wxDC& dc) {
    DrawIcon(dc, 0, 1, 18);
}

// ---- ButtonSeparator -----------------------------------------------------------------------

ButtonSeparator::ButtonSeparator(CommandContainer* container)
    : Item(container, wxString()), WindowlessControl(container) {
    shown = true;
}

void ButtonSeparator::Refresh() {
    WindowlessControl::Refresh();
}

int ButtonSeparator::GetWidth() const {
    return owner && owner->GetOrientation() == kOrientationColumn ? 32 : 5;
}

int ButtonSeparator::GetHeight() const {
    return owner && owner->GetOrientation() == kOrientationColumn ? 5 : 32;
}

void ButtonSeparator::Draw(wxDC& dc) {
    const wxRect r = GetRect();
    if (r.width <= 0 || r.height <= 0)
        return;
    const wxPen old = dc.GetPen();
    dc.SetPen(wxPen(kSeparatorColour, 1, wxPENSTYLE_SOLID));
    // The end points are left out, as lines are drawn.
    if (owner && owner->GetOrientation() == kOrientationColumn)
        dc.DrawLine(left + 4, top + 2, right - 4, top + 2);
    else
        dc.DrawLine(left + 2, top + 4, left + 2, bottom - 4);
    dc.SetPen(old);
}

// ---- TextInput -----------------------------------------------------------------------------

TextInputEditor::TextInputEditor(wxWindow* parent, TextInput& input)
    : wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                 wxBORDER_NONE | wxTE_PROCESS_ENTER),
      input_(input) {
    SetFont(GetMenuHFont(0));
    Bind(wxEVT_KEY_DOWN, &TextInputEditor::OnKeyDown, this);
    // Return with wxTE_PROCESS_ENTER arrives as a text-enter event on GTK.
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { input_.Commit(GetValue()); });
    // Only the user's changes arrive here: the field sets its text with ChangeValue.
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        edited_ = true;
        event.Skip();
    });
    // What was typed and not committed is given up when the user goes elsewhere.
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        if (edited_) {
            edited_ = false;
            input_.UpdateValue();
        }
        // The field's active frame goes with the focus (the pointer may have left already).
        input_.WinControl::Refresh();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        input_.WinControl::Refresh();
    });
}

void TextInputEditor::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
        // The key goes no further.
        input_.Commit(GetValue());
        return;
    }
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
        input_.Revert();
        return;
    }
    event.Skip();
}

TextInput::TextInput(CommandContainer* container, const wxString& name)
    : Item(container, name), WinControl(container) {
    if (GetHandle()) {
        editor = new TextInputEditor(this, *this);
        // The pointer over the text is over the field, which sees no crossing of its own then.
        for (wxWindow* window : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(editor)})
            for (const wxEventTypeTag<wxMouseEvent>& type :
                 {wxEVT_ENTER_WINDOW, wxEVT_MOTION, wxEVT_LEAVE_WINDOW})
                window->Bind(type, [this, window](wxMouseEvent& event) {
                    event.Skip();
                    TrackPointer(event.GetPosition() +
                                 (window == editor ? editor->GetPosition() : wxPoint()));
                });
    }
    events::SettingsChangedDelegate.Add(
        new events::CMethodDelegate0<TextInput>(this, &TextInput::OnSettingsChanged));
    if (ITarvoComPtr<ITarvoUnknown> engine = FindEngineCommand(name))
        textCommand = engine.query<ITarvoTextDrivenUiCommand>();
    LiveTextInputs().insert(this);
    commands::SetCommandFieldFocuser(&FocusFieldOf);
}

TextInput::~TextInput() {
    LiveTextInputs().erase(this);
    events::SettingsChangedDelegate.Remove(this);
}

int TextInput::GetHeight() const {
    return GetMenuFontHeight() + 6;
}

void TextInput::OnSettingsChanged() {
    if (editor)
        editor->SetFont(GetMenuHFont(0));
}

void TextInput::Refresh() {
    UpdateValue();
    WinControl::Refresh();
}

bool TextInput::UpdateState() {
    if (!editor)
        return false;
    const wxString before = editor->GetValue();
    UpdateValue();
    return editor->GetValue() != before;
}

bool TextInput::ReadCommandText(wxString& text) {
    if (!textCommand)
        return false;
    const HRESULT hr =
        context ? textCommand->getTextForContext(context.get(), text) : textCommand->getText(text);
    return SUCCEEDED(hr);
}

void TextInput::UpdateValue() {
    // What the user is typing stays until they commit it, give it up or leave the field.
    if (!editor || (editor->IsEdited() && wxWindow::FindFocus() == editor))
        return;
    PutBackValue();
}

void TextInput::PutBackValue() {
    if (!editor)
        return;
    wxString text;
    if (!ReadCommandText(text))
        return;
    // The engine's texts are limited to 255 characters.
    if (text.length() > 255)
        text.Truncate(255);
    editor->SetEdited(false);
    if (text != editor->GetValue())
        editor->ChangeValue(text);
}

void TextInput::Commit(const wxString& text) {
    ITarvoSessionExt* session = commands::GetCommandSession();
    auto* external = dynamic_cast<commands::ExternalCommand*>(GetCommand());
    bool refused = false;
    if (session && external && external->GetUiCommand()) {
        ITarvoComPtr<ITarvoUiCommand> ui(external->GetUiCommand());
        // The text stays alive for the call. The record's size is in bytes, terminator included,
        // as every type-8 record the engine reads: a count of characters would cut the text.
        const std::u16string units = platform::Utf8ToUtf16(text.utf8_string());
        TarvoParameter parameter(tarvo::engine::param::kString,
                                 static_cast<uint32_t>((units.size() + 1) * sizeof(char16_t)));
        parameter.value.p = units.c_str();
        TarvoParameter* parameters[] = {&parameter};
        const std::uint64_t serial = GetLiveSerial();
        const HRESULT hr = session->execute(ui.get(), parameters, 1, nullptr, 0);
        // The command may have closed the window the field lives in.
        if (!widgets::Control::IsAlive(static_cast<widgets::Control*>(this), serial))
            return;
        refused = FAILED(hr);
    }
    FinishCommit(refused);
}

void TextInput::FinishCommit(bool refused) {
    // A text the command refused leaves everything as it was; the bell says so, as GTK's own
    // fields do.
    if (refused)
        wxBell();
    PutBackValue();
    if (editor && wxWindow::FindFocus() == editor)
        editor->SelectAll();
    WinControl::Refresh();
}

void TextInput::Revert() {
    PutBackValue();
    if (editor)
        editor->SelectAll();
}

void TextInput::FocusEditor() {
    if (!editor)
        return;
    PutBackValue();
    editor->SetFocus();
    editor->SelectAll();
}

bool TextInput::IsActive() {
    if (editor && wxWindow::FindFocus() == editor)
        return true;
    // The end of a grab (a menu, a drop-down list) brings no crossing: only a field that thinks
    // the pointer is over it asks the server, so drawing the others costs no round trip.
    if (pointerOver_) {
        wxRect r = GetScreenRect();
        r.width += 1;
        r.height += 1;
        pointerOver_ = r.Contains(wxGetMousePosition());
    }
    return pointerOver_;
}

void TextInput::TrackPointer(const wxPoint& at) {
    // Leaving the field for its text, or the text for the field's edge, keeps the pointer in it.
    const wxSize size = GetClientSize();
    const bool over = at.x >= 0 && at.y >= 0 && at.x < size.x && at.y < size.y;
    if (over == pointerOver_)
        return;
    pointerOver_ = over;
    WinControl::Refresh();
}

void TextInput::Draw(wxDC& dc) {
    UpdateValue();
    const wxSize size = GetClientSize();
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(window));
    dc.DrawRectangle(0, 0, size.x, size.y);
    const wxColour frame = IsActive() ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT) : window;
    dc.SetPen(wxPen(frame, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
}

void TextInput::OnSizeChanged() {
    const wxSize size = GetClientSize();
    if (editor)
        editor->SetSize(2, 2, std::max(0, size.x - 4), std::max(0, size.y - 4));
}

}  // namespace tarvo::ui::toolbars::items
