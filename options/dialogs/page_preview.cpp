// The page preview.
#include "options/dialogs/page_preview.h"

#include "options/dialogs/model/measurement.h"

#include <wx/dcbuffer.h>

#include <algorithm>

namespace tarvo::ui::dialogs {

PagePreview::PagePreview(wxWindow* parent, wxWindowID id, const wxSize& size) {
    // The base is default-constructed, so the style is set before the window exists.
    // wxAutoBufferedPaintDC in OnPaint requires wxBG_STYLE_PAINT.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, wxDefaultPosition, size, wxBORDER_NONE);
    SetMinSize(size);
    Bind(wxEVT_PAINT, &PagePreview::OnPaint, this);
}

// Fits the paper into the window with one scale for both directions, so its proportions hold. A
// 200 by 200 window leaves 192 by 176 pixels; paper of 8500 by 11000 then scales by about 0.016 to
// roughly 136 by 176 pixels, placed at x 32, y 2.
wxRect PagePreview::GetPageRect() const {
    if (!owner_)
        return wxRect();
    const wxRect paper = owner_->GetPaperRect();
    const wxSize client = GetClientSize();
    // Room for the size text below and a shadow beside.
    const int availW = std::max(client.x - 8, 1);
    const int availH = std::max(client.y - 24, 1);
    // Keeps the divisions below from a zero divisor; OnPaint takes the empty rectangle as nothing
    // to draw.
    if (paper.width <= 0 || paper.height <= 0)
        return wxRect();
    const double scale =
        std::min(static_cast<double>(availW) / paper.width, static_cast<double>(availH) / paper.height);
    // Very long or narrow paper would otherwise truncate to a side of zero pixels.
    const int w = std::max(1, static_cast<int>(paper.width * scale));
    const int h = std::max(1, static_cast<int>(paper.height * scale));
    return wxRect((client.x - w) / 2, (availH - h) / 2 + 2, w, h);
}

wxString PagePreview::GetSizeText() const {
    if (!owner_)
        return wxString();
    const wxRect paper = owner_->GetPaperRect();
    namespace m = measurement;
    // Paper sizes are in thousandths of an inch, and one thousandth is 0.0254 mm: 8500 by 11000 is
    // 215.9 by 279.4 mm, or 8.5 by 11 inches in the other branch.
    if (owner_->IsMetric())
        return wxString::FromUTF8(m::FormatFixed(paper.width * 0.0254, 0) + " x " +
                                  m::FormatFixed(paper.height * 0.0254, 0) + " mm");
    return wxString::FromUTF8(m::FormatFixed(paper.width / 1000.0, 1) + "\" x " +
                              m::FormatFixed(paper.height / 1000.0, 1) + "\"");
}

void PagePreview::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : *wxLIGHT_GREY));
    dc.Clear();
    const wxRect page = GetPageRect();
    // An absent owner also gives an empty rectangle, so past this point owner_ is set and the
    // paper's sides are above zero, which the divisions in scaleX and scaleY need.
    if (page.IsEmpty())
        return;
    const wxRect paper = owner_->GetPaperRect();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(128, 128, 128)));
    // Drawn before the page, which covers all of it but a strip of three pixels at the right and
    // bottom.
    dc.DrawRectangle(page.x + 3, page.y + 3, page.width, page.height);
    // The margin band, then the printable area in white over it.
    dc.SetBrush(wxBrush(wxColour(200, 200, 200)));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(page);
    const page::Margins margins = owner_->GetMarginRect();
    // Scales from the page's whole pixel width rather than the unrounded scale, so margins fit the
    // rectangle drawn: 500 on paper 8500 wide, drawn 136 pixels wide, gives 8 pixels.
    auto scaleX = [&](int v) { return static_cast<int>(static_cast<double>(v) * page.width / paper.width); };
    auto scaleY = [&](int v) {
        return static_cast<int>(static_cast<double>(v) * page.height / paper.height);
    };
    const int left = page.x + scaleX(margins.left);
    const int top = page.y + scaleY(margins.top);
    const int right = page.GetRight() - scaleX(margins.right);
    const int bottom = page.GetBottom() - scaleY(margins.bottom);
    // Margins that meet or cross leave no printable area, and the page stays grey all over.
    if (right > left && bottom > top) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(left, top, right - left, bottom - top);
    }
    dc.SetTextForeground(*wxBLACK);
    const wxRect label(0, GetClientSize().y - 20, GetClientSize().x, 20);
    dc.DrawLabel(GetSizeText(), label, wxALIGN_CENTER);
}

}  // namespace tarvo::ui::dialogs
