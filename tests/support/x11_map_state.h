#pragma once

namespace penvale::test {

// Whether the X server shows the GDK window: a window manager maps a new window inside its frame
// before it places the frame and maps that, so the window's own map event comes too early to say
// it is where the user will see it. True where the display is not X11.
bool MappedOnServer(void* gdkWindow);

}  // namespace penvale::test
