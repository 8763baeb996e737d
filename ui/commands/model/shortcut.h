#pragma once
// The keyboard shortcut of a command as a record, and its packed 32-bit form (shortcut providers
// of the document engine and workspace.xml). Its text and its capture from the keyboard are window
// code's (ui/commands/core/shortcut.h).

#include <cstdint>

namespace tarvo::ui::commands {

// A Windows virtual-key code (kept as such, since workspace.xml stores it) with three modifier
// flags. Key 0 means no shortcut. Equal when all four fields are equal.
struct Shortcut {
    std::uint16_t key = 0;
    std::uint8_t alt = 0;
    std::uint8_t shift = 0;
    std::uint8_t ctrl = 0;

    Shortcut() = default;
    Shortcut(std::uint16_t k, bool a, bool c, bool s)
        : key(k), alt(a ? 1 : 0), shift(s ? 1 : 0), ctrl(c ? 1 : 0) {}

    // ((Alt 4 | Shift 2 | Ctrl 1) << 16) | key.
    std::uint32_t ToKeyCode() const;
    // Key from the low 16 bits, Ctrl bit 16, Shift bit 17, Alt bit 18; higher bits are dropped.
    static Shortcut FromKeyCode(std::uint32_t packed);

    bool IsEmpty() const { return key == 0; }
    bool operator==(const Shortcut&) const = default;
};

}  // namespace tarvo::ui::commands
