#pragma once
// The canvas's input arithmetic, free of windows: wheel turns counted in whole notches, the
// scroll a notch asks for, and the modifier and action codes of the mouse record.

#include <cstdint>

namespace tarvo::ui::document {

// One notch of a mouse wheel.
constexpr int kWheelDelta = 120;

// Adds a wheel delta to the remainder kept between events and answers the whole notches it
// makes; the remainder keeps the part below a notch, with the sign of the turn.
int AccumulateWheel(int& remainder, int delta);

enum class WheelScrollKind { None, PageUp, PageDown, ThumbTrack };
struct WheelScroll {
    WheelScrollKind kind = WheelScrollKind::None;
    int position = 0;  // scroll units, for ThumbTrack
};
// The height of a line of text that a wheel line scrolls, in pixels: with three lines a notch a
// notch moves about as far as GTK's own viewers move it.
constexpr int kWheelLinePixels = 16;

// The vertical scroll that whole notches ask for: by pages when the lines per notch are -1,
// else to the current position less lines x notches x the scroll units of a line (notches up are
// positive).
WheelScroll ScrollForNotches(int notches, int linesPerNotch, int unitsPerLine, int currentPosition);

// 0 none, 1 Ctrl, 2 Shift, 3 both, 4 Alt alone.
uint32_t MouseModifiers(bool ctrl, bool shift, bool alt);

enum class MouseButtonEvent {
    LeftDown,
    RightDown,
    LeftUp,
    RightUp,
    LeftDoubleClick,
    RightDoubleClick,
    Motion,
    Other
};
// The action code of the mouse record: 0-6 in the order above, 7 anything else.
int32_t MouseAction(MouseButtonEvent event);

}  // namespace tarvo::ui::document
