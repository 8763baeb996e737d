#pragma once

namespace penvale::test {

// Whether the X server shows the GDK window: a window manager maps a new window inside its frame
// before it places the frame and maps that, so the window's own map event comes too early to say
// it is where the user will see it. True where the display is not X11.
bool MappedOnServer(void* gdkWindow);

// What a window manager can send a new window while placing it: a configure event with the
// frame's first position (x, y), and later WM_STATE written again, as when it shows the frame.
// They take a top-level window's toolkit handle (wxWindow::GetHandle()); false where the display
// is not X11.
bool SendConfigureAt(void* widget, int x, int y);
bool RewriteWmState(void* widget);

// The X window id of a top-level window's toolkit handle (a GtkWidget); 0 where there is none.
unsigned long XWindowIdOf(void* widget);
// Where the X server stacks the top-level window's frame (its ancestor that is a child of the
// root window) among the root's children, 0 at the bottom; -1 where it cannot tell.
int StackingIndexOf(void* widget);

}  // namespace penvale::test
