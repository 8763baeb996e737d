// The toolbars' workspace element and the recorded default layouts.
#include "ui/commands/toolbars/toolbar_workspace.h"

#include "ui/commands/core/command.h"
#include "ui/commands/toolbars/command_container.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/toolbars/toolbar_frame.h"
#include "ui/commands/toolbars/toolbar_item.h"
#include "ui/commands/model/toolbar_workspace_model.h"
#include "ui/framework/frame/workspace_file.h"

#include <wx/log.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <map>

namespace tarvo::ui::layout {

using toolbars::ToolbarElement;
using toolbars::ToolbarsElement;

namespace {

// Recorded once at start-up; a name maps to its items, empty names standing for separators.
std::map<wxString, std::vector<wxString>>& DefaultLayouts() {
    static std::map<wxString, std::vector<wxString>> layouts;
    return layouts;
}

ToolbarElement Describe(const ToolBar& toolbar) {
    ToolbarElement element;
    element.name = toolbar.GetToolbarName();
    element.title = toolbar.GetTitle();
    element.custom = toolbar.IsCustom();
    element.visible = toolbar.IsShown();
    for (toolbars::items::Item* item : toolbar.GetCommandContainer()->GetItems()) {
        if (item->IsSeparator())
            element.items.push_back({wxString(), true});
        else if (dynamic_cast<toolbars::items::Button*>(item))
            element.items.push_back({item->GetCommandName(), item->GetControl()->IsShown()});
        // Text fields and combo boxes are the engine's; they are not kept.
    }
    return element;
}

void ApplyToolBarElement(ToolBar& toolbar, const ToolbarElement& element) {
    if (!element.title.empty())
        toolbar.SetTitle(element.title);
    // A stored separator goes in only in front of a button the toolbar gets from the element: the
    // engine rebuilds its toolbars at each start, and appending the separators they already have
    // left a stray one at the end after every restart.
    const std::vector<wxString> present = toolbar.GetItemNames(false);
    bool separatorPending = false;
    for (const toolbars::ToolbarElementItem& item : element.items) {
        if (item.separator()) {
            separatorPending = true;
        } else if (commands::FindCommandByName(item.name)) {
            const bool appended = std::find(present.begin(), present.end(), item.name) == present.end();
            if (appended && separatorPending)
                toolbar.AddSeparator();
            separatorPending = false;
            toolbar.AddButton(item.name);
            toolbar.SetButtonShown(item.name, item.visible, false);
        }
    }
    toolbar.Show(element.visible);
}

// The name of a custom toolbar is the user's text: it becomes no toolbar when it is empty or a
// command's name, whose menu entry and lookups it would take over.
bool IsUsableCustomName(const wxString& name) {
    return !name.empty() && !commands::FindCommandByName(name);
}

}  // namespace

wxXmlNode* SaveToolBar(const ToolBar& toolbar) {
    return toolbars::WriteToolbarElement(Describe(toolbar));
}

wxXmlNode* SaveToolBars() {
    std::vector<wxString> names = GetToolBarNames();
    if (names.empty())
        return nullptr;
    // The list has no order of its own; by name, the file is the same from run to run.
    std::sort(names.begin(), names.end());
    ToolbarsElement element;
    element.showTooltips = GetShowTooltips();
    for (const wxString& name : names)
        if (const ToolBar* toolbar = FindToolBar(name))
            element.toolbars.push_back(Describe(*toolbar));
    return toolbars::WriteToolbarsElement(element);
}

void LoadToolBars(const wxXmlNode& node) {
    const ToolbarsElement element = toolbars::ReadToolbarsElement(node);
    for (const ToolbarElement& stored : element.toolbars) {
        ToolBar* toolbar = FindToolBar(stored.name);
        if (!toolbar && stored.custom) {
            if (IsUsableCustomName(stored.name))
                toolbar = CreateCustomToolbar(stored.name, stored.title);
            else
                wxLogDebug("workspace: custom toolbar \"%s\" skipped: not a usable name", stored.name);
        } else if (!toolbar) {
            wxLogDebug("workspace: toolbar \"%s\" no longer exists", stored.name);
        }
        if (toolbar)
            ApplyToolBarElement(*toolbar, stored);
    }
    SetShowTooltips(element.showTooltips);
}

void RememberDefaultToolBarLayout(const wxString& name) {
    if (const ToolBar* toolbar = FindToolBar(name))
        DefaultLayouts()[name] = toolbar->GetItemNames(true);
}

void RememberDefaultToolBarLayouts() {
    for (const wxString& name : GetToolBarNames())
        RememberDefaultToolBarLayout(name);
}

const std::vector<wxString>* FindDefaultToolBarLayout(const wxString& name) {
    const auto it = DefaultLayouts().find(name);
    return it == DefaultLayouts().end() ? nullptr : &it->second;
}

bool RestoreToolBarDefault(const wxString& name) {
    const std::vector<wxString>* items = FindDefaultToolBarLayout(name);
    ToolBar* toolbar = FindToolBar(name);
    if (!items || !toolbar)
        return false;
    const bool shown = toolbar->IsShown();
    const wxSize size = toolbar->GetClientSize();
    toolbar->ClearButtons();
    // A command unregistered since start-up still gets its (inert) button back; the engine's
    // fields come back as fields.
    for (const wxString& item : *items) {
        if (item.empty())
            toolbar->AddSeparator();
        else
            toolbar->InsertCommandItem(item, wxString(), false);
    }
    if (toolbar->GetOrientation() == toolbars::kOrientationWrapped) {
        const toolbars::ItemSize wrapped = toolbar->GetCommandContainer()->CalcSizeForHeight(size.y);
        toolbar->SetClientSize(wrapped.width, wrapped.height);
    }
    toolbar->LayoutControls();
    toolbar->Show(shown);
    if (!toolbar->IsCustom())
        toolbar->SetTitle(wxString());
    return true;
}

void InstallToolbarWorkspace(CommandWorkspaceParts& parts) {
    parts.toolBars.save = [] { return SaveToolBars(); };
    parts.toolBars.load = [](const wxXmlNode& element) { LoadToolBars(element); };
    parts.toolbarFrames.save = [] { return toolbars::SaveToolbarFrames(); };
    parts.toolbarFrames.load = [](const wxXmlNode& element) { toolbars::LoadToolbarFrames(element); };
    parts.reset = [previous = parts.reset] {
        if (previous)
            previous();
        for (const wxString& name : GetToolBarNames())
            RestoreToolBarDefault(name);
    };
    commands::GetInternalCommandServices().restoreToolBarDefault = [](const wxString& name) {
        return RestoreToolBarDefault(name);
    };
}

}  // namespace tarvo::ui::layout
