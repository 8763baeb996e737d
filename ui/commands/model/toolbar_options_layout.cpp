// The chevron's picture and the options prompt's place.
#include "ui/commands/model/toolbar_options_layout.h"

namespace tarvo::ui::toolbars {

// Pressed wins over hover because it is tested first. Overflow adds 3 to reach the marked set:
// pressed with hidden buttons gives 2 + 3 = 5, the last picture.
int ChevronPicture(bool overflow, bool pressed, bool hover) {
    const int state = pressed ? 2 : hover ? 1 : 0;
    return overflow ? state + 3 : state;
}

ItemRect PlaceOptionsPrompt(int anchorX, int anchorY, int width, int height, const ItemRect* workArea) {
    ItemRect r{anchorX - width, anchorY, width, height, true};
    if (!workArea)
        return r;
    const int right = workArea->x + workArea->width;
    const int bottom = workArea->y + workArea->height;
    if (r.x < workArea->x)
        r.x = workArea->x;
    if (r.y < workArea->y)
        r.y = workArea->y;
    // With the work area ending at 1920, a 200 wide prompt anchored at 2000 starts at 1800, would
    // end at 2000 and moves to 1719.
    if (r.x + width > right)
        r.x = right - width - 1;
    if (r.y + height > bottom)
        r.y = bottom - height - 1;
    return r;
}

}  // namespace tarvo::ui::toolbars
