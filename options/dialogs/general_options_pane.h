#pragma once
// The "General" page of the Options dialog: the language of the user interface. A changed
// language is stored on OK (options.ini "exe.options.general" "locale") and asks for a restart;
// it takes effect when the program starts again.

#include "options/dialogs/ref_counter.h"

#include <wx/panel.h>

#include <functional>
#include <initializer_list>
#include <vector>

class wxComboBox;

namespace tarvo::ui::dialogs {

// What the page offers: the names of the languages whose catalogs the program has, in the
// table's order, as stored, and as shown (each in its own language; the stored name where none);
// the name of the language in force; the name of the default language (English).
struct LanguageChoices {
    std::vector<wxString> names;
    std::vector<wxString> shown;
    wxString current;
    wxString fallback;
};
// The program says where the choices come from and who keeps the restart-needed flag.
void SetLanguageChoicesSource(std::function<LanguageChoices()> source);
void SetRestartNeededSink(std::function<void(bool)> sink);
// Sets the flag through the sink (nothing without one).
void NoteRestartNeeded(bool needed);

class GeneralOptionsPane final : public wxPanel,
                                 public tarvo::objects::RefCounter<ITarvoAppOptionsPane>,
                                 public IPersistentProperties {
public:
    explicit GeneralOptionsPane(wxWindow* parent);

    HRESULT queryInterface(const char* id, void** out) override;
    uint32_t addRef() override { return RefCounter::addRef(); }
    uint32_t release() override { return RefCounter::release(); }

    HRESULT focusConflict() override { return S_OK; }
    HRESULT getComplianceState(PaneComplianceState*) override { return S_OK; }
    wxWindow* getWindow() override { return this; }
    // E_FAIL with a message when the chosen language is not one the program can show.
    HRESULT validate() override;
    HRESULT apply() override { return E_NOTIMPL; }
    HRESULT commit() override { return E_NOTIMPL; }
    HRESULT resetDefaults() override;
    HRESULT getTitle(wxString& title) override;
    HRESULT getDescription(wxString& description) override;
    HRESULT init() override { return S_OK; }

    // Writes the language when it was changed and sets or clears the restart-needed flag.
    HRESULT save(ITarvoPropertyBag* bag) override;
    HRESULT load(ITarvoPropertyBag*) override { return S_OK; }

    wxComboBox* GetLanguageBox() const { return combo_; }

private:
    void Select(const wxString& name);

    wxString chosen_;
    wxString default_;
    wxString initial_;
    std::vector<wxString> available_;
    wxComboBox* combo_ = nullptr;
};

// Gives every direct child the system font and lays the page out again.
void RefontPage(wxWindow* page);
// Replaces the texts of the named static texts of a loaded page, which are translation keys.
void TranslateLabels(wxWindow* page, std::initializer_list<const char*> names);

}  // namespace tarvo::ui::dialogs
