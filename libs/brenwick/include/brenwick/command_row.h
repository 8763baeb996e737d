#pragma once
// What a command is declared with, the same for the program's own commands
// (ui/commands/core/internal_commands.cpp) and the engine's (libs/brenwick/src/commands/): its
// name, the keys of its texts, its category, default shortcut, picture and places in the menus and
// toolbars. Each side adds to the row what runs it. Header-only, so both sides read one rule;
// the pictures are made on the GUI thread only.

#include <wx/artprov.h>
#include <wx/bitmap.h>
#include <wx/bmpbndl.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace tarvo::engine {

// A default shortcut is packed as the contract's shortcut providers answer it: a Windows
// virtual-key code with these bits, kCtrl | kShift | 'L' for Ctrl+Shift+L; 0 for none.
constexpr std::uint32_t kCtrl = 1u << 16;
constexpr std::uint32_t kShift = 1u << 17;
constexpr std::uint32_t kAlt = 1u << 18;

// The categories' keys, which the customise dialog lists commands under.
namespace category {
constexpr const char* kFile = "File.command.category";
constexpr const char* kEdit = "Edit.command.category";
constexpr const char* kView = "View.command.category";
constexpr const char* kDocument = "Document.command.category";
constexpr const char* kInsert = "Insert.command.category";
constexpr const char* kTools = "Tools.command.category";
constexpr const char* kWindow = "Window.command.category";
constexpr const char* kHelp = "Help.command.category";
constexpr const char* kOthers = "Others.command.category";
}  // namespace category

// The groups of the menu bar's menus a command shows in; a command may show in several
// (kToolbars | kTools). The engine fills its groups at run time (kMenuGroups in
// command_table.cpp says where); the program's groups are items of the menu-bar resource
// (resources/xrc/MainMenuBar.xrc), which a test holds to the rows.
enum class MenuGroup : std::uint32_t {
    None = 0,
    // The engine's.
    File = 1u << 0,
    FileEnd = 1u << 1,
    Edit = 1u << 2,
    Insert = 1u << 3,
    DocumentProperties = 1u << 4,
    Zoom = 1u << 5,
    Layout = 1u << 6,
    Pages = 1u << 7,
    Help = 1u << 8,
    // The program's.
    FileClose = 1u << 9,
    RecentFiles = 1u << 10,
    DocumentPanes = 1u << 11,
    Toolbars = 1u << 12,
    Tools = 1u << 13,
};
constexpr MenuGroup operator|(MenuGroup a, MenuGroup b) {
    return static_cast<MenuGroup>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
// Whether `groups` holds `group`.
constexpr bool InMenuGroup(MenuGroup groups, MenuGroup group) {
    return (static_cast<std::uint32_t>(groups) & static_cast<std::uint32_t>(group)) != 0;
}

// The groups of the built-in toolbars, in toolbar order. The engine places its groups
// (kToolbarGroups in command_table.cpp); the program's buttons are in the built-in workspace
// (resources/layouts/workspace.xml).
enum class ToolbarGroup {
    None,
    StandardFile,
    StandardEdit,
    StandardWindow,
    Editing,
    Zoom,
    ZoomPageNumber,
    ZoomLayout
};

// The toolbar of a group; null for None.
constexpr const char* ToolbarOfGroup(ToolbarGroup group) {
    switch (group) {
        case ToolbarGroup::StandardFile:
        case ToolbarGroup::StandardEdit:
        case ToolbarGroup::StandardWindow:
            return "Standard.toolbar";
        case ToolbarGroup::Editing:
            return "Editing.toolbar";
        case ToolbarGroup::Zoom:
        case ToolbarGroup::ZoomPageNumber:
        case ToolbarGroup::ZoomLayout:
            return "Zoom.toolbar";
        case ToolbarGroup::None:
            break;
    }
    return nullptr;
}

struct CommandRow {
    const char* name;  // "CloseWindow.command"
    // The menu text's key, which also names the command's menu items ("CloseWindow.menuItem");
    // the hint's key is then the name with ".hint". Null: neither.
    const char* labelKey;
    // The category's key (category::kFile); null: none, and the customise dialog does not
    // offer the command.
    const char* category;
    std::uint32_t shortcut;  // the default, packed (kCtrl | 'W'); 0: none
    // The toolkit's art id (wxART_QUIT) or an icon theme name ("zoom-fit-best"); null: none.
    const char* icon;
    MenuGroup menu = MenuGroup::None;
    ToolbarGroup toolbar = ToolbarGroup::None;
};

// The picture of a row's icon for a kind: 0 small, 1 small grey (18 pixels), 2 large, 3 large grey
// (26 pixels). Empty for a null icon, another kind, or when the toolkit's art has none. Menus ask
// for every item's pictures each time they open: each is made (and greyed) once. The table is never
// destroyed, so no picture outlives the toolkit at exit.
inline wxBitmapBundle CommandIcon(const char* icon, int kind) {
    if (!icon || kind < 0 || kind > 3)
        return wxBitmapBundle();
    static auto* made = new std::map<std::pair<std::string, int>, wxBitmapBundle>;
    const auto key = std::make_pair(std::string(icon), kind);
    if (const auto found = made->find(key); found != made->end())
        return found->second;
    const int pixels = kind < 2 ? 18 : 26;
    const wxBitmap bitmap = wxArtProvider::GetBitmap(icon, wxART_TOOLBAR, wxSize(pixels, pixels));
    wxBitmapBundle bundle;
    if (bitmap.IsOk()) {
        const bool grey = kind == 1 || kind == 3;
        bundle = wxBitmapBundle::FromBitmap(grey ? bitmap.ConvertToDisabled() : bitmap);
    }
    made->emplace(key, bundle);
    return bundle;
}

}  // namespace tarvo::engine
