// Process entry of the set-up program.
#include <wx/wx.h>

int main(int argc, char** argv) {
    wxInitializer init(argc, argv);
    return init.IsOk() ? 0 : 1;
}
