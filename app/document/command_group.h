#pragma once
// A small group of command buttons for the document window's panes strip: buttons bound by name
// to registered commands (icon, enabled and checked state, hint, execution come from the
// command). A group is a control container laid out as a row or a column. GUI thread only.

#include "brenwick/model.h"

#include "ui/framework/controls/control_container.h"
#include "ui/framework/controls/tool_button.h"

#include <wx/window.h>

#include <vector>

namespace tarvo::ui::document {

class CommandButton : public tarvo::ui::widgets::windowless::ToolButton {
public:
    CommandButton(tarvo::ui::widgets::ControlContainer* container, const wxString& commandName, int size);
    const wxString& GetCommandName() const { return name_; }
    int GetItemHeight() const { return height_; }
    void SetItemHeight(int height) { height_ = height; }
    int GetItemWidth() const { return width_; }

    void OnClick() override;
    void DrawForeground(wxDC& dc) override;
    wxColour GetBackgroundColour() const override;
    wxString GetToolTipText() const override;

private:
    wxString name_;
    int width_;
    int height_;
    wxWindow* host_;
};

class CommandGroup : public tarvo::ui::widgets::ControlContainer {
public:
    // orientation 0: one row; 1: one column.
    CommandGroup(wxWindow* host, int orientation);
    ~CommandGroup() override;

    // A button for the command; nothing when the group has one for it already.
    bool AddButton(const wxString& commandName);
    // The smaller button of document strips.
    bool AddDocButton(const wxString& commandName);
    CommandButton* FindItem(const wxString& commandName) const;
    // The document the group's commands work on (held with a reference).
    void SetContext(ITarvoComPtr<ITarvoModelInfo> model) { context_ = model; }
    ITarvoModelInfo* GetContext() const { return context_.get(); }

    // Places the buttons one after another from the group's origin.
    void LayoutItems();
    // The size the items need; a column wraps nothing, so the limit only bounds a row's width.
    wxSize CalcSize(int limit) const;
    int GetOrientation() const { return orientation_; }

private:
    std::vector<CommandButton*> items_;  // owned by the container's control list
    int orientation_;
    ITarvoComPtr<ITarvoModelInfo> context_;
};

}  // namespace tarvo::ui::document
