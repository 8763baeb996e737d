/*
 * Stands in for the engine's side of a document window with fixed answers and no real document. A
 * pane type's createPane builds a FakePane that deletes itself on its last release. The model, the
 * pane type and the panes state never delete themselves, so whoever made them keeps ownership and
 * can read the public count afterwards.
 */
#pragma once
// Engine objects for document-window tests: a model, aux pane types and their panes, a panes
// state, each counting its references.

#include "brenwick/model.h"
#include "brenwick/panes.h"

#include <wx/panel.h>

namespace penvale::test {

class FakeModel final : public ITarvoModelInfo {
public:
    HRESULT queryInterface(const char*, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t addRef() override { return ++refs; }
    uint32_t release() override { return --refs; }
    HRESULT getId(int32_t* id) override {
        *id = 7;
        return S_OK;
    }
    HRESULT getName(wxString& name) override {
        name = "/docs/a.pdf";
        return S_OK;
    }
    // Starts at 1 for the creator's own reference: after balanced addRef and release calls it
    // reads 1 again.
    uint32_t refs = 1;
};

class FakePane final : public ITarvoAuxPane {
public:
    // The panel is a child of parent, which destroys it; deleting the pane leaves the panel alone.
    FakePane(wxWindow* parent, wxString name) : name_(std::move(name)), window_(new wxPanel(parent)) {}
    HRESULT queryInterface(const char*, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override {
        if (--refs_ == 0) {
            delete this;
            // A literal zero, since refs_ no longer exists after the delete.
            return 0;
        }
        return refs_;
    }
    HRESULT getName(wxString& name) override {
        name = name_;
        return S_OK;
    }
    wxBitmapBundle getIcon() override { return {}; }
    HRESULT getCaption(wxString& caption) override {
        // A pane named "Pages" gets the caption "Pages.Title".
        caption = name_ + ".Title";
        return S_OK;
    }
    HRESULT onPaneShown(bool) override { return S_OK; }
    wxWindow* getWindow() override { return window_; }

private:
    wxString name_;
    wxWindow* window_;
    // Starts at 0, unlike the other counts here: createPane's addRef makes it 1, and the caller's
    // matching release deletes the pane.
    uint32_t refs_ = 0;
};

class FakePaneType final : public ITarvoAuxPaneType {
public:
    explicit FakePaneType(wxString name) : name_(std::move(name)) {}
    HRESULT queryInterface(const char*, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t addRef() override { return ++refs; }
    uint32_t release() override { return --refs; }
    HRESULT getPaneInfo(ITarvoAuxDocumentPaneInfo** info) override {
        *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT createPane(wxWindow* parent, ITarvoModelInfo*, ITarvoAuxPane** pane) override {
        // On failure no pane is made and *pane stays as the caller left it.
        if (fail)
            return E_FAIL;
        *pane = new FakePane(parent, name_);
        (*pane)->addRef();
        return S_OK;
    }
    uint32_t refs = 1;
    bool fail = false;

private:
    wxString name_;
};

class FakePanesState final : public ITarvoPanesState {
public:
    explicit FakePanesState(int32_t state) : state_(state) {}
    HRESULT queryInterface(const char*, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t addRef() override { return ++refs; }
    uint32_t release() override { return --refs; }
    HRESULT getState(int32_t* state) override {
        *state = state_;
        return S_OK;
    }
    uint32_t refs = 1;

private:
    int32_t state_;
};

}  // namespace penvale::test
