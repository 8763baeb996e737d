#pragma once
// A window-registry creator of plain palettes for window tests: each palette's record keeps what
// it is given and is titled "Title of " with its id and parameter; counts what it makes.

#include "tests/support/window_record.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/frame/window_registry.h"

namespace penvale::test {

class PaletteCreator : public tarvo::ui::layout::WindowCreator {
public:
    tarvo::ui::layout::WindowCreateInfo* CreateWindowInfo(wxWindow* parent, const wxString& id,
                                                          const wxString& param) override {
        ++made;
        return new WindowRecord(id, param, new tarvo::ui::layout::Palette(parent), "Title of " + id + param);
    }
    int made = 0;
};

}  // namespace penvale::test
