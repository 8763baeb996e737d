#pragma once

// XRC resources embedded in the program (and in libraries loaded into it), built into dialogs,
// panels and menu bars on demand. Resource and module names follow the Windows resource model:
// a resource has a type ("XML") and a name; an empty module name means the program.

#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include <memory>

class wxDialog;
class wxPanel;
class wxWindow;

namespace tarvo::ui::res {

// A wxXmlResource that reads the XRC text of one module's embedded resources. Each load reads
// and parses the text again and discards the document afterwards.
class EmbeddedResourcesLoader : public wxXmlResource {
public:
    // `module`: the module whose resources this loader reads; empty: the program.
    EmbeddedResourcesLoader(int flags, const wxString& module);

    // The resource's XRC text as a document (empty when the resource is missing), with styles
    // that this toolkit no longer knows taken out.
    static std::unique_ptr<wxXmlDocument> LoadDocument(const wxString& resourceName,
                                                       const wxString& resourceType, const wxString& module);

    // The menu bar `objectName` from this loader's module; null when missing. Caller owns it.
    wxObject* LoadMenuBar(wxWindow* parent, const wxString& resourceName, const wxString& resourceType,
                          const wxString& objectName);
    // Creates the caller's dialog or panel from the object; false when nothing was created.
    bool LoadDialog(wxDialog* dialog, const wxString& resourceName, const wxString& resourceType,
                    wxWindow* parent, const wxString& objectName);
    bool LoadPanel(wxPanel* panel, wxWindow* parent, const wxString& resourceName,
                   const wxString& resourceType, const wxString& objectName);

    using wxXmlResource::LoadDialog;
    using wxXmlResource::LoadMenuBar;
    using wxXmlResource::LoadPanel;

protected:
    wxObject* Build(const wxString& module, const wxString& resourceName, const wxString& resourceType,
                    const wxString& objectName, const wxString& className, wxObject* parent,
                    wxObject* instance);

    const wxString& Module() const { return module_; }

private:
    wxString module_;
};

// The process-wide loader: reads the program's resources and those of any named module.
class ModuleResourcesLoader : public EmbeddedResourcesLoader {
public:
    explicit ModuleResourcesLoader(int flags);

    static std::unique_ptr<wxXmlDocument> LoadDocument(const wxString& module, const wxString& resourceName,
                                                       const wxString& resourceType) {
        return EmbeddedResourcesLoader::LoadDocument(resourceName, resourceType, module);
    }
    // A module that is not loaded in the process means the program.
    bool LoadDialog(wxDialog* dialog, const wxString& module, const wxString& resourceName,
                    const wxString& resourceType, wxWindow* parent, const wxString& objectName);
    bool LoadPanel(wxPanel* panel, wxWindow* parent, const wxString& module, const wxString& resourceName,
                   const wxString& resourceType, const wxString& objectName);

    using EmbeddedResourcesLoader::LoadDialog;
    using EmbeddedResourcesLoader::LoadPanel;
};

// Start-up: serves the program's embedded files through the "memory:" file system, installs a
// ModuleResourcesLoader (wxXRC_USE_LOCALE) as the global wxXmlResource and registers the
// standard wxWidgets handlers on it, each made when first needed (AddStandardHandlers). The
// main frame adds the program's handlers later (InitAllHandlers). Answers the installed loader,
// which the global resource owns.
ModuleResourcesLoader* InitResourceLoader();

// The global loader when it is a ModuleResourcesLoader, else null.
ModuleResourcesLoader* GetModuleResourcesLoader();

}  // namespace tarvo::ui::res

// Exported by name from the program: a library loaded into the process builds a dialog or a
// panel from XRC text in its own module through the global loader. False when the global
// wxXmlResource is not a ModuleResourcesLoader or nothing was created.
extern "C" {
__attribute__((visibility("default"))) bool loadDialogHelper(wxDialog* dialog, const wchar_t* moduleName,
                                                             const wchar_t* resourceName,
                                                             const wchar_t* resourceType, wxWindow* parent,
                                                             const wchar_t* objectName);
__attribute__((visibility("default"))) bool loadPanelHelper(wxPanel* panel, wxWindow* parent,
                                                            const wchar_t* moduleName,
                                                            const wchar_t* resourceName,
                                                            const wchar_t* resourceType,
                                                            const wchar_t* objectName);
}
