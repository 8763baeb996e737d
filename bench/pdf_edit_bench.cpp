// Structural editing next to qpdf, paired in one run (medians of five rounds):
//  - a 500-page text PDF: the engine opens it, stamps a watermark on every page and saves it
//    under another name, next to `qpdf --overlay` with a one-page stamp of the same text;
//  - ten text PDFs combined into one by the engine, next to `qpdf --empty --pages`.
// Each side runs as a process of its own, timed from its start to its end: the engine's side is this
// program started again to run the one command (its toolkit's and the engine's start included),
// qpdf is started without a shell. Times, output sizes and whether every word of the input is in
// the output are printed. Targets: at most 1x qpdf's time for the watermark, 2x for the combine,
// at most 1.2x its size, no word lost.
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
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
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

// A process's time from its start to its end in ms; -1 when it failed.
double ProcessMs(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int status = 0;
    const auto start = Clock::now();
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return Milliseconds(start, Clock::now());
}

ITarvoClientApp* StartEngine(char* program) {
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;  // the arguments are ours, not the toolkit's
    char* wxArgv[] = {program, nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display: run it under an X server (xvfb-run -a ...)\n");
        return nullptr;
    }
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    tarvo::objects::CTarvoClientApp::Tests_SetEngineFolder(wxString::FromUTF8(bin.string()));
    ITarvoClientApp* client = nullptr;
    CSessionInfo::getServerApp()->startEngine();
    if (FAILED(tarvo::objects::CreateTarvoClientApp(&client)) || !CSessionInfo::getSession()) {
        std::fprintf(stderr, "the engine did not start\n");
        return nullptr;
    }
    // Nobody answers a dialog here: one that would show is refused and named instead.
    Tests_BrenwickSetUiHook([](const char* kind, const wxString& text, wxString&) {
        std::fprintf(stderr, "the engine asked (%s): %s\n", kind, text.utf8_string().c_str());
        return static_cast<int>(wxID_CANCEL);
    });
    return client;
}

void StopEngine(ITarvoClientApp* client) {
    client->disconnectFromServer();
    client->release();
    wxEntryCleanup();
}

// The engine's side as a process: `--stamp input output` or `--combine output input...`.
int RunSide(int argc, char** argv) {
    ITarvoClientApp* client = StartEngine(argv[0]);
    if (!client)
        return 1;
    Engine engine;
    HRESULT hr = E_FAIL;
    if (std::string(argv[1]) == "--stamp" && argc == 4) {
        engine.Run(L"FileOpen.command", {Engine::Text("FileName", argv[2])});
        // With its text given the command asks nothing, as a script runs it.
        engine.Run(L"AddWatermarkOnAllPages.command", {Engine::Text("Text", "DRAFT")});
        auto* noPrompt = new CTarvoBooleanParameter("PromptBeforeOverwriting", true);
        noPrompt->setValue(false);
        hr = engine.Run(L"SaveFileAs.command", {Engine::Text("FileName", argv[3]), noPrompt});
        engine.TakeActive();
    } else if (std::string(argv[1]) == "--combine" && argc > 3) {
        auto* files = new CTarvoArrayParameter("Files");
        for (int i = 3; i < argc; ++i)
            files->append(Engine::Text("FileName", argv[i]));
        hr = engine.Run(L"CreatePDFFromMultipleFiles.command", {files});
        const fs::path made = engine.TakeActive();
        if (!made.empty())
            fs::rename(made, argv[2]);
    }
    StopEngine(client);
    return SUCCEEDED(hr) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && argv[1][0] == '-')
        return RunSide(argc, argv);
    const fs::path folder = fs::temp_directory_path() / "pdf_edit_bench";
    fs::remove_all(folder);
    fs::create_directories(folder / "home");
    // A fresh user's options: nothing the user set shapes the files. The sides started later
    // inherit them.
    setenv("HOME", (folder / "home").c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        unsetenv(name);
    ITarvoClientApp* client = StartEngine(argv[0]);
    if (!client)
        return 1;
    // A4 with half-inch margins, whatever printer the machine has: 64 lines a page.
    if (CTarvoPDFCreatorOptions* options = tarvo::objects::GetClientAppObject()->GetPdfCreatorOptions()) {
        options->GetPageOptions()->SetSelectedForm(u"A4");
        options->GetPageOptions()->GetMarginOptions()->SetMargins(500, 500, 500, 500);
        options->Save();
    }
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
    const std::string self = fs::canonical("/proc/self/exe").string();
    std::vector<std::string> qpdfPages = {"qpdf", "--empty", "--pages"},
                             engineCombineArgs = {self, "--combine", combined.string()};
    for (const fs::path& part : ten) {
        qpdfPages.push_back(part.string());
        engineCombineArgs.push_back(part.string());
    }
    qpdfPages.insert(qpdfPages.end(), {"--", joined.string()});
    const std::vector<std::string> overlay = {"qpdf",       big.string(), "--overlay",      stamp.string(),
                                              "--repeat=1", "--",         overlaid.string()};
    const std::vector<std::string> engineStampArgs = {self, "--stamp", big.string(), stamped.string()};
    for (int round = 0; round < 5; ++round) {
        // In turns: which side goes first changes every round.
        const bool engineFirst = round % 2 == 0;
        // Runs both sides in this round's order; answers the engine's and qpdf's times.
        auto pair = [&](const std::vector<std::string>& engineSide,
                        const std::vector<std::string>& qpdfSide) {
            double e = -1, q = -1;
            if (engineFirst)
                e = ProcessMs(engineSide);
            q = ProcessMs(qpdfSide);
            if (!engineFirst)
                e = ProcessMs(engineSide);
            return std::make_pair(e, q);
        };
        const auto [stampE, stampQ] = pair(engineStampArgs, overlay);
        engineStamp.push_back(stampE);
        qpdfStamp.push_back(stampQ);
        const auto [combineE, combineQ] = pair(engineCombineArgs, qpdfPages);
        engineCombine.push_back(combineE);
        qpdfCombine.push_back(combineQ);
        if (std::min({engineStamp.back(), qpdfStamp.back(), engineCombine.back(), qpdfCombine.back()}) < 0)
            std::fprintf(stderr, "a side failed in round %d\n", round);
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
    std::printf("  time %.2fx (target <= 1), size %.2fx\n", Median(engineStamp) / Median(qpdfStamp),
                sizeEngine / sizeQpdf);
    std::printf("combine of ten %d-page text PDFs; medians of 5\n", Pages(ten.front()));
    std::printf("  engine: %8.1f ms  every word kept: %s\n", Median(engineCombine),
                Keeps(Words(combined), tenWords) ? "yes" : "NO");
    std::printf("  qpdf --empty --pages: %8.1f ms\n", Median(qpdfCombine));
    std::printf("  time %.2fx\n", Median(engineCombine) / Median(qpdfCombine));

    StopEngine(client);
    fs::remove_all(folder);
    return 0;
}
