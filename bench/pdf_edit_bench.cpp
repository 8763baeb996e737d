// Structural editing next to qpdf, paired in one run (medians of five rounds):
//  - a 500-page text PDF: the engine opens it, stamps a watermark on every page and saves it
//    under another name, next to `qpdf --overlay` with a one-page stamp of the same text;
//  - ten text PDFs combined into one by the engine, next to `qpdf --empty --pages`.
// Times, output sizes and whether every word of the input is in the output are printed.
// Targets: at most 2x qpdf's time, at most 1.2x its size, no word lost.
//
// Needs an X server and the engine library beside the program, for example:
//   xvfb-run -a build/ci/bin/pdf_edit_bench
#include "app/client/client_app.h"

#include "brenwick/commands.h"
#include "brenwick/model.h"
#include "brenwick/parameters.h"
#include "brenwick/server.h"
#include "brenwick/session_info.h"
#include "options/model/page_options.h"
#include "options/model/print_options.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <wx/app.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

std::set<std::string> Words(const fs::path& pdf) {
    std::set<std::string> words;
    FILE* pipe = popen(("pdftotext " + Quoted(pdf) + " - 2>/dev/null").c_str(), "r");
    if (!pipe)
        return words;
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    pclose(pipe);
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.insert(word);
    return words;
}

// The page count pdfinfo reads; 0 when it cannot read the file.
int Pages(const fs::path& pdf) {
    int pages = 0;
    if (FILE* pipe = popen(("pdfinfo " + Quoted(pdf) + " 2>/dev/null").c_str(), "r")) {
        char line[512];
        while (fgets(line, sizeof line, pipe))
            std::sscanf(line, "Pages: %d", &pages);
        pclose(pipe);
    }
    return pages;
}

bool Keeps(const std::set<std::string>& all, const std::set<std::string>& from) {
    return std::all_of(from.begin(), from.end(), [&](const std::string& w) { return all.count(w) != 0; });
}

// The stamp qpdf lays over the pages: the same grey diagonal text on one Letter page.
void WriteStamp(const fs::path& path, const char* text) {
    const double w = 612, h = 792;
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, -std::atan2(h, w));
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 120);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    cairo_move_to(cr, -e.width / 2 - e.x_bearing, -e.height / 2 - e.y_bearing);
    cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 0.25);
    cairo_show_text(cr, text);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}

class Engine {
public:
    HRESULT Run(const wchar_t* command, std::vector<CTarvoParameterBase*> parameters) {
        ITarvoComPtr<ITarvoCommand> c = CSessionInfo::findCommand(command);
        std::vector<TarvoParameter*> list(parameters.begin(), parameters.end());
        const HRESULT hr = c ? CSessionInfo::getSession()->execute(
                                   c.get(), list.data(), static_cast<uint32_t>(list.size()), nullptr, 0)
                             : E_NOINTERFACE;
        for (CTarvoParameterBase* p : parameters)
            delete p;
        return hr;
    }
    static CTarvoParameterBase* Text(const char* name, const std::string& value) {
        auto* p = new CTarvoStringParameter(name);
        p->setValue(wxString::FromUTF8(value));
        return p;
    }
    // The active document's file, and closes it.
    fs::path TakeActive() {
        ITarvoComPtr<ITarvoModelInfo> model;
        CSessionInfo::getSession()->getActiveModel(model.put());
        if (!model)
            return fs::path();
        wxString name;
        model->getName(name);
        CSessionUIHelper::closeDocument(model.get());
        return fs::path(name.utf8_string());
    }
};

// A text PDF of `pages` pages made by the engine from a text file of distinct words.
fs::path MakeTextPdf(Engine& engine, const fs::path& folder, const std::string& stem, int pages) {
    const fs::path text = folder / (stem + ".txt");
    {
        std::ofstream out(text);
        // 64 lines of 87 columns make an A4 page: seven words of at most eleven letters fill a
        // line without breaking it.
        for (int line = 0; line < pages * 64; ++line) {
            for (int word = 0; word < 7; ++word)
                out << stem << line << "w" << word << ' ';
            out << '\n';
        }
    }
    engine.Run(L"CreatePDFFromFile.command", {Engine::Text("FileName", text)});
    const fs::path made = engine.TakeActive(), kept = folder / (stem + ".pdf");
    fs::copy_file(made, kept, fs::copy_options::overwrite_existing);
    return kept;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder = fs::temp_directory_path() / "pdf_edit_bench";
    fs::remove_all(folder);
    fs::create_directories(folder / "home");
    // A fresh user's options: nothing the user set shapes the files.
    setenv("HOME", (folder / "home").c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        unsetenv(name);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display: run it under an X server (xvfb-run -a ...)\n");
        return 1;
    }
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    tarvo::objects::CTarvoClientApp::Tests_SetEngineFolder(wxString::FromUTF8(bin.string()));
    ITarvoClientApp* client = nullptr;
    CSessionInfo::getServerApp()->startEngine();
    if (FAILED(tarvo::objects::CreateTarvoClientApp(&client)) || !CSessionInfo::getSession()) {
        std::fprintf(stderr, "the engine did not start\n");
        return 1;
    }
    // A4 with half-inch margins, whatever printer the machine has: 64 lines a page.
    if (CTarvoPDFCreatorOptions* options = tarvo::objects::GetClientAppObject()->GetPdfCreatorOptions()) {
        options->GetPageOptions()->SetSelectedForm(u"A4");
        options->GetPageOptions()->GetMarginOptions()->SetMargins(500, 500, 500, 500);
        options->Save();
    }
    // Nobody answers a dialog here: one that would show is refused and named instead.
    Tests_BrenwickSetUiHook([](const char* kind, const wxString& text, wxString&) {
        std::fprintf(stderr, "the engine asked (%s): %s\n", kind, text.utf8_string().c_str());
        return static_cast<int>(wxID_CANCEL);
    });
    Engine engine;
    const fs::path big = MakeTextPdf(engine, folder, "big", 500);
    std::vector<fs::path> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(MakeTextPdf(engine, folder, "part" + std::to_string(i), 20));
    const fs::path stamp = folder / "stamp.pdf";
    WriteStamp(stamp, "DRAFT");

    std::vector<double> engineStamp, qpdfStamp, engineCombine, qpdfCombine;
    const fs::path stamped = folder / "stamped.pdf", overlaid = folder / "overlaid.pdf";
    const fs::path combined = folder / "combined.pdf", joined = folder / "joined.pdf";
    std::string qpdfPages = "qpdf --empty --pages";
    for (const fs::path& part : ten)
        qpdfPages += " " + Quoted(part);
    qpdfPages += " -- " + Quoted(joined);
    const std::string overlay =
        "qpdf " + Quoted(big) + " --overlay " + Quoted(stamp) + " --repeat=1 -- " + Quoted(overlaid);
    for (int round = 0; round < 5; ++round) {
        auto t0 = Clock::now();
        engine.Run(L"FileOpen.command", {Engine::Text("FileName", big)});
        // With its text given the command asks nothing, as a script runs it.
        engine.Run(L"AddWatermarkOnAllPages.command", {Engine::Text("Text", "DRAFT")});
        auto* noPrompt = new CTarvoBooleanParameter("PromptBeforeOverwriting", true);
        noPrompt->setValue(false);
        engine.Run(L"SaveFileAs.command", {Engine::Text("FileName", stamped), noPrompt});
        auto t1 = Clock::now();
        engine.TakeActive();
        const int overlayRc = std::system(overlay.c_str());
        auto t2 = Clock::now();
        engineStamp.push_back(Milliseconds(t0, t1));
        qpdfStamp.push_back(Milliseconds(t1, t2));

        auto* files = new CTarvoArrayParameter("Files");
        for (const fs::path& part : ten)
            files->append(Engine::Text("FileName", part));
        t0 = Clock::now();
        engine.Run(L"CreatePDFFromMultipleFiles.command", {files});
        t1 = Clock::now();
        const fs::path made = engine.TakeActive();
        if (!made.empty())
            fs::rename(made, combined);
        const int pagesRc = std::system(qpdfPages.c_str());
        t2 = Clock::now();
        engineCombine.push_back(Milliseconds(t0, t1));
        qpdfCombine.push_back(Milliseconds(t1, t2));
        if (overlayRc != 0 || pagesRc != 0)
            std::fprintf(stderr, "qpdf failed in round %d\n", round);
    }

    const std::set<std::string> bigWords = Words(big);
    std::set<std::string> tenWords;
    for (const fs::path& part : ten)
        for (const std::string& w : Words(part))
            tenWords.insert(w);
    const double sizeEngine = static_cast<double>(fs::file_size(stamped));
    const double sizeQpdf = static_cast<double>(fs::file_size(overlaid));
    std::printf("watermark on a %d-page text PDF (%zu words), Save As; medians of 5\n", Pages(big),
                bigWords.size());
    std::printf("  engine: %8.1f ms  %10.0f bytes  every word kept: %s\n", Median(engineStamp), sizeEngine,
                Keeps(Words(stamped), bigWords) ? "yes" : "NO");
    std::printf("  qpdf --overlay: %8.1f ms  %10.0f bytes\n", Median(qpdfStamp), sizeQpdf);
    std::printf("  time %.2fx, size %.2fx\n", Median(engineStamp) / Median(qpdfStamp), sizeEngine / sizeQpdf);
    std::printf("combine of ten %d-page text PDFs; medians of 5\n", Pages(ten.front()));
    std::printf("  engine: %8.1f ms  every word kept: %s\n", Median(engineCombine),
                Keeps(Words(combined), tenWords) ? "yes" : "NO");
    std::printf("  qpdf --empty --pages: %8.1f ms\n", Median(qpdfCombine));
    std::printf("  time %.2fx\n", Median(engineCombine) / Median(qpdfCombine));

    client->disconnectFromServer();
    client->release();
    fs::remove_all(folder);
    wxEntryCleanup();
    return 0;
}
