#pragma once
// Protecting a secret for the current user, as the original's data protection does: the sealed
// bytes can be stored anywhere and only this user can open them. Backed by libsodium's secretbox
// with a per-user key file (mode 0600) created on first use.

#include <cstdint>
#include <vector>

namespace platform::protect {

bool Protect(const std::vector<std::uint8_t>& plain, std::vector<std::uint8_t>& sealed);
// False when the bytes were not sealed for this user or were changed.
bool Unprotect(const std::vector<std::uint8_t>& sealed, std::vector<std::uint8_t>& plain);

}  // namespace platform::protect
