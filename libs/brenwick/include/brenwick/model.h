#pragma once
// Documents (models) of the engine and their state records.

#include "brenwick/unknown.h"

#include <wx/string.h>

#include <cstdint>

class ITarvoModelInfo : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoModelInfo";
    // 1, 2, ... for the run; never 0.
    virtual HRESULT getId(int32_t* id) = 0;
    // Full path of the document.
    virtual HRESULT getName(wxString& name) = 0;

protected:
    ~ITarvoModelInfo() = default;
};

class ITarvoModelInfoExt : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoModelInfoExt";
    // 0 opened from a file, 1 created and not yet saved.
    virtual HRESULT getKind(int32_t* kind) = 0;

protected:
    ~ITarvoModelInfoExt() = default;
};

class ITarvoViewState : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoViewState";
    // Current page of the active view, from 1.
    virtual HRESULT getPageNumber(int32_t* page) = 0;

protected:
    ~ITarvoViewState() = default;
};

class ITarvoPanesState : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoPanesState";
    // 2 opens the panes strip.
    virtual HRESULT getState(int32_t* state) = 0;

protected:
    ~ITarvoPanesState() = default;
};
