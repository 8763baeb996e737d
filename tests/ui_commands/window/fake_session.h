/*
 * Stands in for a connected engine session and keeps a record of the traffic that reaches it. A
 * call to execute becomes a Run entry, appended in call order, and the optional callback then
 * takes its turn before the answer is returned. Events go a separate way: the caller fetches the
 * event manager from the session and fires on it, which appends to its list. Both objects belong
 * to the test, so references are not counted.
 */
#pragma once
// A session that records what it is asked to run, and its event manager; everything else
// answers E_NOTIMPL.

#include "brenwick/parameters.h"
#include "brenwick/session.h"

#include <functional>
#include <vector>

namespace penvale::test {

class FakeEventManager : public ITarvoEventManager {
public:
    HRESULT queryInterface(const char*, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // A fixed answer, since the manager is a member of the session and lives exactly as long as it
    // does.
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
    // The pointers are good for comparing identity, but may be followed only while the caller's
    // parameters live. The values and copies remain readable afterwards.
    struct Run {
        ITarvoCommand* command;
        std::vector<TarvoParameter*> parameters;
        wxString fileName;
        bool pdfA = false;
        // The records as they were during the call (the caller's go away after it).
        std::vector<TarvoParameter> copies;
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
    // A null array is fine with a count of 0, as neither loop then touches it.
    HRESULT execute(ITarvoCommand* command, TarvoParameter* const* parameters, uint32_t count, void*,
                    intptr_t) override {
        Run run{command, {}, {}, false, {}};
        for (uint32_t i = 0; i < count; ++i) {
            TarvoParameter* p = parameters[i];
            run.parameters.push_back(p);
            // Only records with the engine's marker are CTarvoParameterBase objects. Casting any
            // other record down would be invalid, so those are kept without looking for a name.
            if (p->marker != tarvo::engine::param::kEngineMarker)
                continue;
            auto* typed = static_cast<CTarvoParameterBase*>(p);
            if (typed->getName() == "FileName")
                run.fileName = static_cast<CTarvoStringParameter*>(typed)->getValue();
            if (typed->getName() == "PdfA")
                run.pdfA = static_cast<CTarvoBooleanParameter*>(typed)->getValue();
        }
        // Covers unmarked records too. Copying by value keeps just the TarvoParameter part, which
        // is why the typed values are picked out in the loop above.
        for (uint32_t i = 0; i < count; ++i)
            run.copies.push_back(*parameters[i]);
        // Recorded before the callback, so the callback can already see this run, and the entry
        // stays even if it throws.
        runs.push_back(run);
        if (onExecute)
            onExecute(command, parameters, count);
        // Read after the callback, which can therefore still change the answer for this very call.
        return result;
    }
    HRESULT getEventManager(ITarvoEventManager** manager) override {
        // Follows the rule that a handed-out interface carries a reference for the caller to
        // release.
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
    // What execute answers, and what it does besides recording the run.
    HRESULT result = S_OK;
    // May stay empty, in which case a run is only recorded.
    std::function<void(ITarvoCommand*, TarvoParameter* const*, uint32_t)> onExecute;
};

}  // namespace penvale::test
