// Memory while reading a long document: the engine's view in a viewport of a document window's
// size pages through a 5,000-page text PDF (bench/text_pdf.h) one page at a time, each page drawn
// before the next, and the process's peak resident memory is printed next to its resident
// memory with the first page shown (the target is at most 1.5 times).
//
// Needs an X server and the engine library beside the program, for example:
//   tests/support/run_in_xvfb.sh build/default/bin/paging_memory_bench [pages]
#include "app/client/client_app.h"

#include "brenwick/commands.h"
#include "brenwick/model.h"
#include "brenwick/render_probes.h"
#include "brenwick/server.h"
#include "brenwick/session_info.h"
#include "brenwick/view.h"

#include "tests/support/bitmap_viewport.h"
#include "text_pdf.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

double StatusMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::atof(line.c_str() + prefix.size()) / 1024.0;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int pages = std::clamp(argc > 1 ? std::atoi(argv[1]) : 5000, 2, 100000);
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;  // the page count is ours, not the toolkit's
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display: run it under an X server\n");
        return 1;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("paging_memory_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path pdf = folder / "text.pdf";
    if (!penvale::bench::WriteTextPdf(pdf, pages)) {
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
    ITarvoComPtr<ITarvoModelInfo> model;
    if (FAILED(CSessionUIHelper::loadDocument(wxString::FromUTF8(pdf.string()).wc_str(), model.put(), "pdf",
                                              0, 0, false))) {
        std::fprintf(stderr, "the engine did not open %s\n", pdf.c_str());
        return 1;
    }
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    session->setActiveModel(model.get());
    auto* viewport = new penvale::test::BitmapViewport(wxSize(1000, 700));
    viewport->waitRendered = [] {
        while (Tests_BrenwickRendersBusy() > 0) {
            wxTheApp->ProcessPendingEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    ITarvoComPtr<ITarvoViewport> viewportRef(viewport);
    ITarvoComPtr<ITarvoView> view = CTarvoMainView::createGDIView(model, viewportRef);
    viewport->PaintRendered();
    const double first = StatusMiB("VmRSS");
    ITarvoComPtr<ITarvoCommand> next = CSessionInfo::findCommand(L"NavigateNextPage.command");
    const auto start = std::chrono::steady_clock::now();
    for (int page = 2; page <= pages && next; ++page) {
        session->execute(next.get(), nullptr, 0, nullptr, 0);
        viewport->PaintRendered();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double peak = StatusMiB("VmHWM");
    std::printf("paging through %d pages of text, each drawn (%.1f s)\n", pages, seconds);
    std::printf("  resident with the first page shown: %7.1f MiB\n", first);
    std::printf("  peak resident after the last page:  %7.1f MiB  (%.2f times; target <= 1.5)\n", peak,
                peak / first);
    view = nullptr;
    viewportRef = nullptr;
    model = nullptr;
    session = nullptr;
    client->disconnectFromServer();
    client->release();
    std::filesystem::remove_all(folder);
    wxEntryCleanup();
    return 0;
}
