// Command groups of the document window's strips.
#include "app/document/command_group.h"

#include "ui/commands/core/command.h"

#include <wx/dc.h>

#include <algorithm>

namespace tarvo::ui::document {

using tarvo::ui::commands::Command;
using tarvo::ui::commands::FindCommandByName;

namespace {

constexpr int kButtonSize = 28;
constexpr int kDocButtonSize = 24;
constexpr int kGap = 1;

}  // namespace

CommandButton::CommandButton(tarvo::ui::widgets::ControlContainer* container, const wxString& commandName,
                             int size)
    : ToolButton(container), name_(commandName), width_(size), height_(size), host_(container->GetHost()) {
    Show(true);
}

void CommandButton::OnClick() {
    // A command may close the window the button lives in: it runs after the click.
    const wxString name = name_;
    // The lambda owns a copy of the name and looks the command up only when it runs, so it depends
    // on neither this button nor a command pointer found earlier.
    auto run = [name] { tarvo::ui::commands::ExecuteCommand(FindCommandByName(name)); };
    if (host_)
        tarvo::ui::widgets::windowless::RunAfterClick(host_, run);
    else
        run();
}

void CommandButton::DrawForeground(wxDC& dc) {
    // Looked up at every paint, so the button follows the command's current state. An unregistered
    // name draws as disabled, with a letter from the name itself.
    Command* command = FindCommandByName(name_);
    const wxRect r = GetRect();
    const bool enabled = command && command->IsEnabled();
    wxBitmapBundle icon = command ? command->GetIcon(enabled ? 0 : 1) : wxBitmapBundle();
    if (icon.IsOk()) {
        // Centred by the bitmap's actual size: 18 pixels in a 28-pixel button leave 5 on each
        // side, in a 24-pixel one 3.
        const wxBitmap bitmap = icon.GetBitmap(wxSize(18, 18));
        dc.DrawBitmap(bitmap, r.x + (r.width - bitmap.GetWidth()) / 2,
                      r.y + (r.height - bitmap.GetHeight()) / 2, true);
        return;
    }
    // Without an icon the first letter of the command stands for it.
    const wxString text = command ? command->GetMenuText() : name_;
    wxString letter;
    // Skips leading signs such as a menu mnemonic's ampersand: "&Open" gives "O". A text without
    // letters or digits leaves the string empty and draws nothing.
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
    // A colour from the base class wins over the checked state. An invalid colour means the button
    // has no background of its own.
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
    // Deletes the buttons while the group's own members still exist; items_ only points to them
    // and is not used after this.
    DeleteControls();
}

bool CommandGroup::AddButton(const wxString& commandName) {
    // Names are unique across both button sizes: a command added by AddDocButton can't be added
    // again here.
    if (FindItem(commandName))
        return false;
    items_.push_back(new CommandButton(this, commandName, kButtonSize));
    return true;
}

bool CommandGroup::AddDocButton(const wxString& commandName) {
    if (FindItem(commandName))
        return false;
    items_.push_back(new CommandButton(this, commandName, kDocButtonSize));
    return true;
}

CommandButton* CommandGroup::FindItem(const wxString& commandName) const {
    for (CommandButton* button : items_)
        if (button->GetCommandName() == commandName)
            return button;
    return nullptr;
}

void CommandGroup::LayoutItems() {
    int at = 0;
    // Called without a limit, for the row's height, which is that of its tallest button.
    const wxSize size = CalcSize(0);
    for (CommandButton* button : items_) {
        const wxSize itemSize(button->GetItemWidth(), button->GetItemHeight());
        if (orientation_ == 0) {
            // Centres lower buttons in the row: one 24 high beside one 28 high sits at y = 2. A
            // column instead aligns its buttons at the left.
            button->SetBounds(at, std::max(0, (size.y - itemSize.y) / 2), itemSize.x, itemSize.y);
            at += itemSize.x + kGap;
        } else {
            button->SetBounds(0, at, itemSize.x, itemSize.y);
            at += itemSize.y + kGap;
        }
    }
}

wxSize CommandGroup::CalcSize(int limit) const {
    int along = 0, across = 0;
    for (const CommandButton* button : items_) {
        const wxSize s(button->GetItemWidth(), button->GetItemHeight());
        const int a = orientation_ == 0 ? s.x : s.y;
        const int c = orientation_ == 0 ? s.y : s.x;
        // The gap goes before each button but the first: three 28-pixel buttons need 28 * 3 + 2 =
        // 86.
        along += (along ? kGap : 0) + a;
        across = std::max(across, c);
    }
    // Only a column applies the limit, to its reported width; 0 or less means no limit.
    // LayoutItems still gives the buttons their full width.
    if (orientation_ == 1 && limit > 0)
        across = std::min(across, limit);
    return orientation_ == 0 ? wxSize(along, across) : wxSize(across, along);
}

}  // namespace tarvo::ui::document
