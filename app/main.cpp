// Process entry of the program.
#include <wx/wx.h>

#include <cstdlib>

namespace {

class PenvaleFrame : public wxFrame {
public:
    PenvaleFrame() : wxFrame(nullptr, wxID_ANY, "Penvale", wxDefaultPosition, wxSize(1024, 720)) {}
};

class PenvaleApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new PenvaleFrame;
        frame->Show();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(PenvaleApp);

int main(int argc, char** argv) {
    // Docking places top-level windows at screen positions, which Wayland forbids.
    setenv("GDK_BACKEND", "x11", 0);
    return wxEntry(argc, argv);
}
