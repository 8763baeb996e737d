#pragma once
// The replaceable hook in front of the engine's dialogs and message boxes.

#include "brenwick/session_info.h"

namespace brenwick {
// Empty unless a test installed one.
const TarvoUiHook& UiHook();
}  // namespace brenwick
