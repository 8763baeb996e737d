#pragma once
// Auxiliary panes: the process-wide registry of the pane types the engine registers, the panel
// that hosts one engine pane in a document window's panes strip, and the command of its button.
// GUI thread only.

#include "app/document/engine_edit_target.h"

#include "brenwick/panes.h"

#include "ui/commands/core/command.h"

#include <wx/panel.h>

#include <functional>
#include <vector>

namespace tarvo::ui::document {

class AuxPanesHolder;
class AuxPane;

// Stores the pane type under the name (replacing and releasing an earlier one) and hands it to the
// commands layer's hook. The caller keeps its own reference.
void RegisterAuxPaneType(const wxString& name, ITarvoAuxPaneType* type);
// With a reference added; null when none is registered under the name.
ITarvoComPtr<ITarvoAuxPaneType> FindAuxPaneType(const wxString& name);
// Every registered name, ordered by character code.
std::vector<wxString> GetAuxPaneTypeNames();
// Releases every pane type; the main frame calls it as it goes.
void ClearAuxPaneTypes();
// Called for each registered pane type (the commands layer makes its show-pane command and menu
// item there). Empty: nothing.
void SetAuxPaneTypeRegisteredHook(std::function<void(const wxString& name, ITarvoAuxPaneType* type)> hook);

// The first live pane of any document window with exactly this name; null when none.
AuxPane* FindLiveAuxPane(const wxString& name);

class ActivateAuxPaneCommand : public tarvo::ui::commands::Command {
public:
    explicit ActivateAuxPaneCommand(AuxPane* pane);
    wxBitmapBundle GetIcon(int kind) override;
    bool IsEnabled() override { return true; }
    // While the strip is open and this pane is the one shown.
    bool IsChecked() override;
    wxString GetMenuText() override;
    wxString GetHint() override { return GetMenuText(); }
    // Closes every pane when checked, else shows this one.
    void Execute() override;
    void AfterExecute() override {}

private:
    AuxPane* pane_;
};

// "activate.aux.pane.<pane name>.<document window's registry parameter>".
wxString BuildActivateAuxPaneCommandName(const AuxPane& pane);

class AuxPane : public wxPanel, public EngineEditTarget {
public:
    // Takes its own reference to the engine pane and makes the engine's window its child.
    AuxPane(AuxPanesHolder* holder, ITarvoAuxPane* enginePane);
    // Fires 61457 with this window before it lets the engine pane go.
    ~AuxPane() override;

    // The engine pane's name; empty when it cannot tell.
    wxString GetName() const override;
    wxBitmapBundle GetIcon() const;
    AuxPanesHolder* GetHolder() const { return holder_; }
    ActivateAuxPaneCommand* GetActivateCommand() const { return command_; }
    ITarvoAuxPane* GetEnginePane() const { return enginePane_.get(); }

    // Every live pane.
    static const std::vector<AuxPane*>& Live();

private:
    void OnSize(wxSizeEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void FitEngineWindow();
    ITarvoComPtr<ITarvoOLEDataExchange> GetEngineDataExchange() const override;
    ITarvoComPtr<ITarvoSelectionSetBase> GetEngineSelection() const override;
    wxWindow* GetClipboardOwner() override { return this; }

    ITarvoComPtr<ITarvoAuxPane> enginePane_;
    AuxPanesHolder* holder_;
    ActivateAuxPaneCommand* command_ = nullptr;
};

}  // namespace tarvo::ui::document
