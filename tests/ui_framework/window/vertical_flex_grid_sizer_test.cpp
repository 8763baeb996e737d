// The column-major flexible grid sizer with spacer items.
#include "ui/framework/controls/vertical_flex_grid_sizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<wxRect> Cells(wxSizer& sizer) {
    std::vector<wxRect> cells;
    for (wxSizerItem* item : sizer.GetChildren())
        cells.push_back(item->GetRect());
    return cells;
}

TEST(VerticalFlexGridSizer, FillsTheColumnsTopToBottomFirst) {
    // 3 rows, columns computed: 5 items make 2 columns, the sixth cell stays empty.
    VerticalFlexGridSizer sizer(3, 0, 2, 5);
    const wxSize sizes[] = {{10, 4}, {20, 6}, {15, 8}, {30, 5}, {8, 3}};
    for (const wxSize& size : sizes)
        sizer.Add(size.x, size.y, 0, wxEXPAND);  // each item fills its cell
    // Columns 20 and 30 wide with a gap of 5; rows 5, 6 and 8 high with gaps of 2.
    EXPECT_EQ(sizer.CalcMin(), wxSize(20 + 5 + 30, 5 + 2 + 6 + 2 + 8));
    sizer.SetDimension(wxPoint(100, 50), sizer.CalcMin());
    EXPECT_EQ(Cells(sizer),
              (std::vector<wxRect>{
                  {100, 50, 20, 5}, {100, 57, 20, 6}, {100, 65, 20, 8}, {125, 50, 30, 5}, {125, 57, 30, 6}}));
    EXPECT_EQ(sizer.GetColWidths().size(), 2u);
}

TEST(VerticalFlexGridSizer, HiddenItemsTakeNoSpaceAndNoGap) {
    // Two rows: items 0 and 1 form the first column, 2 and 3 the second, 4 the third.
    VerticalFlexGridSizer sizer(2, 0, 0, 4);
    sizer.Add(10, 10);
    sizer.Add(40, 10);  // hidden: must not widen the first column, nor keep the second row
    sizer.Add(30, 10);  // the second column: both hidden
    sizer.Add(30, 10);
    sizer.Add(12, 10);
    sizer.Show(size_t(1), false);
    sizer.Show(size_t(2), false);
    sizer.Show(size_t(3), false);
    EXPECT_EQ(sizer.CalcMin(), wxSize(10 + 4 + 12, 10));
    sizer.SetDimension(wxPoint(0, 0), sizer.CalcMin());
    EXPECT_EQ(sizer.GetChildren()[0]->GetRect(), wxRect(0, 0, 10, 10));
    EXPECT_EQ(sizer.GetChildren()[4]->GetRect(), wxRect(14, 0, 12, 10));
}

TEST(VerticalFlexGridSizer, GrowableColumnsTakeTheExtraWidth) {
    VerticalFlexGridSizer sizer(1, 0, 0, 0);
    sizer.Add(10, 10, 0, wxEXPAND);
    sizer.Add(10, 10, 0, wxEXPAND);
    sizer.AddGrowableCol(1);
    sizer.SetDimension(wxPoint(0, 0), wxSize(50, 10));
    EXPECT_EQ(sizer.GetChildren()[0]->GetRect(), wxRect(0, 0, 10, 10));
    EXPECT_EQ(sizer.GetChildren()[1]->GetRect(), wxRect(10, 0, 40, 10));
}

TEST(VerticalFlexGridSizer, AnEmptySizerHasNoSize) {
    VerticalFlexGridSizer sizer(3, 0, 2, 2);
    EXPECT_EQ(sizer.CalcMin(), wxSize(0, 0));
    sizer.SetDimension(wxPoint(0, 0), wxSize(10, 10));
}

}  // namespace
