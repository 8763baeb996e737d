/*
 * Stateless helpers for wheel and mouse input: the wheel remainder, the one value that lasts
 * between events, belongs to the caller.
 */
#include "app/document/pdf_canvas_input.h"

#include <algorithm>

namespace tarvo::ui::document {

int AccumulateWheel(int& remainder, int delta) {
    // Three deltas of 50 give 0, 0 and then 1 notch, with 30 left over.
    remainder += delta;
    // Division and remainder truncate toward zero, so a turn back cancels a part turn exactly.
    const int notches = remainder / kWheelDelta;
    remainder %= kWheelDelta;
    return notches;
}

WheelScroll ScrollForNotches(int notches, int linesPerNotch, int unitsPerLine, int currentPosition) {
    if (notches == 0)
        return {};
    if (linesPerNotch == -1)
        return {notches > 0 ? WheelScrollKind::PageUp : WheelScrollKind::PageDown, 0};
    // The result is not clamped: three lines of 16 units, one notch up from 10, give -38.
    return {WheelScrollKind::ThumbTrack,
            currentPosition - linesPerNotch * notches * std::max(unitsPerLine, 1)};
}

uint32_t MouseModifiers(bool ctrl, bool shift, bool alt) {
    if (ctrl || shift)
        return (ctrl ? 1u : 0u) | (shift ? 2u : 0u);
    return alt ? 4u : 0u;
}

int32_t MouseAction(MouseButtonEvent event) {
    return static_cast<int32_t>(event);
}

}  // namespace tarvo::ui::document
