// The main menu bar from the resource, and menu and item names.
#include "app/frame/main_menu.h"

#include "ui/commands/command.h"
#include "ui/framework/xrc_loader.h"

#include <wx/xml/xml.h>

#include <map>

namespace tarvo::objects {

namespace {

// Below the toolkit's standard ids and the command ids, within the 16 bits a menu id may take.
constexpr int kFirstCommandlessId = 1000;
constexpr int kLastCommandlessId = wxID_LOWEST - 1;
// Stops the build if the command ids are ever moved down into this range, where an item without a
// command could share an id with a real one.
static_assert(kLastCommandlessId < tarvo::ui::commands::kFirstCommandId);

// The maps hold bare pointers and own nothing. An entry stays after its menu or item is destroyed,
// so ForgetMenuNames has to run when the menu bar goes, or a lookup could return a dead menu or
// match a new object at a reused address.
struct Names {
    std::map<wxString, wxMenu*> menus;
    std::map<const wxMenu*, wxString> menuNames;
    std::map<const wxMenu*, wxString> titleKeys;
    std::map<const wxMenuItem*, wxString> items;
    int nextCommandlessId = kFirstCommandlessId;
};

Names& State() {
    static Names names;
    return names;
}

// Child objects of an XRC node, in order.
std::vector<const wxXmlNode*> Objects(const wxXmlNode* node) {
    std::vector<const wxXmlNode*> out;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == "object")
            out.push_back(child);
    return out;
}

// Only a direct child counts, so the label of a nested item is never taken for the menu's own.
// Without a label the result is empty.
wxString Label(const wxXmlNode* object) {
    for (const wxXmlNode* child = object->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == "label")
            return child->GetNodeContent().Trim().Trim(false);
    return {};
}

// Names the items and submenus of a loaded menu after the objects it was made from: each
// object is one item, in order.
void NameFromResource(wxMenu* menu, const wxXmlNode* object) {
    const auto children = Objects(object);
    // Pairing is by position alone, so an object without a name still uses up its index. The
    // shorter of the two lists ends the loop.
    for (size_t i = 0; i < children.size() && i < menu->GetMenuItemCount(); ++i) {
        wxMenuItem* item = menu->FindItemByPosition(i);
        const wxString name = children[i]->GetAttribute("name");
        // A submenu's name is stored for the wxMenu, not for the item that opens it, which is why
        // the item lookups below also ask GetMenuName.
        if (children[i]->GetAttribute("class") == "wxMenu" && item->GetSubMenu()) {
            NameMenu(item->GetSubMenu(), name);
            NameFromResource(item->GetSubMenu(), children[i]);
        } else if (!name.empty()) {
            NameMenuItem(item, name);
        }
    }
}

}  // namespace

wxMenuBar* LoadMainMenuBar() {
    auto* loader = tarvo::ui::res::GetModuleResourcesLoader();
    if (!loader)
        return nullptr;
    auto* bar =
        dynamic_cast<wxMenuBar*>(loader->LoadMenuBar(nullptr, "IDM_MAIN_MENU_BAR", "XML", "main_menu"));
    if (!bar)
        return nullptr;
    // The built menus carry no names, so the same resource is read again as plain XML to recover
    // them. If that fails, the bar is still returned, with its menus unnamed.
    auto document = tarvo::ui::res::EmbeddedResourcesLoader::LoadDocument("IDM_MAIN_MENU_BAR", "XML", "");
    const wxXmlNode* root = document ? document->GetRoot() : nullptr;
    for (const wxXmlNode* object : root ? Objects(root) : std::vector<const wxXmlNode*>{}) {
        if (object->GetAttribute("name") != "main_menu")
            continue;
        const auto menus = Objects(object);
        for (size_t i = 0; i < menus.size() && i < bar->GetMenuCount(); ++i) {
            NameMenu(bar->GetMenu(i), menus[i]->GetAttribute("name"));
            State().titleKeys[bar->GetMenu(i)] = Label(menus[i]);
            NameFromResource(bar->GetMenu(i), menus[i]);
        }
    }
    return bar;
}

wxMenu* FindMenuByName(const wxString& name) {
    auto found = State().menus.find(name);
    return found == State().menus.end() ? nullptr : found->second;
}

// When two menus get the same name, FindMenuByName returns the one named last, while GetMenuName
// still answers for both.
void NameMenu(wxMenu* menu, const wxString& name) {
    if (!menu || name.empty())
        return;
    State().menus[name] = menu;
    State().menuNames[menu] = name;
}

wxString GetMenuName(const wxMenu* menu) {
    auto found = State().menuNames.find(menu);
    return found == State().menuNames.end() ? wxString() : found->second;
}

wxString GetMenuTitleKey(const wxMenu* menu) {
    auto found = State().titleKeys.find(menu);
    return found == State().titleKeys.end() ? wxString() : found->second;
}

void NameMenuItem(const wxMenuItem* item, const wxString& name) {
    if (item)
        State().items[item] = name;
}

wxMenuItem* FindMenuItemByName(wxMenu* menu, const wxString& name) {
    if (!menu)
        return nullptr;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        // Uses find, because operator[] would add an empty entry for each unnamed item looked at.
        auto found = State().items.find(item);
        if ((found != State().items.end() && found->second == name) ||
            (item->GetSubMenu() && GetMenuName(item->GetSubMenu()) == name))
            return item;
    }
    return nullptr;
}

// All direct items of a level are tried before any submenu is entered, so a direct match wins even
// over one inside an earlier submenu. A null menu gives null.
wxMenuItem* FindMenuItemByNameDeep(wxMenu* menu, const wxString& name) {
    if (wxMenuItem* item = FindMenuItemByName(menu, name))
        return item;
    for (wxMenuItem* item : menu ? menu->GetMenuItems() : wxMenuItemList())
        if (wxMenuItem* inner =
                item->GetSubMenu() ? FindMenuItemByNameDeep(item->GetSubMenu(), name) : nullptr)
            return inner;
    return nullptr;
}

// Each item yields one slot, unnamed ones and separators included, so a slot's index is also its
// position in the menu. For Open, separator, Exit, inserting after Open gives position 2, just
// before Exit. The menu must not be null.
std::vector<MenuSlot> GetMenuSlots(wxMenu* menu) {
    std::vector<MenuSlot> slots;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        MenuSlot slot;
        slot.separator = item->IsSeparator();
        if (auto found = State().items.find(item); found != State().items.end())
            slot.name = found->second;
        if (item->GetSubMenu() && slot.name.empty())
            slot.name = GetMenuName(item->GetSubMenu());
        slots.push_back(slot);
    }
    return slots;
}

// The id counter survives the reset, so items made afterwards continue the sequence instead of
// starting again at 1000 with ids already handed out.
void ForgetMenuNames() {
    const int next = State().nextCommandlessId;
    State() = Names{};
    State().nextCommandlessId = next;
}

int NextCommandlessItemId() {
    int& next = State().nextCommandlessId;
    // The check comes before the id is handed out, so the last id of the range is used too, and
    // the call after it starts again at 1000. Ids can therefore repeat once the range is used up.
    if (next > kLastCommandlessId)
        next = kFirstCommandlessId;
    return next++;
}

}  // namespace tarvo::objects
