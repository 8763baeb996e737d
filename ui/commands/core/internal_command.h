#pragma once
// Base of the commands the program implements itself: texts from translation keys, four icons
// from the program's resources, and a refresh of the command states on screen after a run.

#include "ui/commands/core/command.h"

#include <array>

namespace tarvo::ui::commands {

class InternalCommand : public Command {
public:
    // By convention the menu text id is the name without ".command" followed by ".menuItem",
    // and the hint id the name followed by ".hint".
    InternalCommand(const wxString& name, const wxString& hintId, const wxString& menuTextId,
                    const wxString& category);

    // Names the icons "<base>_SMALL" and "<base>_SMALL_GRAY" (18 pixels) and "<base>_LARGE" and
    // "<base>_LARGE_GRAY" (26 pixels), resource type "ICON", PNG or SVG. A missing one comes from
    // the desktop's icon theme where the program names one for the base, else stays empty. Each
    // is read when it is first asked for: most commands never show most of their four.
    void LoadIcons(const wxString& baseName);

    wxBitmapBundle GetIcon(int kind) override;
    bool IsEnabled() override { return true; }
    bool IsChecked() override { return false; }
    wxString GetMenuText() override;
    wxString GetHint() override;
    // Tells the document engine that a command ran (event 242), which repaints the toolbars.
    void AfterExecute() override;

    const wxString& GetMenuTextId() const { return menuTextId_; }
    const wxString& GetHintId() const { return hintId_; }

private:
    wxString menuTextId_;
    wxString hintId_;
    wxString iconBase_;
    std::array<wxBitmapBundle, 4> icons_;
    std::array<bool, 4> iconRead_{};
};

}  // namespace tarvo::ui::commands
