#pragma once

// Window-free choices of a toolbar's decorations: which of the chevron's six pictures it shows,
// and where the options prompt opens on the screen.

#include "ui/commands/model/command_container_layout.h"

namespace tarvo::ui::toolbars {

// The chevron's pictures in order: normal, hover, clicked, then the same three with the mark
// for hidden buttons.
constexpr int kChevronPictures = 6;
// The picture for the state: clicked while pressed, else hover while hovered, else normal; from
// the marked set with overflow.
int ChevronPicture(bool overflow, bool pressed, bool hover);

// Where a prompt of width by height opens for an anchor point: its right edge at the anchor, its
// top at the anchor's y, kept inside the work area (one pixel in from its right and bottom
// edges). Without a work area (no monitor) it is not moved.
ItemRect PlaceOptionsPrompt(int anchorX, int anchorY, int width, int height, const ItemRect* workArea);

}  // namespace tarvo::ui::toolbars
