// The insert-position rule of the engine's menu items.
#include "app/frame/menu_insert.h"

namespace tarvo::objects {

int MenuInsertPosition(const std::vector<MenuSlot>& items, const wxString& relative, bool before) {
    const int count = static_cast<int>(items.size());
    if (relative.empty())
        return before ? 0 : count;
    for (int i = 0; i < count; ++i) {
        if (items[i].separator || items[i].name != relative)
            continue;
        if (before)
            return i;
        // New items go after a separator that closes the item's group.
        return i + 1 < count && items[i + 1].separator ? i + 2 : i + 1;
    }
    return -1;
}

}  // namespace tarvo::objects
