#include "app/startup/heap_release.h"

#include <malloc.h>

// What the heaps keep unused goes back, the top of each heap and whole free pages inside it alike.
// A request larger than the threshold for mapping blocks of their own raises the threshold for
// trimming the top (the window's icons, converted for the window manager, are one), so the
// library would not trim on its own; later requests fault the pages in again as they are needed.
void ReleaseUnusedHeap() {
    malloc_trim(0);
}
