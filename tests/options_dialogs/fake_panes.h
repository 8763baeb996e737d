/*
 * Stands in for option panes and a pane creator, so that a test can steer what a dialog is told
 * and see what it asked. The test sets the answers, title and flags on a FakePane before the
 * dialog uses it and reads the counters afterwards. Panes that point to one shared log also record
 * the order of their validate and apply calls. FakeCreator keeps a visible reference count and
 * makes no pane.
 */
#pragma once
// Plain option panes and creators for the option dialogs' tests: answers set by the test, calls
// counted.

#include "options/dialogs/ref_counter.h"

#include <wx/panel.h>

#include <string>
#include <vector>

namespace penvale::test {

class FakePane : public tarvo::objects::RefCounter<ITarvoAppOptionsPane> {
public:
    // Returned after the call has been counted and logged, so a failing answer still leaves its
    // trace.
    HRESULT validateAnswer = S_OK;
    HRESULT applyAnswer = S_OK;
    int encrypts = 0;
    int requiresPdfA = 0;
    int validated = 0, applied = 0, reset = 0, focused = 0, inits = 0;
    wxString title, description;
    wxWindow* window = nullptr;
    // Not owned: the vector must outlive the pane's calls. Null switches the log off while the
    // counters go on.
    std::vector<std::string>* log = nullptr;
    std::string name;

    HRESULT queryInterface(const char* id, void** out) override {
        HRESULT hr = RefCounter::queryInterface(id, out);
        // The base answers first; its other results pass through unchanged.
        if (hr == E_NOINTERFACE && TarvoIidEquals(id, ITarvoAppOptionsPane::iid)) {
            *out = static_cast<ITarvoAppOptionsPane*>(this);
            // The pointer handed out carries a reference of its own, which the caller has to
            // release.
            addRef();
            hr = S_OK;
        }
        return hr;
    }
    HRESULT focusConflict() override {
        ++focused;
        return S_OK;
    }
    HRESULT getComplianceState(PaneComplianceState* state) override {
        // Flags are set but not cleared, so one state passed through several panes gathers the
        // demands of them all.
        if (encrypts)
            state->encrypts = 1;
        if (requiresPdfA)
            state->requiresPdfA = 1;
        return S_OK;
    }
    wxWindow* getWindow() override { return window; }
    HRESULT validate() override {
        ++validated;
        if (log)
            log->push_back("validate " + name);
        return validateAnswer;
    }
    HRESULT apply() override {
        ++applied;
        if (log)
            log->push_back("apply " + name);
        return applyAnswer;
    }
    // Counts and logs as an apply: one apply() and one commit() leave `applied` at 2.
    HRESULT commit() override { return apply(); }
    HRESULT resetDefaults() override {
        ++reset;
        return S_OK;
    }
    HRESULT getTitle(wxString& t) override {
        t = title;
        return S_OK;
    }
    HRESULT getDescription(wxString& d) override {
        d = description;
        return S_OK;
    }
    HRESULT init() override {
        ++inits;
        return S_OK;
    }
};

// A creator that counts its references, as the engine's do.
class FakeCreator : public ITarvoOptionsPaneCreator {
public:
    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!TarvoIidEquals(id, ITarvoUnknown::iid) && !TarvoIidEquals(id, ITarvoOptionsPaneCreator::iid))
            return E_NOINTERFACE;
        *out = static_cast<ITarvoOptionsPaneCreator*>(this);
        addRef();
        return S_OK;
    }
    uint32_t addRef() override { return ++refs; }
    // Reaching zero deletes nothing: the creator belongs to the test, which can still read `refs`
    // afterwards.
    uint32_t release() override { return --refs; }
    HRESULT createPane(wxWindow*, ITarvoOptionsPane** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return E_FAIL;
    }
    uint32_t refs = 0;
};

}  // namespace penvale::test
