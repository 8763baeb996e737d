/*
 * Plays the engine's side of a command, so that code wrapping engine commands can be tested
 * without an engine. A caller asks for an interface through queryInterface, which raises the
 * reference count, and then reads texts, state and parameters through it. One class answers from
 * public fields that a test may change at any time; the other keeps the texts given at
 * construction. Neither frees itself, so a test can own them as locals and compare the count
 * afterwards.
 */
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

    // The shortcut interface is offered only while a shortcut is set. Each cast picks the exact
    // base before the pointer becomes void*, because the two bases lie at different addresses
    // within the object.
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
    // Reaching zero deletes nothing; the object belongs to the test.
    uint32_t release() override { return --refs; }

    HRESULT getName(wxString& text) override {
        text = name;
        return S_OK;
    }
    // New objects on every call; the caller takes them over and must delete them.
    HRESULT getParameters(std::vector<CTarvoParameterBase*>& parameters) override {
        parameters.push_back(new CTarvoStringParameter("FileName"));
        parameters.push_back(new CTarvoBooleanParameter("PdfA", false));
        return S_OK;
    }
    // The text is written even when textResult is a failure, so a caller that ignores the result
    // is noticed.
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
    // Needs a shortcut to be set, which holds for callers that came through queryInterface. The
    // value is written even if the result is a failure.
    HRESULT getShortcut(uint32_t* packed) override {
        *packed = *shortcut;
        return shortcutResult;
    }

    wxString name;
    // Starts at 1 for the test's own reference, so a balanced user brings it back to 1.
    uint32_t refs = 1;
    HRESULT textResult = S_OK;
    HRESULT enabled = S_OK;
    HRESULT checked = S_FALSE;
    std::optional<uint32_t> shortcut;
    HRESULT shortcutResult = S_OK;
};

// An engine command with fixed texts, no parameters and no icon, always enabled and unchecked,
// that also offers the interface `Extra` (a text- or option-driven command's); counts references.
template <typename Extra>
class FixedUiCommand : public ITarvoUiCommand, public Extra {
public:
    FixedUiCommand(const wxString& name, const wxString& text, const wxString& category)
        : name_(name), text_(text), category_(category) {}

    HRESULT queryInterface(const char* id, void** out) override {
        if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoCommand::iid) ||
            TarvoIidEquals(id, ITarvoUiCommand::iid)) {
            *out = static_cast<ITarvoUiCommand*>(this);
        } else if (TarvoIidEquals(id, Extra::iid)) {
            *out = static_cast<Extra*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        addRef();
        return S_OK;
    }
    uint32_t addRef() override { return ++refs; }
    uint32_t release() override { return --refs; }
    HRESULT getName(wxString& name) override {
        name = name_;
        return S_OK;
    }
    HRESULT getParameters(std::vector<CTarvoParameterBase*>&) override { return S_OK; }
    HRESULT getMenuText(wxString& text) override {
        text = text_;
        return S_OK;
    }
    HRESULT getHint(wxString& text) override {
        text = text_;
        return S_OK;
    }
    HRESULT getCategory(wxString& text) override {
        text = category_;
        return S_OK;
    }
    wxBitmapBundle getIcon(int) override { return {}; }
    HRESULT isEnabled() override { return S_OK; }
    HRESULT isChecked() override { return S_FALSE; }

    uint32_t refs = 1;

private:
    wxString name_, text_, category_;
};

}  // namespace penvale::test
