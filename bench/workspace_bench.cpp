// Restores a workspace of 50 palettes in 5 tool windows from its document, again and again, and
// prints the median and the slowest time per restore. Each restore starts with no tool window
// and no palette, as a start-up does, and ends when every tool window is laid out and shown.
// Needs an X server:
//
//   tests/support/run_in_xvfb.sh build/default/bin/workspace_bench [restores]
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/frame/window_registry.h"
#include "ui/framework/frame/workspace_file.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tarvo::ui::layout;

namespace {

using Clock = std::chrono::steady_clock;

// The program's exit code: 0 once every restore made the layout.
int g_result = 1;

constexpr int kToolWindows = 5;
constexpr int kPalettesEach = 10;

// Pairs a palette with the id it was asked for. The id doubles as the title, and a parameter or
// title set later is dropped.
class Record : public WindowCreateInfo {
public:
    Record(wxWindow* window, const wxString& id) : window_(window), id_(id) {}
    wxString GetId() const override { return id_; }
    wxString GetParam() const override { return wxString(); }
    void SetParam(const wxString&) override {}
    wxWindow* GetWindow() const override { return window_; }
    wxBitmapBundle GetIcon() const override { return wxBitmapBundle(); }
    wxString GetTitle() const override { return id_; }
    void SetTitle(const wxString&) override {}

private:
    // Held but not deleted here: Record has no destructor of its own.
    wxWindow* window_;
    wxString id_;
};

class Creator : public WindowCreator {
public:
    // Takes any id and ignores the parameter, so each restored palette is a new one without
    // content of its own.
    WindowCreateInfo* CreateWindowInfo(wxWindow* parent, const wxString& id, const wxString&) override {
        return new Record(new Palette(parent), id);
    }
};

// Builds the XML in memory. Tool window t starts at x = 40 + 200 * t and is 190 wide, so the five
// stand side by side, 10 pixels apart, from 40 to 1030. Palette ids run from P0.0 to P4.9, and
// selectedPane names the first palette of its own window.
std::string Document() {
    std::string xml = "<workspace version=\"4\"><toolwindows>";
    for (int t = 0; t < kToolWindows; ++t) {
        const std::string x = std::to_string(40 + 200 * t);
        xml +=
            "<toolwindow left=\"" + x +
            "\" top=\"100\" width=\"190\" height=\"400\" visible=\"true\">"
            "<panesPlaceHolder left=\"3\" top=\"21\" width=\"184\" height=\"376\" visible=\"true\">"
            "<toolpane left=\"0\" top=\"0\" width=\"184\" height=\"376\" visible=\"true\" selectedPane=\"P" +
            std::to_string(t) + ".0\"><palettes>";
        for (int p = 0; p < kPalettesEach; ++p)
            xml += "<palette id=\"P" + std::to_string(t) + "." + std::to_string(p) +
                   "\" param=\"\" visible=\"true\"/>";
        xml += "</palettes></toolpane></panesPlaceHolder></toolwindow>";
    }
    return xml + "</toolwindows></workspace>";
}

// Handles the waiting events and then makes one idle pass. OnInit runs before the main loop, so
// nothing else would dispatch them; wxWidgets also leaves work such as deleting destroyed
// top-level windows to idle time.
void Pump() {
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
}

class BenchApp : public wxApp {
public:
    bool OnInit() override {
        // At least one restore, even for "0" or text that is no number, so that times is never
        // empty when the median and the slowest are read.
        const int restores = argc > 1 ? std::max(1, std::atoi(argv[1].utf8_str())) : 50;
        // Registered by address, so it has to outlive every restore in the loop.
        Creator creator;
        RegisterWindowCreator("", &creator);
        auto* top = new wxFrame(nullptr, wxID_ANY, "workspace", wxPoint(0, 0), wxSize(1200, 700));
        SetTopWindow(top);
        top->Show();
        Pump();

        wxStringInputStream in(Document());
        // Parsed once, ahead of the clock: the times cover applying the document, not reading its
        // XML.
        wxXmlDocument doc;
        if (!doc.Load(in)) {
            std::fprintf(stderr, "the document does not parse\n");
            return false;
        }
        std::vector<double> times;
        for (int i = 0; i < restores; ++i) {
            const Clock::time_point start = Clock::now();
            const bool applied = ApplyWorkspace(doc);
            Pump();
            // The clock stops before the checks and the teardown, which therefore don't count.
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (!applied || ToolWindow::All().size() != kToolWindows ||
                Palette::All().size() != kToolWindows * kPalettesEach) {
                std::fprintf(stderr, "restore %d did not make the layout\n", i);
                return false;
            }
            // The next round's counts must come to 5 and 50 again, so nothing of this one may be
            // left over.
            DestroyAllToolWindows();
            Pump();
        }
        std::sort(times.begin(), times.end());
        // With 50 restores the median is times[25], the upper of the two middle values.
        std::printf(
            "restore of %d palettes in %d tool windows: median %.2f ms, slowest %.2f ms (%d restores)\n",
            kToolWindows * kPalettesEach, kToolWindows, times[times.size() / 2], times.back(), restores);
        RegisterWindowCreator("", nullptr);
        top->Destroy();
        g_result = 0;
        // Nothing more to run: the toolkit ends here.
        return false;
    }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

// OnInit returns false after success too, so wxEntry's result can't tell the outcomes apart and
// g_result is returned instead.
int main(int argc, char** argv) {
    wxEntry(argc, argv);
    return g_result;
}
