#pragma once

#include <functional>

class wxWindow;

// Once `window` has been painted for the first time and the event loop has finished that turn,
// runs `then`. Once only; nothing runs when the window goes before its first paint. GUI thread.
void CallAfterFirstPaint(wxWindow& window, std::function<void()> then);
