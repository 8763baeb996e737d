// A drag over the canvas of a long document: the time to place an insert-pages drop at the
// pointer (the page under it, or the nearest one, and which half), at each point a drag crosses,
// on text PDFs of 500 and 50,000 pages (bench/text_pdf.h), each shown at its last page in a
// document window. The points lie on a grid over the window, on pages and in the gaps between
// them. The documents take turns round by round; the median time per motion is printed for each,
// and the median of the rounds' ratios (the target is at most 1.2 times).
//
// Needs an X server and the engine library beside the program, for example:
//   tests/support/run_in_xvfb.sh --wm build/default/bin/drag_motion_bench [pages...]
#include "app/client/client_app.h"
#include "app/client/widget_factory.h"
#include "app/document/canvas_drop_target_rules.h"
#include "app/document/pdf_canvas.h"
#include "app/document/pdf_view.h"

#include "brenwick/commands.h"
#include "brenwick/model.h"
#include "brenwick/parameters.h"
#include "brenwick/render_probes.h"
#include "brenwick/server.h"
#include "brenwick/session_info.h"
#include "ui/commands/core/command_services.h"
#include "ui/commands/core/external_command.h"
#include "ui/framework/frame/window_registry.h"

#include "text_pdf.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using tarvo::ui::document::PdfCanvas;
using tarvo::ui::document::PdfView;

constexpr int kRounds = 15;
constexpr int kGrid = 40;  // kGrid x kGrid motions a round

ITarvoSessionExt* g_session = nullptr;

class Factory final : public tarvo::objects::WidgetFactory {};

// Lets the event loop handle what is pending, until the engine's renders are done.
void Settle() {
    do {
        wxTheApp->ProcessPendingEvents();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (Tests_BrenwickRendersBusy() > 0);
}

// Opens the file through the engine's open command and shows its window in the frame.
PdfView* Open(wxFrame* frame, const fs::path& path) {
    auto* command = tarvo::ui::commands::FindFileOpenCommand();
    if (!command)
        return nullptr;
    TarvoParameterList parameters;
    command->GetParameters(parameters);
    static_cast<CTarvoStringParameter*>(parameters[0])->setValue(wxString::FromUTF8(path.string()));
    command->ExecuteWithParameters(parameters);
    auto* info = tarvo::ui::layout::FindWindowCreateInfo("PdfDocument", wxString::FromUTF8(path.string()));
    auto* view = info ? dynamic_cast<PdfView*>(info->GetWindow()) : nullptr;
    if (view) {
        view->SetSize(frame->GetClientSize());
        view->Show();
        view->Layout();
    }
    return view;
}

// A document shown at its last page, and the screen points a drag crosses over its canvas.
struct Shown {
    PdfCanvas* canvas = nullptr;
    std::vector<wxPoint> points;
    uint32_t middlePage = 0;  // the page under the window's middle, to show where the view is
};

Shown Show(wxFrame* frame, const fs::path& pdf) {
    Shown shown;
    PdfView* view = Open(frame, pdf);
    if (!view)
        return shown;
    // Measured once the window is on the screen, as a drag meets it.
    while (!view->GetPdfCanvas()->IsShownOnScreen())
        Settle();
    Settle();
    ITarvoComPtr<ITarvoCommand> last = CSessionInfo::findCommand(L"NavigateLastPage.command");
    if (last)
        CSessionInfo::getSession()->execute(last.get(), nullptr, 0, nullptr, 0);
    Settle();
    shown.canvas = view->GetPdfCanvas();
    const wxSize size = shown.canvas->GetClientSize();
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j)
            shown.points.push_back(shown.canvas->ClientToScreen(
                wxPoint((2 * j + 1) * size.x / (2 * kGrid), (2 * i + 1) * size.y / (2 * kGrid))));
    const wxPoint middle = shown.canvas->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
    shown.middlePage = static_cast<uint32_t>(shown.canvas->ComputeDropPlacement(middle.x, middle.y).page);
    return shown;
}

// One round over every point: microseconds per motion.
double Round(const Shown& shown) {
    volatile int32_t sink = 0;
    const auto start = Clock::now();
    for (const wxPoint& p : shown.points)
        sink = sink + shown.canvas->ComputeDropPlacement(p.x, p.y).page;
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
           static_cast<double>(shown.points.size());
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::clamp(std::atoi(argv[i]), 1, 200000));
    if (counts.empty())
        counts = {500, 50000};
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;  // the page counts are ours, not the toolkit's
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display: run it under an X server\n");
        return 1;
    }
    const fs::path folder = fs::temp_directory_path() / ("drag_motion_bench." + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    tarvo::objects::CTarvoClientApp::Tests_SetEngineFolder(wxString::FromUTF8(bin.string()));
    CSessionInfo::getServerApp()->startEngine();
    ITarvoClientApp* client = nullptr;
    if (FAILED(tarvo::objects::CreateTarvoClientApp(&client))) {
        std::fprintf(stderr, "the engine did not start\n");
        return 1;
    }
    ITarvoComPtr<ITarvoSessionExt> session;
    session.attach(tarvo::objects::GetClientAppObject()->getSessionExt());
    g_session = session.get();
    tarvo::ui::commands::SetSessionProvider([] { return g_session; });
    auto embedder = ITarvoComPtr<ITarvoClientApp>(client).query<ITarvoAppCommandEmbedder>();
    session->setEmbedder(embedder.get());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "drag", wxPoint(20, 20), wxSize(1000, 760));
    wxTheApp->SetTopWindow(frame);
    frame->Show();
    while (!frame->IsShownOnScreen())
        Settle();
    Factory factory;
    tarvo::ui::layout::RegisterWindowCreator("PdfDocument", &factory);
    tarvo::objects::CTarvoClientApp::SetDocumentWindowOpener(
        [](ITarvoModelInfo* model) -> ITarvoClientWindow* {
            return tarvo::ui::document::OpenPdfDocumentWindow(model);
        });

    std::printf(
        "time per drag motion over the canvas (placement of an insert-pages drop), median of %d "
        "paired rounds of %d motions\n",
        kRounds, kGrid * kGrid);
    std::vector<Shown> documents;
    for (int pages : counts) {
        const fs::path pdf = folder / ("text" + std::to_string(pages) + ".pdf");
        if (!penvale::bench::WriteTextPdf(pdf, pages)) {
            std::fprintf(stderr, "cannot write %s\n", pdf.c_str());
            return 1;
        }
        documents.push_back(Show(frame, pdf));
        if (!documents.back().canvas) {
            std::fprintf(stderr, "the document window did not open for %s\n", pdf.c_str());
            return 1;
        }
    }
    // The documents take turns round by round, so a busy spell of the machine falls on both.
    std::vector<std::vector<double>> rounds(documents.size());
    std::vector<double> ratios;
    for (int round = 0; round <= kRounds; ++round) {
        for (size_t d = 0; d < documents.size(); ++d) {
            const double us = Round(documents[d]);
            if (round > 0)  // the first warms the caches
                rounds[d].push_back(us);
        }
        if (round > 0)
            ratios.push_back(rounds.back().back() / rounds.front().back());
    }
    for (size_t d = 0; d < documents.size(); ++d)
        std::printf("  %6d pages (at page %u): %8.2f us per motion\n", counts[d], documents[d].middlePage,
                    Median(rounds[d]));
    if (documents.size() >= 2)
        std::printf("  %d pages against %d: %.2f times, median of the rounds' ratios (target <= 1.2)\n",
                    counts.back(), counts.front(), Median(ratios));

    tarvo::objects::CTarvoClientApp::SetDocumentWindowOpener(nullptr);
    wxTheApp->SetTopWindow(nullptr);
    frame->Destroy();
    Settle();
    tarvo::ui::layout::Tests_ResetWindowRegistry();
    tarvo::ui::commands::SetSessionProvider(nullptr);
    g_session = nullptr;
    session = nullptr;
    client->disconnectFromServer();
    client->release();
    fs::remove_all(folder);
    wxEntryCleanup();
    return 0;
}
