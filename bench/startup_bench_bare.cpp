// The yardstick of startup_bench: a bare wxWidgets program that shows one frame at once and
// ends when it is closed. It links wxWidgets only.
#include <wx/app.h>
#include <wx/frame.h>

#include <cstdlib>

namespace {

class BareApp : public wxApp {
public:
    bool OnInit() override {
        (new wxFrame(nullptr, wxID_ANY, "bare", wxDefaultPosition, wxSize(1024, 720)))->Show();
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("GDK_BACKEND", "x11", 0);
    wxApp::SetInstance(new BareApp);
    return wxEntry(argc, argv);
}
