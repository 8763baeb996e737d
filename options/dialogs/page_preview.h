#pragma once
// The scaled picture of a page with its margins, drawn from the geometry its owner answers.

#include "options/dialogs/model/page_geometry.h"

#include <wx/window.h>

// The geometry a page preview draws.
class CPreviewFunctions {
public:
    virtual ~CPreviewFunctions() = default;
    // Width and height of the paper form, thousandths of a millimetre.
    virtual wxSize GetPaperSize() = 0;
    virtual bool IsLandscape() = 0;
    virtual bool IsMetric() = 0;
    // (0, 0, width, height) of the page as it stands, thousandths of an inch.
    virtual wxRect GetPaperRect() = 0;
    // The margins as shown with the page as it stands, thousandths of an inch.
    virtual tarvo::ui::dialogs::page::Margins GetMarginRect() = 0;
};

namespace tarvo::ui::dialogs {

// Draws the page as it stands, scaled into the window, with the margins as a grey band and the
// size written below. Draws a blank window without an owner.
class PagePreview : public wxWindow {
public:
    PagePreview(wxWindow* parent, wxWindowID id, const wxSize& size);

    void SetOwner(CPreviewFunctions* owner) { owner_ = owner; }
    // The page's rectangle in the window's pixels at the last layout (empty without an owner).
    wxRect GetPageRect() const;
    wxString GetSizeText() const;

private:
    void OnPaint(wxPaintEvent& event);

    CPreviewFunctions* owner_ = nullptr;
};

}  // namespace tarvo::ui::dialogs
