#pragma once
// The switch-window popup of Ctrl+Tab and Ctrl+Shift+Tab: a borderless modal popup over the main
// window that lists the shown tool windows in one column and the documents in another, one
// button per window. While Ctrl stays down, Tab, Shift+Tab and the arrows move between the
// buttons; releasing Ctrl, Enter or a click activates the focused window, any other key or a
// click outside closes the popup. Below the lists it shows the focused entry's title, file type
// and path. One popup is made on first use and kept; each showing fills it again.
// GUI thread only.

#include "ui/commands/model/switch_window_navigation.h"

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <array>
#include <memory>
#include <vector>

class wxFlexGridSizer;
class wxStaticText;

namespace tarvo::ui::layout {
class WindowCreateInfo;
}  // namespace tarvo::ui::layout

namespace tarvo::ui::dialogs {

class SwitchWindowDlg : public wxDialog {
public:
    class Button;
    class WindowListPanel;

    explicit SwitchWindowDlg(wxWindow* parent);
    ~SwitchWindowDlg() override;

    // Fills the columns and runs modally; wxID_CANCEL at once, unshown, when nothing is listed.
    // The chosen window is activated after the popup has closed.
    int ShowModal() override;
    // Ends the popup and activates the window of the record (null: nothing is activated).
    void Activate(layout::WindowCreateInfo* record);

    // The popup once it exists; null before the first Ctrl+Tab and after the main window went.
    static SwitchWindowDlg* Get();

    // The windows the buttons of a column show now, and the focused one (tests).
    std::vector<wxWindow*> Tests_ShownWindows(int column) const;
    wxWindow* Tests_FocusedWindow() const;
    wxString Tests_DetailTexts() const;

private:
    friend class Button;
    void FillColumns();
    // The buttons show what the navigation says; the focused one takes the focus.
    void ShowNavigation(bool redrawAll);
    void ButtonFocused(Button* button);
    void ButtonKey(int keyCode, bool leftShift);
    void ShowDetails(wxWindow* window);
    void SetFonts();
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnControlPoll(wxTimerEvent& event);
    // Ends the popup on the focused button's window when Ctrl is up (the poll's finding).
    void ActivateFocusedIfControlUp();
    // Ends the popup on the focused entry's window.
    void ActivateFocused();
    void EndPopup();

    WindowListPanel* toolColumn_ = nullptr;
    WindowListPanel* fileColumn_ = nullptr;
    wxWeakRef<wxWindow> detailsWindow_;
    wxFlexGridSizer* detailsSizer_ = nullptr;
    wxStaticText* titleText_ = nullptr;
    wxStaticText* fileTypeText_ = nullptr;
    wxStaticText* pathText_ = nullptr;
    std::array<wxStaticText*, 2> headers_{};
    std::unique_ptr<SwitchWindowNavigation> navigation_;
    wxWeakRef<wxWindow> chosen_;
    wxTimer controlPoll_;
    bool ending_ = false;
    // False from the showing until the popup has given the navigation's button the focus.
    bool focusPlaced_ = true;
};

// What "SwitchToNextWindow.command" and "SwitchToPrevWindow.command" run: nothing unless Ctrl is
// down and no standard dialog has the focus; otherwise the popup, made on first use.
void ShowSwitchWindowPopup();

}  // namespace tarvo::ui::dialogs
