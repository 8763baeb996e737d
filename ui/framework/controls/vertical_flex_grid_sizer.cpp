// The column-major flexible grid sizer.
#include "ui/framework/controls/vertical_flex_grid_sizer.h"

#include <algorithm>
#include <vector>

VerticalFlexGridSizer::VerticalFlexGridSizer(int rows, int cols, int vgap, int hgap)
    : wxFlexGridSizer(rows, cols, vgap, hgap) {}

namespace {

// The sum of the sizes that are not -1 (hidden), each followed by the gap, less the last gap.
int Extent(const wxArrayInt& sizes, int gap) {
    // With sizes 20, -1, 30 and a gap of 5 the loop adds 25 and 35, and taking off the last gap
    // leaves 55. When nothing is shown the total stays 0, and the guard keeps the result from
    // turning into a negative gap.
    int total = 0;
    for (int size : sizes)
        if (size != -1)
            total += size + gap;
    return total > 0 ? total - gap : 0;
}

}  // namespace

// Leaves its measurements in m_rowHeights and m_colWidths, which RepositionChildren reads later.
// Both start at -1, and a row or column keeps that mark unless a shown item lies in it. With 2
// rows, item 3 lands in row 1 of column 1.
wxSize VerticalFlexGridSizer::CalcMin() {
    int nrows = 0, ncols = 0;
    if (CalcRowsCols(nrows, ncols) == 0)
        return wxSize(0, 0);
    m_rowHeights.assign(nrows, -1);
    m_colWidths.assign(ncols, -1);
    int k = 0;
    for (wxSizerItem* item : m_children) {
        if (item->IsShown()) {
            const wxSize size = item->CalcMin();
            int& height = m_rowHeights[k % nrows];
            int& width = m_colWidths[k / nrows];
            height = std::max(height, std::max(0, size.y));
            width = std::max(width, std::max(0, size.x));
        }
        // Hidden items are counted too, so they hold their cell and the items after them do not
        // shift.
        ++k;
    }
    AdjustForFlexDirection();
    return wxSize(Extent(m_colWidths, GetHGap()), Extent(m_rowHeights, GetVGap()));
}

void VerticalFlexGridSizer::RepositionChildren(const wxSize& minSize) {
    int nrows = 0, ncols = 0;
    const int nitems = CalcRowsCols(nrows, ncols);
    if (nitems == 0)
        return;
    const std::vector<wxSizerItem*> items(m_children.begin(), m_children.end());
    const wxPoint p = GetPosition();
    const wxSize s = GetSize();
    // Growing changes the same height and width arrays the loops below read, so it has to come
    // before the first item is placed.
    AdjustForGrowables(s, minSize);
    const wxPoint limit(p.x + s.x, p.y + s.y);

    int x = p.x;
    for (int c = 0; c < ncols; ++c) {
        int y = p.y;
        for (int r = 0; r < nrows; ++r) {
            // The last column may be short, so the index is checked before use. Sizes are cut at
            // the sizer's far edge and never drop below 0.
            const int k = r + c * nrows;
            if (k < nitems)
                SetItemBounds(items[k], x, y, std::max(0, std::min(m_colWidths[c], limit.x - x)),
                              std::max(0, std::min(m_rowHeights[r], limit.y - y)));
            if (m_rowHeights[r] != -1)
                y += m_rowHeights[r] + GetVGap();
        }
        if (m_colWidths[c] != -1)
            x += m_colWidths[c] + GetHGap();
    }
}
