// Client application services around documents: their windows, closing them, renaming a
// document window, and the PDF-creation options of the run.
#include "app/client/client_app.h"
#include "app/settings/app_settings.h"
#include "app/tracer/event_tracer.h"

#include "brenwick/model.h"
#include "brenwick/session_info.h"
#include "brenwick/view.h"
#include "options/model/printer_environment.h"
#include "ui/commands/menus/window_menu.h"
#include "ui/framework/frame/window_registry.h"
#include "ui/framework/controls/file_display_name.h"

#include <wx/window.h>

#include <algorithm>
#include <vector>

namespace tarvo::objects {
namespace {

constexpr const char* kDocumentId = "PdfDocument";

CTarvoClientApp::DocumentWindowOpener& Opener() {
    static CTarvoClientApp::DocumentWindowOpener opener;
    return opener;
}

// The identifier of the window's document; false when it has none.
bool ModelIdOf(ITarvoClientWindow* window, int32_t& id) {
    ITarvoComPtr<ITarvoModelInfo> model;
    return window && SUCCEEDED(window->getModel(model)) && model && SUCCEEDED(model->getId(&id));
}

// The file of the window's document; empty when it has none.
wxString ModelNameOf(ITarvoClientWindow* window) {
    ITarvoComPtr<ITarvoModelInfo> model;
    wxString name;
    if (!window || FAILED(window->getModel(model)) || !model || FAILED(model->getName(name)))
        return {};
    return name;
}

wxString Text(const wchar_t* text) {
    return text ? wxString(text) : wxString();
}

}  // namespace

void CTarvoClientApp::SetDocumentWindowOpener(DocumentWindowOpener opener) {
    Opener() = std::move(opener);
}

wxString GetFileNamePart(const wxString& path) {
    size_t cut = path.rfind('/');
    if (cut == wxString::npos)
        cut = path.rfind('\\');
    return cut == wxString::npos ? path : path.Mid(cut + 1);
}

HRESULT CTarvoClientApp::createDocumentWindow(ITarvoModelInfo* model, ITarvoClientWindow** window) {
    if (!window)
        return E_POINTER;
    *window = nullptr;
    if (!model)
        return E_INVALIDARG;
    ITarvoClientWindow* opened = Opener() ? Opener()(model) : nullptr;
    if (!opened)
        return E_FAIL;
    windows_.insert(opened);
    *window = opened;
    return S_OK;
}

HRESULT CTarvoClientApp::closeClientWindow(ITarvoClientWindow* window) {
    if (!window)
        return E_POINTER;
    window->close();
    return S_OK;
}

HRESULT CTarvoClientApp::closeWindowsOfModel(int32_t modelId) {
    // Closing takes a window out of the set (event 3859), so walk a copy and skip any that
    // went meanwhile.
    const std::vector<ITarvoClientWindow*> windows(windows_.begin(), windows_.end());
    for (ITarvoClientWindow* window : windows) {
        int32_t id = 0;
        if (windows_.count(window) && ModelIdOf(window, id) && id == modelId)
            window->close();
    }
    return S_OK;
}

HRESULT CTarvoClientApp::findClientWindow(ITarvoModelInfo* model, ITarvoClientWindow** window) {
    if (!model || !window)
        return E_POINTER;
    *window = nullptr;
    int32_t id = 0;
    ITarvoComPtr<ITarvoViewController> controller;
    ITarvoComPtr<ITarvoViewport> viewport;
    if (!session_ || FAILED(model->getId(&id)) ||
        FAILED(session_->getViewController(model, controller.put())) || !controller ||
        FAILED(controller->getActiveViewport(viewport.put())) || !viewport)
        return E_FAIL;
    for (ITarvoClientWindow* candidate : windows_) {
        int32_t candidateId = 0;
        if (!ModelIdOf(candidate, candidateId) || candidateId != id)
            continue;
        std::vector<ITarvoComPtr<ITarvoViewport>> viewports;
        if (FAILED(candidate->getViewports(viewports)))
            continue;
        const bool shows = std::any_of(viewports.begin(), viewports.end(),
                                       [&](const auto& v) { return v.get() == viewport.get(); });
        if (shows) {
            *window = candidate;
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT CTarvoClientApp::activateClientWindow(ITarvoClientWindow* window) {
    if (!window)
        return E_FAIL;
    wxWindow* handle = window->getWindow();
    return handle ? activatePaletteByHandle(handle) : E_FAIL;
}

bool CTarvoClientApp::closeDocument(ITarvoModelInfo* model) {
    return CSessionUIHelper::closeDocument(model);
}

bool CTarvoClientApp::closeDocumentWindow(ITarvoClientWindow* window) {
    ITarvoComPtr<ITarvoModelInfo> model;
    int32_t id = 0;
    if (!window || FAILED(window->getModel(model)) || !model || FAILED(model->getId(&id)))
        return false;
    const bool shownElsewhere = std::any_of(windows_.begin(), windows_.end(), [&](ITarvoClientWindow* other) {
        int32_t otherId = 0;
        return other != window && ModelIdOf(other, otherId) && otherId == id;
    });
    if (shownElsewhere)
        return SUCCEEDED(closeClientWindow(window));
    return closeDocument(model.get());
}

HRESULT CTarvoClientApp::renameDocumentWindow(const wchar_t* oldName, const wchar_t* newName) {
    using namespace tarvo::ui::layout;
    try {
        const wxString from = Text(oldName), to = Text(newName);
        // A save names the document it saved: its window is the one of that name whose document
        // is now the file `to`. Where another window shows that file too (a Save As replaced the
        // file another tab shows, and that tab now shows it as it is), both bear its name.
        WindowCreateInfo* info = nullptr;
        for (ITarvoClientWindow* window : windows_) {
            WindowCreateInfo* candidate = FindWindowCreateInfoByWindow(window->getWindow());
            if (candidate && candidate->GetParam() == from && ModelNameOf(window) == to) {
                info = candidate;
                break;
            }
        }
        if (!info) {
            if (FindWindowCreateInfo(kDocumentId, to))
                return E_FAIL;
            info = FindWindowCreateInfo(kDocumentId, from);
        }
        if (!info)
            return S_OK;
        info->SetParam(to);
        info->SetTitle(tarvo::ui::FileNameForDisplay(GetFileNamePart(to)));
        if (wxWindow* window = info->GetWindow())
            window->SetLabel(info->GetTitle());
        tarvo::ui::menu::RefreshWindowMenuTitles();
        return S_OK;
    } catch (...) {
        EventTracer::TraceCaught("CTarvoClientApp::renameDocumentWindow() - failed");
        return E_FAIL;
    }
}

CTarvoPDFCreatorOptions* CTarvoClientApp::GetPdfCreatorOptions() {
    if (!pdfOptions_) {
        try {
            const CPrinterEnvironment* environment = GetPrinterEnvironment();
            if (!environment)
                return nullptr;
            pdfOptions_ = std::make_unique<CTarvoPDFCreatorOptions>(u"", environment->GetRegistryKey());
        } catch (const std::exception& e) {
            EventTracer::Trace("CTarvoClientApp - the PDF options cannot be made: %s", e.what());
        }
    }
    return pdfOptions_.get();
}

HRESULT CTarvoClientApp::loadPdfOptions() {
    if (CTarvoPDFCreatorOptions* options = GetPdfCreatorOptions())
        options->Load();
    return S_OK;
}

// A save that did not reach the registry is told to the caller instead of passing as done, and
// to the user when the registry's file failed.
HRESULT CTarvoClientApp::savePdfOptions() {
    CTarvoPDFCreatorOptions* options = GetPdfCreatorOptions();
    if (!options || options->Save())
        return S_OK;
    if (const DWORD error = COpt::LastRegistryError(); error != ERROR_SUCCESS)
        ReportRegistrySaveFailure(error);
    return E_FAIL;
}

}  // namespace tarvo::objects
