#pragma once
// Start-up allocates and frees much more than the idle program keeps, and the C library holds
// on to what was freed at the top of its heaps for later requests, so it stays resident.

#include <functional>

class wxWindow;

// Once `window` has been painted for the first time and the event loop has finished that turn,
// runs `release` (by default: hands the memory the heaps keep unused back to the system). Once
// only; nothing runs when the window goes before its first paint. GUI thread.
void ReleaseFreeHeapAfterFirstPaint(wxWindow& window, std::function<void()> release = {});
