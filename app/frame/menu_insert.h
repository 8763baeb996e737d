#pragma once
// Where the document engine's menu items go among a menu's own items.

#include <wx/string.h>

#include <vector>

namespace tarvo::objects {

// One direct item of a menu: its name (an item's own, or its submenu's), or a separator.
struct MenuSlot {
    wxString name;
    bool separator = false;
};

// The position of a new item relative to the item named `relative`: without a name, the start
// ("before") or the end; before the item, or after it and after a separator that directly
// follows it. -1 when no direct item has that name.
int MenuInsertPosition(const std::vector<MenuSlot>& items, const wxString& relative, bool before);

}  // namespace tarvo::objects
