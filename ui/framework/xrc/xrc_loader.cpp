// Loading XRC objects from embedded resources, and the two exported loaders.
#include "ui/framework/xrc/xrc_loader.h"

#include "resources/embedded.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/xrc/xrc_handlers.h"

#include <wx/dialog.h>
#include <wx/filesys.h>
#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/sstream.h>
#include <wx/tokenzr.h>
#include <wx/xml/xml.h>

namespace tarvo::ui::res {

namespace {

// Our XRC texts follow the conventions of resource version 2.5.3.0: "_" marks a mnemonic ("__"
// is an underscore), "$" is an ordinary character and "\\" a backslash. Documents read here
// bypass the resource's own loading, which is where the version would be read, so the loader
// fixes it once with an empty document of that version.
const char kVersionDocument[] = "<?xml version=\"1.0\"?><resource version=\"2.5.3.0\"/>";

// Styles of wxWidgets 2.8 that later versions dropped, and owner drawing of list boxes, which
// only Windows has: they mean nothing on this toolkit (modality comes from ShowModal), so they
// are left out rather than reported as unknown.
const char* const kObsoleteStyles[] = {"wxDIALOG_MODAL", "wxDIALOG_MODELESS", "wxNO_3D", "wxUSER_COLOURS",
                                       "wxLB_OWNERDRAW"};

bool IsObsoleteStyle(const wxString& token) {
    for (const char* name : kObsoleteStyles)
        if (token == name)
            return true;
    return false;
}

void DropObsoleteStyles(wxXmlNode* node) {
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == "style" || child->GetName() == "exstyle") {
            wxXmlNode* text = child->GetChildren();
            if (!text || (text->GetType() != wxXML_TEXT_NODE && text->GetType() != wxXML_CDATA_SECTION_NODE))
                continue;
            wxString kept;
            wxStringTokenizer tokens(text->GetContent(), "| \t\r\n", wxTOKEN_STRTOK);
            while (tokens.HasMoreTokens()) {
                const wxString token = tokens.GetNextToken();
                if (IsObsoleteStyle(token))
                    continue;
                if (token == "wxTHICK_FRAME") {
                    kept << (kept.empty() ? "" : "|") << "wxRESIZE_BORDER";
                    continue;
                }
                kept << (kept.empty() ? "" : "|") << token;
            }
            // An emptied style would read as the class's default (a dialog would gain a caption
            // and a close box); the resource meant no flags, so it keeps a flag worth nothing.
            if (kept.empty() && !text->GetContent().Strip(wxString::both).empty())
                kept = "wxBORDER_DEFAULT";
            text->SetContent(kept);
            continue;
        }
        DropObsoleteStyles(child);
    }
}

// Serves the program's embedded files as "memory:<name>" from where they lie, without the copy
// that wxMemoryFSHandler would keep of each. Names are matched as that handler would hold them:
// exactly, and the first file of a name (case ignored) hides the later ones.
class ProgramFilesHandler : public wxFileSystemHandler {
public:
    bool CanOpen(const wxString& location) override {
        return GetProtocol(location) == "memory" && Lookup(GetRightLocation(location));
    }

    wxFSFile* OpenFile(wxFileSystem&, const wxString& location) override {
        const PenvaleResource* file = Lookup(GetRightLocation(location));
        if (!file)
            return nullptr;
        // An empty type is taken from the extension when asked for.
        return new wxFSFile(new wxMemoryInputStream(file->data, file->size), location, wxString(),
                            GetAnchor(location), wxDateTime());
    }

private:
    static const PenvaleResource* Lookup(const wxString& name) {
        for (const PenvaleResource* r : penvale::res::ProgramResources()) {
            const wxString candidate = wxString::FromUTF8(r->name);
            if (candidate.IsSameAs(name, false))
                return candidate == name ? r : nullptr;
        }
        return nullptr;
    }
};

void PublishProgramFiles() {
    static bool published = false;
    if (published)
        return;
    published = true;
    wxFileSystem::AddHandler(new ProgramFilesHandler);
}

}  // namespace

EmbeddedResourcesLoader::EmbeddedResourcesLoader(int flags, const wxString& module)
    : wxXmlResource(flags, wxString()), module_(module) {
    auto* doc = new wxXmlDocument;
    wxStringInputStream in(kVersionDocument);
    if (doc->Load(in, "UTF-8"))
        wxXmlResource::LoadDocument(doc, "penvale-resource-version");
    else
        delete doc;
}

std::unique_ptr<wxXmlDocument> EmbeddedResourcesLoader::LoadDocument(const wxString& resourceName,
                                                                     const wxString& resourceType,
                                                                     const wxString& module) {
    auto doc = std::make_unique<wxXmlDocument>();
    const wxString text =
        LoadResourceText(resourceName.wc_str(), resourceType.wc_str(),
                         module.empty() ? nullptr : static_cast<const wchar_t*>(module.wc_str()));
    if (text.empty())
        return doc;
    wxStringInputStream in(text);
    // A broken resource is the program's own fault; its parse error is logged by wxWidgets.
    if (doc->Load(in, "UTF-8") && doc->GetRoot())
        DropObsoleteStyles(doc->GetRoot());
    return doc;
}

wxObject* EmbeddedResourcesLoader::Build(const wxString& module, const wxString& resourceName,
                                         const wxString& resourceType, const wxString& objectName,
                                         const wxString& className, wxObject* parent, wxObject* instance) {
    std::unique_ptr<wxXmlDocument> doc = LoadDocument(resourceName, resourceType, module);
    if (!doc->IsOk() || !doc->GetRoot())
        return nullptr;
    wxXmlNode* node = DoFindResource(doc->GetRoot(), objectName, className, true);
    if (!node)
        return nullptr;
    return CreateResFromNode(node, parent, instance);
}

wxObject* EmbeddedResourcesLoader::LoadMenuBar(wxWindow* parent, const wxString& resourceName,
                                               const wxString& resourceType, const wxString& objectName) {
    return Build(module_, resourceName, resourceType, objectName, "wxMenuBar", parent, nullptr);
}

bool EmbeddedResourcesLoader::LoadDialog(wxDialog* dialog, const wxString& resourceName,
                                         const wxString& resourceType, wxWindow* parent,
                                         const wxString& objectName) {
    return Build(module_, resourceName, resourceType, objectName, "wxDialog", parent, dialog) != nullptr;
}

bool EmbeddedResourcesLoader::LoadPanel(wxPanel* panel, wxWindow* parent, const wxString& resourceName,
                                        const wxString& resourceType, const wxString& objectName) {
    return Build(module_, resourceName, resourceType, objectName, "wxPanel", parent, panel) != nullptr;
}

ModuleResourcesLoader::ModuleResourcesLoader(int flags) : EmbeddedResourcesLoader(flags, wxString()) {}

bool ModuleResourcesLoader::LoadDialog(wxDialog* dialog, const wxString& module, const wxString& resourceName,
                                       const wxString& resourceType, wxWindow* parent,
                                       const wxString& objectName) {
    return Build(module, resourceName, resourceType, objectName, "wxDialog", parent, dialog) != nullptr;
}

bool ModuleResourcesLoader::LoadPanel(wxPanel* panel, wxWindow* parent, const wxString& module,
                                      const wxString& resourceName, const wxString& resourceType,
                                      const wxString& objectName) {
    return Build(module, resourceName, resourceType, objectName, "wxPanel", parent, panel) != nullptr;
}

ModuleResourcesLoader* InitResourceLoader() {
    PublishProgramFiles();
    auto* loader = new ModuleResourcesLoader(wxXRC_USE_LOCALE);
    delete wxXmlResource::Set(loader);
    // The start builds only its menu bar from resources: the standard handlers are made when
    // first asked.
    AddStandardHandlers(*loader);
    return loader;
}

ModuleResourcesLoader* GetModuleResourcesLoader() {
    // wxXmlResource::Get() would make a plain resource object when there is none.
    wxXmlResource* current = wxXmlResource::Set(nullptr);
    wxXmlResource::Set(current);
    return dynamic_cast<ModuleResourcesLoader*>(current);
}

}  // namespace tarvo::ui::res

namespace {
wxString FromNullable(const wchar_t* text) {
    return text ? wxString(text) : wxString();
}
}  // namespace

// These live beside InitResourceLoader, so every program that installs the loader links them
// and, built with exported symbols, offers them to the libraries it loads.
extern "C" bool loadDialogHelper(wxDialog* dialog, const wchar_t* moduleName, const wchar_t* resourceName,
                                 const wchar_t* resourceType, wxWindow* parent, const wchar_t* objectName) {
    auto* loader = tarvo::ui::res::GetModuleResourcesLoader();
    if (!loader)
        return false;
    return loader->LoadDialog(dialog, FromNullable(moduleName), FromNullable(resourceName),
                              FromNullable(resourceType), parent, FromNullable(objectName));
}

extern "C" bool loadPanelHelper(wxPanel* panel, wxWindow* parent, const wchar_t* moduleName,
                                const wchar_t* resourceName, const wchar_t* resourceType,
                                const wchar_t* objectName) {
    auto* loader = tarvo::ui::res::GetModuleResourcesLoader();
    if (!loader)
        return false;
    return loader->LoadPanel(panel, parent, FromNullable(moduleName), FromNullable(resourceName),
                             FromNullable(resourceType), FromNullable(objectName));
}
