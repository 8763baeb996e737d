#pragma once
// A scripted engine command, beside the session that records what it is asked to run.

#include "brenwick/commands.h"
#include "brenwick/parameters.h"
#include "brenwick/session.h"
#include "tests/ui_commands/window/fake_session.h"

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

}  // namespace penvale::test
