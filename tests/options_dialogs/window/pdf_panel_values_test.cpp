// The PDF pages' value mappings and the page preview's geometry, without windows.
#include "options/dialogs/dialog_support.h"
#include "options/dialogs/panels/panel_widgets.h"
#include "options/dialogs/panels/pdf_panels.h"

#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include <filesystem>
#include <unistd.h>

using namespace tarvo::ui::dialogs;

namespace {

// Feeds tables of stored numbers, typed texts, folders and sheet sizes to the functions behind the
// PDF pages and compares the answers. The value tests look both ways: a stored number picks an
// item, and the item carries the number that goes back to storage, so a number without an item is
// replaced by a valid one. The folder test works on real directories in a temporary scope. The
// preview tests hand plain sizes to ComputePreviewLayout and check the pixel arithmetic without
// drawing.
TEST(CompliancePanelValues, StoredValuesShowAndApplyAsTheTwoChoices) {
    struct Row {
        long saveAs, convert;
        bool pdfA, cancel;
        long storedSaveAs, storedConvert;
    };
    // The last two columns are what a load and save leaves behind: 2/5 reads as PDF/A without
    // cancelling and is written back as 1/1, so odd stored numbers become regular ones.
    for (const Row& r :
         {Row{0, 0, false, true, 0, 0}, Row{0, 1, false, false, 0, 1}, Row{1, 0, true, true, 1, 0},
          Row{1, 1, true, false, 1, 1}, Row{2, 0, true, true, 1, 0}, Row{2, 5, true, false, 1, 1}}) {
        const ComplianceChoice c = ComplianceFromOptions(r.saveAs, r.convert);
        EXPECT_EQ(c.pdfA, r.pdfA) << r.saveAs << "/" << r.convert;
        EXPECT_EQ(c.cancelWhenNotCompliant, r.cancel) << r.saveAs << "/" << r.convert;
        EXPECT_EQ(SaveAsTypeOf(c), r.storedSaveAs);
        EXPECT_EQ(ConvertActionOf(c), r.storedConvert);
    }
    // A default-constructed choice must store the same 0/0 as the first row, or a reset page would
    // differ from one loaded from zeros.
    const ComplianceChoice reset;
    EXPECT_EQ(SaveAsTypeOf(reset), 0);
    EXPECT_EQ(ConvertActionOf(reset), 0);
}

TEST(ViewPanelValues, StoredValuesSelectTheirItemsAndOthersTheFirst) {
    struct Row {
        long stored;
        int mode, layout, zoom;
    };
    // One number goes through all three mappings: 2 is the second window display item but the
    // third layout and zoom item, while 4 is past the layouts and falls back to item 0.
    for (const Row& r : {Row{-1, 0, 0, 0}, Row{0, 0, 0, 0}, Row{1, 0, 1, 1}, Row{2, 1, 2, 2}, Row{3, 0, 3, 3},
                         Row{4, 0, 0, 4}, Row{16, 0, 0, 16}, Row{17, 0, 0, 0}}) {
        EXPECT_EQ(WindowDisplayItemFor(r.stored), r.mode) << r.stored;
        EXPECT_EQ(PageLayoutItemFor(r.stored), r.layout) << r.stored;
        EXPECT_EQ(ZoomItemFor(r.stored), r.zoom) << r.stored;
    }
    // Each item carries the value that selects it; the window display's second item stores 2.
    EXPECT_EQ(kWindowDisplayItems[WindowDisplayItemFor(1)].value, 0);
    EXPECT_EQ(kWindowDisplayItems[1].value, 2);
    // Zoom items sit at the index equal to their value, 0 to 16, so the window tests can use an
    // index and a stored zoom alike.
    for (long v = 0; v < 17; ++v)
        EXPECT_EQ(kZoomItems[ZoomItemFor(v)].value, v);
    // Percentages are shown as they stand.
    EXPECT_FALSE(kZoomItems[4].translated);
    EXPECT_STREQ(kZoomItems[16].text, L"6400%");
}

TEST(ViewPanelValues, PageNumberIsTheLeadingNumber) {
    struct Row {
        const char* text;
        long value;
    };
    // Parsing stops at the first character that is no digit, text without a number gives 0, and a
    // number too large is held at INT32_MAX instead of wrapping.
    for (const Row& r : {Row{"1", 1}, Row{"", 0}, Row{"abc", 0}, Row{"12abc", 12}, Row{" 7", 7},
                         Row{"-3", -3}, Row{"99999999999999999999", INT32_MAX}}) {
        EXPECT_EQ(ParsePageNumber(r.text), r.value) << r.text;
    }
}

TEST(SavePanelValues, FolderAndExistingFileChoices) {
    EXPECT_EQ(TargetFolderFor("My Documents", "/home/u/Documents"), "/home/u/Documents");
    EXPECT_EQ(TargetFolderFor("", "/home/u/Documents"), "/home/u/Documents");
    EXPECT_EQ(TargetFolderFor("/data/pdf", "/home/u/Documents"), "/data/pdf");
    EXPECT_EQ(TargetFolderFor("my documents", "/d"), "my documents");
    EXPECT_EQ(FileExistsItemFor(0), 0);
    EXPECT_EQ(FileExistsItemFor(1), 0);
    EXPECT_EQ(FileExistsItemFor(2), 1);
    // 1 belongs to no item, so it shows as the first one and would be saved as 0.
    EXPECT_EQ(kFileExistsItems[FileExistsItemFor(1)].value, 0);
}

TEST(SavePanelValues, OnlyFoldersThatTakeAFileAreWritable) {
    penvale::test::TempScope scope;
    const std::filesystem::path root = scope.Root() / "folders";
    std::filesystem::create_directory(root);
    EXPECT_TRUE(IsWritableFolder(wxString(root.string())));
    // This has to come before "locked" is made, since the folder is not empty afterwards.
    EXPECT_TRUE(std::filesystem::is_empty(root));  // the probe file is gone
    EXPECT_FALSE(IsWritableFolder(wxString((root / "missing").string())));
    EXPECT_FALSE(IsWritableFolder(""));
    const std::filesystem::path locked = root / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms(0555));
    // The superuser may write despite mode 0555, so the refusal can be expected only of other
    // users.
    if (geteuid() != 0) {
        EXPECT_FALSE(IsWritableFolder(wxString(locked.string())));
    }
    std::filesystem::permissions(locked, std::filesystem::perms(0755));
    // The browser starts at the nearest existing folder.
    EXPECT_EQ(ExistingFolderOrParent(wxString((root / "a" / "b").string())), wxString(root.string()));
    EXPECT_EQ(ExistingFolderOrParent("/no-such-root-folder/x"), "/");
}

TEST(PreviewGeometry, PagesScaleIntoTheAvailableAreaWithTheirLabels) {
    struct Row {
        wxSize client, paper;
        bool landscape, metric;
        wxSize page;
        const char *width, *height;
    };
    // Paper is in thousandths of a millimetre. In a 200 by 200 client, 36 pixels come off the
    // height and 50 off the width: portrait A4 is 164 high and 164 * 210 / 297 = 115 wide,
    // landscape is 150 wide and 150 * 210 / 297 = 106 high, fractions cut.
    for (const Row& r : {
             Row{{200, 200}, {210000, 297000}, false, true, {115, 164}, "210 mm", "297 mm"},
             Row{{200, 200}, {210000, 297000}, true, true, {150, 106}, "297 mm", "210 mm"},
             Row{{300, 200}, {215900, 279400}, true, false, {250, 193}, "11.0\"", "8.5\""},
             Row{{200, 200}, {0, 297000}, false, true, {0, 0}, "0 mm", "297 mm"},
         }) {
        const PreviewLayout l = ComputePreviewLayout(r.client, r.paper, r.landscape, r.metric, 11690, {});
        EXPECT_EQ(l.page, r.page) << r.client.x << " " << r.landscape;
        EXPECT_EQ(l.pageRect, wxRect(44, 30, r.page.x, r.page.y));
        EXPECT_EQ(l.widthText, r.width);
        EXPECT_EQ(l.heightText, r.height);
        // A sheet without width gives an empty page and no band, yet its labels are still filled
        // in.
        EXPECT_EQ(l.band, r.page.x != 0);
    }
}

// Fault pinned: Letter in millimetres was labelled "279 mm", its length rounded down to a whole one,
// and so was every form whose length has a fraction.
TEST(PreviewGeometry, AMetricLabelKeepsItsTenthInTheLocalesDecimalPoint) {
    const wxSize letter(215900, 279400);
    PreviewLayout plain = ComputePreviewLayout({200, 200}, letter, false, true, 11000, {});
    EXPECT_EQ(plain.widthText, "215.9 mm");
    EXPECT_EQ(plain.heightText, "279.4 mm");
    // The locale object puts the former locale back when the test ends, so later tests keep their
    // decimal point.
    wxLocale russian;
    if (!russian.Init(wxLANGUAGE_RUSSIAN, wxLOCALE_DONT_LOAD_DEFAULT) || DecimalPoint() != L',')
        GTEST_SKIP() << "no Russian locale here";
    PreviewLayout local = ComputePreviewLayout({200, 200}, letter, true, true, 11000, {});
    EXPECT_EQ(local.widthText, "279,4 mm");
    EXPECT_EQ(local.heightText, "215,9 mm");
}

TEST(PreviewGeometry, ArrowsAndMargins) {
    // Wide page: arrows from the middle outwards, leaving 40 pixels for the label.
    PreviewLayout wide = ComputePreviewLayout({200, 200}, {210000, 297000}, false, true, 11690, {});
    // The tip touches the page's left edge, halfway down the 30 pixels above the page.
    EXPECT_EQ(wide.widthArrows[0].to, wxPoint(44, 15));
    EXPECT_EQ(wide.widthArrows[1].to.x - wide.widthArrows[0].to.x, 115);
    EXPECT_EQ(wide.widthArrows[1].from.x - wide.widthArrows[0].from.x, 39);
    EXPECT_EQ(wide.widthLabelAlign, wxALIGN_CENTER);
    // Margins of 0: the printable area is the page inside its outline.
    EXPECT_EQ(wide.printable, wxRect(45, 31, 113, 162));
    // Margins larger than the page leave no printable area.
    PreviewLayout big =
        ComputePreviewLayout({200, 200}, {210000, 297000}, false, true, 11690, {9000, 9000, 9000, 9000});
    // Two margins of 9000 exceed the sheet's length of 11690, and the result must be empty, not a
    // rectangle turned inside out.
    EXPECT_TRUE(big.printable.IsEmpty());
    // A page narrower than 80 pixels: arrows outside, pointing in; the label right of the band.
    PreviewLayout narrow = ComputePreviewLayout({100, 200}, {100000, 297000}, false, true, 11690, {});
    // 164 * 100 / 297 gives a page 55 pixels wide, too narrow for arrows and label inside.
    ASSERT_LT(narrow.widthBand.width, 80);
    EXPECT_EQ(narrow.widthArrows[0].from.x, 44 - 20);
    EXPECT_GT(narrow.widthArrows[1].from.x, narrow.widthArrows[1].to.x);
}

}  // namespace
