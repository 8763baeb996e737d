// Time to the first page drawn for a 500-page PDF: the engine opens the document and its view
// paints the first page into a viewport the size of a document window, next to pdftoppm
// rendering that page alone at the same size. One run each; the times are printed.
//
// Needs an X server and the engine library beside the program, for example:
//   xvfb-run -a build/default/bin/first_page_bench
#include "app/client/client_app.h"

#include "brenwick/model.h"
#include "brenwick/server.h"
#include "brenwick/session_info.h"
#include "brenwick/view.h"

#include "tests/support/pdf_maker.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A viewport of a document window's size that paints into a bitmap.
class BitmapViewport final : public CTarvoViewportImpl {
public:
    explicit BitmapViewport(wxSize client) : client_(client) {}
    HRESULT getDeviceContextInfo(ITarvoUnknown** info) override {
        *info = nullptr;
        return dc_ ? CTarvoDeviceContextInfoGDI::create(*dc_, info) : E_FAIL;
    }
    HRESULT getScrollPosition(wxPoint* p) override {
        *p = wxPoint();
        return S_OK;
    }
    HRESULT scrollTo(int, int) override { return S_OK; }
    HRESULT getExtent(wxSize* s) override {
        *s = extent_;
        return S_OK;
    }
    HRESULT setExtent(int w, int h, const wxPoint*) override {
        extent_ = wxSize(w, h);
        return E_FAIL;
    }
    HRESULT getScrollUnit(wxSize* s) override {
        *s = wxSize(5, 5);
        return S_OK;
    }
    HRESULT getClientSize(wxSize* s) override {
        *s = client_;
        return S_OK;
    }
    HRESULT eraseBackground() override { return S_OK; }
    wxWindow* getWindowHandle() override { return nullptr; }
    void Paint() {
        wxBitmap bitmap(client_);
        wxMemoryDC dc(bitmap);
        dc_ = &dc;
        if (ITarvoView* view = getTarvoView())
            view->redraw(nullptr);
        dc_ = nullptr;
    }

private:
    wxSize client_, extent_;
    wxDC* dc_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display: run it under an X server (xvfb-run -a ...)\n");
        return 1;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "first_page_bench";
    std::filesystem::create_directories(folder);
    const std::filesystem::path pdf = folder / "pages500.pdf";
    if (!penvale::test::WritePdf(pdf, 500)) {
        std::fprintf(stderr, "cannot write %s\n", pdf.c_str());
        return 1;
    }
    const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    tarvo::objects::CTarvoClientApp::Tests_SetEngineFolder(wxString::FromUTF8(bin.string()));
    ITarvoClientApp* client = nullptr;
    CSessionInfo::getServerApp()->startEngine();
    if (FAILED(tarvo::objects::CreateTarvoClientApp(&client)) || !CSessionInfo::getSession()) {
        std::fprintf(stderr, "the engine did not start\n");
        return 1;
    }

    const auto start = Clock::now();
    ITarvoComPtr<ITarvoModelInfo> model;
    if (FAILED(CSessionUIHelper::loadDocument(wxString::FromUTF8(pdf.string()).wc_str(), model.put(), "pdf",
                                              0, 0, false))) {
        std::fprintf(stderr, "the engine did not open %s\n", pdf.c_str());
        return 1;
    }
    auto* viewport = new BitmapViewport(wxSize(1000, 700));
    ITarvoComPtr<ITarvoViewport> viewportRef(viewport);
    ITarvoComPtr<ITarvoView> view = CTarvoMainView::createGDIView(model, viewportRef);
    viewport->Paint();
    const auto drawn = Clock::now();

    std::vector<TarvoPageRecord> pages;
    view.query<ITarvoPageLayout>()->getPageList(pages);
    const int w = static_cast<int>(pages[0].right - pages[0].left);
    const int h = static_cast<int>(pages[0].bottom - pages[0].top);
    const std::string command = "pdftoppm -f 1 -l 1 -singlefile -png -scale-to-x " + std::to_string(w) +
                                " -scale-to-y " + std::to_string(h) + " '" + pdf.string() + "' '" +
                                (folder / "page1").string() + "'";
    const auto before = Clock::now();
    const int rc = std::system(command.c_str());
    const auto after = Clock::now();

    std::printf("first page of a 500-page PDF at %dx%d pixels\n", w, h);
    std::printf("  engine (open and draw): %8.1f ms\n", Milliseconds(start, drawn));
    std::printf("  pdftoppm (that page):   %8.1f ms%s\n", Milliseconds(before, after), rc ? " (failed)" : "");
    view = nullptr;
    viewportRef = nullptr;
    model = nullptr;
    client->disconnectFromServer();
    client->release();
    std::filesystem::remove_all(folder);
    wxEntryCleanup();
    return 0;
}
