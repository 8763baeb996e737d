/*
 * Keeps the list of recent files directly in a submenu of the main menu bar: the entries are the
 * list, and there is no second copy. AddFile, RemoveFile and Clear look the submenu up anew and
 * edit its items, while GetFiles and SaveRecentFiles read the names back from them. Choosing an
 * entry runs its command, which passes the name to the file open command and may schedule the
 * entry's removal. Without the submenu, additions are dropped and the list reads as empty.
 */
#include "ui/commands/menus/recent_files_menu.h"

#include "ui/commands/core/external_command.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/commands/menus/menu.h"
#include "ui/commands/menus/menu_bar.h"
#include "ui/commands/model/menu_model.h"

#include "brenwick/commands.h"
#include "brenwick/parameters.h"
#include "ui/framework/controls/file_display_name.h"

#include <wx/app.h>
#include <wx/xml/xml.h>

#include <filesystem>
#include <system_error>

namespace tarvo::ui::menu {

namespace {

// Keeps menu order, so the newest file comes first. Other items, such as the placeholder, are
// skipped, and a null menu gives an empty list. The result is a copy, so callers may change the
// menu while they walk it.
std::vector<RecentFilesMenu::MenuItem*> Entries(wxMenu* menu) {
    std::vector<RecentFilesMenu::MenuItem*> entries;
    if (menu)
        for (wxMenuItem* item : menu->GetMenuItems())
            if (auto* entry = dynamic_cast<RecentFilesMenu::MenuItem*>(item))
                entries.push_back(entry);
    return entries;
}

std::vector<wxString> NamesOf(const std::vector<RecentFilesMenu::MenuItem*>& entries) {
    std::vector<wxString> names;
    for (RecentFilesMenu::MenuItem* entry : entries)
        names.push_back(entry->GetFileCommand()->GetFileName());
    return names;
}

// The overload with an error code does not throw on a failed query; it returns false, so a path
// that can't be examined counts as missing.
bool FileExists(const wxString& name) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(name.utf8_string()), ec);
}

}  // namespace

wxMenu* GetRecentFilesMenu() {
    Menu* file = FindMenuBarMenu(GetMenuBarFrame(), "file_tool_or_MenuItem");
    wxMenuItem* holder = file ? FindMenuItemByName(file, "recent_files_menu") : nullptr;
    return holder && dynamic_cast<AbstractMenuItem*>(holder) ? holder->GetSubMenu() : nullptr;
}

void RecentFilesMenu::AddFile(const wxString& fileName) {
    wxMenu* menu = GetRecentFilesMenu();
    if (!menu || fileName.empty())
        return;
    std::vector<MenuItem*> entries = Entries(menu);
    if (const int found = FindRecentFile(NamesOf(entries), fileName); found >= 0) {
        // The same item (and command) moves: it may be the one whose command is running.
        MenuItem* entry = entries[static_cast<size_t>(found)];
        // Remove only detaches the item, where Destroy would delete it together with its command.
        menu->Remove(entry);
        menu->Insert(0, entry);
        return;
    }
    // The placeholder goes with the first file.
    if (menu->GetMenuItemCount() > 0) {
        // The placeholder is a program item that is no file entry and bears the name Clear gives
        // it; all three are tested, so another item in first place stays.
        auto* first = dynamic_cast<AbstractMenuItem*>(menu->FindItemByPosition(0));
        if (first && !dynamic_cast<MenuItem*>(first) && first->GetName() == "NoRecentFiles.menuItem")
            menu->Destroy(first);
    }
    auto* command = new MenuItem::Command(fileName);
    menu->Insert(0, new MenuItem(menu, command));
    entries = Entries(menu);
    // The new entry is already in, so the oldest goes last: with a limit of six, a seventh file
    // makes seven entries and the one at the bottom is destroyed.
    while (entries.size() > kMaxRecentFiles) {
        menu->Destroy(entries.back());
        entries.pop_back();
    }
}

// Compares the exact spelling, without the matching AddFile uses, so callers pass the name as the
// entry holds it.
void RecentFilesMenu::RemoveFile(const wxString& fileName) {
    wxMenu* menu = GetRecentFilesMenu();
    for (MenuItem* entry : Entries(menu)) {
        if (entry->GetFileCommand()->GetFileName() == fileName) {
            menu->Destroy(entry);
            return;
        }
    }
}

void RecentFilesMenu::Clear() {
    wxMenu* menu = GetRecentFilesMenu();
    if (!menu)
        return;
    std::vector<MenuItem*> entries = Entries(menu);
    // An empty list returns here, so a second call does not add a second placeholder.
    if (entries.empty())
        return;
    for (MenuItem* entry : entries)
        menu->Destroy(entry);
    // Its command's id is taken when the menu next opens.
    auto* placeholder = new tarvo::ui::menu::MenuItem(menu, NextCommandlessItemId(), "NoRecentFiles.command");
    placeholder->SetName("NoRecentFiles.menuItem");
    menu->Insert(0, placeholder);
}

std::vector<wxString> RecentFilesMenu::GetFiles() {
    return NamesOf(Entries(GetRecentFilesMenu()));
}

RecentFilesMenu::MenuItem::Command::Command(const wxString& fileName)
    : InternalCommand(commands::ProgramCommandRowOf("RecentFiles.command")), fileName_(fileName) {}

// Fills the open command's file name parameter and runs it. The existence check comes after and
// does not depend on it: even when no open command is found, the entry of a missing file is taken
// off.
void RecentFilesMenu::MenuItem::Command::Execute() {
    // Copied: opening the file reorders the list, and a missing file's entry goes afterwards.
    const wxString file = fileName_;
    if (commands::ExternalCommand* open = commands::FindFileOpenCommand()) {
        TarvoParameterList parameters;
        open->GetParameters(parameters);
        // The name is matched without regard to case; the type test is what makes the cast to a
        // string parameter valid.
        for (CTarvoParameterBase* p : parameters)
            if (wxString(p->getName()).IsSameAs("FileName", false) &&
                p->getType() == tarvo::engine::param::kString)
                static_cast<CTarvoStringParameter*>(p)->setValue(file);
        open->ExecuteWithParameters(parameters);
    }
    // Not now: this command is still running and goes with its entry.
    if (!FileExists(file) && wxTheApp)
        wxTheApp->CallAfter([file] { RecentFilesMenu::RemoveFile(file); });
}

// The item owns the command. The label is set in the body because GetDisplayLabel reads
// fileCommand_, which is initialised only after the base class is built.
RecentFilesMenu::MenuItem::MenuItem(wxMenu* menu, Command* command)
    : CommandMenuItem(menu, command->GetId(), command, true), fileCommand_(command) {
    SetItemLabel(GetDisplayLabel());
}

wxString RecentFilesMenu::MenuItem::GetDisplayLabel() {
    const wxString label = EscapeMenuText(FileNameForDisplay(fileCommand_->GetFileName()));
    return label.empty() ? wxString(" ") : label;
}

// The element is made with the first file, so an empty list gives null. The files come newest
// first, say C, B, A; putting each in front of the last stores A, B, C, and loading them in that
// order leaves C on top again.
wxXmlNode* SaveRecentFiles() {
    wxXmlNode* mru = nullptr;
    for (const wxString& name : RecentFilesMenu::GetFiles()) {
        if (!mru)
            mru = new wxXmlNode(wxXML_ELEMENT_NODE, "mru");
        auto* item = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
        item->AddAttribute("name", name);
        // Oldest first: each newer file goes in front.
        if (wxXmlNode* first = mru->GetChildren())
            mru->InsertChild(item, first);
        else
            mru->AddChild(item);
    }
    return mru;
}

void LoadRecentFiles(const wxXmlNode* element) {
    if (!element || element->GetName() != "mru")
        return;
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != "item")
            continue;
        const wxString name = child->GetAttribute("name", wxString());
        if (!name.empty())
            RecentFilesMenu::AddFile(name);
    }
}

}  // namespace tarvo::ui::menu
