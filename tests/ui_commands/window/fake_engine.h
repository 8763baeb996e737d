#pragma once
// A scripted engine command and a session that records what it is asked to run.

#include "brenwick/commands.h"
#include "brenwick/parameters.h"
#include "brenwick/session.h"

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>

#include <optional>
#include <vector>

namespace penvale::test {

// Counts references; answers its scripted results.
class FakeUiCommand : public ITarvoUiCommand, public ITarvoShortcutProvider {
public:
    explicit FakeUiCommand(const wxString& name) : name(name) {}

    HRESULT queryInterface(const char* id, void** out) override {
        if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoCommand::iid) ||
            TarvoIidEquals(id, ITarvoUiCommand::iid)) {
            *out = static_cast<ITarvoUiCommand*>(this);
        } else if (shortcut && TarvoIidEquals(id, ITarvoShortcutProvider::iid)) {
            *out = static_cast<ITarvoShortcutProvider*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        addRef();
        return S_OK;
    }
    uint32_t addRef() override { return ++refs; }
    uint32_t release() override { return --refs; }

    HRESULT getName(wxString& text) override {
        text = name;
        return S_OK;
    }
    HRESULT getParameters(std::vector<CTarvoParameterBase*>& parameters) override {
        parameters.push_back(new CTarvoStringParameter("FileName"));
        parameters.push_back(new CTarvoBooleanParameter("PdfA", false));
        return S_OK;
    }
    HRESULT getMenuText(wxString& text) override {
        text = "Open...";
        return textResult;
    }
    HRESULT getHint(wxString& text) override {
        text = "Opens a file";
        return textResult;
    }
    HRESULT getCategory(wxString& text) override {
        text = "File.command.category";
        return S_OK;
    }
    wxBitmapBundle getIcon(int kind) override {
        return kind == 2 ? wxBitmapBundle::FromBitmap(wxBitmap(26, 26)) : wxBitmapBundle();
    }
    HRESULT isEnabled() override { return enabled; }
    HRESULT isChecked() override { return checked; }
    HRESULT getShortcut(uint32_t* packed) override {
        *packed = *shortcut;
        return shortcutResult;
    }

    wxString name;
    uint32_t refs = 1;
    HRESULT textResult = S_OK;
    HRESULT enabled = S_OK;
    HRESULT checked = S_FALSE;
    std::optional<uint32_t> shortcut;
    HRESULT shortcutResult = S_OK;
};

class FakeEventManager : public ITarvoEventManager {
public:
    HRESULT queryInterface(const char*, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t addRef() override { return 2; }
    uint32_t release() override { return 1; }
    HRESULT fire(uint32_t event, void*) override {
        fired.push_back(event);
        return S_OK;
    }
    std::vector<uint32_t> fired;
};

// Records what it is asked to run; everything else answers E_NOTIMPL.
class FakeSession : public ITarvoSessionExt {
public:
    struct Run {
        ITarvoCommand* command;
        std::vector<TarvoParameter*> parameters;
        wxString fileName;
        bool pdfA = false;
    };

    HRESULT queryInterface(const char*, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t addRef() override { return 2; }
    uint32_t release() override { return 1; }
    HRESULT subscribe(uint32_t, ITarvoEventListener*) override { return E_NOTIMPL; }
    HRESULT unsubscribe(ITarvoEventListener*) override { return E_NOTIMPL; }
    HRESULT getModelCount(uint32_t*) override { return E_NOTIMPL; }
    HRESULT getModel(uint32_t, ITarvoModelInfo**) override { return E_NOTIMPL; }
    HRESULT getActiveModel(ITarvoModelInfo**) override { return E_NOTIMPL; }
    HRESULT setActiveModel(ITarvoModelInfo*) override { return E_NOTIMPL; }
    HRESULT getViewController(ITarvoModelInfo*, ITarvoViewController**) override { return E_NOTIMPL; }
    HRESULT setActiveView(ITarvoModelInfo*, ITarvoView*) override { return E_NOTIMPL; }
    HRESULT getViewState(ITarvoModelInfo*, ITarvoViewState**) override { return E_NOTIMPL; }
    HRESULT getActiveClientWindow(ITarvoClientWindow**) override { return E_NOTIMPL; }
    HRESULT setActiveClientWindow(ITarvoClientWindow*) override { return E_NOTIMPL; }
    HRESULT setEmbedder(ITarvoAppCommandEmbedder*) override { return E_NOTIMPL; }
    HRESULT getRegisteredObjectCount(uint32_t*) override { return E_NOTIMPL; }
    HRESULT getRegisteredObject(uint32_t, ITarvoUnknown**) override { return E_NOTIMPL; }
    HRESULT findCommand(const wchar_t*, ITarvoCommand**) override { return E_NOTIMPL; }
    HRESULT execute(ITarvoCommand* command, TarvoParameter* const* parameters, uint32_t count, void*,
                    intptr_t) override {
        Run run{command, {}, {}, false};
        for (uint32_t i = 0; i < count; ++i) {
            TarvoParameter* p = parameters[i];
            run.parameters.push_back(p);
            if (p->marker != tarvo::engine::param::kEngineMarker)
                continue;
            auto* typed = static_cast<CTarvoParameterBase*>(p);
            if (typed->getName() == "FileName")
                run.fileName = static_cast<CTarvoStringParameter*>(typed)->getValue();
            if (typed->getName() == "PdfA")
                run.pdfA = static_cast<CTarvoBooleanParameter*>(typed)->getValue();
        }
        runs.push_back(run);
        return S_OK;
    }
    HRESULT getEventManager(ITarvoEventManager** manager) override {
        events.addRef();
        *manager = &events;
        return S_OK;
    }
    HRESULT getClientApp(ITarvoClientApp**) override { return E_NOTIMPL; }
    int32_t isDropBlocked() override { return 0; }
    HRESULT translateWithArguments(wxString&, const wchar_t*, const std::vector<wxString>*) override {
        return E_NOTIMPL;
    }
    HRESULT getWarningCount(uint32_t*) override { return E_NOTIMPL; }
    HRESULT getWarning(uint32_t, ITarvoUnknown**) override { return E_NOTIMPL; }

    std::vector<Run> runs;
    FakeEventManager events;
};

}  // namespace penvale::test
