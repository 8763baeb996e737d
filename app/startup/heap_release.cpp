#include "app/startup/heap_release.h"

#include <wx/app.h>
#include <wx/window.h>

#include <malloc.h>

#include <memory>
#include <utility>

namespace {

// What the heaps keep unused goes back, the top of each heap and whole free pages inside it alike.
// A request larger than the threshold for mapping blocks of their own raises the threshold for
// trimming the top (the window's icons, converted for the window manager, are one), so the
// library would not trim on its own; later requests fault the pages in again as they are needed.
void ReleaseUnusedHeap() {
    malloc_trim(0);
}

}  // namespace

void ReleaseFreeHeapAfterFirstPaint(wxWindow& window, std::function<void()> release) {
    auto pending = std::make_shared<std::function<void()>>(release ? std::move(release) : ReleaseUnusedHeap);
    window.Bind(wxEVT_PAINT, [pending](wxPaintEvent& event) {
        event.Skip();
        if (!*pending)
            return;
        // The paint's own temporary blocks are freed by the end of this turn of the loop.
        wxTheApp->CallAfter(std::exchange(*pending, nullptr));
    });
}
