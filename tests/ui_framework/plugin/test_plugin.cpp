// A library loaded into the test program that builds its panel and dialog from its own
// embedded XRC through the program's exported loaders, as an engine library would.
#include <dlfcn.h>
#include <wx/dialog.h>
#include <wx/panel.h>

#include <string>

namespace {

// Our own file name, as a library asks for its module name.
std::wstring OwnModuleName() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&OwnModuleName), &info) || !info.dli_fname)
        return std::wstring();
    std::string path = info.dli_fname;
    path = path.substr(path.rfind('/') + 1);
    return std::wstring(path.begin(), path.end());
}

template <typename F>
F Export(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool PluginBuildPanel(wxPanel* panel, wxWindow* parent) {
    using Fn = bool (*)(wxPanel*, wxWindow*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*);
    auto load = Export<Fn>("loadPanelHelper");
    const std::wstring module = OwnModuleName();
    return load && load(panel, parent, module.c_str(), L"PLUGIN.XRC", L"XML", L"plugin_panel");
}

extern "C" __attribute__((visibility("default"))) bool PluginBuildDialog(wxDialog* dialog, wxWindow* parent) {
    using Fn = bool (*)(wxDialog*, const wchar_t*, const wchar_t*, const wchar_t*, wxWindow*, const wchar_t*);
    auto load = Export<Fn>("loadDialogHelper");
    const std::wstring module = OwnModuleName();
    return load && load(dialog, module.c_str(), L"PLUGIN.XRC", L"XML", parent, L"plugin_dialog");
}
