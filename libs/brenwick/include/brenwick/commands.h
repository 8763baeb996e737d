#pragma once
// Commands of the engine: plain commands, UI commands and their optional extra interfaces.

#include "brenwick/unknown.h"

#include <wx/bmpbndl.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

class CTarvoParameterBase;

class ITarvoCommand : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoCommand";
    // Unique name ending in ".command".
    virtual HRESULT getName(wxString& name) = 0;
    // Appends the declared parameters as new objects the caller owns; always S_OK.
    virtual HRESULT getParameters(std::vector<CTarvoParameterBase*>& parameters) = 0;

protected:
    ~ITarvoCommand() = default;
};

class ITarvoUiCommand : public ITarvoCommand {
public:
    static constexpr const char* iid = "Tarvo.ITarvoUiCommand";
    virtual HRESULT getMenuText(wxString& text) = 0;
    virtual HRESULT getHint(wxString& text) = 0;
    virtual HRESULT getCategory(wxString& category) = 0;
    // Kinds 0-1 small (normal, grey), 2-3 large; an empty bundle means none.
    virtual wxBitmapBundle getIcon(int kind) = 0;
    // S_OK yes, S_FALSE no.
    virtual HRESULT isEnabled() = 0;
    virtual HRESULT isChecked() = 0;

protected:
    ~ITarvoUiCommand() = default;
};

class ITarvoShortcutProvider : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoShortcutProvider";
    // ((Alt 4 | Shift 2 | Ctrl 1) << 16) | virtual-key code.
    virtual HRESULT getShortcut(uint32_t* packed) = 0;

protected:
    ~ITarvoShortcutProvider() = default;
};

class ITarvoTextDrivenUiCommand : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoTextDrivenUiCommand";
    virtual HRESULT getText(wxString& text) = 0;
    virtual HRESULT getTextForContext(ITarvoUnknown* context, wxString& text) = 0;

protected:
    ~ITarvoTextDrivenUiCommand() = default;
};

class ITarvoOptionDrivenUiCommand : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoOptionDrivenUiCommand";
    virtual HRESULT getCurrentOption(wxString& text, int32_t* value) = 0;
    virtual HRESULT getCurrentOptionForContext(ITarvoUnknown* context, wxString& text, int32_t* value) = 0;
    virtual HRESULT getOptionCount(uint32_t* count) = 0;
    virtual HRESULT getOption(uint32_t index, wxString& text, int32_t* value) = 0;

protected:
    ~ITarvoOptionDrivenUiCommand() = default;
};
