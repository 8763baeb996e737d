// The page field and the zoom box of the Zoom toolbar and of the navigation bar, typed into with
// real keys in the running program: Return runs what was typed, a text the command refuses comes
// back as it was, and the navigation bar shows where the document is. The closed panes strip shows
// only its buttons; opened, its sash drags.
#include "app/document/aux_panes_holder.h"
#include "app/document/document_window.h"
#include "app/document/navigation_bar.h"
#include "app/frame/pdf_main_frame.h"
#include "brenwick/model.h"
#include "brenwick/render_probes.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"
#include "tests/app/window/application_fixture.h"
#include "tests/support/pdf_maker.h"
#include "tests/support/tool_output.h"
#include "tests/support/window_test.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/internal_commands.h"
#include "ui/commands/toolbars/command_container.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/toolbars/toolbar_combo_box.h"
#include "ui/commands/toolbars/toolbar_frame.h"
#include "ui/commands/toolbars/toolbar_item.h"
#include "ui/framework/docking/sash_control.h"
#include "ui/framework/documents/tabbed_docs_pane.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/scrolwin.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using penvale::test::WaitFor;
using tarvo::ui::document::DocumentWindow;
using tarvo::ui::toolbars::items::TextInput;

constexpr int kPages = 40;

class DocumentFields : public penvale::test::ApplicationFixture {
protected:
    // The program started on a document of 40 pages, shown at its first page.
    void Start() {
        const std::filesystem::path pdf = scope_.Home() / "forty.pdf";
        ASSERT_TRUE(penvale::test::WritePdf(pdf, kPages));
        StartOn(pdf);
    }
    // The program started on `pdf`, shown at its first page.
    void StartOn(const std::filesystem::path& pdf) {
        SetArguments({"penvale", "-i", pdf.string()});
        ASSERT_TRUE(app_->OnInit());
        ASSERT_TRUE(WaitFor([&] {
            return PdfMainFrame::Instance() && PdfMainFrame::Instance()->IsActive() && Front() &&
                   Front()->IsShownOnScreen() && Page() == 1;
        }));
        ASSERT_TRUE(penvale::test::WaitForPlacement(Front()));
    }
    static DocumentWindow* Front() {
        return dynamic_cast<DocumentWindow*>(tarvo::ui::commands::GetActiveDocumentPalette());
    }
    // The page the engine's view of the active document is at; 0 without one.
    static int Page() {
        ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
        ITarvoComPtr<ITarvoModelInfo> model;
        ITarvoComPtr<ITarvoViewState> state;
        int32_t page = 0;
        if (!session || session->getActiveModel(model.put()) != S_OK || !model ||
            FAILED(session->getViewState(model.get(), state.put())) || !state ||
            FAILED(state->getPageNumber(&page)))
            return 0;
        return page;
    }
    static wxSize Extent() { return static_cast<wxScrolledCanvas*>(Front()->GetCanvas())->GetVirtualSize(); }
    // The Zoom toolbar's field of the command.
    static TextInput* ToolbarField(const wxString& command) {
        tarvo::ui::layout::ToolBar* toolbar = tarvo::ui::layout::FindToolBar("Zoom.toolbar");
        return toolbar ? dynamic_cast<TextInput*>(toolbar->GetCommandContainer()->FindItem(command))
                       : nullptr;
    }
    // The front document's navigation bar field of the command.
    static TextInput* BarField(const wxString& command) {
        tarvo::ui::document::NavigationBar* bar = Front()->GetNavigationBar();
        for (auto* group : {bar->GetNavigationGroup(), bar->GetZoomGroup()})
            if (auto* field = dynamic_cast<TextInput*>(group->FindItem(command)))
                return field;
        return nullptr;
    }
    static wxString Text(TextInput* field) { return field->GetEditor()->GetValue(); }

    // Clicks into the field and types the text instead of what it shows, with real keys. '%' is typed
    // as Shift+5, as on the keyboard the X server has.
    static void TypeInto(TextInput* field, const std::string& text) {
        ASSERT_TRUE(
            penvale::test::ClickAt(field->GetEditor(), wxPoint(10, field->GetEditor()->GetSize().y / 2)));
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == field->GetEditor(); }));
        // End and Backspace empty it: no accelerator of the main window takes those keys.
        wxUIActionSimulator keys;
        ASSERT_TRUE(keys.Char(WXK_END));
        const size_t length = Text(field).length();
        for (size_t i = 0; i < length; ++i)
            ASSERT_TRUE(keys.Char(WXK_BACK));
        ASSERT_TRUE(WaitFor([&] { return Text(field).empty(); })) << Text(field);
        for (char c : text)
            ASSERT_TRUE(c == '%' ? keys.Char('5', wxMOD_SHIFT) : keys.Char(c));
        ASSERT_TRUE(WaitFor([&] { return Text(field) == text; })) << Text(field).utf8_string();
        // What the idle refresh and a page change report do to the fields meanwhile.
        tarvo::ui::layout::RefreshToolbarItemStates();
        Front()->GetNavigationBar()->onEvent(tarvo::engine::events::kCurrentPageChanged, nullptr);
        penvale::test::PumpEvents();
        ASSERT_EQ(Text(field), text) << "the field's text was replaced while the user typed";
    }
    static void Press(int key) {
        wxUIActionSimulator keys;
        ASSERT_TRUE(keys.Char(key));
    }
};

// Fault pinned: the fields put the command's text back while the user typed, so "12" + Return ran
// "1"; and a refused text stayed in the field.
TEST_F(DocumentFields, TheZoomToolbarsFieldsRunWhatIsTypedAndGiveBackWhatTheCommandRefuses) {
    ASSERT_NO_FATAL_FAILURE(Start());
    TextInput* page = ToolbarField("NavigatePageNumber.command");
    TextInput* zoom = ToolbarField("ZoomTo.command");
    ASSERT_TRUE(page && zoom);
    ASSERT_TRUE(page->IsShownOnScreen() && zoom->IsShownOnScreen());

    ASSERT_NO_FATAL_FAILURE(TypeInto(page, "12"));
    ASSERT_NO_FATAL_FAILURE(Press(WXK_RETURN));
    EXPECT_TRUE(WaitFor([] { return Page() == 12; })) << Page();
    EXPECT_TRUE(WaitFor([&] {
        return Text(page) == "12" && Text(BarField("NavigatePageNumber.command")) == "12";
    })) << Text(page)
        << " / " << Text(BarField("NavigatePageNumber.command"));

    ASSERT_NO_FATAL_FAILURE(TypeInto(zoom, "100"));
    ASSERT_NO_FATAL_FAILURE(Press(WXK_RETURN));
    ASSERT_TRUE(WaitFor([&] { return Text(zoom) == "100%"; })) << Text(zoom);
    const wxSize at100 = Extent();
    ASSERT_NO_FATAL_FAILURE(TypeInto(zoom, "150"));
    ASSERT_NO_FATAL_FAILURE(Press(WXK_RETURN));
    EXPECT_TRUE(WaitFor([&] { return Text(zoom) == "150%" && Text(BarField("ZoomTo.command")) == "150%"; }))
        << Text(zoom);
    const double ratio = static_cast<double>(Extent().y) / at100.y;
    EXPECT_NEAR(ratio, 1.5, 0.05) << Extent().y << " against " << at100.y;
    EXPECT_EQ(Page(), 12);

    // Refused texts, and one given up with Escape: the view stays, the field shows it again.
    const wxSize at150 = Extent();
    const struct {
        TextInput* field;
        const char* typed;
        int key;
        const char* shown;
    } refused[] = {
        {page, "abc", WXK_RETURN, "12"},  {page, "0", WXK_RETURN, "12"},
        {page, "-3", WXK_RETURN, "12"},   {page, "41", WXK_RETURN, "12"},
        {page, "7", WXK_ESCAPE, "12"},    {zoom, "abc", WXK_RETURN, "150%"},
        {zoom, "0%", WXK_RETURN, "150%"}, {zoom, "99999%", WXK_RETURN, "150%"},
        {zoom, "75", WXK_ESCAPE, "150%"},
    };
    for (const auto& r : refused) {
        ASSERT_NO_FATAL_FAILURE(TypeInto(r.field, r.typed)) << r.typed;
        ASSERT_NO_FATAL_FAILURE(Press(r.key));
        EXPECT_TRUE(WaitFor([&] { return Text(r.field) == r.shown; }))
            << r.typed << ": the field shows " << Text(r.field);
        EXPECT_EQ(Page(), 12) << r.typed;
        EXPECT_EQ(Extent(), at150) << r.typed;
    }
}

// Fault pinned: the navigation bar's fields were plain controls nothing filled.
TEST_F(DocumentFields, TheNavigationBarShowsThePageTheKeysLeadTo) {
    ASSERT_NO_FATAL_FAILURE(Start());
    TextInput* page = BarField("NavigatePageNumber.command");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(WaitFor([&] { return Text(page) == "1"; })) << Text(page);
    wxWindow* canvas = Front()->GetCanvas();
    ASSERT_TRUE(penvale::test::ClickAt(canvas, wxPoint(canvas->GetClientSize().x / 2, 20)));
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == canvas; }));
    auto* scrolled = static_cast<wxScrolledCanvas*>(canvas);
    for (int i = 0; i < 3; ++i) {
        const int before = scrolled->GetViewStart().y;
        ASSERT_NO_FATAL_FAILURE(Press(WXK_PAGEDOWN));
        ASSERT_TRUE(WaitFor([&] { return scrolled->GetViewStart().y > before; })) << "PageDown " << i + 1;
    }
    const int shown = Page();
    EXPECT_GT(shown, 1);
    EXPECT_TRUE(WaitFor([&] { return Text(page) == std::to_string(shown); }))
        << "page " << shown << ", the bar reads " << Text(page);
}

// Fault pinned: at the end of a file whose last page is short, both page fields stayed on the page
// before it (the page under the top third of the view), though the last page was all in view.
// Skips where Ghostscript is missing: a suite of its own, so that ctest shows it skipped while the
// others show passed.
class DocumentFieldsFromGhostscript : public DocumentFields {};

TEST_F(DocumentFieldsFromGhostscript, AtTheEndOfTheDocumentBothFieldsShowTheLastPage) {
    // Ghostscript writes 14 pages of mixed sizes: Letter, an A4 among them, an A5 landscape before a
    // last page a strip two inches high.
    const std::filesystem::path ps = scope_.Home() / "mixed.ps", pdf = scope_.Home() / "mixed.pdf";
    std::ofstream(ps) << "%!PS\n/Helvetica findfont 36 scalefont setfont\n"
                         "/page { /h exch def /w exch def /n exch def << /PageSize [w h] >> setpagedevice\n"
                         "  36 40 moveto (Page ) show n 3 string cvs show showpage } def\n"
                         "1 1 6 { 612 792 page } for 7 595 842 page 8 1 12 { 612 792 page } for\n"
                         "13 595 420 page 14 612 144 page\n";
    const penvale::test::ToolOutput made = penvale::test::RunTool(
        "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=" +
        penvale::test::Quoted(pdf.string()) + " " + penvale::test::Quoted(ps.string()));
    if (made.status != 0)
        GTEST_SKIP() << "Ghostscript could not write the file: " << made.text;
    ASSERT_EQ(penvale::test::RunTool("qpdf --show-npages " + penvale::test::Quoted(pdf.string())).text,
              "14\n");
    ASSERT_NO_FATAL_FAILURE(StartOn(pdf));
    TextInput* toolbar = ToolbarField("NavigatePageNumber.command");
    TextInput* bar = BarField("NavigatePageNumber.command");
    ASSERT_TRUE(toolbar && bar);
    wxWindow* canvas = Front()->GetCanvas();
    auto* scrolled = static_cast<wxScrolledCanvas*>(canvas);
    const auto fields = [&] { return Text(toolbar).utf8_string() + " and " + Text(bar).utf8_string(); };
    const auto showBoth = [&](const char* page) {
        return WaitFor([&] { return Text(toolbar) == page && Text(bar) == page; });
    };
    const auto atEnd = [&] {
        return scrolled->GetViewStart().y ==
               scrolled->GetScrollRange(wxVERTICAL) - scrolled->GetScrollThumb(wxVERTICAL);
    };
    const struct {
        const char* how;
        int key;
        int modifiers;
    } ways[] = {{"End", WXK_END, wxMOD_NONE}, {"Ctrl+End", WXK_END, wxMOD_CONTROL}, {"Page Down", 0, 0}};
    wxUIActionSimulator keys;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ASSERT_TRUE(penvale::test::ClickAt(canvas, wxPoint(canvas->GetClientSize().x / 2, 20)));
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == canvas; }));
        // From the start, where the first page is the current one.
        ASSERT_TRUE(keys.Char(WXK_HOME, wxMOD_CONTROL));
        ASSERT_TRUE(WaitFor([&] { return scrolled->GetViewStart().y == 0; }));
        EXPECT_TRUE(showBoth("1")) << fields();
        if (way.key) {
            ASSERT_TRUE(keys.Char(way.key, way.modifiers));
        } else {
            while (!atEnd()) {
                const int before = scrolled->GetViewStart().y;
                ASSERT_NO_FATAL_FAILURE(Press(WXK_PAGEDOWN));
                ASSERT_TRUE(WaitFor([&] { return scrolled->GetViewStart().y > before; }));
            }
        }
        ASSERT_TRUE(WaitFor(atEnd)) << "the view is not at the document's end";
        // The first way that fails ends the case: the others would wait out their deadlines too.
        ASSERT_TRUE(showBoth("14")) << "the fields show " << fields() << "; the view is at page " << Page();
        EXPECT_EQ(Page(), 14);
    }
}

// Fault pinned: "Go to Page" run from a key did nothing, whatever key the user gave it.
TEST_F(DocumentFields, GoToPageFromAKeyPutsTheKeyboardIntoThePageField) {
    ASSERT_NO_FATAL_FAILURE(Start());
    tarvo::ui::commands::Command* command =
        tarvo::ui::commands::FindCommandByName("NavigatePageNumber.command");
    ASSERT_NE(command, nullptr);
    const tarvo::ui::commands::Shortcut ctrlShiftG('G', false, true, true);
    ASSERT_EQ(tarvo::ui::commands::FindCommandByShortcut(ctrlShiftG), nullptr);
    command->SetCustomShortcut(ctrlShiftG);
    wxWindow* canvas = Front()->GetCanvas();
    ASSERT_TRUE(penvale::test::ClickAt(canvas, wxPoint(canvas->GetClientSize().x / 2, 20)));
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == canvas; }));
    wxUIActionSimulator keys;
    ASSERT_TRUE(keys.Char('g', wxMOD_CONTROL | wxMOD_SHIFT));
    TextInput* field = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        auto* editor = dynamic_cast<tarvo::ui::toolbars::items::TextInputEditor*>(wxWindow::FindFocus());
        for (TextInput* f :
             {ToolbarField("NavigatePageNumber.command"), BarField("NavigatePageNumber.command")})
            if (f && f->GetEditor() == editor)
                field = f;
        return field != nullptr;
    })) << "the focus is not in a page field";
    long from = -1, to = -1;
    field->GetEditor()->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, field->GetEditor()->GetLastPosition());
    EXPECT_EQ(Text(field), "1");
    for (char c : std::string("7"))
        ASSERT_TRUE(keys.Char(c));
    ASSERT_NO_FATAL_FAILURE(Press(WXK_RETURN));
    EXPECT_TRUE(WaitFor([] { return Page() == 7; })) << Page();
}

// Fault pinned: a bar showed the page of the document in front, not its own. Two documents side
// by side, each in a tab group of its own, so that both bars are on screen, at different pages:
// after every switch of the front document, either way, each bar shows its own document's page.
TEST_F(DocumentFields, AfterSwitchingDocumentsEachBarShowsItsOwnDocumentsPage) {
    const std::filesystem::path first = scope_.Home() / "first.pdf";
    const std::filesystem::path second = scope_.Home() / "second.pdf";
    ASSERT_TRUE(penvale::test::WritePdf(first, 30));
    ASSERT_TRUE(penvale::test::WritePdf(second, 20));
    SetArguments({"penvale", "-i", first.string(), second.string()});
    ASSERT_TRUE(app_->OnInit());
    std::vector<tarvo::ui::layout::Palette*> documents;
    tarvo::ui::layout::TabbedDocsPane* pane = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        pane = tarvo::ui::layout::FindExistingTabbedDocsPane();
        documents = pane ? pane->GetAllDocuments() : std::vector<tarvo::ui::layout::Palette*>();
        return PdfMainFrame::Instance() && PdfMainFrame::Instance()->IsActive() && documents.size() == 2 &&
               Front() && Front()->IsShownOnScreen() && Page() == 1;
    }));
    ASSERT_TRUE(penvale::test::WaitForPlacement(Front()));
    auto* a = dynamic_cast<DocumentWindow*>(documents[0]);
    auto* b = dynamic_cast<DocumentWindow*>(documents[1]);
    ASSERT_TRUE(a && b);
    // Brings the document to the front as its Window menu entry does.
    const auto toFront = [&](DocumentWindow* document) {
        tarvo::ui::commands::ExecuteCommand(tarvo::ui::commands::FindSwitchToWindowCommand(document));
        ASSERT_TRUE(WaitFor([&] { return Front() == document && document->IsShownOnScreen(); }));
    };
    // The second document goes to a new group beside the first, as the tab's menu does it.
    ASSERT_NO_FATAL_FAILURE(toFront(b));
    tarvo::ui::commands::ExecuteCommand(
        tarvo::ui::commands::FindCommandByName("NewVerticalTabGroup.command"));
    const auto pageField = [](DocumentWindow* document) {
        return dynamic_cast<TextInput*>(
            document->GetNavigationBar()->GetNavigationGroup()->FindItem("NavigatePageNumber.command"));
    };
    TextInput* fieldA = pageField(a);
    TextInput* fieldB = pageField(b);
    ASSERT_TRUE(fieldA && fieldB);
    ASSERT_TRUE(WaitFor([&] {
        return pane->GetTabGroups().size() == 2 && a->IsShownOnScreen() && b->IsShownOnScreen() &&
               fieldA->GetEditor()->IsShownOnScreen() && fieldB->GetEditor()->IsShownOnScreen();
    })) << "the two documents are not side by side";
    ASSERT_TRUE(penvale::test::WaitForPlacement(a));
    ASSERT_TRUE(penvale::test::WaitForPlacement(b));
    // Types the page into the document's own bar, as a user does, and waits for it.
    const auto goTo = [&](DocumentWindow* document, TextInput* field, int page) {
        ASSERT_NO_FATAL_FAILURE(toFront(document));
        ASSERT_NO_FATAL_FAILURE(TypeInto(field, std::to_string(page)));
        ASSERT_NO_FATAL_FAILURE(Press(WXK_RETURN));
        ASSERT_TRUE(WaitFor([&] { return Page() == page; })) << Page();
    };
    ASSERT_NO_FATAL_FAILURE(goTo(a, fieldA, 7));
    ASSERT_NO_FATAL_FAILURE(goTo(b, fieldB, 3));
    const auto bars = [&] {
        return "the first document's bar reads " + Text(fieldA).utf8_string() + ", the second's " +
               Text(fieldB).utf8_string();
    };
    for (DocumentWindow* front : {a, b, a, b}) {
        ASSERT_NO_FATAL_FAILURE(toFront(front));
        const char* which = front == a ? "the first document in front: " : "the second document in front: ";
        EXPECT_TRUE(WaitFor([&] { return Text(fieldA) == "7" && Text(fieldB) == "3"; })) << which << bars();
        // Whatever comes after the switch leaves them so: the idle refresh and a page change report.
        tarvo::ui::layout::RefreshToolbarItemStates();
        for (DocumentWindow* document : {a, b})
            document->GetNavigationBar()->onEvent(tarvo::engine::events::kCurrentPageChanged, nullptr);
        penvale::test::PumpEvents();
        EXPECT_EQ(Text(fieldA), "7") << which << bars();
        EXPECT_EQ(Text(fieldB), "3") << which << bars();
    }
}

// What a point of the canvas shows on the screen.
struct CanvasPoints {
    int page = 0;   // the pages' green
    int white = 0;  // a page not drawn
    int other = 0;  // the view's grey between the pages, a page's edge
};

// The canvas's points 24 pixels apart as the X server shows them, but where `hidden` (screen
// coordinates) lies over it; false when the screen could not be read. The screen is read by
// ImageMagick's import: read in this process through the toolkit (a wxScreenDC), it came back as
// it was at an earlier read, because cairo keeps a shared-memory copy of the root window once it
// has read it and went on answering from that copy.
bool ReadCanvasOnScreen(wxWindow* canvas, const wxRect& hidden, const std::filesystem::path& file,
                        CanvasPoints& points) {
    const wxSize size = canvas->GetClientSize();
    const wxPoint origin = canvas->ClientToScreen(wxPoint(0, 0));
    const std::string crop = std::to_string(size.x) + "x" + std::to_string(size.y) + "+" +
                             std::to_string(origin.x) + "+" + std::to_string(origin.y);
    if (penvale::test::RunTool("import -window root -crop " + crop + " -depth 8 " +
                               penvale::test::Quoted("ppm:" + file.string()))
            .status != 0)
        return false;
    // A binary PPM: "P6", width, height and 255, then three bytes a pixel.
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    if (magic != "P6" || maximum != 255 || width != size.x || height != size.y ||
        !in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size())))
        return false;
    points = CanvasPoints();
    const auto near = [](int value, int expected) { return std::abs(value - expected) <= 2; };
    for (int y = 12; y < size.y; y += 24)
        for (int x = 12; x < size.x; x += 24) {
            if (hidden.Contains(origin + wxPoint(x, y)))
                continue;
            const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            if (p[0] == 0xff && p[1] == 0xff && p[2] == 0xff)
                ++points.white;
            else if (near(p[0], 51) && near(p[1], 153) && near(p[2], 51))
                ++points.page;
            else
                ++points.other;
        }
    return true;
}

// A zoom typed into the navigation bar, then a page into the floating Zoom toolbar, with the
// toolkit's scroll bars over the view or beside it.
struct ZoomAndPage {
    const char* zoom;
    const char* page;
    bool barsOver;
};

void PrintTo(const ZoomAndPage& steps, std::ostream* out) {
    *out << steps.zoom << "% and page " << steps.page << ", scroll bars "
         << (steps.barsOver ? "over" : "beside") << " the view";
}

// The toolkit's scroll bars over the windows that scroll or beside them, while it lives.
class ScrollBarsPlaced {
public:
    explicit ScrollBarsPlaced(bool over) { setenv("GTK_OVERLAY_SCROLLING", over ? "1" : "0", 1); }
    ~ScrollBarsPlaced() { unsetenv("GTK_OVERLAY_SCROLLING"); }
};

class DocumentFieldsFloating : public DocumentFields, public testing::WithParamInterface<ZoomAndPage> {};

// With six documents open and the Zoom toolbar floating, 150% typed into the navigation bar's zoom
// and then a page into the floating toolbar's page field: both fields show the page, and so does
// the canvas, drawn, on the X server. Faults pinned: read through the toolkit, the screen stayed
// as it was before the page was drawn, and a paint forced early only hid that; a paint of the strip
// that scroll bars over the view leave as they fade took the page's rendering and left the rest of
// the page blank. When the paints come differs from start to start, so the steps run on several
// starts.
TEST_P(DocumentFieldsFloating, APageTypedIntoTheToolbarAfterAZoomShowsDrawnAmongSixDocuments) {
    if (penvale::test::RunTool("import -version").status != 0)
        GTEST_SKIP() << "ImageMagick's import, which reads the screen, is missing";
    // Pages green all over, more of them than a file has its sizes read for at its opening.
    std::vector<std::string> arguments = {"penvale", "-i"};
    for (int i = 0; i < 6; ++i) {
        const std::filesystem::path pdf = scope_.Home() / ("doc" + std::to_string(i) + ".pdf");
        ASSERT_TRUE(penvale::test::WritePdf(pdf, 120, 612, 792, {}, "0.2 0.6 0.2 rg 0 0 612 792 re f\n"));
        arguments.push_back(pdf.string());
    }
    SetArguments(arguments);
    const ZoomAndPage round = GetParam();
    const ScrollBarsPlaced bars(round.barsOver);
    ASSERT_TRUE(app_->OnInit());
    ASSERT_TRUE(WaitFor(
        [&] {
            tarvo::ui::layout::TabbedDocsPane* pane = tarvo::ui::layout::FindExistingTabbedDocsPane();
            return PdfMainFrame::Instance() && PdfMainFrame::Instance()->IsActive() && pane &&
                   pane->GetAllDocuments().size() == 6 && Front() && Front()->IsShownOnScreen() &&
                   Page() == 1;
        },
        30000));
    ASSERT_TRUE(penvale::test::WaitForPlacement(Front()));
    tarvo::ui::layout::ToolBar* toolbar = tarvo::ui::layout::FindToolBar("Zoom.toolbar");
    ASSERT_NE(toolbar, nullptr);
    toolbar->Float();
    tarvo::ui::toolbars::Frame* floating = toolbar->GetFloatingFrame();
    ASSERT_NE(floating, nullptr);
    floating->Show();
    TextInput* page = ToolbarField("NavigatePageNumber.command");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitFor([&] { return page->GetEditor()->IsShownOnScreen(); }));
    ASSERT_TRUE(penvale::test::WaitForPlacement(floating));

    const wxString zoom = wxString(round.zoom) + "%";
    ASSERT_NO_FATAL_FAILURE(TypeInto(BarField("ZoomTo.command"), round.zoom));
    ASSERT_NO_FATAL_FAILURE(Press(WXK_RETURN));
    ASSERT_TRUE(WaitFor([&] { return Text(BarField("ZoomTo.command")) == zoom; }))
        << Text(BarField("ZoomTo.command"));
    ASSERT_NO_FATAL_FAILURE(TypeInto(page, round.page));
    const size_t rendered = Tests_BrenwickRenderCount();
    ASSERT_NO_FATAL_FAILURE(Press(WXK_RETURN));
    ASSERT_TRUE(WaitFor([&] {
        return Page() == std::stoi(round.page) && Text(page) == round.page &&
               Text(BarField("NavigatePageNumber.command")) == round.page;
    })) << Page();
    // The pages the view went to are drawn (and were painted blank before they were).
    ASSERT_TRUE(
        WaitFor([&] { return Tests_BrenwickRenderCount() > rendered && Tests_BrenwickRendersBusy() == 0; }));
    // The canvas shows them: the pages' green nearly everywhere, white nowhere.
    wxWindow* canvas = Front()->GetCanvas();
    const std::filesystem::path shot = scope_.Home() / "canvas.ppm";
    CanvasPoints points;
    bool read = false;
    EXPECT_TRUE(WaitFor([&] {
        read = ReadCanvasOnScreen(canvas, floating->GetScreenRect(), shot, points);
        return read && points.white == 0 && points.page > 2 * points.other;
    })) << (read ? "" : "the screen could not be read; ")
        << points.page << " points show the page, " << points.white << " a blank page, " << points.other
        << " something else";
}

INSTANTIATE_TEST_SUITE_P(Starts, DocumentFieldsFloating,
                         testing::Values(ZoomAndPage{"150", "57", true}, ZoomAndPage{"150", "96", false},
                                         ZoomAndPage{"175", "23", true}, ZoomAndPage{"125", "41", false}));

// Fault pinned: the closed strip showed a 17-pixel column of the pages list beside its buttons.
TEST_F(DocumentFields, TheClosedStripShowsNoListAndTheOpenedStripsSashDrags) {
    ASSERT_NO_FATAL_FAILURE(Start());
    DocumentWindow* document = Front();
    tarvo::ui::document::AuxPanesHolder* holder = document->GetHolder();
    ASSERT_FALSE(document->AreDocPanesShown());
    ASSERT_TRUE(penvale::test::WaitForLayout(holder));
    ASSERT_TRUE(penvale::test::WaitForPaint(holder));
    // Right of the buttons' column and inside the frame, the strip is its own grey (86, 86, 86)
    // on the screen.
    const wxRect buttons = holder->GetTopBar().GetBounds();
    const wxSize size = holder->GetClientSize();
    const wxRect beside(buttons.GetRight() + 2, buttons.y, size.x - 10 - (buttons.GetRight() + 2),
                        size.y - 20 - buttons.y);
    ASSERT_GT(beside.width, 0);
    ASSERT_GT(beside.height, 0);
    const wxPoint origin = holder->ClientToScreen(beside.GetPosition());
    wxBitmap shot(beside.GetSize());
    {
        wxScreenDC screen;
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, beside.width, beside.height, &screen, origin.x, origin.y);
    }
    const wxImage image = shot.ConvertToImage();
    int foreign = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) != 86 || image.GetGreen(x, y) != 86 || image.GetBlue(x, y) != 86)
                ++foreign;
    EXPECT_EQ(foreign, 0) << "pixels of " << beside.width << " x " << beside.height
                          << " beside the buttons are not the strip's grey";

    // Opened, the strip has room for the list, and the sash drags it wider with the real pointer.
    document->ShowDocPanes();
    ASSERT_TRUE(WaitFor([&] { return document->AreDocPanesShown() && holder->GetSize().x >= 200; }));
    tarvo::ui::layout::SashControl* sash = document->GetSash();
    ASSERT_TRUE(penvale::test::WaitForLayout(sash));
    const int before = holder->GetSize().x;
    ASSERT_TRUE(penvale::test::MovePointerTo(sash, wxPoint(sash->GetSize().x / 2, sash->GetSize().y / 2)));
    wxUIActionSimulator mouse;
    const wxPoint start = wxGetMousePosition();
    ASSERT_TRUE(mouse.MouseDown());
    for (int step = 1; step <= 5; ++step) {
        ASSERT_TRUE(mouse.MouseMove(start + wxPoint(20 * step, 0)));
        ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == start + wxPoint(20 * step, 0); }));
        penvale::test::PumpEvents();
    }
    ASSERT_TRUE(mouse.MouseUp());
    // The pointer was pressed somewhere on the 4-pixel sash.
    EXPECT_TRUE(WaitFor([&] { return std::abs(holder->GetSize().x - (before + 100)) <= 4; }))
        << "the strip is " << holder->GetSize().x << " wide, " << before << " before the drag";
}

}  // namespace
