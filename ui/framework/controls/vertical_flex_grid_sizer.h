#pragma once
// A flexible grid sizer that fills its grid column by column: item k sits in row k mod rows and
// column k div rows. Growable rows and columns, the flexible direction and the grow mode work as
// in wxFlexGridSizer.

#include <wx/sizer.h>

class VerticalFlexGridSizer : public wxFlexGridSizer {
public:
    VerticalFlexGridSizer(int rows, int cols, int vgap, int hgap);

    // Row heights and column widths from the shown items; a row or column of hidden items takes
    // no space and no gap.
    wxSize CalcMin() override;
    // Places the items down the columns, each inside its cell and the sizer's rectangle.
    void RepositionChildren(const wxSize& minSize) override;
};
