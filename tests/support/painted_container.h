#pragma once

// A container of windowless controls drawn as its paint handler draws it (background, then each
// control over its own part), into a bitmap of its client size.

#include "ui/framework/controls/control_container.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/window.h>

namespace penvale::test {

inline wxImage PaintedContainer(tarvo::ui::widgets::ControlContainer& container, const wxWindow& host) {
    const wxSize size = host.GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        container.PaintBackground(dc);
        container.PaintControls(dc);
    }
    return bitmap.ConvertToImage();
}

}  // namespace penvale::test
