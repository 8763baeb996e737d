// PDF views on real windows against the real engine: a document opened through the engine is
// shown by a PDF view whose canvas draws its first page as pdftoppm does; the wheel, the close
// request, a second model and a drop with the insert-pages directive.
#include "app/client/client_app.h"
#include "app/client/widget_factory.h"
#include "app/document/aux_pane.h"
#include "app/document/canvas_drop_target.h"
#include "app/document/pdf_canvas.h"
#include "app/document/pdf_view.h"
#include "app/transfer/data_object.h"

#include "brenwick/commands.h"
#include "brenwick/model.h"
#include "brenwick/parameters.h"
#include "brenwick/render_probes.h"
#include "brenwick/session_info.h"
#include "platform/desktop/message_box.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/command_services.h"
#include "ui/commands/core/external_command.h"
#include "ui/commands/core/palette_commands.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/frame/window_registry.h"

#include "tests/app/window/document_fakes.h"
#include "tests/support/pdf_maker.h"
#include "tests/support/temp_scope.h"
#include "tests/support/window_test.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace tarvo::ui::document;
using tarvo::objects::CTarvoClientApp;

namespace {

ITarvoSessionExt* g_session = nullptr;

class Factory final : public tarvo::objects::WidgetFactory {};

class PdfViewTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        tarvo::ui::commands::DestroyAllCommands();
        tarvo::ui::layout::Tests_ResetWindowRegistry();
        const char* bin = std::getenv("PENVALE_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        CTarvoClientApp::Tests_SetEngineFolder(bin);
        CSessionInfo::getServerApp()->startEngine();
        ASSERT_EQ(tarvo::objects::CreateTarvoClientApp(&client_), S_OK);
        session_.attach(tarvo::objects::GetClientAppObject()->getSessionExt());
        ASSERT_TRUE(session_);
        g_session = session_.get();
        tarvo::ui::commands::SetSessionProvider([] { return g_session; });
        auto embedder = ITarvoComPtr<ITarvoClientApp>(client_).query<ITarvoAppCommandEmbedder>();
        ASSERT_TRUE(SUCCEEDED(session_->setEmbedder(embedder.get())));
        frame_ = new wxFrame(nullptr, wxID_ANY, "documents", wxPoint(20, 20), wxSize(700, 560));
        wxTheApp->SetTopWindow(frame_);
        frame_->Show();
        ASSERT_TRUE(penvale::test::WaitFor([&] { return frame_->IsShownOnScreen(); }))
            << "the documents' frame did not show";
        tarvo::ui::layout::RegisterWindowCreator("PdfDocument", &factory_);
        CTarvoClientApp::SetDocumentWindowOpener(
            [](ITarvoModelInfo* model) -> ITarvoClientWindow* { return OpenPdfDocumentWindow(model); });
        wxInitAllImageHandlers();
        pdf_ = (scope_.Temp() / "doc.pdf").string();
        ASSERT_TRUE(penvale::test::WritePdf(pdf_, 3));
    }
    void TearDown() override {
        CTarvoClientApp::SetDocumentWindowOpener(nullptr);
        if (frame_) {
            wxTheApp->SetTopWindow(nullptr);
            frame_->Destroy();
            penvale::test::PumpEvents();
        }
        tarvo::ui::layout::Tests_ResetWindowRegistry();
        tarvo::ui::commands::SetSessionProvider(nullptr);
        tarvo::ui::commands::DestroyAllCommands();
        g_session = nullptr;
        session_ = nullptr;
        client_->disconnectFromServer();
        client_->release();
        CTarvoClientApp::Tests_SetEngineFolder("");
    }

    // Opens the file through the engine's open command and shows its window over the frame.
    PdfView* Open(const std::string& path) {
        auto* command = tarvo::ui::commands::FindFileOpenCommand();
        if (!command)
            return nullptr;
        TarvoParameterList parameters;
        command->GetParameters(parameters);
        static_cast<CTarvoStringParameter*>(parameters[0])->setValue(wxString::FromUTF8(path));
        command->ExecuteWithParameters(parameters);
        auto* info = tarvo::ui::layout::FindWindowCreateInfo("PdfDocument", wxString::FromUTF8(path));
        auto* view = info ? dynamic_cast<PdfView*>(info->GetWindow()) : nullptr;
        if (view) {
            view->SetSize(frame_->GetClientSize());
            view->Show();
            view->Layout();
        }
        return view;
    }

    std::vector<TarvoPageRecord> Pages(PdfCanvas* canvas) {
        std::vector<TarvoPageRecord> pages;
        if (auto view = canvas->GetView())
            view.query<ITarvoPageLayout>()->getPageList(pages);
        return pages;
    }

    // What the canvas paints over its client area, drawn as its paint handler draws it.
    static wxImage Grab(PdfCanvas* canvas) {
        const wxSize size = canvas->GetClientSize();
        wxBitmap bitmap(size);
        wxMemoryDC memory(bitmap);
        canvas->DoPrepareDC(memory);
        canvas->PaintArea(memory, wxRect(size));
        memory.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }
    // The same once a paint finds every page it shows rendered (a layout may change meanwhile).
    static wxImage GrabRendered(PdfCanvas* canvas) {
        for (int i = 0; i < 10; ++i) {
            wxImage image = Grab(canvas);
            if (Tests_BrenwickRendersBusy() == 0)
                return image;
            EXPECT_TRUE(penvale::test::WaitFor([] { return Tests_BrenwickRendersBusy() == 0; }));
        }
        return Grab(canvas);
    }

    // Page 1 has a black block right of its middle; the placeholder is white there. The window
    // manager may still resize the document's frame, so the block is found in each picture.
    int RedOfBlock(PdfCanvas* canvas, const wxImage& image) {
        const TarvoPageRecord page = Pages(canvas)[0];
        const wxPoint block(static_cast<int>(page.left + (page.right - page.left) * 0.55),
                            static_cast<int>(page.top + (page.bottom - page.top) * 0.45));
        EXPECT_TRUE(wxRect(image.GetSize()).Contains(block)) << block.x << "," << block.y;
        return wxRect(image.GetSize()).Contains(block) ? image.GetRed(block.x, block.y) : -1;
    }

    ITarvoClientApp* client_ = nullptr;
    ITarvoComPtr<ITarvoSessionExt> session_;
    wxFrame* frame_ = nullptr;
    Factory factory_;
    std::string pdf_;
};

double MeanDifference(const wxImage& drawn, const wxRect& area, const wxImage& expected) {
    const int w = std::min(area.width, expected.GetWidth()), h = std::min(area.height, expected.GetHeight());
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const unsigned char* a = drawn.GetData() + 3 * ((area.y + y) * drawn.GetWidth() + area.x + x);
                const unsigned char* b = expected.GetData() + 3 * (y * expected.GetWidth() + x);
                sum += std::abs(a[c] - b[c]);
            }
    return w > 0 && h > 0 ? sum / (3.0 * w * h) : 255;
}

TEST_F(PdfViewTest, TheFirstPageIsDrawnAsPdftoppmDrawsItAtTheSameSize) {
    PdfView* view = Open(pdf_);
    ASSERT_NE(view, nullptr);
    PdfCanvas* canvas = view->GetPdfCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetLabel(), "PdfCanvas");
    EXPECT_NE(canvas->GetDropTarget(), nullptr);
    ASSERT_TRUE(penvale::test::WaitFor([&] { return canvas->IsShownOnScreen() && !Pages(canvas).empty(); }));
    // The page as the view lays it out when drawn (the scroll bars may come and change the width).
    const wxImage drawn = GrabRendered(canvas);
    const TarvoPageRecord page = Pages(canvas)[0];
    const wxRect client(canvas->GetClientSize());
    const wxRect visible =
        wxRect(wxPoint(page.left, page.top), wxPoint(page.right - 1, page.bottom - 1)).Intersect(client);
    ASSERT_GT(visible.width, 100);
    // pdftoppm draws the page alone at the size the view gave it.
    auto reference = [&](int number) {
        const std::string out = (scope_.Temp() / ("page" + std::to_string(number))).string();
        const std::string command =
            "pdftoppm -f " + std::to_string(number) + " -l " + std::to_string(number) +
            " -singlefile -png -scale-to-x " + std::to_string(int(page.right - page.left)) + " -scale-to-y " +
            std::to_string(int(page.bottom - page.top)) + " '" + pdf_ + "' '" + out + "'";
        return std::system(command.c_str()) == 0 ? wxImage(out + ".png") : wxImage();
    };
    const wxImage expected = reference(1);
    ASSERT_TRUE(expected.IsOk());
    EXPECT_LT(MeanDifference(drawn, visible, expected), 6);
    // The second page is another picture: the comparison tells pages apart.
    EXPECT_GT(MeanDifference(drawn, visible, reference(2)), 1.0);
}

TEST_F(PdfViewTest, ADocumentKeepsPaintingABlankPageWhileItsRenderIsSlowThenThePage) {
    Tests_BrenwickHoldRenders(true);
    PdfView* view = Open(pdf_);
    ASSERT_NE(view, nullptr);
    PdfCanvas* canvas = view->GetPdfCanvas();
    ASSERT_TRUE(penvale::test::WaitFor([&] { return canvas->IsShownOnScreen() && !Pages(canvas).empty(); }));
    // Real paints go through while the render waits: a paint that waited would never return.
    for (int i = 0; i < 3; ++i) {
        canvas->Refresh();
        canvas->Update();
        penvale::test::PumpEvents();
    }
    EXPECT_EQ(RedOfBlock(canvas, Grab(canvas)), 0xff);
    EXPECT_GT(Tests_BrenwickRendersBusy(), 0u);
    Tests_BrenwickHoldRenders(false);
    // The page arrives and the canvas shows it without being asked again.
    ASSERT_TRUE(penvale::test::WaitFor([] { return Tests_BrenwickRendersBusy() == 0; }));
    const int red = RedOfBlock(canvas, GrabRendered(canvas));
    EXPECT_GE(red, 0);
    EXPECT_LT(red, 0x40);
}

// A page rendered while the event loop is busy elsewhere (a window being built, the start's
// other work) shows in the next paint: the paint takes the finished rendering itself rather than
// waiting for the loop to hand it over.
TEST_F(PdfViewTest, APaintShowsAPageRenderedBeforeTheEventLoopHandedItOver) {
    Tests_BrenwickHoldRenders(true);
    PdfView* view = Open(pdf_);
    ASSERT_NE(view, nullptr);
    PdfCanvas* canvas = view->GetPdfCanvas();
    ASSERT_TRUE(penvale::test::WaitFor([&] { return canvas->IsShownOnScreen() && !Pages(canvas).empty(); }));
    // The requests of the view as it is laid out now; none has rendered yet.
    EXPECT_EQ(RedOfBlock(canvas, Grab(canvas)), 0xff);
    ASSERT_GT(Tests_BrenwickRendersWaiting(), 0u);
    // Every page asked for is rendered while the event loop does not run.
    Tests_BrenwickHoldRenders(false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(Tests_BrenwickRendersArrived() > 0 &&
             Tests_BrenwickRendersBusy() == Tests_BrenwickRendersArrived()) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GT(Tests_BrenwickRendersArrived(), 0u);
    ASSERT_EQ(Tests_BrenwickRendersBusy(), Tests_BrenwickRendersArrived());
    const int red = RedOfBlock(canvas, Grab(canvas));
    EXPECT_GE(red, 0);
    EXPECT_LT(red, 0x40);
    EXPECT_EQ(Tests_BrenwickRendersArrived(), 0u);
    ASSERT_TRUE(penvale::test::WaitFor([] { return Tests_BrenwickRendersBusy() == 0; }));
}

// A file named on the command line is read while the windows are made; what the open shows is
// the file as it is then, and an open never waits for a read that has not begun.
TEST_F(PdfViewTest, AFileReadAheadIsShownAsItIsWhenOpened) {
    const struct {
        const char* change;
        std::function<void(const std::string&)> make;
        bool holdRenders;
        size_t pages;
    } cases[] = {
        {"unchanged", [](const std::string&) {}, false, 3},
        {"replaced",
         [&](const std::string& file) {
             const auto other = scope_.Temp() / "other.pdf";
             ASSERT_TRUE(penvale::test::WritePdf(other, 5));
             std::filesystem::rename(other, file);
         },
         false, 5},
        {"rewritten in place", [](const std::string& file) { ASSERT_TRUE(penvale::test::WritePdf(file, 6)); },
         false, 6},
        {"read not begun", [](const std::string&) {}, true, 3},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // A file of its own each time: the engine keeps a file it opened as its document.
        const std::string file = (scope_.Temp() / ("ahead" + std::to_string(++n) + ".pdf")).string();
        ASSERT_TRUE(penvale::test::WritePdf(file, 3));
        Tests_BrenwickHoldRenders(c.holdRenders);
        TarvoReadAheadPdf(wxString::FromUTF8(file));
        if (!c.holdRenders) {
            ASSERT_TRUE(penvale::test::WaitFor([] { return Tests_BrenwickRendersBusy() == 0; }));
        }
        c.make(file);
        PdfView* view = Open(file);
        Tests_BrenwickHoldRenders(false);
        ASSERT_NE(view, nullptr);
        PdfCanvas* canvas = view->GetPdfCanvas();
        ASSERT_TRUE(
            penvale::test::WaitFor([&] { return canvas->IsShownOnScreen() && !Pages(canvas).empty(); }));
        EXPECT_EQ(Pages(canvas).size(), c.pages);
    }
}

TEST_F(PdfViewTest, WheelTurnsScrollInWholeNotchesAndCtrlZooms) {
    PdfView* view = Open(pdf_);
    ASSERT_NE(view, nullptr);
    PdfCanvas* canvas = view->GetPdfCanvas();
    ASSERT_TRUE(penvale::test::WaitFor([&] { return !Pages(canvas).empty(); }));
    canvas->Scroll(0, 40);
    ASSERT_EQ(canvas->GetViewStart().y, 40);
    canvas->OnMouseWheel(60, false);
    EXPECT_EQ(canvas->GetViewStart().y, 40);
    // The second half makes a notch: 3 lines of text up, 48 pixels, 9 units of 5 pixels.
    canvas->OnMouseWheel(60, false);
    EXPECT_EQ(canvas->GetViewStart().y, 31);
    canvas->OnMouseWheel(-240, false);
    EXPECT_EQ(canvas->GetViewStart().y, 49);
    // Ctrl turns go to the engine's zoom: in, then out twice (a turn of 0 counts as down).
    const double zoom = Pages(canvas)[0].zoom;
    canvas->OnMouseWheel(120, true);
    EXPECT_GT(Pages(canvas)[0].zoom, zoom);
    canvas->OnMouseWheel(0, true);
    canvas->OnMouseWheel(-120, true);
    EXPECT_LT(Pages(canvas)[0].zoom, zoom);
}

// Fault pinned: Shift+wheel scrolled down instead of sideways.
TEST_F(PdfViewTest, ShiftWheelTurnsScrollSideways) {
    PdfView* view = Open(pdf_);
    ASSERT_NE(view, nullptr);
    PdfCanvas* canvas = view->GetPdfCanvas();
    ASSERT_TRUE(penvale::test::WaitFor([&] { return !Pages(canvas).empty(); }));
    // Zoomed in until the pages are wider than the window.
    for (int i = 0; i < 12 && canvas->GetVirtualSize().x <= canvas->GetClientSize().x; ++i)
        canvas->OnMouseWheel(120, true);
    ASSERT_GT(canvas->GetVirtualSize().x, canvas->GetClientSize().x);
    canvas->Scroll(0, 10);
    const int top = canvas->GetViewStart().y;
    auto turn = [&](int rotation) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = rotation;
        wheel.m_wheelDelta = 120;
        wheel.m_linesPerAction = 3;
        wheel.m_shiftDown = true;
        wheel.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(wheel);
    };
    turn(-120);
    EXPECT_GT(canvas->GetViewStart().x, 0);
    EXPECT_EQ(canvas->GetViewStart().y, top);
    const int right = canvas->GetViewStart().x;
    turn(120);
    EXPECT_LT(canvas->GetViewStart().x, right);
    EXPECT_EQ(canvas->GetViewStart().y, top);
}

// Fault pinned: after a bare right click on a page the context menu's Copy was greyed.
TEST_F(PdfViewTest, ARightClickSelectsThePageUnderItForCopy) {
    PdfView* view = Open(pdf_);
    ASSERT_NE(view, nullptr);
    PdfCanvas* canvas = view->GetPdfCanvas();
    ASSERT_TRUE(penvale::test::WaitFor([&] { return !Pages(canvas).empty(); }));
    EngineEditTarget* target = canvas;
    target->DeselectAll();
    ASSERT_FALSE(target->CanCopy());
    const TarvoPageRecord page = Pages(canvas)[0];
    wxMouseEvent right(wxEVT_RIGHT_DOWN);
    right.m_x = static_cast<int>((page.left + page.right) / 2);
    right.m_y = static_cast<int>((page.top + page.bottom) / 2);
    right.SetEventObject(canvas);
    canvas->GetEventHandler()->ProcessEvent(right);
    EXPECT_TRUE(target->CanCopy());
    EXPECT_EQ(Pages(canvas)[0].flags & 1u, 1u);
}

TEST_F(PdfViewTest, ASecondModelBuildsNoSecondCanvasAndACloseRequestClosesOnce) {
    PdfView* view = Open(pdf_);
    ASSERT_NE(view, nullptr);
    PdfCanvas* canvas = view->GetPdfCanvas();
    const size_t children = view->GetChildren().size();
    ITarvoComPtr<ITarvoModelInfo> model;
    view->getModel(model);
    EXPECT_FALSE(view->setModel(model));
    EXPECT_EQ(view->GetPdfCanvas(), canvas);
    EXPECT_EQ(view->GetChildren().size(), children);
    std::vector<ITarvoComPtr<ITarvoViewport>> viewports;
    view->getViewports(viewports);
    EXPECT_EQ(viewports.size(), 1u);

    wxWeakRef<wxWindow> alive(view);
    view->Close(true);
    view->Close(true);  // a second request while the first is under way
    EXPECT_TRUE(penvale::test::WaitFor([&] { return !alive; })) << "the view was not destroyed";
}

TEST_F(PdfViewTest, FilesDroppedWithTheInsertPagesDirectiveAreInsertedAsPages) {
    PdfView* view = Open(pdf_);
    ASSERT_NE(view, nullptr);
    PdfCanvas* canvas = view->GetPdfCanvas();
    ASSERT_TRUE(penvale::test::WaitFor([&] { return Pages(canvas).size() == 3; }));
    const std::string other = (scope_.Temp() / "two.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(other, 2, 300, 300));

    auto* data = new shared::dnd::DataObject;
    data->AddRef();
    const std::string uri = "file://" + other + "\r\n";
    data->AppendData(wxDataFormat(wxDF_FILENAME), uri.data(), uri.size());
    const shared::dnd::DataBlock directive = shared::dnd::EncodeDropDirective("Tarvo.Insert.as.Pages");
    data->AppendData(shared::dnd::DropDirectiveFormat(), directive.data(), directive.size());
    // Dropped on the lower half of the first page: the new pages follow it.
    const TarvoPageRecord first = Pages(canvas)[0];
    const wxPoint at = canvas->ClientToScreen(wxPoint(
        (first.left + first.right) / 2, std::min<double>(first.bottom - 5, canvas->GetClientSize().y - 5)));
    canvas->OnDropData(data, at.x, at.y);
    data->Release();
    const auto pages = Pages(canvas);
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_DOUBLE_EQ(pages[1].width, 300);
    EXPECT_DOUBLE_EQ(pages[2].width, 300);
    EXPECT_DOUBLE_EQ(pages[3].width, 612);
}

TEST_F(PdfViewTest, TheEnginesDocumentPanesAreShownInTheActivePdfView) {
    auto* object = tarvo::objects::GetClientAppObject();
    penvale::test::FakePaneType type("Tarvo.DocPane.Test");
    EXPECT_EQ(object->registerDocumentPane(L"", &type), E_INVALIDARG);
    EXPECT_EQ(object->registerDocumentPane(L"Tarvo.DocPane.Test", nullptr), E_INVALIDARG);
    EXPECT_EQ(object->showDocumentPane(nullptr), E_INVALIDARG);
    PdfView* view = Open(pdf_);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(object->registerDocumentPane(L"Tarvo.DocPane.Test", &type), S_OK);
    // Registering gave the type its show command.
    const wxString showCommand = tarvo::ui::commands::ShowDocumentPaneCommandName(&type);
    EXPECT_NE(tarvo::ui::commands::FindCommandByName(showCommand), nullptr);
    tarvo::ui::layout::SetActivePalette(nullptr);
    EXPECT_EQ(object->showDocumentPane(L"Tarvo.DocPane.Test"), E_FAIL);  // no PDF view is active
    tarvo::ui::layout::SetActivePalette(view);
    EXPECT_EQ(object->showDocumentPane(L"Tarvo.DocPane.Unknown"), E_FAIL);
    ASSERT_EQ(object->showDocumentPane(L"Tarvo.DocPane.Test"), S_OK);  // made now
    AuxPane* pane = FindLiveAuxPane("Tarvo.DocPane.Test");
    ASSERT_NE(pane, nullptr);
    view->HideDocPanes();
    ASSERT_EQ(object->showDocumentPane(L"Tarvo.DocPane.Test"), S_OK);  // the live pane again
    EXPECT_EQ(FindLiveAuxPane("Tarvo.DocPane.Test"), pane);
    EXPECT_TRUE(view->IsDocPaneShown("Tarvo.DocPane.Test"));
    tarvo::ui::layout::SetActivePalette(nullptr);
    view->close();
    ClearAuxPaneTypes();
    // The command holds the type, which lives on this test's stack.
    tarvo::ui::commands::DestroyAllCommands();
}

TEST_F(PdfViewTest, FocusGoesToTheCanvasOnlyForTheActiveDocument) {
    PdfView* first = Open(pdf_);
    const std::string other = (scope_.Temp() / "other.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(other, 1));
    PdfView* second = Open(other);
    ASSERT_TRUE(first && second);
    // The second document is the session's active one: focusing the first view keeps the focus
    // on the view itself.
    first->SetFocus();
    wxFocusEvent focus(wxEVT_SET_FOCUS, first->GetId());
    focus.SetEventObject(first);
    first->GetEventHandler()->ProcessEvent(focus);
    penvale::test::PumpEvents();
    EXPECT_NE(wxWindow::FindFocus(), first->GetPdfCanvas());
    EXPECT_NE(wxWindow::FindFocus(), second->GetPdfCanvas());
    // Once its document is active, the view hands the focus to its canvas.
    ITarvoComPtr<ITarvoModelInfo> model;
    first->getModel(model);
    session_->setActiveModel(model.get());
    first->GetEventHandler()->ProcessEvent(focus);
    EXPECT_TRUE(penvale::test::WaitFor([&] { return wxWindow::FindFocus() == first->GetPdfCanvas(); }));
}

int g_messages = 0;
wxString g_lastMessage;

TEST_F(PdfViewTest, PagesDroppedOnAReadOnlyDocumentAreRefusedWithOneMessage) {
    // Opened as PDF/A: the engine's insert command is disabled.
    auto* command = tarvo::ui::commands::FindFileOpenCommand();
    ASSERT_NE(command, nullptr);
    TarvoParameterList parameters;
    command->GetParameters(parameters);
    static_cast<CTarvoStringParameter*>(parameters[0])->setValue(wxString::FromUTF8(pdf_));
    static_cast<CTarvoBooleanParameter*>(parameters[1])->setValue(true);
    command->ExecuteWithParameters(parameters);
    auto* info = tarvo::ui::layout::FindWindowCreateInfo("PdfDocument", wxString::FromUTF8(pdf_));
    auto* view = info ? dynamic_cast<PdfView*>(info->GetWindow()) : nullptr;
    ASSERT_NE(view, nullptr);
    g_messages = 0;
    platform::Tests_SetMessageBoxHook([](const wxString& text, const wxString&, long) {
        ++g_messages;
        g_lastMessage = text;
        return wxOK;
    });
    auto* data = new shared::dnd::DataObject;
    data->AddRef();
    const std::string uri = "file://" + pdf_ + "\r\nfile://" + pdf_ + "\r\n";
    data->AppendData(wxDataFormat(wxDF_FILENAME), uri.data(), uri.size());
    const shared::dnd::DataBlock directive = shared::dnd::EncodeDropDirective("Tarvo.Insert.as.Pages");
    data->AppendData(shared::dnd::DropDirectiveFormat(), directive.data(), directive.size());
    view->GetPdfCanvas()->OnDropData(data, 0, 0);
    data->Release();
    platform::Tests_SetMessageBoxHook(nullptr);
    EXPECT_EQ(g_messages, 1);  // once per drop, not per file
    EXPECT_EQ(g_lastMessage, TarvoGetTranslation(L"Secur.Unsufficient.Permissions"));
    EXPECT_EQ(Pages(view->GetPdfCanvas()).size(), 3u);
}

TEST_F(PdfViewTest, APdfDroppedWithoutADirectiveOpensAsADocumentOfItsOwn) {
    PdfView* view = Open(pdf_);
    ASSERT_NE(view, nullptr);
    const std::string other = (scope_.Temp() / "other.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(other, 2, 300, 300));
    auto* data = new shared::dnd::DataObject;
    data->AddRef();
    const std::string uri = "file://" + other + "\r\n";
    data->AppendData(wxDataFormat(wxDF_FILENAME), uri.data(), uri.size());
    view->GetPdfCanvas()->OnDropData(data, 0, 0);
    data->Release();
    uint32_t count = 0;
    session_->getModelCount(&count);
    EXPECT_EQ(count, 2u);
    EXPECT_TRUE(tarvo::ui::layout::FindWindowCreateInfo("PdfDocument", wxString::FromUTF8(other)));
    EXPECT_EQ(Pages(view->GetPdfCanvas()).size(), 3u);
}

}  // namespace
