#include "ui/commands/menus/menu_item.h"

#include "ui/commands/core/command.h"
#include "ui/commands/core/command_internal.h"
#include "ui/commands/core/command_services.h"
#include "ui/commands/core/external_command.h"
#include "ui/commands/menus/menu.h"
#include "ui/commands/model/menu_model.h"
#include "ui/commands/menus/menu_owner.h"
#include "ui/framework/docking/drag_manager.h"
#include "ui/framework/controls/tooltip.h"
#include "ui/framework/controls/translation.h"
#include "platform/toolkit/toolkit.h"

#include "brenwick/commands.h"
#include "brenwick/session.h"

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <set>

namespace tarvo::ui::menu {

using commands::Command;

namespace {

std::set<AbstractMenuItem*>& LiveItems() {
    static std::set<AbstractMenuItem*> items;
    return items;
}

// The translation of a key; empty for an empty key or one without translation (the seam
// answers such a key with itself).
wxString TranslateOrEmpty(const wxString& key) {
    if (key.empty())
        return {};
    const wxString text = res::Translate(key);
    return text == key ? wxString() : text;
}

wxString ShortcutTextOf(Command* command) {
    if (!command)
        return {};
    const commands::Shortcut shortcut = command->GetShortcut();
    return shortcut.key != 0 ? commands::ShortcutToText(shortcut) : wxString();
}

// The shortcut column of a native item. The toolkit would turn a label's "TAB shortcut" into a
// live accelerator of its own (running a command a second time next to the accelerator table,
// and failing on translated modifier names), so the label stays without it and the column is
// written directly on the item's accelerator label.
struct GtkAccelLabelApi {
    const platform::toolkit::Functions& gtk = platform::toolkit::Toolkit();

    bool Ok() const {
        return gtk.gtk_bin_get_child && gtk.gtk_accel_label_get_type && gtk.g_type_check_instance_is_a &&
               gtk.gtk_accel_label_set_accel && gtk.gtk_accel_label_get_accel;
    }
    // The item's accelerator label; null when the item has no native widget or another child.
    GtkAccelLabel* LabelOf(wxMenuItem* item) const {
        if (!Ok() || !item)
            return nullptr;
        GtkWidget* widget = item->GetMenuItem();
        GtkWidget* child = widget ? gtk.gtk_bin_get_child(reinterpret_cast<GtkBin*>(widget)) : nullptr;
        return child && gtk.g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(child),
                                                       gtk.gtk_accel_label_get_type())
                   ? reinterpret_cast<GtkAccelLabel*>(child)
                   : nullptr;
    }
};

const GtkAccelLabelApi& GtkApi() {
    static const GtkAccelLabelApi api;
    return api;
}

void ShowShortcut(wxMenuItem* item, const commands::Shortcut& shortcut) {
    GtkAccelLabel* label = GtkApi().LabelOf(item);
    if (!label)
        return;
    unsigned key = shortcut.key ? VkToGdkKeyval(shortcut.key) : 0;
    unsigned mods = 0;
    if (key) {
        if (shortcut.shift)
            mods |= GDK_SHIFT_MASK;
        if (shortcut.ctrl)
            mods |= GDK_CONTROL_MASK;
        if (shortcut.alt)
            mods |= GDK_MOD1_MASK;
    }
    guint oldKey = 0;
    GdkModifierType oldMods = GdkModifierType(0);
    GtkApi().gtk.gtk_accel_label_get_accel(label, &oldKey, &oldMods);
    if (oldKey != key || unsigned(oldMods) != mods)
        GtkApi().gtk.gtk_accel_label_set_accel(label, key, GdkModifierType(mods));
}

// Puts the item's native entry back with its current kind and bitmap.
void Reinsert(wxMenu* menu, AbstractMenuItem* item, int position) {
    if (menu->Remove(item))
        menu->Insert(static_cast<size_t>(position), item);
}

}  // namespace

// ---- AbstractMenuItem ----------------------------------------------------------------------

AbstractMenuItem::AbstractMenuItem(wxMenu* menu, int id, wxItemKind kind)
    : wxMenuItem(menu, id, " ", wxString(), id == wxID_SEPARATOR ? wxITEM_SEPARATOR : kind, nullptr) {
    LiveItems().insert(this);
}

AbstractMenuItem::~AbstractMenuItem() {
    LiveItems().erase(this);
}

void AbstractMenuItem::Check(bool check) {
    checked_ = check;
    if (!IsCheckable() || !GetMenuItem() || wxMenuItem::IsChecked() == check)
        return;
    // A native item made again (moved, or made checkable) starts unchecked while the toolkit's
    // record may still say checked, which would make it skip the change.
    wxMenuItemBase::Check(!check);
    wxMenuItem::Check(check);
}

// ---- MenuItem ------------------------------------------------------------------------------

MenuItem::MenuItem(wxMenu* menu, int id, const wxString& commandName, wxItemKind kind)
    : AbstractMenuItem(menu, id, kind), commandName_(commandName) {
    if (GetKind() == wxITEM_NORMAL) {
        if (Command* command = commands::FindCommandByName(commandName_); command && command->IsChecked())
            MakeCheckable();
    }
    if (!IsSeparator())
        InitText();
}

void MenuItem::InitText() {
    // The icon comes with the first refresh, when the menu first opens: reading and drawing the
    // pictures of every menu's items would slow the main window's start for menus not yet open.
    const wxString label = GetDisplayLabel();
    if (!label.empty())
        SetItemLabel(label);
}

Command* MenuItem::GetSource() {
    return commands::FindCommandByName(commandName_);
}

void MenuItem::Execute() {
    commands::ExecuteCommandByName(commandName_);
}

wxBitmapBundle MenuItem::GetIcon(int kind) {
    Command* command = GetSource();
    return command ? command->GetIcon(kind) : wxBitmapBundle();
}

bool MenuItem::QueryChecked() {
    Command* command = GetSource();
    return command && command->IsChecked();
}

bool MenuItem::QueryEnabled() {
    Command* command = GetSource();
    return command && command->IsEnabled();
}

wxString MenuItem::GetShortcutText() {
    return ShortcutTextOf(GetSource());
}

commands::Shortcut MenuItem::GetShortcut() {
    Command* command = GetSource();
    return command ? command->GetShortcut() : commands::Shortcut();
}

wxString MenuItem::GetDisplayLabel() {
    const wxString own = TranslateOrEmpty(GetName());
    if (!own.empty())
        return own;
    Command* command = GetSource();
    return command ? commands::CommandMenuText(command) : wxString();
}

// ---- CommandMenuItem -----------------------------------------------------------------------

CommandMenuItem::CommandMenuItem(wxMenu* menu, int id, Command* command, bool owns, wxItemKind kind)
    : MenuItem(menu, id, command ? command->GetName() : wxString(), kind), command_(command), owns_(owns) {
    // The base made its text from the name; the command object itself decides.
    if (command_ && GetKind() == wxITEM_NORMAL && command_->IsChecked())
        MakeCheckable();
    InitText();
}

CommandMenuItem::~CommandMenuItem() {
    if (owns_)
        commands::DeleteCommandIfRegistered(command_);
}

Command* CommandMenuItem::GetSource() {
    return command_ && commands::IsCommandRegistered(command_) ? command_ : nullptr;
}

void CommandMenuItem::Execute() {
    if (Command* command = GetSource())
        commands::ExecuteCommand(command);
}

wxString CommandMenuItem::GetDisplayLabel() {
    Command* command = GetSource();
    return command ? commands::CommandMenuText(command) : wxString();
}

// ---- CommandlessMenuItem -------------------------------------------------------------------

CommandlessMenuItem::CommandlessMenuItem(wxMenu* menu, int id, const wxString& labelKey,
                                         const wxString& fixedText)
    : AbstractMenuItem(menu, id), labelKey_(labelKey), fixedText_(fixedText) {
    const wxString label = GetDisplayLabel();
    if (!label.empty())
        SetItemLabel(label);
}

wxString CommandlessMenuItem::GetDisplayLabel() {
    if (labelKey_.empty())
        return fixedText_;
    return res::Translate(labelKey_);
}

// ---- ExternalCommandMenuItem ---------------------------------------------------------------

class ExternalCommandMenuItem::Part : public commands::ExternalCommand {
public:
    Part(ITarvoUiCommand* uiCommand, ExternalCommandMenuItem* item)
        : ExternalCommand(uiCommand), item_(item) {}
    // A menu or accelerator id of the item reaches the item's own run.
    void Execute() override { item_->Execute(); }
    void AfterExecute() override {}

private:
    ExternalCommandMenuItem* item_;
};

ExternalCommandMenuItem::ExternalCommandMenuItem(wxMenu* menu, ITarvoUiCommand* uiCommand, void* userData,
                                                 intptr_t value)
    // The item takes its command's id once the command exists.
    : AbstractMenuItem(menu, 0), part_(new Part(uiCommand, this)), userData_(userData), value_(value) {
    SetId(part_->GetId());
    const wxString label = GetDisplayLabel();
    if (!label.empty())
        SetItemLabel(label);
}

ExternalCommandMenuItem::~ExternalCommandMenuItem() {
    commands::DeleteCommandIfRegistered(part_);
}

void ExternalCommandMenuItem::Execute() {
    ITarvoComPtr<ITarvoUiCommand> command(part_->GetUiCommand());
    ITarvoSessionExt* session = commands::GetCommandSession();
    // The engine decides itself whether the command can run for this value.
    if (command && session)
        session->execute(command.get(), nullptr, 0, userData_, value_);
}

wxBitmapBundle ExternalCommandMenuItem::GetIcon(int kind) {
    return part_->GetIcon(kind);
}

bool ExternalCommandMenuItem::QueryChecked() {
    return part_->IsChecked();
}

bool ExternalCommandMenuItem::QueryEnabled() {
    return part_->IsEnabled();
}

wxString ExternalCommandMenuItem::GetDisplayLabel() {
    return part_->GetMenuText();
}

// ---- Functions -----------------------------------------------------------------------------

int NextCommandlessItemId() {
    // A command created later takes the following number, so the id stays the item's alone.
    auto& state = commands::internal::State();
    if (state.lastId < commands::kLastCommandId)
        return ++state.lastId;
    return commands::kLastCommandId;
}

AbstractMenuItem* FindMenuItemById(int id) {
    for (AbstractMenuItem* item : LiveItems())
        if (item->GetId() == id)
            return item;
    return nullptr;
}

void RefreshMenuItem(AbstractMenuItem* item, wxMenu* menu, int position) {
    if (!item || !menu || item->IsSeparator())
        return;
    wxString label = item->GetDisplayLabel();
    if (label.empty())
        label = " ";  // the toolkit refuses an empty label
    if (item->GetItemLabel() != label)
        item->SetItemLabel(label);
    if (item->GetSubMenu())
        return;

    // A command item follows its command also when the command was registered (or made again)
    // after the item: the native item reports its id when chosen.
    if (auto* byName = dynamic_cast<MenuItem*>(item)) {
        Command* command = byName->GetSource();
        if (command && command->GetId() != item->GetId())
            item->SetId(command->GetId());
    }

    const bool checked = item->QueryChecked();
    const wxBitmapBundle icon = item->GetIcon(0);
    SetMenuItemIcon(item->GetId(), icon);
    SetMenuItemGrayIcon(item->GetId(), item->GetIcon(1));
    bool reinsert = false;
    if (checked && !item->IsCheckable()) {
        item->MakeCheckable();
        reinsert = true;
    } else if (item->GetKind() == wxITEM_NORMAL && icon.IsOk() && !item->GetBitmapBundle().IsOk()) {
        // The toolkit takes an item's picture when the item is inserted.
        item->SetBitmap(icon);
        reinsert = true;
    }
    if (reinsert && position >= 0)
        Reinsert(menu, item, position);

    item->Enable(item->QueryEnabled());
    item->Check(checked);
    ShowShortcut(item, item->GetShortcut());
}

void UpdateMenuAccelerators() {
    for (AbstractMenuItem* item : LiveItems())
        if (dynamic_cast<MenuItem*>(item))
            ShowShortcut(item, item->GetShortcut());
}

AbstractMenuItem* AppendCommandItem(wxMenu* menu, Command* command, bool owns) {
    if (!menu || !command)
        return nullptr;
    auto* item = new CommandMenuItem(menu, command->GetId(), command, owns);
    menu->Append(item);
    ShowShortcut(item, item->GetShortcut());
    return item;
}

AbstractMenuItem* AppendMenuItemByName(wxMenu* menu, const wxString& commandName) {
    Command* command = commands::FindCommandByName(commandName);
    if (!menu || !command)
        return nullptr;
    auto* item = new MenuItem(menu, command->GetId(), commandName);
    menu->Append(item);
    ShowShortcut(item, item->GetShortcut());
    return item;
}

AbstractMenuItem* AppendSeparatorItem(wxMenu* menu) {
    if (!menu)
        return nullptr;
    auto* item = new MenuItem(menu, wxID_SEPARATOR, "separator");
    menu->Append(item);
    return item;
}

wxMenu* CreateCommandPopupMenu(const std::vector<std::optional<wxString>>& names) {
    const std::vector<PopupEntry> kept = CollapseCommandList(names, [](const wxString& name) {
        Command* command = commands::FindCommandByName(name);
        return command && command->IsEnabled();
    });
    if (kept.empty())
        return nullptr;
    auto* menu = new Menu(kPopupMenuName);
    for (const PopupEntry& entry : kept) {
        if (entry.separator)
            AppendSeparatorItem(menu);
        else
            AppendMenuItemByName(menu, entry.name);
    }
    return menu;
}

bool PopupMenuAt(wxMenu* menu, int x, int y, wxWindow* window) {
    if (!menu || layout::DragManager::Get().IsDragging())
        return false;
    widgets::ToolTip::Hide();
    if (!window)
        window = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!window)
        return false;
    // Native popups are refreshed here as a whole; a submenu also when it opens.
    OfficeLikeMenu::UpdateMenuItems(menu);
    menu->UpdateUI(window);
    const int id = window->GetPopupMenuSelectionFromUser(*menu, window->ScreenToClient(wxPoint(x, y)));
    if (id == wxID_NONE)
        return false;
    if (AbstractMenuItem* item = FindMenuItemById(id))
        item->Execute();
    return true;
}

bool PopupMenuAtCursor(wxMenu* menu) {
    const wxPoint at = wxGetMousePosition();
    return PopupMenuAt(menu, at.x, at.y, nullptr);
}

bool Tests_GetNativeShortcut(wxMenuItem* item, unsigned* key, unsigned* mods) {
    GtkAccelLabel* label = GtkApi().LabelOf(item);
    if (!label)
        return false;
    GdkModifierType modifiers = GdkModifierType(0);
    GtkApi().gtk.gtk_accel_label_get_accel(label, key, &modifiers);
    *mods = modifiers;
    return true;
}

}  // namespace tarvo::ui::menu
