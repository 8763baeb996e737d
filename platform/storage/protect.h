#pragma once
// Protecting a secret for the current user, as the original's data protection does: the sealed
// bytes can be stored anywhere and only this user can open them. Backed by libsodium's secretbox
// with a per-user key file (mode 0600) created on first use.

#include <cstdint>
#include <vector>

namespace platform::protect {

// The key file is storage_paths::KeyFile() (<configuration root>/protect.key). A key file that
// has the wrong size, is open to others or belongs to someone else is refused, never replaced.

// Seals `plain`; creates the key file on first use. False (and `sealed` untouched) when there is
// no trusted key.
bool Protect(const std::vector<std::uint8_t>& plain, std::vector<std::uint8_t>& sealed);
// False (and `plain` untouched) when the bytes were not sealed for this user, were changed, or
// there is no trusted key.
bool Unprotect(const std::vector<std::uint8_t>& sealed, std::vector<std::uint8_t>& plain);

}  // namespace platform::protect
