#pragma once
// The File menu's recently opened files, newest first, at most six. Choosing one opens it again
// through the document engine's "FileOpen.command"; a file that no longer exists is then taken
// off the list (the engine says why it could not open it). The list is kept in workspace.xml as
// its "mru" element. GUI thread only.

#include "ui/commands/core/internal_command.h"
#include "ui/commands/menus/menu_item.h"

class wxXmlNode;

namespace tarvo::ui::menu {

// The submenu of the File menu's "recent_files_menu" item in the main menu bar; null when the
// menu bar has none.
wxMenu* GetRecentFilesMenu();

class RecentFilesMenu {
public:
    // Puts the file on top: a file already listed (the same file, by its resolved path) moves
    // there with its first spelling; the placeholder goes with the first file.
    static void AddFile(const wxString& fileName);
    // Takes the file's entry off the list; nothing when it is not listed.
    static void RemoveFile(const wxString& fileName);
    // The listed files, newest first.
    static std::vector<wxString> GetFiles();
    // Takes every file off the list and puts the placeholder back (a workspace that failed to
    // apply leaves no entries of its own behind).
    static void Clear();

    class MenuItem : public CommandMenuItem {
    public:
        class Command : public commands::InternalCommand {
        public:
            explicit Command(const wxString& fileName);
            wxString GetMenuText() override { return fileName_; }
            // Opens the file through "FileOpen.command"; nothing without that command.
            void Execute() override;
            const wxString& GetFileName() const { return fileName_; }

        private:
            wxString fileName_;
        };

        // Owns the command.
        MenuItem(wxMenu* menu, Command* command);
        // The file name as plain text.
        wxString GetDisplayLabel() override;
        Command* GetFileCommand() const { return fileCommand_; }

    private:
        Command* fileCommand_;
    };
};

// workspace.xml: a new "mru" element (one "item" with attribute "name" per file, oldest first),
// or null when no file is listed. The caller owns it.
wxXmlNode* SaveRecentFiles();
// Adds the files of an "mru" element in its order, so the last one ends on top. Null, items
// without a name and other elements add nothing.
void LoadRecentFiles(const wxXmlNode* element);

}  // namespace tarvo::ui::menu
