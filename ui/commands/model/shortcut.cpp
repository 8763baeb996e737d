/*
 * Packs a shortcut into one integer and unpacks it, with the key in the low 16 bits and one bit
 * per modifier above them; Ctrl with key 0x53 is 0x10053.
 */
#include "ui/commands/model/shortcut.h"

namespace tarvo::ui::commands {

namespace {

constexpr std::uint32_t kCtrlBit = 1u << 16;
constexpr std::uint32_t kShiftBit = 1u << 17;
constexpr std::uint32_t kAltBit = 1u << 18;

}  // namespace

std::uint32_t Shortcut::ToKeyCode() const {
    return key | (ctrl ? kCtrlBit : 0) | (shift ? kShiftBit : 0) | (alt ? kAltBit : 0);
}

Shortcut Shortcut::FromKeyCode(std::uint32_t packed) {
    // The constructor takes Alt, Ctrl, Shift, which is not the order of the fields.
    return Shortcut(static_cast<std::uint16_t>(packed & 0xFFFF), (packed & kAltBit) != 0,
                    (packed & kCtrlBit) != 0, (packed & kShiftBit) != 0);
}

}  // namespace tarvo::ui::commands
