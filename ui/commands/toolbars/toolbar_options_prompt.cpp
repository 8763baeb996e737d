// The toolbar options prompt and its menu.
#include "ui/commands/toolbars/toolbar_options_prompt.h"

#include "ui/commands/core/command.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/commands/menus/menu.h"
#include "ui/commands/menus/menu_item.h"
#include "ui/commands/model/toolbar_options_layout.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/controls/translation.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

namespace tarvo::ui::layout {

namespace {
// Milliseconds between the first hover and the menu, as the timer takes them.
constexpr int kHoverDelayMs = 500;
const wxColour kPromptFill(249, 248, 247);
const wxColour kPromptPen(102, 102, 102);
const wxColour kMenuOpenFill(216, 216, 209);
const wxColour kHoverFill(133, 146, 181);
}  // namespace

ToolBar::OptionsPrompt::OptionsPrompt(ToolBar* toolbar)
    : toolbar_(toolbar), label_(res::Translate("Add or Remove Buttons")), timer_(this) {
    Bind(wxEVT_MOTION, &OptionsPrompt::OnMotion, this);
    Bind(wxEVT_LEFT_DOWN, &OptionsPrompt::OnLeftDown, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OpenMenu(); });
    // The popup menu may take the mouse from the prompt, so a loss while it is open is ignored.
    // Otherwise the prompt would no longer see clicks outside itself, and it closes.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        if (!menuOpen_)
            Dismiss();
    });
}

void ToolBar::OptionsPrompt::DrawContents(wxDC& dc) {
    const wxSize size = GetClientSize();
    dc.SetBrush(wxBrush(kPromptFill));
    dc.SetPen(wxPen(kPromptPen, 1));
    dc.DrawRectangle(0, 0, size.x, size.y);
    // An open menu wins over hover. The highlight is inset: a 141 by 26 prompt gets a 137 by 18
    // box at (2, 4).
    if (menuOpen_ || hover_) {
        dc.SetBrush(wxBrush(menuOpen_ ? kMenuOpenFill : kHoverFill));
        dc.SetPen(menuOpen_ ? wxPen(kPromptPen, 1)
                            : wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION), 1));
        dc.DrawRectangle(2, 4, size.x - 4, size.y - 8);
    }
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(*wxBLACK);
    const wxRect text(4, 7 - 1, std::max(0, size.x - 8), std::max(0, size.y - 14));
    dc.DrawLabel(label_, text, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    // The small down arrow at the right end.
    const int r = size.x - 4;
    // A wx line leaves out its end point, so the rows are 5, 3 and 1 pixels wide. At width 141, r
    // is 137 and they cover x 126 to 130, 127 to 129, and 128.
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(r - 11, 12, r - 6, 12);
    dc.DrawLine(r - 10, 13, r - 7, 13);
    dc.DrawPoint(r - 9, 14);
}

wxMenu* ToolBar::OptionsPrompt::BuildButtonsMenu() {
    auto* menu = new menu::Menu("toolbar.buttons.setup");
    ToolBar* toolbar = toolbar_.get();
    // With the toolbar gone the menu is empty but not null, so OpenMenu can still attach it.
    if (!toolbar)
        return menu;
    for (const wxString& name : toolbar->GetItemNames(false)) {
        if (!commands::FindCommandByName(name))
            continue;
        auto* command = new commands::SwitchToolBarButton(toolbar, name);
        menu->Append(new menu::CommandMenuItem(menu, command->GetId(), command, true, wxITEM_CHECK));
    }
    return menu;
}

// Runs when the hover timer fires. The toolbar is held weakly and may have been destroyed during
// the delay; then the prompt just closes.
void ToolBar::OptionsPrompt::OpenMenu() {
    timer_.Stop();
    ToolBar* toolbar = toolbar_.get();
    if (!toolbar || dismissed_ || menuOpen_) {
        Dismiss();
        return;
    }
    menu::Menu menu("toolbar.chevron");
    // The entry holds the buttons' submenu; its label is the toolbar's title.
    const wxString title = toolbar->IsCustom() ? toolbar->GetLabel() : toolbar->GetDisplayTitle();
    auto* entry = new menu::CommandlessMenuItem(&menu, menu::NextCommandlessItemId(), wxString(), title);
    entry->SetSubMenu(BuildButtonsMenu());
    // Set before the mouse is released and the popup starts, so that the capture-lost handler does
    // not dismiss the prompt under its own menu.
    menuOpen_ = true;
    Refresh();
    if (HasCapture())
        ReleaseMouse();
    menu.Append(entry);
    menu::AppendMenuItemByName(&menu, "Customize.command");
    const wxRect r = GetScreenRect();
    // The popup's owner is the main window: the prompt itself takes no focus on X11.
    wxWeakRef<wxWindow> self(this);
    menu::PopupMenuAt(&menu, r.GetRight() - 2, r.GetTop() + 4, nullptr);
    // The popup runs its own event loop, in which the prompt can be destroyed. Its members may be
    // touched only while the weak reference still holds.
    if (!self)
        return;
    menuOpen_ = false;
    hover_ = false;
    Dismiss();
}

void ToolBar::OptionsPrompt::Dismiss() {
    if (dismissed_)
        return;
    // Set first, so a nested call from the release or the hiding returns at once and Destroy is
    // queued only once.
    dismissed_ = true;
    timer_.Stop();
    if (HasCapture())
        ReleaseMouse();
    Hide();
    // A prompt is made per opening; the hidden one goes.
    CallAfter([this] { Destroy(); });
}

// With the mouse captured, moves outside the prompt arrive here too, hence the test against the
// screen rectangle. hover_ stays set after the first entry, so the timer is started once and later
// moves do not restart the delay.
void ToolBar::OptionsPrompt::OnMotion(wxMouseEvent& event) {
    const wxPoint screen = ClientToScreen(event.GetPosition());
    if (GetScreenRect().Contains(screen) && !hover_) {
        hover_ = true;
        Refresh();
        // Not stopped when the pointer leaves again: the menu still opens.
        timer_.StartOnce(kHoverDelayMs);
    }
    event.Skip();
}

// The capture sends clicks from outside here as well, so a left click closes the prompt wherever
// it lands and cancels a pending menu.
void ToolBar::OptionsPrompt::OnLeftDown(wxMouseEvent& event) {
    Dismiss();
    event.Skip();
}

ToolBar::OptionsPrompt* ShowOptionsPopup(ToolBar* toolbar, const wxPoint& screenPoint) {
    if (!toolbar)
        return nullptr;
    auto* prompt = new ToolBar::OptionsPrompt(toolbar);
    wxClientDC dc(prompt);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // The 21 extra pixels hold the margins and the arrow. A label 120 wide gives 141: the text
    // runs from x 4 to 124 and the arrow begins at 126.
    const wxSize size(dc.GetTextExtent(prompt->GetLabelText()).x + 21, 26);
    toolbars::ItemRect area;
    const toolbars::ItemRect* areaPtr = nullptr;
    if (gdi::Monitor* monitor = gdi::Monitor::FromMainWindow()) {
        const wxRect work = monitor->GetWorkArea();
        area = {work.x, work.y, work.width, work.height, true};
        areaPtr = &area;
    }
    const toolbars::ItemRect place =
        toolbars::PlaceOptionsPrompt(screenPoint.x, screenPoint.y, size.x, size.y, areaPtr);
    prompt->SetSize(place.x, place.y, place.width, place.height);
    prompt->Show();
    prompt->CaptureMouse();
    return prompt;
}

}  // namespace tarvo::ui::layout
