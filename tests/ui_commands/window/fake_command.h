/*
 * Gives tests a real, registered command without any user interface behind it. Tests switch its
 * enabled flag and read its run count, while its texts are built from its name so that a result
 * shows which command answered. With a log, runs and after steps are recorded in order.
 */
#pragma once
// A command whose state tests set and whose runs they record.

#include "ui/commands/core/command.h"

#include <string>
#include <vector>

namespace penvale::test {

class FakeCommand : public tarvo::ui::commands::Command {
public:
    FakeCommand(const wxString& name, const wxString& category = wxString(),
                const tarvo::ui::commands::Shortcut& shortcut = {}, std::vector<std::string>* log = nullptr)
        : Command(name, category), log_(log) {
        SetDefaultShortcut(shortcut);
    }

    wxBitmapBundle GetIcon(int) override { return wxBitmapBundle(); }
    bool IsEnabled() override { return enabled; }
    bool IsChecked() override { return false; }
    wxString GetMenuText() override { return "menu:" + GetName(); }
    wxString GetHint() override { return "hint:" + GetName(); }
    void Execute() override {
        ++runs;
        Record("execute");
    }
    void AfterExecute() override { Record("after"); }

    bool enabled = true;
    int runs = 0;

private:
    void Record(const char* what) {
        if (log_)
            log_->push_back(std::string(what) + ":" + GetName().utf8_string());
    }
    // Borrowed from the test and must outlive the command; null turns recording off.
    std::vector<std::string>* log_;
};

}  // namespace penvale::test
