#pragma once
// Base of the commands the program implements itself: texts from translation keys, four icons
// from the toolkit's art or the icon theme, and a refresh of the command states on screen after a run.

#include "ui/commands/core/command.h"

#include <string>

namespace tarvo::ui::commands {

struct ProgramCommandRow;

class InternalCommand : public Command {
public:
    // By convention the menu text id is the name without ".command" followed by ".menuItem",
    // and the hint id the name followed by ".hint".
    InternalCommand(const wxString& name, const wxString& hintId, const wxString& menuTextId,
                    const wxString& category);
    // Everything from the command's row: name, texts' keys, category, default shortcut and icon.
    explicit InternalCommand(const ProgramCommandRow& row);

    // The icon by the rule of every command row (engine::CommandIcon): the toolkit's art id or an
    // icon theme name; a name the toolkit has no picture for leaves the icons empty. Each kind is
    // made when it is first asked for: most commands never show most of their four.
    void LoadIcons(const wxString& icon);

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
    std::string icon_;
};

}  // namespace tarvo::ui::commands
