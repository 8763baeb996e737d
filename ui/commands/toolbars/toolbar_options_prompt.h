#pragma once

// The "Add or Remove Buttons" prompt of a toolbar: a small strip that the chevron (or a floating
// frame's options button) opens; hovered for half a second it opens a menu that shows or hides
// each button of the toolbar and offers the customise dialog. Each opening makes a new prompt,
// which destroys itself when it hides. GUI thread only.

#include "ui/commands/toolbars/toolbar.h"
#include "ui/framework/controls/tooltip.h"

#include <wx/timer.h>
#include <wx/weakref.h>

class wxMenu;

namespace tarvo::ui::layout {

class ToolBar::OptionsPrompt : public widgets::DesktopChild {
public:
    explicit OptionsPrompt(ToolBar* toolbar);

    void DrawContents(wxDC& dc) override;
    // "toolbar.buttons.setup": a check item per button whose command is registered, which shows
    // or hides that button. The caller owns the menu.
    wxMenu* BuildButtonsMenu();
    // Builds the options menu and shows it at the prompt; returns when it closes.
    void OpenMenu();
    // Hides it, lets the mouse go and destroys it after the running handler.
    void Dismiss();

    ToolBar* GetToolBar() const { return toolbar_.get(); }
    const wxString& GetLabelText() const { return label_; }
    bool IsHovered() const { return hover_; }
    bool IsMenuOpen() const { return menuOpen_; }

private:
    void OnMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    wxWeakRef<ToolBar> toolbar_;
    wxString label_;
    wxTimer timer_;
    bool hover_ = false;
    bool menuOpen_ = false;
    bool dismissed_ = false;
};

// Opens a new prompt for the toolbar with its top-right corner at the screen point, kept on the
// main window's monitor, and gives it the mouse.
ToolBar::OptionsPrompt* ShowOptionsPopup(ToolBar* toolbar, const wxPoint& screenPoint);

}  // namespace tarvo::ui::layout
