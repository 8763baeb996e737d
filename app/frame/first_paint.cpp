#include "app/frame/first_paint.h"

#include <wx/app.h>
#include <wx/window.h>

#include <memory>
#include <utility>

void CallAfterFirstPaint(wxWindow& window, std::function<void()> then) {
    auto pending = std::make_shared<std::function<void()>>(std::move(then));
    window.Bind(wxEVT_PAINT, [pending](wxPaintEvent& event) {
        event.Skip();
        if (!*pending)
            return;
        // The paint's own temporary blocks are freed by the end of this turn of the loop.
        wxTheApp->CallAfter(std::exchange(*pending, nullptr));
    });
}
