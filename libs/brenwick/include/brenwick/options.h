/*
 * Declares the abstract interfaces through which option pages and warnings are reached. A creator
 * builds a pane under a given parent window and hands it out with one reference for the caller;
 * the pane then exposes its window, text, checks and storing steps. Persistence, application
 * start-up and document options sit behind ids of their own, so a holder asks for them with
 * queryInterface. The protected destructors keep callers from deleting through an interface:
 * release ends a lifetime.
 */
#pragma once
// Option pages, their creators and persistence, and the engine's warnings.

#include "brenwick/unknown.h"

#include <wx/string.h>

#include <cstdint>

class ITarvoClientWindow;
class ITarvoPropertyBag;
class wxWindow;

// Plain record without initialisers, so a local one holds indeterminate values until it is zeroed
// or filled.
struct PaneComplianceState {
    int32_t encrypts;
    int32_t requiresPdfA;
};

class ITarvoOptionsPane : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoOptionsPane";
    virtual HRESULT focusConflict() = 0;
    virtual HRESULT getComplianceState(PaneComplianceState* state) = 0;
    virtual wxWindow* getWindow() = 0;
    virtual HRESULT validate() = 0;
    virtual HRESULT apply() = 0;
    virtual HRESULT commit() = 0;
    virtual HRESULT resetDefaults() = 0;
    virtual HRESULT getTitle(wxString& title) = 0;
    virtual HRESULT getDescription(wxString& description) = 0;

protected:
    ~ITarvoOptionsPane() = default;
};

class ITarvoAppOptionsPane : public ITarvoOptionsPane {
public:
    // Hides the base's id, so query<ITarvoAppOptionsPane>() asks for this interface and not for
    // the plain pane.
    static constexpr const char* iid = "Tarvo.ITarvoAppOptionsPane";
    virtual HRESULT init() = 0;

protected:
    ~ITarvoAppOptionsPane() = default;
};

class ITarvoOptionsPaneCreator : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoOptionsPaneCreator";
    // Receive the pane with ITarvoComPtr's put() or attach(); its pointer constructor would add a
    // second reference and leak the pane.
    virtual HRESULT createPane(wxWindow* parent, ITarvoOptionsPane** pane) = 0;  // out+1

protected:
    ~ITarvoOptionsPaneCreator() = default;
};

class IPersistentProperties : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.IPersistentProperties";
    virtual HRESULT save(ITarvoPropertyBag* bag) = 0;
    virtual HRESULT load(ITarvoPropertyBag* bag) = 0;

protected:
    ~IPersistentProperties() = default;
};

class ITarvoPropPagePaneCreator : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoPropPagePaneCreator";
    // The result is typed only as ITarvoUnknown, so the caller must query it for the pane
    // interface it needs.
    virtual HRESULT createPane(wxWindow* parent, ITarvoUnknown** pane) = 0;  // out+1

protected:
    ~ITarvoPropPagePaneCreator() = default;
};

class ITarvoDocOptionPane : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoDocOptionPane";
    virtual HRESULT setDocumentOptions(ITarvoClientWindow* window) = 0;

protected:
    ~ITarvoDocOptionPane() = default;
};

// S_FALSE counts as success, so FAILED() does not catch a warning without a label; compare
// getText's answer with S_OK.
class ITarvoWarning : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoWarning";
    virtual HRESULT getCategory(wxString& category) = 0;
    // S_FALSE: no label, not listed.
    virtual HRESULT getText(wxString& text) = 0;
    virtual bool isEnabled() = 0;
    virtual HRESULT setEnabled(bool enabled) = 0;
    virtual bool getDefaultEnabled() = 0;

protected:
    ~ITarvoWarning() = default;
};
