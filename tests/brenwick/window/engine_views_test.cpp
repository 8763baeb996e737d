// The engine's documents and views through its session: opening a PDF, drawing the visible pages
// into a viewport during a paint (checked against pdftoppm), the page cache, zoom and page moves,
// the canvas events and inserting pages.
#include "app/client/client_app.h"

#include "brenwick/commands.h"
#include "brenwick/model.h"
#include "brenwick/parameters.h"
#include "brenwick/render_probes.h"
#include "brenwick/session_info.h"
#include "brenwick/view.h"

#include "tests/app/window/client_app_fixture.h"
#include "tests/support/bitmap_viewport.h"
#include "tests/support/foreign_pdfs.h"
#include "tests/support/pdf_maker.h"
#include "tests/support/temp_scope.h"
#include "tests/support/wait_until.h"
#include "tests/support/window_test.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/region.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

#include <sys/stat.h>

using penvale::test::BitmapViewport;
using tarvo::objects::CTarvoClientApp;

namespace {

// Mean absolute difference per channel over the overlap of two images placed at an offset.
double MeanDifference(const wxImage& drawn, wxPoint at, const wxImage& expected) {
    const int w = std::min(expected.GetWidth(), drawn.GetWidth() - at.x);
    const int h = std::min(expected.GetHeight(), drawn.GetHeight() - at.y);
    if (w <= 0 || h <= 0)
        return 255;
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sum += std::abs(drawn.GetRed(at.x + x, at.y + y) - expected.GetRed(x, y)) +
                   std::abs(drawn.GetGreen(at.x + x, at.y + y) - expected.GetGreen(x, y)) +
                   std::abs(drawn.GetBlue(at.x + x, at.y + y) - expected.GetBlue(x, y));
    return sum / (3.0 * w * h);
}

class EngineViewsTest : public penvale::test::EngineCommandTest {
protected:
    void SetUp() override {
        EngineCommandTest::SetUp();
        if (HasFatalFailure())
            return;
        wxInitAllImageHandlers();
        pdf_ = (scope_.Temp() / "three.pdf").string();
        ASSERT_TRUE(penvale::test::WritePdf(pdf_, 3));
    }
    void TearDown() override {
        view_ = nullptr;
        viewportRef_ = nullptr;
        model_ = nullptr;
        EngineCommandTest::TearDown();
    }

    // Opens the file through "FileOpen.command" and shows it in a new view of the given size.
    void OpenAndView(wxSize client = wxSize(500, 400)) {
        ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", pdf_)}), S_OK);
        ASSERT_EQ(session_->getActiveModel(model_.put()), S_OK);
        viewport_ = new BitmapViewport(client);
        viewport_->waitRendered = [] {
            EXPECT_TRUE(penvale::test::WaitFor([] { return Tests_BrenwickRendersBusy() == 0; }));
        };
        viewportRef_ = ITarvoComPtr<ITarvoViewport>(viewport_);
        view_ = CTarvoMainView::createGDIView(model_, viewportRef_);
        ASSERT_TRUE(view_);
        EXPECT_EQ(viewport_->getTarvoView(), view_.get());
        // The document's own window paints and renders too: let it finish first.
        penvale::test::PumpEvents();
        EXPECT_TRUE(penvale::test::WaitFor([] { return Tests_BrenwickRendersBusy() == 0; }));
    }
    std::vector<TarvoPageRecord> Pages() {
        std::vector<TarvoPageRecord> pages;
        view_.query<ITarvoPageLayout>()->getPageList(pages);
        return pages;
    }
    int32_t CurrentPage() {
        int32_t page = 0;
        ITarvoComPtr<ITarvoViewState> state;
        session_->getViewState(model_.get(), state.put());
        if (state)
            state->getPageNumber(&page);
        return page;
    }

    // The picture chosen in Open (it becomes a new document), saved as picture.pdf and shown by
    // pdftoppm at 20 dots an inch; an empty image when a step fails.
    // The PDF the engine makes of a file (CreatePDFFromFile), as the created document names it;
    // empty when none was made.
    std::string CreatedPdf(const std::filesystem::path& file) {
        if (Run(L"CreatePDFFromFile.command", {Text("FileName", wxString::FromUTF8(file.string()))}) !=
                S_OK ||
            session_->getActiveModel(model_.put()) != S_OK)
            return std::string();
        wxString name;
        model_->getName(name);
        return name.utf8_string();
    }

    wxImage PictureMadeIntoPdf(const std::filesystem::path& picture) {
        Tests_BrenwickSetUiHook([picture](const char* kind, const wxString&, wxString& answer) {
            answer = wxString::FromUTF8(picture.string());
            return std::string(kind) == "open" ? wxID_OK : wxID_CANCEL;
        });
        const std::string target = picture.string() + ".pdf";
        const std::string out = (scope_.Temp() / "shown").string();
        const std::string show = "pdftoppm -r 20 -singlefile -png '" + target + "' '" + out + "'";
        if (Run(L"FileOpen.command") != S_OK ||
            Run(L"SaveFileAs.command", {Text("FileName", target)}) != S_OK || std::system(show.c_str()) != 0)
            return wxImage();
        return wxImage(out + ".png");
    }

    std::string pdf_;
    ITarvoComPtr<ITarvoModelInfo> model_;
    BitmapViewport* viewport_ = nullptr;  // held by viewportRef_
    ITarvoComPtr<ITarvoViewport> viewportRef_;
    ITarvoComPtr<ITarvoView> view_;
};

TEST_F(EngineViewsTest, OpensAPdfAndLaysItsPagesOutToTheViewportWidth) {
    OpenAndView();
    wxString name;
    model_->getName(name);
    EXPECT_EQ(name, wxString::FromUTF8(pdf_));
    uint32_t count = 0;
    auto layout = view_.query<ITarvoPageLayout>();
    ASSERT_TRUE(layout);
    layout->getPageCount(&count);
    EXPECT_EQ(count, 3u);
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 3u);
    // Fit width: each page spans the client area less its gaps, its height in proportion.
    EXPECT_EQ(pages[0].right - pages[0].left, 500 - 16);
    EXPECT_NEAR(pages[0].bottom - pages[0].top, 484 * 792.0 / 612, 1);
    EXPECT_LT(pages[0].top, pages[0].bottom);
    int w = 0, h = 0;
    layout->getDocumentSize(&w, &h);
    EXPECT_EQ(viewport_->extent_, wxSize(w, h));
    // The session hands out this view's viewport as the active one.
    ITarvoComPtr<ITarvoViewController> controller;
    ASSERT_EQ(session_->getViewController(model_.get(), controller.put()), S_OK);
    ITarvoComPtr<ITarvoViewport> active;
    controller->getActiveViewport(active.put());
    EXPECT_EQ(active.get(), static_cast<ITarvoViewport*>(viewport_));
}

bool WriteText(const std::string& path, const char* text) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    std::fputs(text, f);
    return std::fclose(f) == 0;
}

// The engine's messages are answered with OK; the last one's text lands in `shown`.
void CaptureEngineMessage(wxString& shown) {
    Tests_BrenwickSetUiHook([&shown](const char* kind, const wxString& text, wxString&) {
        if (std::string(kind) == "message")
            shown = text;
        return wxID_OK;
    });
}

TEST_F(EngineViewsTest, AFileThatIsNotAPdfOpensNothingAndSaysWhy) {
    const std::string bad = (scope_.Temp() / "bad.pdf").string();
    ASSERT_TRUE(WriteText(bad, "not a PDF"));
    wxString shown;
    CaptureEngineMessage(shown);
    EXPECT_EQ(Run(L"FileOpen.command", {Text("FileName", bad)}), E_FAIL);
    EXPECT_TRUE(shown.Contains("bad.pdf"));
    uint32_t count = 9;
    session_->getModelCount(&count);
    EXPECT_EQ(count, 0u);
}

TEST_F(EngineViewsTest, DrawsTheFirstPageAsPdftoppmDoesAndKeepsRenderedPages) {
    OpenAndView();
    const size_t before = Tests_BrenwickRenderCount();
    const wxImage drawn = viewport_->PaintRendered();
    // The visible page and one screen ahead: at fit width page 2 starts at 642, page 3 below 800.
    EXPECT_EQ(Tests_BrenwickRenderCount() - before, 2u);
    const auto page = Pages()[0];
    const double dpi = 72.0 * (page.right - page.left) / 612.0;
    const std::string out = (scope_.Temp() / "expected").string();
    const std::string command =
        "pdftoppm -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile -png '" + pdf_ + "' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    wxImage expected(out + ".png");
    ASSERT_TRUE(expected.IsOk());
    EXPECT_LT(MeanDifference(drawn, wxPoint(page.left, page.top), expected), 6.0);
    // Page 2 is not the same picture.
    const std::string command2 =
        "pdftoppm -r " + std::to_string(dpi) + " -f 2 -l 2 -singlefile -png '" + pdf_ + "' '" + out + "2'";
    ASSERT_EQ(std::system(command2.c_str()), 0);
    EXPECT_GT(MeanDifference(drawn, wxPoint(page.left, page.top), wxImage(out + "2.png")), 1.0);

    // Painting again, and scrolling to the page read ahead and back, draws from the cache, each
    // page where the scroll puts it.
    const size_t rendered = Tests_BrenwickRenderCount();
    viewport_->PaintRendered();
    viewport_->scrollTo(0, 300);
    const wxImage scrolled = viewport_->PaintRendered();
    EXPECT_LT(MeanDifference(scrolled, wxPoint(page.left, 0),
                             expected.GetSubImage(wxRect(0, 300 - page.top, expected.GetWidth(),
                                                         expected.GetHeight() - (300 - page.top)))),
              6.0);
    viewport_->scrollTo(0, 0);
    viewport_->PaintRendered();
    EXPECT_EQ(Tests_BrenwickRenderCount(), rendered);
    EXPECT_GT(Tests_BrenwickRenderCacheBytes(), 0u);
}

// Protects pdf_ with an open password (AES-256); the plain file stays beside it.
void LockWithPassword(const std::string& pdf, const std::string& password) {
    const std::string plain = pdf + ".plain.pdf";
    std::filesystem::rename(pdf, plain);
    const std::string command =
        "qpdf --encrypt '" + password + "' owner-secret 256 -- '" + plain + "' '" + pdf + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(EngineViewsTest, AFileWithAnOpenPasswordAsksForItAndIsDrawnWithIt) {
    // Opening one used to kill the program: the worker that reads ahead for the first render
    // asked poppler for the page tree of the locked document.
    LockWithPassword(pdf_, "user-secret");
    const std::vector<std::string> answers = {"wrong", "user-secret"};
    std::vector<wxString> asked;
    wxString shown;
    Tests_BrenwickSetUiHook([&](const char* kind, const wxString& text, wxString& answer) {
        if (std::string(kind) == "password") {
            asked.push_back(text);
            answer = wxString::FromUTF8(answers.at(std::min(asked.size(), answers.size()) - 1));
        } else if (std::string(kind) == "message") {
            shown = text;
        }
        return wxID_OK;
    });
    OpenAndView();
    ASSERT_EQ(asked.size(), 2u);  // the wrong password, then the right one
    EXPECT_TRUE(asked[0].Contains("three.pdf")) << asked[0];
    EXPECT_TRUE(shown.empty()) << shown;

    // The render threads read the file with the password too.
    const wxImage drawn = viewport_->PaintRendered();
    const auto page = Pages()[0];
    const double dpi = 72.0 * (page.right - page.left) / 612.0;
    const std::string out = (scope_.Temp() / "expected").string();
    const std::string command = "pdftoppm -upw user-secret -r " + std::to_string(dpi) +
                                " -f 1 -l 1 -singlefile -png '" + pdf_ + "' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    wxImage expected(out + ".png");
    ASSERT_TRUE(expected.IsOk());
    EXPECT_LT(MeanDifference(drawn, wxPoint(page.left, page.top), expected), 6.0);
}

TEST_F(EngineViewsTest, ALockedFileOpensNothingWhenItsPasswordIsRefusedOrNotGiven) {
    LockWithPassword(pdf_, "user-secret");
    const struct {
        int button;  // what the password question is answered with
        HRESULT result;
        size_t asks;
        bool message;  // whether a message names the file
    } rows[] = {
        {wxID_OK, E_FAIL, 3, true},        // three wrong passwords, then the reason
        {wxID_CANCEL, E_ABORT, 1, false},  // the user gave up: nothing more to say
    };
    for (const auto& row : rows) {
        size_t asks = 0;
        wxString shown;
        Tests_BrenwickSetUiHook([&](const char* kind, const wxString& text, wxString& answer) {
            if (std::string(kind) == "password") {
                ++asks;
                answer = "wrong";
                return row.button;
            }
            if (std::string(kind) == "message")
                shown = text;
            return static_cast<int>(wxID_OK);
        });
        EXPECT_EQ(Run(L"FileOpen.command", {Text("FileName", pdf_)}), row.result);
        EXPECT_EQ(asks, row.asks);
        EXPECT_EQ(shown.Contains("three.pdf"), row.message) << shown;
        uint32_t count = 9;
        session_->getModelCount(&count);
        EXPECT_EQ(count, 0u);
    }
}

TEST_F(EngineViewsTest, EveryKindOfEncryptionOpensWithItsOpenPasswordOrWithoutOne) {
    // Office suites and printers protect a file with only a permissions password (nothing to ask),
    // older ones with RC4; qpdf writes each kind.
    const struct {
        const char* kind;
        const char* user;  // the open password; empty: none
        const char* options;
    } rows[] = {
        {"RC4 40-bit, permissions only", "", "40"},
        {"RC4 128-bit", "user-secret", "128 --use-aes=n"},
        {"AES 128-bit, permissions only", "", "128 --use-aes=y"},
        {"AES 256-bit, permissions only", "", "256"},
    };
    const std::string plain = (scope_.Temp() / "plain.pdf").string();
    std::filesystem::rename(pdf_, plain);
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        pdf_ = (scope_.Temp() / ("locked" + std::to_string(++n) + ".pdf")).string();
        const std::string lock = "qpdf --allow-weak-crypto --encrypt '" + std::string(row.user) +
                                 "' owner-secret " + row.options + " -- '" + plain + "' '" + pdf_ + "'";
        ASSERT_EQ(std::system(lock.c_str()), 0) << lock;
        size_t asks = 0;
        Tests_BrenwickSetUiHook([&](const char* kind, const wxString&, wxString& answer) {
            if (std::string(kind) == "password") {
                ++asks;
                answer = wxString::FromUTF8(row.user);
            }
            return static_cast<int>(wxID_OK);
        });
        OpenAndView();
        EXPECT_EQ(asks, *row.user ? 1u : 0u);
        const wxImage drawn = viewport_->PaintRendered();
        const auto page = Pages()[0];
        const std::string out = (scope_.Temp() / "expected").string();
        const std::string command = "pdftoppm -upw '" + std::string(row.user) + "' -r " +
                                    std::to_string(72.0 * (page.right - page.left) / 612.0) +
                                    " -f 1 -l 1 -singlefile -png '" + pdf_ + "' '" + out + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const wxImage expected(out + ".png");
        ASSERT_TRUE(expected.IsOk());
        EXPECT_LT(MeanDifference(drawn, wxPoint(page.left, page.top), expected), 6.0);
    }
}

TEST_F(EngineViewsTest, AFolderOrANamedPipeIsRefusedAtOnce) {
    // Opening a named pipe used to wait for a writer for good, on the GUI thread.
    const std::filesystem::path pipe = scope_.Temp() / "pipe.pdf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::filesystem::path& path : {pipe, scope_.Temp()}) {
        wxString shown;
        CaptureEngineMessage(shown);
        EXPECT_EQ(Run(L"FileOpen.command", {Text("FileName", path.string())}), E_FAIL) << path;
        EXPECT_TRUE(shown.Contains(wxString::FromUTF8(path.filename().string()))) << shown;
    }
}

TEST_F(EngineViewsTest, APaintWhileARenderIsSlowDrawsABlankPageAndNeverWaits) {
    OpenAndView();
    Tests_BrenwickHoldRenders(true);
    const wxImage waiting = viewport_->Paint();
    const auto page = Pages()[0];
    // The page's frame is white where the page will show its black block; grey around it.
    const wxPoint block(static_cast<int>(page.left + (page.right - page.left) * 0.55),
                        static_cast<int>(page.top + (page.bottom - page.top) * 0.45));
    EXPECT_EQ(waiting.GetRed(block.x, block.y), 0xff);
    EXPECT_EQ(waiting.GetRed(2, 2), 0x80);
    EXPECT_GT(Tests_BrenwickRendersBusy(), 0u);
    // Scrolling on while nothing renders drops what the view asked for before: of pages 2-4,
    // asked for at 900, only what the two threads already hold (pages 1 and 2, asked for first)
    // is drawn, and pages 1 and 2 once more as asked for back at the top.
    const size_t before = Tests_BrenwickRenderCount();
    viewport_->scrollTo(0, 900);
    viewport_->Paint();
    viewport_->scrollTo(0, 0);
    viewport_->Paint();
    Tests_BrenwickHoldRenders(false);
    const wxImage drawn = viewport_->PaintRendered();
    EXPECT_LT(drawn.GetRed(block.x, block.y), 0x40);
    EXPECT_LE(Tests_BrenwickRenderCount() - before, 4u) << "pages asked for at 900 were drawn";

    // After a zoom the old rendering stands in, scaled, until the new one arrives.
    Tests_BrenwickHoldRenders(true);
    ASSERT_EQ(Run(L"ZoomIn.command"), S_OK);
    const auto zoomed = Pages()[0];
    const wxImage scaled = viewport_->Paint();
    const double f = (zoomed.right - zoomed.left) / (page.right - page.left);
    const wxPoint same(static_cast<int>(zoomed.left + (block.x - page.left) * f),
                       static_cast<int>(zoomed.top + (block.y - page.top) * f));
    ASSERT_LT(same.y, scaled.GetHeight());
    EXPECT_LT(scaled.GetRed(same.x, same.y), 0x40);
    Tests_BrenwickHoldRenders(false);
}

// A window that keeps what it is asked to repaint instead of repainting.
class RepaintRequests : public wxWindow {
public:
    explicit RepaintRequests(wxWindow* parent) : wxWindow(parent, wxID_ANY) {}
    void Refresh(bool, const wxRect* rect) override { asked.Union(rect ? *rect : wxRect(GetClientSize())); }
    wxRegion asked;
};

// The part of the client area a page record covers.
wxRect ShownPart(const TarvoPageRecord& page, wxSize client) {
    return wxRect(wxPoint(static_cast<int>(page.left), static_cast<int>(page.top)),
                  wxPoint(static_cast<int>(page.right), static_cast<int>(page.bottom)))
        .Intersect(wxRect(client));
}

// Fault pinned: a paint of a strip (as a scroll bar shown or hidden uncovers) took the renderings
// that had arrived, drew them in the strip and asked for nothing more: the rest of the page kept
// the blank it was painted with, and the rendering that would have asked for it was used up.
TEST_F(EngineViewsTest, APaintThatTakesAnArrivedRenderingDrawsAllItShowsOrAsksForTheRest) {
    pdf_ = (scope_.Temp() / "sixteen.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(pdf_, 16));
    const wxSize client(500, 400);
    OpenAndView(client);
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "views");
    auto* window = new RepaintRequests(frame);
    viewport_->window = window;
    const auto strip = [&](int x, int y, int w, int h) { return wxRegion(wxRect(x, y, w, h)); };
    wxRegion twoStrips = strip(client.x - 16, 0, 16, client.y);
    twoStrips.Union(wxRect(0, client.y - 16, client.x, 16));
    // Each case on a page of its own, seven apart: no case finds its page read ahead, and each
    // page's block is black.
    const struct {
        const char* what;
        int page;  // 0-based
        wxRegion parts;
    } cases[] = {
        {"the whole view", 0, strip(0, 0, client.x, client.y)},
        {"a strip beside the scroll bar", 7, strip(client.x - 16, 0, 16, client.y)},
        {"two strips whose box is the whole view", 14, twoStrips},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The hand-overs the case before left queued find nothing now.
        ASSERT_TRUE(penvale::test::WaitFor([] { return Tests_BrenwickRendersBusy() == 0; }));
        viewport_->scrollTo(0, viewport_->scroll_.y + static_cast<int>(Pages()[c.page].top));
        const auto page = Pages()[c.page];
        const wxPoint block(static_cast<int>(page.left + (page.right - page.left) * 0.55),
                            static_cast<int>(page.top + (page.bottom - page.top) * 0.45));
        ASSERT_TRUE(wxRect(client).Contains(block));
        // Painted blank while its rendering is made; the rendering arrives, and no pass of the
        // event loop hands it over before the next paint.
        Tests_BrenwickHoldRenders(true);
        ASSERT_EQ(viewport_->Paint().GetRed(block.x, block.y), 0xff);
        Tests_BrenwickHoldRenders(false);
        ASSERT_TRUE(penvale::test::WaitUntil([] {
            return Tests_BrenwickRendersArrived() > 0 && Tests_BrenwickRendersWaiting() == 0 &&
                   Tests_BrenwickRendersBusy() == Tests_BrenwickRendersArrived();
        }));
        window->asked.Clear();
        wxImage shown = viewport_->Paint(c.parts);
        EXPECT_EQ(Tests_BrenwickRendersArrived(), 0u) << "the paint left the renderings that had arrived";
        // What of the page the paint did not reach is asked for, and nothing it drew.
        wxRegion missing(ShownPart(page, client));
        missing.Subtract(c.parts);
        missing.Subtract(window->asked);
        EXPECT_TRUE(missing.IsEmpty()) << "not asked for: " << missing.GetBox().x << "," << missing.GetBox().y
                                       << " " << missing.GetBox().width << "x" << missing.GetBox().height;
        wxRegion redone(window->asked);
        redone.Intersect(c.parts);
        EXPECT_TRUE(redone.IsEmpty()) << "the paint asked for what it drew itself";
        // The repaint it asked for shows the page, from the rendering kept.
        const size_t rendered = Tests_BrenwickRenderCount();
        if (!window->asked.IsEmpty())
            shown = viewport_->Paint(window->asked);
        EXPECT_LT(shown.GetRed(block.x, block.y), 0x40);
        EXPECT_EQ(Tests_BrenwickRenderCount(), rendered);
    }
    viewport_->window = nullptr;
    frame->Destroy();
}

// After each change of zoom the page is drawn as poppler's own cairo renderer (pdftocairo) draws
// it at the new zoom, and nearer that than to the rendering at the zoom before, scaled to the new
// size, which is what a view that kept the old rendering would show. Hair-thin stripes blur when
// scaled.
TEST_F(EngineViewsTest, AfterEachZoomChangeThePageIsDrawnAtTheNewZoom) {
    std::string stripes = "0 g\n";
    for (int x = 40; x < 570; x += 3)
        stripes += std::to_string(x) + " 560 1 200 re f\n";
    ASSERT_TRUE(penvale::test::WritePdf(pdf_, 3, 612, 792, {}, stripes));
    OpenAndView();
    viewport_->PaintRendered();
    // pdftocairo's picture of page 1 at the zoom the view shows it now.
    const auto reference = [&](const std::string& name) {
        const auto page = Pages()[0];
        const double dpi = 72.0 * (page.right - page.left) / 612.0;
        const std::string out = (scope_.Temp() / name).string();
        const std::string command = "pdftocairo -png -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile '" +
                                    pdf_ + "' '" + out + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return wxImage(out + ".png");
    };
    wxImage previous = reference("zoom0");
    int step = 0;
    for (const wchar_t* command :
         {L"ZoomIn.command", L"ZoomIn.command", L"ZoomIn.command", L"ZoomOut.command"}) {
        SCOPED_TRACE(++step);
        const double before = Pages()[0].zoom;
        ASSERT_EQ(Run(command), S_OK);
        ASSERT_NE(Pages()[0].zoom, before);
        viewport_->scrollTo(0, 0);
        const wxImage drawn = viewport_->PaintRendered();
        const auto page = Pages()[0];
        const wxImage expected = reference("zoom" + std::to_string(step));
        ASSERT_TRUE(expected.IsOk() && previous.IsOk());
        ASSERT_NEAR(expected.GetWidth(), page.right - page.left, 1.5);
        const wxPoint at(static_cast<int>(page.left), static_cast<int>(page.top));
        const double sharp = MeanDifference(drawn, at, expected);
        const double stale = MeanDifference(
            drawn, at, previous.Scale(expected.GetWidth(), expected.GetHeight(), wxIMAGE_QUALITY_BILINEAR));
        EXPECT_LT(sharp, 6.0) << "at " << page.zoom;
        EXPECT_LT(sharp, stale / 2) << "at " << page.zoom << ": as near the rendering of the zoom before";
        previous = expected;
    }
}

// Every row of a page's left margin inside the picture, below its top edge and above its bottom
// one, is the page's white: none is left as the grey around the pages.
testing::AssertionResult MarginIsWhite(const wxImage& drawn, const TarvoPageRecord& page) {
    const int x = static_cast<int>(page.left) + 4;
    const int top = std::max(0, static_cast<int>(page.top) + 2);
    const int bottom = std::min(drawn.GetHeight(), static_cast<int>(page.bottom) - 2);
    if (bottom - top < 100)
        return testing::AssertionFailure() << "the page shows in " << bottom - top << " rows only";
    for (int y = top; y < bottom; ++y)
        if (drawn.GetRed(x, y) < 0xf0 || drawn.GetGreen(x, y) < 0xf0 || drawn.GetBlue(x, y) < 0xf0)
            return testing::AssertionFailure() << "row " << y << " of the margin is not white";
    return testing::AssertionSuccess();
}

// A page is painted in bands of a few hundred rows; together they leave no row out, at the
// rendering's scale and while a rendering at another scale stands in, scaled.
TEST_F(EngineViewsTest, APageIsPaintedWholeBandAfterBand) {
    OpenAndView(wxSize(500, 1200));
    EXPECT_TRUE(MarginIsWhite(viewport_->PaintRendered(), Pages()[0]));
    Tests_BrenwickHoldRenders(true);
    ASSERT_EQ(Run(L"ZoomIn.command"), S_OK);
    EXPECT_TRUE(MarginIsWhite(viewport_->Paint(), Pages()[0]));
    Tests_BrenwickHoldRenders(false);
}

// As while a key is held: the view moves on page by page faster than anything renders, then
// leaves for the far end and comes back. Only what the render threads had in hand when the view
// moved on is still drawn (two threads, one page each), and those late renderings push no page
// the view shows out of the cache.
TEST_F(EngineViewsTest, PagesScrolledPastAreNotRenderedAndLateRenderingsKeepTheShownPages) {
    pdf_ = (scope_.Temp() / "twelve.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(pdf_, 12));
    OpenAndView();
    viewport_->PaintRendered();
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 12u);
    Tests_BrenwickHoldRenders(true);
    const size_t before = Tests_BrenwickRenderCount();
    for (int y = 300; y < pages[11].top; y += 300) {
        viewport_->scrollTo(0, y);
        viewport_->Paint();
    }
    viewport_->scrollTo(0, pages[10].top);
    viewport_->Paint();
    viewport_->scrollTo(0, 0);
    viewport_->Paint();  // pages 1 and 2 are kept: nothing more is asked for
    Tests_BrenwickHoldRenders(false);
    EXPECT_TRUE(penvale::test::WaitFor([] { return Tests_BrenwickRendersBusy() == 0; }));
    EXPECT_LE(Tests_BrenwickRenderCount() - before, 2u) << "pages scrolled past were rendered";
    const size_t settled = Tests_BrenwickRenderCount();
    viewport_->PaintRendered();
    EXPECT_EQ(Tests_BrenwickRenderCount(), settled) << "a shown page was pushed out of the cache";
}

// A rendering the view no longer waits for when it arrives is not kept, even with room for it:
// under a held Page Down such renderings, all of pages passed, would fill the cache.
TEST_F(EngineViewsTest, ARenderingThatArrivesAfterItsViewMovedOnIsNotKept) {
    pdf_ = (scope_.Temp() / "twelve.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(pdf_, 12));
    // Taller than a page: the cache has a screen's worth of room beyond what the view needs.
    OpenAndView(wxSize(300, 500));
    viewport_->PaintRendered();
    const size_t kept = Tests_BrenwickRenderCacheBytes();
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 12u);
    Tests_BrenwickHoldRenders(true);
    const size_t before = Tests_BrenwickRenderCount();
    viewport_->scrollTo(0, pages[6].top);
    viewport_->Paint();  // the threads take pages 7 and 8 and wait
    EXPECT_TRUE(
        penvale::test::WaitFor([] { return Tests_BrenwickRendersBusy() > Tests_BrenwickRendersWaiting(); }));
    viewport_->scrollTo(0, 0);
    viewport_->Paint();  // back among rendered pages: nothing more is asked for
    Tests_BrenwickHoldRenders(false);
    EXPECT_TRUE(penvale::test::WaitFor([] { return Tests_BrenwickRendersBusy() == 0; }));
    EXPECT_GT(Tests_BrenwickRenderCount(), before) << "nothing was rendered late";
    EXPECT_EQ(Tests_BrenwickRenderCacheBytes(), kept);
}

TEST_F(EngineViewsTest, AHugePageIsDrawnInTilesOfItsVisiblePart) {
    pdf_ = (scope_.Temp() / "poster.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(pdf_, 1, 5000, 5000));
    OpenAndView();
    ASSERT_EQ(Run(L"ZoomActual.command"), S_OK);  // 6667 pixels square: drawn in tiles
    const size_t before = Tests_BrenwickRenderCount();
    const wxImage drawn = viewport_->PaintRendered();
    viewport_->PaintRendered();
    // The tile at the top left holds the client area and the screen below it, and is kept.
    EXPECT_EQ(Tests_BrenwickRenderCount() - before, 1u);
    EXPECT_LE(Tests_BrenwickRenderCacheBytes(), size_t{1024} * 1024 * 4 * 2);
    const std::string out = (scope_.Temp() / "corner").string();
    const std::string command =
        "pdftoppm -r 96 -x 0 -y 0 -W 492 -H 392 -singlefile -png '" + pdf_ + "' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_LT(MeanDifference(drawn, wxPoint(8, 8), wxImage(out + ".png")), 6.0);
}

// A page turned by its /Rotate and cut to its crop box is drawn turned and cut, as pdftoppm draws
// it from the crop box.
TEST_F(EngineViewsTest, ARotatedPageIsDrawnTurnedAndCutToItsCropBox) {
    pdf_ = (scope_.Temp() / "turned.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(pdf_, 1, 612, 792, "/Rotate 90 /CropBox [40 50 560 700]"));
    OpenAndView();
    const wxImage drawn = viewport_->PaintRendered();
    const auto page = Pages()[0];
    // Turned: as wide as the crop box is high.
    const double dpi = 72.0 * (page.right - page.left) / 650.0;
    EXPECT_NEAR((page.bottom - page.top) * 72.0 / dpi, 520.0, 2.0);
    const std::string out = (scope_.Temp() / "turned").string();
    const std::string command =
        "pdftoppm -cropbox -r " + std::to_string(dpi) + " -singlefile -png '" + pdf_ + "' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const wxImage expected(out + ".png");
    ASSERT_TRUE(expected.IsOk());
    EXPECT_LT(MeanDifference(drawn, wxPoint(page.left, page.top), expected), 6.0);
}

TEST_F(EngineViewsTest, FilesOtherProgramsWroteOpenWithEveryPageDrawnAsPdftoppmDrawsIt) {
    std::string error;
    const auto files = penvale::test::MakeForeignPdfs(scope_.Temp(), error);
    ASSERT_FALSE(files.empty()) << error;
    for (const auto& file : files) {
        SCOPED_TRACE(file.maker);
        pdf_ = file.path.string();
        OpenAndView(wxSize(500, 2400));
        ASSERT_EQ(Pages().size(), 3u);
        const wxImage drawn = viewport_->PaintRendered();
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            const auto page = Pages()[n - 1];
            EXPECT_EQ(page.width, 595);
            EXPECT_EQ(page.height, 842);
            const double dpi = 72.0 * (page.right - page.left) / 595.0;
            const std::string out = (scope_.Temp() / "expected").string();
            const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(n) +
                                        " -l " + std::to_string(n) + " -singlefile -png '" + pdf_ + "' '" +
                                        out + "' 2>/dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            const wxImage expected(out + ".png");
            ASSERT_TRUE(expected.IsOk());
            EXPECT_LT(MeanDifference(drawn, wxPoint(page.left, page.top), expected), 6.0);
        }
    }
}

TEST_F(EngineViewsTest, ALongDocumentOpensAtOnceAndDrawsItsFirstPage) {
    // Past the pages whose sizes are read while the file opens: the rest come from a worker.
    pdf_ = (scope_.Temp() / "long.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(pdf_, 300));
    OpenAndView();
    uint32_t count = 0;
    view_.query<ITarvoPageLayout>()->getPageCount(&count);
    EXPECT_EQ(count, 300u);
    const wxImage drawn = viewport_->PaintRendered();
    const auto page = Pages()[0];
    EXPECT_EQ(page.width, 612);
    EXPECT_EQ(Pages()[299].height, 792);
    // The frame of the page is drawn in black near its top left corner.
    EXPECT_LT(drawn.GetRed(static_cast<int>(page.left + (page.right - page.left) * 20 / 612),
                           static_cast<int>(page.top + (page.bottom - page.top) * 200 / 792)),
              0x40);
}

TEST_F(EngineViewsTest, PageCommandsMoveTheCurrentPageWithinTheDocument) {
    OpenAndView();
    EXPECT_EQ(CurrentPage(), 1);
    EXPECT_EQ(Run(L"NavigatePreviousPage.command"), E_FAIL);  // disabled on the first page
    ASSERT_EQ(Run(L"NavigateNextPage.command"), S_OK);
    EXPECT_EQ(CurrentPage(), 2);
    EXPECT_EQ(viewport_->scroll_.y, static_cast<int>(Pages()[1].top) + viewport_->scroll_.y - 8);
    ASSERT_EQ(Run(L"NavigateLastPage.command"), S_OK);
    EXPECT_EQ(CurrentPage(), 3);
    EXPECT_EQ(Run(L"NavigateNextPage.command"), E_FAIL);
    // Scrolling by hand: the canvas tells the engine, which follows with the current page.
    viewport_->scrollTo(0, 0);
    int32_t id = 0;
    model_->getId(&id);
    CSessionInfo::getEventManager()->fire(61475, &id);
    EXPECT_EQ(CurrentPage(), 1);
    // Page numbers from the view are bounded: a point below every page hits none.
    uint32_t hit = 7;
    view_->hitTestPage(wxPoint(250, 100000), &hit);
    EXPECT_EQ(hit, 0u);
}

TEST_F(EngineViewsTest, ZoomCommandsAndCtrlWheelEventsStepTheZoom) {
    OpenAndView();
    const double fit = Pages()[0].zoom;
    ASSERT_EQ(Run(L"ZoomActual.command"), S_OK);
    EXPECT_DOUBLE_EQ(Pages()[0].zoom, 1.0);
    ASSERT_EQ(Run(L"ZoomIn.command"), S_OK);
    EXPECT_DOUBLE_EQ(Pages()[0].zoom, 1.25);
    CSessionInfo::getEventManager()->fire(61470, nullptr);
    EXPECT_DOUBLE_EQ(Pages()[0].zoom, 1.5);
    CSessionInfo::getEventManager()->fire(61471, nullptr);
    CSessionInfo::getEventManager()->fire(61471, nullptr);
    EXPECT_DOUBLE_EQ(Pages()[0].zoom, 1.0);
    ASSERT_EQ(Run(L"ZoomOut.command"), S_OK);
    EXPECT_DOUBLE_EQ(Pages()[0].zoom, 0.75);
    ASSERT_EQ(Run(L"ZoomWidth.command"), S_OK);
    EXPECT_DOUBLE_EQ(Pages()[0].zoom, fit);
    // A left double-click on the canvas switches between a whole page and actual size.
    TarvoMouseRecord record{0, 0, nullptr, view_.get(), 4, 100, 100, 0};
    view_->onEvent(61458, &record);
    EXPECT_LT(Pages()[0].bottom - Pages()[0].top, 400);
}

TEST_F(EngineViewsTest, InsertPagesPutsAnotherFilesPagesAfterTheTargetPage) {
    OpenAndView();
    const std::string other = (scope_.Temp() / "two.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(other, 2, 300, 300));
    auto* page = new CTarvoEnumParameter("Page", {{"Current", 0}, {"Last", -1}}, 0, true);
    page->setValue(1);
    ASSERT_EQ(Run(L"InsertPages.command", {Text("FileName", other), page}), S_OK);
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_DOUBLE_EQ(pages[0].width, 612);
    EXPECT_DOUBLE_EQ(pages[1].width, 300);
    EXPECT_DOUBLE_EQ(pages[2].width, 300);
    EXPECT_DOUBLE_EQ(pages[3].width, 612);
    // A page beyond the document goes to its end; a missing file inserts nothing.
    auto* far = new CTarvoEnumParameter("Page", {}, 0, true);
    far->setValue(99);
    ASSERT_EQ(Run(L"InsertPages.command", {Text("FileName", other), far}), S_OK);
    EXPECT_EQ(Pages().size(), 7u);
    EXPECT_DOUBLE_EQ(Pages()[6].width, 300);
    std::vector<wxString> shown;
    Tests_BrenwickSetUiHook([&](const char*, const wxString& text, wxString&) {
        shown.push_back(text);
        return wxID_OK;
    });
    EXPECT_EQ(Run(L"InsertPages.command", {Text("FileName", "/nonexistent.pdf")}), E_FAIL);
    EXPECT_EQ(Pages().size(), 7u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].Contains("/nonexistent.pdf")) << shown[0];
}

TEST_F(EngineViewsTest, ADocumentOpenedAsPdfAKeepsItsPages) {
    auto* pdfA = new CTarvoBooleanParameter("PdfA", false);
    pdfA->setValue(true);
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", pdf_), pdfA}), S_OK);
    ITarvoComPtr<ITarvoCommand> insert = CSessionInfo::findCommand(L"InsertPages.command");
    ASSERT_TRUE(insert);
    EXPECT_EQ(insert.query<ITarvoUiCommand>()->isEnabled(), S_FALSE);
    EXPECT_EQ(Run(L"InsertPages.command", {Text("FileName", pdf_)}), E_FAIL);
}

TEST_F(EngineViewsTest, AClosingWindowDetachesItsViewsFromItsViewports) {
    OpenAndView();
    struct Window final : ITarvoClientWindow {
        ITarvoComPtr<ITarvoViewport> viewport;
        HRESULT getViewports(std::vector<ITarvoComPtr<ITarvoViewport>>& out) override {
            out.push_back(viewport);
            return S_OK;
        }
        HRESULT getModel(ITarvoComPtr<ITarvoModelInfo>&) override { return E_FAIL; }
        HRESULT close() override { return S_OK; }
        HRESULT applyPanesState(ITarvoPanesState*) override { return S_OK; }
        HRESULT activate() override { return S_OK; }
        wxWindow* getWindow() override { return nullptr; }
    } window;
    window.viewport = ITarvoComPtr<ITarvoViewport>(viewport_);
    view_ = nullptr;
    CSessionInfo::getEventManager()->fire(3858, static_cast<ITarvoClientWindow*>(&window));
    EXPECT_EQ(viewport_->getTarvoView(), nullptr);
    ITarvoComPtr<ITarvoViewController> controller;
    EXPECT_EQ(session_->getViewController(model_.get(), controller.put()), E_FAIL);
}

}  // namespace

namespace {

// The page count pdfinfo reads from a file; -1 when it cannot read it.
int PdfPageCount(const std::string& path) {
    const std::string command = "pdfinfo '" + path + "' 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return -1;
    char line[512];
    int pages = -1;
    while (fgets(line, sizeof line, out))
        if (std::sscanf(line, "Pages: %d", &pages) == 1)
            break;
    pclose(out);
    return pages;
}

TEST_F(EngineViewsTest, LayoutCommandsPairThePagesAndShowWhichIsOn) {
    OpenAndView(wxSize(1400, 600));
    auto checked = [](const wchar_t* name) {
        return CSessionInfo::findCommand(name).query<ITarvoUiCommand>()->isChecked() == S_OK;
    };
    EXPECT_TRUE(checked(L"LayoutOnePage.command"));
    struct Case {
        const wchar_t* command;
        std::vector<int> rows;  // the row of each page, counted from 0
    };
    for (const Case& c :
         {Case{L"LayoutTwoPages.command", {0, 0, 1}}, Case{L"LayoutTwoPagesOddRight.command", {0, 1, 1}},
          Case{L"LayoutOnePage.command", {0, 1, 2}}}) {
        ASSERT_EQ(Run(c.command), S_OK);
        EXPECT_TRUE(checked(c.command));
        const auto pages = Pages();
        ASSERT_EQ(pages.size(), 3u);
        std::vector<int> rows;
        for (const TarvoPageRecord& page : pages)
            rows.push_back(
                rows.empty() ? 0 : rows.back() + (page.top > pages[&page - pages.data() - 1].top ? 1 : 0));
        EXPECT_EQ(rows, c.rows) << wxString(c.command);
    }
    EXPECT_FALSE(checked(L"LayoutTwoPages.command"));
}

TEST_F(EngineViewsTest, ZoomToTakesPercentTextOrFitOptionsAndZoomLetsTheModeWin) {
    OpenAndView();
    ITarvoComPtr<ITarvoCommand> zoomTo = CSessionInfo::findCommand(L"ZoomTo.command");
    auto options = zoomTo.query<ITarvoOptionDrivenUiCommand>();
    auto text = zoomTo.query<ITarvoTextDrivenUiCommand>();
    ASSERT_TRUE(options && text);
    uint32_t count = 0;
    options->getOptionCount(&count);
    EXPECT_EQ(count, 10u);
    for (uint32_t i = 0; i < count; ++i) {
        wxString label;
        int32_t value = 0;
        options->getOption(i, label, &value);
        EXPECT_NE(value, 0) << label;
    }
    // A typed "150%" arrives as UTF-16 text in a plain record.
    std::u16string typed = u"150%";
    TarvoParameter record(tarvo::engine::param::kString, static_cast<uint32_t>((typed.size() + 1) * 2));
    record.value.p = typed.c_str();
    TarvoParameter* plain[] = {&record};
    ASSERT_EQ(session_->execute(zoomTo.get(), plain, 1, nullptr, 0), S_OK);
    wxString shown;
    text->getText(shown);
    EXPECT_EQ(shown, "150%");
    EXPECT_NEAR(Pages()[0].zoom, 1.5, 0.01);

    TarvoParameter fit(tarvo::engine::param::kInteger, 4);
    fit.value.i = -1;
    plain[0] = &fit;
    ASSERT_EQ(session_->execute(zoomTo.get(), plain, 1, nullptr, 0), S_OK);
    int32_t current = 0;
    options->getCurrentOption(shown, &current);
    EXPECT_EQ(current, -1);
    EXPECT_EQ(shown, "Fit Width");
    EXPECT_EQ(CSessionInfo::findCommand(L"ZoomWidth.command").query<ITarvoUiCommand>()->isChecked(), S_OK);
    fit.value.i = 0;
    EXPECT_EQ(session_->execute(zoomTo.get(), plain, 1, nullptr, 0), E_INVALIDARG);

    auto* factor = new CTarvoDoubleParameter("Factor", 100, 10, 800);
    factor->setValue(300);
    auto* mode =
        new CTarvoEnumParameter("Mode", {{"Actual", 1}, {"Width", 2}, {"Height", 3}, {"Page", 4}}, 1, false);
    mode->setValueByName("Actual");
    ASSERT_EQ(Run(L"Zoom.command", {factor, mode}), S_OK);
    EXPECT_NEAR(Pages()[0].zoom, 1.0, 0.01);
    factor = new CTarvoDoubleParameter("Factor", 100, 10, 800);
    factor->setValue(300);
    ASSERT_EQ(Run(L"Zoom.command", {factor}), S_OK);
    EXPECT_NEAR(Pages()[0].zoom, 3.0, 0.01);
}

TEST_F(EngineViewsTest, NavigatePageNumberGoesToAPageOfTheDocumentOnly) {
    OpenAndView();
    auto* page = new CTarvoIntegerParameter("Page", 1, 1, INT32_MAX, true);
    page->setValue(3);
    ASSERT_EQ(Run(L"NavigatePageNumber.command", {page}), S_OK);
    EXPECT_EQ(CurrentPage(), 3);
    wxString text;
    CSessionInfo::findCommand(L"NavigatePageNumber.command")
        .query<ITarvoTextDrivenUiCommand>()
        ->getText(text);
    EXPECT_EQ(text, "3");
    page = new CTarvoIntegerParameter("Page", 1, 1, INT32_MAX, true);
    page->setValue(4);
    EXPECT_EQ(Run(L"NavigatePageNumber.command", {page}), E_INVALIDARG);
    EXPECT_EQ(Run(L"NavigatePageNumber.command"), E_INVALIDARG);  // required
    EXPECT_EQ(CurrentPage(), 3);
}

TEST_F(EngineViewsTest, SaveFileAsWritesTheChangedPagesAndAsksBeforeReplacingAFile) {
    OpenAndView();
    ITarvoComPtr<ITarvoCommand> save = CSessionInfo::findCommand(L"SaveFile.command");
    EXPECT_EQ(save.query<ITarvoUiCommand>()->isEnabled(), S_FALSE);  // nothing changed yet
    const std::string other = (scope_.Temp() / "two.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(other, 2, 300, 300));
    ASSERT_EQ(Run(L"InsertPages.command", {Text("FileName", other)}), S_OK);
    EXPECT_EQ(save.query<ITarvoUiCommand>()->isEnabled(), S_OK);

    // An existing file is kept when the user says no.
    std::vector<std::string> asked;
    Tests_BrenwickSetUiHook([&](const char* kind, const wxString&, wxString&) {
        asked.push_back(kind);
        return wxID_NO;
    });
    EXPECT_EQ(Run(L"SaveFileAs.command", {Text("FileName", other)}), S_FALSE);
    EXPECT_EQ(asked, std::vector<std::string>{"question"});
    EXPECT_EQ(PdfPageCount(other), 2);

    const std::string target = (scope_.Temp() / "saved.pdf").string();
    ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", target)}), S_OK);
    EXPECT_EQ(PdfPageCount(target), 5);
    EXPECT_FALSE(std::filesystem::exists(target + ".part"));
    wxString name;
    model_->getName(name);
    EXPECT_EQ(name, wxString::FromUTF8(target));
    EXPECT_EQ(save.query<ITarvoUiCommand>()->isEnabled(), S_FALSE);  // saved: nothing to save
}

// The text poppler's pdftotext reads from a file.
std::string PdfText(const std::string& path) {
    const std::string command = "pdftotext -raw '" + path + "' - 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return std::string();
    std::string text;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, out)) > 0)
        text.append(buffer, n);
    pclose(out);
    return text;
}

TEST_F(EngineViewsTest, AWatermarkShowsOnThePagesAndIsSavedAsText) {
    OpenAndView();
    const wxImage before = viewport_->PaintRendered();
    auto* opacity = new CTarvoDoubleParameter("Opacity", 0.25, 0, 1);
    opacity->setValue(1.0);
    // Without a text the command asks for one, offering the default text, which is taken.
    wxString offered;
    Tests_BrenwickSetUiHook([&](const char* kind, const wxString& text, wxString&) {
        if (std::string(kind) == "watermark")
            offered = text;
        return wxID_OK;
    });
    ASSERT_EQ(Run(L"AddWatermarkOnAllPages.command", {opacity}), S_OK);
    EXPECT_EQ(offered, "DRAFT");
    const wxImage after = viewport_->PaintRendered();
    // The first page's middle, where the diagonal text crosses it, is no longer blank.
    const auto page = Pages()[0];
    int changed = 0;
    const int cx = static_cast<int>((page.left + page.right) / 2),
              cy = static_cast<int>((page.top + page.bottom) / 2);
    for (int y = std::max(0, cy - 40); y < std::min(after.GetHeight(), cy + 40); ++y)
        for (int x = std::max(0, cx - 40); x < std::min(after.GetWidth(), cx + 40); ++x)
            changed += after.GetRed(x, y) != before.GetRed(x, y);
    EXPECT_GT(changed, 50);

    const std::string target = (scope_.Temp() / "marked.pdf").string();
    ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", target)}), S_OK);
    EXPECT_EQ(PdfPageCount(target), 3);
    // Rotated text comes out a letter per line.
    std::string text = PdfText(target);
    std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    size_t found = 0;
    for (size_t at = text.find("DRAFT"); at != std::string::npos; at = text.find("DRAFT", at + 1))
        ++found;
    EXPECT_EQ(found, 3u) << text;
}

TEST_F(EngineViewsTest, FilesOtherProgramsWroteTakePagesAndAWatermarkAndKeepTheirOutlineWhenSaved) {
    std::string error;
    const auto files = penvale::test::MakeForeignPdfs(scope_.Temp(), error);
    ASSERT_FALSE(files.empty()) << error;
    Tests_BrenwickSetUiHook(
        [](const char*, const wxString&, wxString&) { return static_cast<int>(wxID_OK); });
    int n = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.maker);
        pdf_ = file.path.string();
        OpenAndView();
        // Another program's three pages go in after the first page.
        const std::string other = files[file.path == files[1].path ? 0 : 1].path.string();
        ASSERT_EQ(Run(L"InsertPages.command", {Text("FileName", other)}), S_OK);
        auto* opacity = new CTarvoDoubleParameter("Opacity", 0.25, 0, 1);
        opacity->setValue(1.0);
        ASSERT_EQ(Run(L"AddWatermarkOnAllPages.command", {opacity}), S_OK);
        const std::string target = (scope_.Temp() / ("saved" + std::to_string(++n) + ".pdf")).string();
        ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", target)}), S_OK);
        EXPECT_EQ(PdfPageCount(target), 6);
        const penvale::test::ToolOutput check = penvale::test::RunTool("qpdf --check '" + target + "'");
        EXPECT_EQ(check.status, 0) << check.text;
        // Every page in its place, each with the watermark.
        std::string text = PdfText(target);
        std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
        std::string order;
        size_t marks = 0;
        for (size_t at = text.find("Page"); at != std::string::npos; at = text.find("Page", at + 1))
            order += text.substr(at + 4, 1);
        for (size_t at = text.find("DRAFT"); at != std::string::npos; at = text.find("DRAFT", at + 1))
            ++marks;
        EXPECT_EQ(order, "112323") << text;
        EXPECT_EQ(marks, 6u) << text;
        if (file.maker == "cairo")
            continue;  // pdftocairo writes no outline
        // The outline still leads to its pages, now moved: "Chapter 2" to page 5, the named
        // "appendix" to page 6.
        const penvale::test::ToolOutput outline =
            penvale::test::RunTool("qpdf --json --json-key=outlines '" + target + "'");
        for (const auto& entry : penvale::test::ForeignOutline())
            EXPECT_NE(outline.text.find(std::string("\"title\": \"") + entry.title + "\""), std::string::npos)
                << entry.title;
        EXPECT_NE(outline.text.find("\"destpageposfrom1\": 5"), std::string::npos) << outline.text;
        const penvale::test::ToolOutput dests = penvale::test::RunTool("pdfinfo -dests '" + target + "'");
        EXPECT_TRUE(std::regex_search(dests.text, std::regex(R"(\n +6 \[.*\] "appendix")"))) << dests.text;
    }
}

// Open takes a picture or a text file as a drop does: it becomes a new document made from it.
TEST_F(EngineViewsTest, APictureOrTextFileChosenInOpenBecomesANewDocument) {
    const std::filesystem::path text = scope_.Temp() / "notes.txt";
    std::ofstream(text) << "a line\n";
    const std::filesystem::path picture = scope_.Temp() / "chart.png";
    ASSERT_TRUE(wxImage(40, 30).SaveFile(wxString::FromUTF8(picture.string()), wxBITMAP_TYPE_PNG));
    for (const auto& [file, made] : {std::pair{text, "notes.pdf"}, std::pair{picture, "chart.pdf"}}) {
        const std::filesystem::path chosen = file;
        Tests_BrenwickSetUiHook([chosen](const char* kind, const wxString&, wxString& answer) {
            answer = wxString::FromUTF8(chosen.string());
            return std::string(kind) == "open" ? wxID_OK : wxID_CANCEL;
        });
        ASSERT_EQ(Run(L"FileOpen.command"), S_OK) << chosen;
        ASSERT_EQ(session_->getActiveModel(model_.put()), S_OK);
        int32_t kind = -1;
        model_.query<ITarvoModelInfoExt>()->getKind(&kind);
        EXPECT_EQ(kind, 1) << chosen;
        wxString name;
        model_->getName(name);
        EXPECT_TRUE(name.EndsWith(wxString("/") + made)) << name;
    }
}

TEST_F(EngineViewsTest, PicturesOtherProgramsWroteKeepTheirColoursInTheirPdf) {
    // ImageMagick writes each: a JPEG in RGB, in CMYK (with Adobe's inverted samples, as
    // Photoshop writes them) and in grey, and PNGs of 16 bits and with a palette.
    const struct {
        const char* file;
        const char* make;  // ImageMagick's arguments after the picture's colour
        int r, g, b;
    } rows[] = {
        {"rgb.jpg", "", 200, 30, 40},
        {"cmyk.jpg", "-colorspace CMYK", 200, 30, 40},
        {"grey.jpg", "-colorspace Gray", 90, 90, 90},
        {"deep.png", "-define png:bit-depth=16", 200, 30, 40},
        {"palette.png", "-type Palette", 200, 30, 40},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const std::filesystem::path picture = scope_.Temp() / row.file;
        const std::string colour = row.r == row.g
                                       ? "gray(" + std::to_string(row.r) + ")"
                                       : "rgb(" + std::to_string(row.r) + "," + std::to_string(row.g) + "," +
                                             std::to_string(row.b) + ")";
        const std::string make =
            "convert -size 120x80 'xc:" + colour + "' " + row.make + " '" + picture.string() + "'";
        ASSERT_EQ(std::system(make.c_str()), 0) << make;
        const wxImage shown = PictureMadeIntoPdf(picture);
        ASSERT_TRUE(shown.IsOk());
        const int x = shown.GetWidth() / 2, y = shown.GetHeight() / 2;
        EXPECT_NEAR(shown.GetRed(x, y), row.r, 40);
        EXPECT_NEAR(shown.GetGreen(x, y), row.g, 40);
        EXPECT_NEAR(shown.GetBlue(x, y), row.b, 40);
    }
}

// A scan or a fax saved as one TIFF of several pages: each page of the file is a page of the PDF.
TEST_F(EngineViewsTest, EveryPageOfAMultiPageTiffBecomesAPage) {
    const std::filesystem::path scan = scope_.Temp() / "scan.tif";
    const std::string make =
        "convert -size 120x80 xc:'rgb(200,30,40)' xc:'rgb(30,200,40)' xc:'rgb(30,40,200)' '" + scan.string() +
        "'";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    const std::string pdf = CreatedPdf(scan);
    ASSERT_FALSE(pdf.empty());
    ASSERT_EQ(PdfPageCount(pdf), 3);
    const int colours[3][3] = {{200, 30, 40}, {30, 200, 40}, {30, 40, 200}};
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const std::string out = (scope_.Temp() / ("page" + std::to_string(n))).string();
        const std::string show = "pdftoppm -r 20 -f " + std::to_string(n) + " -l " + std::to_string(n) +
                                 " -singlefile -png '" + pdf + "' '" + out + "'";
        ASSERT_EQ(std::system(show.c_str()), 0) << show;
        const wxImage shown(out + ".png");
        ASSERT_TRUE(shown.IsOk());
        const int x = shown.GetWidth() / 2, y = shown.GetHeight() / 2;
        EXPECT_NEAR(shown.GetRed(x, y), colours[n - 1][0], 40);
        EXPECT_NEAR(shown.GetGreen(x, y), colours[n - 1][1], 40);
        EXPECT_NEAR(shown.GetBlue(x, y), colours[n - 1][2], 40);
    }
}

// A camera's JPEG: the picture with an Exif block that records the orientation (big-endian TIFF,
// one entry: tag 0x0112, a SHORT).
std::string WithExifOrientation(const std::string& jpeg, int orientation) {
    std::string tiff("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\0\0\0\0\0\0\0", 26);
    tiff[19] = static_cast<char>(orientation);
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    const size_t length = payload.size() + 2;
    const std::string segment =
        std::string("\xFF\xE1") + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + payload;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

TEST_F(EngineViewsTest, APhotoIsPlacedTheWayUpItsCameraRecorded) {
    // A camera stores the picture as its sensor saw it and says in the Exif data how it was held:
    // the page shows it upright, as picture viewers (and ImageMagick's -auto-orient) do. The stored
    // picture: red left, blue right.
    const struct {
        int orientation;
        bool portrait;
        const char* red;  // where the red half shows
    } rows[] = {
        {1, false, "left"}, {2, false, "right"}, {3, false, "right"}, {4, false, "left"},
        {5, true, "top"},   {6, true, "top"},    {7, true, "bottom"}, {8, true, "bottom"},
    };
    const std::filesystem::path plain = scope_.Temp() / "plain.jpg";
    const std::string make =
        "convert -size 60x80 xc:red -size 60x80 xc:blue +append '" + plain.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    std::ifstream in(plain, std::ios::binary);
    const std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.orientation);
        const std::filesystem::path photo =
            scope_.Temp() / ("photo" + std::to_string(row.orientation) + ".jpg");
        std::ofstream(photo, std::ios::binary) << WithExifOrientation(jpeg, row.orientation);
        const wxImage shown = PictureMadeIntoPdf(photo);
        ASSERT_TRUE(shown.IsOk());
        // The picture's box: what is not white.
        int left = shown.GetWidth(), right = -1, top = shown.GetHeight(), bottom = -1;
        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x)
                if (shown.GetRed(x, y) + shown.GetGreen(x, y) + shown.GetBlue(x, y) < 600) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, left);
        EXPECT_EQ(bottom - top > right - left, row.portrait) << right - left << "x" << bottom - top;
        const int cx = (left + right) / 2, cy = (top + bottom) / 2, dx = (right - left) / 4,
                  dy = (bottom - top) / 4;
        const std::string red = row.red;
        const wxPoint redAt = red == "left"    ? wxPoint(cx - dx, cy)
                              : red == "right" ? wxPoint(cx + dx, cy)
                              : red == "top"   ? wxPoint(cx, cy - dy)
                                               : wxPoint(cx, cy + dy);
        const wxPoint blueAt(2 * cx - redAt.x, 2 * cy - redAt.y);
        EXPECT_GT(shown.GetRed(redAt.x, redAt.y), 200);
        EXPECT_LT(shown.GetBlue(redAt.x, redAt.y), 60);
        EXPECT_GT(shown.GetBlue(blueAt.x, blueAt.y), 200);
        EXPECT_LT(shown.GetRed(blueAt.x, blueAt.y), 60);
    }
}

TEST_F(EngineViewsTest, CreatePdfMakesADocumentThatSaveFileNamesOnItsFirstSave) {
    const std::filesystem::path text = scope_.Temp() / "notes.txt";
    std::ofstream(text) << "a line\n";
    const std::string target = (scope_.Temp() / "kept.pdf").string();
    std::vector<std::string> asked;
    Tests_BrenwickSetUiHook([&](const char* kind, const wxString&, wxString& answer) {
        asked.push_back(kind);
        answer = wxString::FromUTF8(std::string(kind) == "open" ? text.string() : target);
        return wxID_OK;
    });
    ASSERT_EQ(Run(L"CreatePDF.command"), S_OK);
    ASSERT_EQ(session_->getActiveModel(model_.put()), S_OK);
    int32_t kind = -1;
    model_.query<ITarvoModelInfoExt>()->getKind(&kind);
    EXPECT_EQ(kind, 1);
    wxString temporary;
    model_->getName(temporary);
    // A created document is saved under a name the user gives, then it is an ordinary file.
    ASSERT_EQ(Run(L"SaveFile.command"), S_OK);
    EXPECT_EQ(asked, (std::vector<std::string>{"open", "save"}));
    EXPECT_EQ(PdfPageCount(target), 1);
    model_.query<ITarvoModelInfoExt>()->getKind(&kind);
    EXPECT_EQ(kind, 0);
    wxString name;
    model_->getName(name);
    EXPECT_EQ(name, wxString::FromUTF8(target));
    EXPECT_NE(name, temporary);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(EngineViewsTest, ConvertToWordWritesTheTextOfThePagesAsRichText) {
    const std::filesystem::path text = scope_.Temp() / "braces.txt";
    std::ofstream(text) << "Hello {world}\n";
    ASSERT_EQ(Run(L"CreatePDFFromFile.command", {Text("FileName", wxString::FromUTF8(text.string()))}), S_OK);
    const std::string target = (scope_.Temp() / "braces.rtf").string();
    ASSERT_EQ(Run(L"ConvertToWord.command", {Text("FileName", target)}), S_OK);
    const std::string rtf = ReadAll(target);
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(rtf.find("Hello \\{world\\}"), std::string::npos) << rtf;
    EXPECT_FALSE(std::filesystem::exists(target + ".part"));
}

TEST_F(EngineViewsTest, ATextFileLongerThanAPageKeepsEveryLineInItsPdf) {
    const std::filesystem::path text = scope_.Temp() / "long.txt";
    constexpr int kLines = 150;
    {
        std::ofstream out(text);
        for (int n = 1; n <= kLines; ++n)
            out << "line " << n << " of the long text\n";
    }
    // The engine names and places the file it creates: ask the created document for it.
    const std::string pdf = CreatedPdf(text);
    ASSERT_FALSE(pdf.empty());
    EXPECT_GT(PdfPageCount(pdf), 1);
    const std::string got = PdfText(pdf);
    for (int n = 1; n <= kLines; ++n)
        EXPECT_NE(got.find("line " + std::to_string(n) + " of the long text\n"), std::string::npos) << n;
}

TEST_F(EngineViewsTest, TextFilesInTheEncodingsEditorsWriteKeepTheirCharacters) {
    // iconv writes each as an editor would: Windows Notepad's "Unicode" (UTF-16 with its byte-order
    // mark and CR LF line ends), its UTF-8 with a mark, big-endian UTF-16, plain UTF-8 and Latin-1.
    const std::string lines =
        "Caf\xC3\xA9 \xE2\x80\x94 \xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82\nsecond line\n";
    const struct {
        const char* name;
        const char* make;  // the shell turning UTF-8 on standard input into the file
        std::string expected;
    } rows[] = {
        {"utf16le.txt", "sed 's/$/\\r/' | iconv -t UTF-16LE | { printf '\\377\\376'; cat; }", lines},
        {"utf16cut.txt", "sed 's/$/\\r/' | iconv -t UTF-16LE | { printf '\\377\\376'; cat; } | head -c -1",
         lines},  // cut short inside its last character
        {"utf16bad.txt", "true; printf '\\377\\376o\\0k\\0 \\0\\0\\330 \\0e\\0n\\0d\\0\\n\\0'",
         "ok \xEF\xBF\xBD end\n"},  // a lone surrogate
        {"utf8bom.txt", "cat | { printf '\\357\\273\\277'; cat; }", lines},
        {"utf16be.txt", "iconv -t UTF-16BE | { printf '\\376\\377'; cat; }", lines},
        {"utf8.txt", "cat", lines},
        {"latin1.txt", "sed 's/ \xE2\x80\x94.*//' | iconv -t LATIN1", "Caf\xC3\xA9\nsecond line\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path text = scope_.Temp() / row.name;
        const std::filesystem::path source = scope_.Temp() / "source.txt";
        std::ofstream(source, std::ios::binary) << lines;
        const std::string make = "< '" + source.string() + "' " + row.make + " > '" + text.string() + "'";
        ASSERT_EQ(std::system(("bash -c \"" + make + "\"").c_str()), 0) << make;
        const std::string pdf = CreatedPdf(text);
        ASSERT_FALSE(pdf.empty());
        std::string got = PdfText(pdf);
        std::erase(got, '\f');
        EXPECT_EQ(got, row.expected);
    }
}

// Line ends of every system, and form feeds as printers take them: a page break, with no blank
// page where a report already filled its page, began with one or ended with one.
TEST_F(EngineViewsTest, TextFileLineEndsAndFormFeedsPlaceTheLinesOnTheirPages) {
    auto created = [&](const std::string& file, const std::string& content) {
        const std::filesystem::path text = scope_.Temp() / file;
        std::ofstream(text, std::ios::binary) << content;
        const std::string pdf = CreatedPdf(text);
        EXPECT_FALSE(pdf.empty());
        return pdf;
    };
    // pdftotext ends each page with a form feed.
    const struct {
        const char* name;
        std::string content;
        std::string expected;
    } rows[] = {
        {"break.txt", "first\n\fsecond\n", "first\n\fsecond\n\f"},
        {"mac.txt", "one\rtwo\rthree", "one\ntwo\nthree\n\f"},
        {"windows.txt", "one\r\ntwo\r\n", "one\ntwo\n\f"},
        {"midline.txt", "left\fright\n", "left\n\fright\n\f"},
        {"spare.txt", "\fcover\n\f\fbody\n\f", "cover\n\fbody\n\f"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PdfText(created(row.name, row.content)), row.expected);
    }
    // A report whose pages hold as many lines as the engine's, each ended by a form feed.
    std::string probe;
    for (int n = 1; n <= 300; ++n)
        probe += "probe " + std::to_string(n) + "\n";
    const std::string probed = PdfText(created("probe.txt", probe));
    const size_t pageEnd = probed.find('\f');
    ASSERT_NE(pageEnd, std::string::npos);
    const auto perPage =
        std::count(probed.begin(), probed.begin() + static_cast<std::ptrdiff_t>(pageEnd), '\n');
    ASSERT_GT(perPage, 10);
    std::string report, expected;
    for (int page = 1; page <= 3; ++page) {
        for (int n = 1; n <= perPage; ++n) {
            const std::string line = "page " + std::to_string(page) + " line " + std::to_string(n) + "\n";
            report += line;
            expected += line;
        }
        report += "\f";
        expected += "\f";
    }
    const std::string pdf = created("report.txt", report);
    EXPECT_EQ(PdfPageCount(pdf), 3);
    EXPECT_EQ(PdfText(pdf), expected);
}

TEST_F(EngineViewsTest, ConvertingFilesGoesOnPastAFileThatFails) {
    const std::filesystem::path folder = scope_.Temp() / "out";
    std::filesystem::create_directories(folder);
    auto* files = new CTarvoArrayParameter("Files");
    files->append(Text("FileName", "/nonexistent.pdf"));
    files->append(Text("FileName", pdf_));
    auto* output = new CTarvoStringTempParameter("OutputFolder");
    output->setValue(wxString::FromUTF8(folder.string()));
    auto* quiet = new CTarvoBooleanParameter("ShowWarnings", true);
    quiet->setValue(false);
    EXPECT_EQ(Run(L"ConvertToWordFromExplorer.command", {files, output, quiet}), E_FAIL);
    const std::string rtf = ReadAll((folder / "three.rtf").string());
    EXPECT_EQ(Count(rtf, "\\page"), 2u);  // three pages
    EXPECT_FALSE(std::filesystem::exists(folder / "nonexistent.rtf"));
}

// Fault pinned: converting a file that is not a PDF said so without saying which file.
TEST_F(EngineViewsTest, AFailedConversionNamesTheFileItFailedOn) {
    const std::string bad = (scope_.Temp() / "not a pdf.pdf").string();
    ASSERT_TRUE(WriteText(bad, "plain text"));
    wxString shown;
    CaptureEngineMessage(shown);
    auto* files = new CTarvoArrayParameter("Files");
    files->append(Text("FileName", bad));
    auto* show = new CTarvoBooleanParameter("ShowWarnings", true);
    show->setValue(true);
    EXPECT_EQ(Run(L"ConvertToWordFromExplorer.command", {files, show}), E_FAIL);
    Tests_BrenwickSetUiHook(nullptr);
    EXPECT_TRUE(shown.Contains("not a pdf.pdf")) << shown;
}

}  // namespace
