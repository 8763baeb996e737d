#pragma once

// The toolbars' part of workspace.xml ("toolbars": buttons, custom toolbars, tooltips) and the default
// layouts recorded at start-up, which Reset Toolbars and the customise dialog restore. GUI thread only.

#include <wx/string.h>

#include <vector>

class wxXmlNode;

namespace tarvo::ui::layout {

class ToolBar;

// The "toolbars" element; null when there is no toolbar. The caller owns it.
wxXmlNode* SaveToolBars();
// The "toolbar" element of one toolbar. The caller owns it.
wxXmlNode* SaveToolBar(const ToolBar& toolbar);
// Reads the whole element first, then applies it: known toolbars take its buttons, custom ones
// are made again, the rest is skipped (and traced).
void LoadToolBars(const wxXmlNode& element);

// Records the current buttons of every toolbar (of the one named) as its default layout; done
// once at start-up, before the workspace is applied.
void RememberDefaultToolBarLayouts();
void RememberDefaultToolBarLayout(const wxString& name);
// The recorded items of the toolbar (empty names are separators); null when none was recorded.
const std::vector<wxString>* FindDefaultToolBarLayout(const wxString& name);
// Gives the toolbar its recorded buttons again (keeping its place and shown state; a standard
// toolbar loses its title). False when nothing was recorded for the name or no toolbar has it.
bool RestoreToolBarDefault(const wxString& name);

struct CommandWorkspaceParts;
// Fills the parts' "toolbars" and "toolbarFrames" (their reset also restores the recorded layouts) and gives
// Reset Toolbars its restore hook.
void InstallToolbarWorkspace(CommandWorkspaceParts& parts);

}  // namespace tarvo::ui::layout
