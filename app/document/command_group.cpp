// Command groups of the document window's strips.
#include "app/document/command_group.h"

#include "app/command_line/tarvo_parameter.h"

#include "platform/utf16.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/external_command.h"

#include "brenwick/commands.h"

#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <memory>
#include <string>

namespace tarvo::ui::document {

using tarvo::ui::commands::Command;
using tarvo::ui::commands::FindCommandByName;

namespace {

constexpr int kButtonSize = 28;
constexpr int kDocButtonSize = 24;
constexpr int kGap = 1;

// Runs the command with the text as its first plain parameter.
void RunWithText(const wxString& commandName, const wxString& text) {
    Command* command = FindCommandByName(commandName);
    if (!command || !command->IsEnabled())
        return;
    const std::u16string typed = platform::Utf8ToUtf16(text.utf8_string());
    std::unique_ptr<TarvoParameter> record = tarvo::objects::MakeTextParameter(typed.c_str());
    TarvoParameter* parameters[] = {record.get()};
    command->ExecuteWithArguments(parameters, 1);
}

// The engine command's options, when it offers any.
ITarvoComPtr<ITarvoOptionDrivenUiCommand> OptionsOf(const wxString& commandName) {
    auto* external = dynamic_cast<tarvo::ui::commands::ExternalCommand*>(FindCommandByName(commandName));
    ITarvoUiCommand* ui = external ? external->GetUiCommand() : nullptr;
    ITarvoComPtr<ITarvoOptionDrivenUiCommand> options;
    if (ui && FAILED(ui->queryInterface(ITarvoOptionDrivenUiCommand::iid, options.putVoid())))
        options.detach();
    return options;
}

}  // namespace

CommandButton::CommandButton(tarvo::ui::widgets::ControlContainer* container, const wxString& commandName,
                             int size)
    : ToolButton(container), name_(commandName), width_(size), height_(size), host_(container->GetHost()) {
    Show(true);
}

void CommandButton::OnClick() {
    // A command may close the window the button lives in: it runs after the click.
    const wxString name = name_;
    auto run = [name] { tarvo::ui::commands::ExecuteCommand(FindCommandByName(name)); };
    if (host_)
        tarvo::ui::widgets::windowless::RunAfterClick(host_, run);
    else
        run();
}

void CommandButton::DrawForeground(wxDC& dc) {
    Command* command = FindCommandByName(name_);
    const wxRect r = GetRect();
    const bool enabled = command && command->IsEnabled();
    wxBitmapBundle icon = command ? command->GetIcon(enabled ? 0 : 1) : wxBitmapBundle();
    if (icon.IsOk()) {
        const wxBitmap bitmap = icon.GetBitmap(wxSize(18, 18));
        dc.DrawBitmap(bitmap, r.x + (r.width - bitmap.GetWidth()) / 2,
                      r.y + (r.height - bitmap.GetHeight()) / 2, true);
        return;
    }
    // Without an icon the first letter of the command stands for it.
    const wxString text = command ? command->GetMenuText() : name_;
    wxString letter;
    for (wxUniChar c : text)
        if (wxIsalnum(c)) {
            letter = wxString(c);
            break;
        }
    dc.SetTextForeground(enabled ? wxColour(0, 0, 0) : wxColour(128, 128, 128));
    const wxSize extent = dc.GetTextExtent(letter);
    dc.DrawText(letter, r.x + (r.width - extent.x) / 2, r.y + (r.height - extent.y) / 2);
}

wxColour CommandButton::GetBackgroundColour() const {
    const wxColour state = ToolButton::GetBackgroundColour();
    if (state.IsOk())
        return state;
    Command* command = FindCommandByName(name_);
    return command && command->IsChecked() ? tarvo::ui::widgets::windowless::kToolButtonHotColour
                                           : wxColour();
}

wxString CommandButton::GetToolTipText() const {
    return tarvo::ui::commands::GetCommandHint(name_);
}

CommandGroup::CommandGroup(wxWindow* host, int orientation)
    : ControlContainer(host), orientation_(orientation) {
    SetUserValue(orientation);
}

CommandGroup::~CommandGroup() {
    DeleteControls();
}

bool CommandGroup::AddButton(const wxString& commandName) {
    if (FindItem(commandName))
        return false;
    items_.push_back(Item{new CommandButton(this, commandName, kButtonSize), nullptr, commandName});
    return true;
}

bool CommandGroup::AddDocButton(const wxString& commandName) {
    if (FindItem(commandName))
        return false;
    items_.push_back(Item{new CommandButton(this, commandName, kDocButtonSize), nullptr, commandName});
    return true;
}

void CommandGroup::AddTextInput(const wxString& commandName, int width) {
    wxWindow* parent = GetHost();
    if (!parent)
        return;
    auto* text = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(width, -1),
                                wxTE_PROCESS_ENTER | wxTE_CENTRE);
    text->Bind(wxEVT_TEXT_ENTER,
               [commandName, text](wxCommandEvent&) { RunWithText(commandName, text->GetValue()); });
    items_.push_back(Item{nullptr, text, commandName});
}

void CommandGroup::AddComboBox(const wxString& commandName, int width) {
    wxWindow* parent = GetHost();
    if (!parent)
        return;
    auto* combo = new wxComboBox(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(width, -1), 0,
                                 nullptr, wxTE_PROCESS_ENTER);
    // The options are asked for when the list opens, so they follow the document shown.
    combo->Bind(wxEVT_COMBOBOX_DROPDOWN, [commandName, combo](wxCommandEvent& event) {
        event.Skip();
        ITarvoComPtr<ITarvoOptionDrivenUiCommand> options = OptionsOf(commandName);
        uint32_t count = 0;
        wxArrayString texts;
        if (options && SUCCEEDED(options->getOptionCount(&count)))
            for (uint32_t i = 0; i < count && i < 64; ++i) {
                wxString text;
                int32_t value = 0;
                if (SUCCEEDED(options->getOption(i, text, &value)))
                    texts.Add(text);
            }
        combo->Set(texts);
    });
    combo->Bind(wxEVT_COMBOBOX,
                [commandName, combo](wxCommandEvent&) { RunWithText(commandName, combo->GetValue()); });
    combo->Bind(wxEVT_TEXT_ENTER,
                [commandName, combo](wxCommandEvent&) { RunWithText(commandName, combo->GetValue()); });
    items_.push_back(Item{nullptr, combo, commandName});
}

CommandButton* CommandGroup::FindItem(const wxString& commandName) const {
    for (const Item& item : items_)
        if (item.button && item.name == commandName)
            return item.button;
    return nullptr;
}

void CommandGroup::LayoutItems() {
    int at = 0;
    const wxSize size = CalcSize(0);
    for (Item& item : items_) {
        wxSize itemSize = item.button ? wxSize(item.button->GetItemWidth(), item.button->GetItemHeight())
                                      : item.text->GetSize();
        if (orientation_ == 0) {
            const int top = std::max(0, (size.y - itemSize.y) / 2);
            if (item.button)
                item.button->SetBounds(at, top, itemSize.x, itemSize.y);
            else
                item.text->Move(x + at, y + top);
            at += itemSize.x + kGap;
        } else {
            if (item.button)
                item.button->SetBounds(0, at, itemSize.x, itemSize.y);
            else
                item.text->Move(x, y + at);
            at += itemSize.y + kGap;
        }
    }
}

wxSize CommandGroup::CalcSize(int limit) const {
    int along = 0, across = 0;
    for (const Item& item : items_) {
        const wxSize s = item.button ? wxSize(item.button->GetItemWidth(), item.button->GetItemHeight())
                                     : item.text->GetSize();
        const int a = orientation_ == 0 ? s.x : s.y;
        const int c = orientation_ == 0 ? s.y : s.x;
        along += (along ? kGap : 0) + a;
        across = std::max(across, c);
    }
    if (orientation_ == 1 && limit > 0)
        across = std::min(across, limit);
    return orientation_ == 0 ? wxSize(along, across) : wxSize(across, along);
}

CommandGroupWindow::CommandGroupWindow(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), group_(this, 0) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CommandGroupWindow::OnPaint, this);
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_LEAVE_WINDOW, wxEVT_ENTER_WINDOW})
        Bind(type, &CommandGroupWindow::OnMouse, this);
}

void CommandGroupWindow::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour()));
    dc.Clear();
    group_.PaintControls(dc);
}

void CommandGroupWindow::OnMouse(wxMouseEvent& event) {
    group_.HandleMouseEvent(event);
}

}  // namespace tarvo::ui::document
