#pragma once
// Files dropped on a PDF document's canvas: inserted as pages, as images or as a watermark when
// the drag carries the program's drop directive, else handed to the general dropped-file
// handling. GUI thread only.

#include "app/document/canvas_drop_target_rules.h"
#include "app/document/pdf_canvas.h"
#include "app/transfer/drop_target.h"

namespace tarvo::ui::document {

class PdfCanvas::DropTarget : public shared::dnd::DropTarget {
public:
    // Registers the canvas's window for drops; the registration ends with the last release.
    explicit DropTarget(PdfCanvas* canvas);

protected:
    ~DropTarget() override;
    // Decided from the formats the drag offers (their data comes only with the drop).
    void OnDragOver(DWORD keyState, int x, int y, DWORD* effect) override;
    HRESULT OnDrop(DWORD keyState, int x, int y, DWORD* effect) override;

private:
    PdfCanvas* canvas_;
};

}  // namespace tarvo::ui::document
