// A second yardstick of startup_bench: the least window that has what every desktop program's
// first window has (a menu bar of seven menus of ten items, ten icon-theme pictures, a text field
// and a label), so a run can tell the cost of text and pictures from the cost of penvale's own
// start. It links wxWidgets only.
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>

namespace {

class MenusApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "menus", wxDefaultPosition, wxSize(1024, 720));
        auto* bar = new wxMenuBar;
        for (const char* title : {"&File", "&Edit", "&View", "&Insert", "&Document", "&Window", "&Help"}) {
            auto* menu = new wxMenu;
            for (int i = 0; i < 10; ++i)
                menu->Append(wxID_ANY, wxString::Format("Item %d\tCtrl+%c", i, 'A' + i));
            bar->Append(menu, title);
        }
        frame->SetMenuBar(bar);
        auto* panel = new wxPanel(frame);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (const char* art :
             {wxART_FILE_OPEN, wxART_NEW, wxART_FILE_SAVE, wxART_COPY, wxART_PLUS, wxART_MINUS, wxART_GO_BACK,
              wxART_GO_FORWARD, wxART_GOTO_FIRST, wxART_GOTO_LAST})
            row->Add(new wxStaticBitmap(panel, wxID_ANY,
                                        wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(24, 24))));
        row->Add(new wxTextCtrl(panel, wxID_ANY, "100%"));
        row->Add(new wxStaticText(panel, wxID_ANY, "Pages"));
        panel->SetSizer(row);
        frame->Show();
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("GDK_BACKEND", "x11", 0);
    wxApp::SetInstance(new MenusApp);
    return wxEntry(argc, argv);
}
