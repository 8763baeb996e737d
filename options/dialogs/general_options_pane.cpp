// The General page.
#include "options/dialogs/general_options_pane.h"

#include "options/dialogs/dialog_support.h"
#include "options/dialogs/panels/panel_creators.h"
#include "platform/desktop/message_box.h"
#include "platform/storage/stored_settings.h"
#include "ui/framework/xrc/xrc_loader.h"

#include "brenwick/client.h"
#include "brenwick/session_info.h"

#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include <algorithm>

namespace tarvo::ui::dialogs {

namespace {
// The holder is a function static, built on the first call, so setting it does not depend on the
// initialisation order of other files. It stays empty until SetLanguageChoicesSource fills it; the
// page's constructor tests for that before calling it. RestartSink works the same way for the flag
// that save reports.
std::function<LanguageChoices()>& ChoicesSource() {
    static std::function<LanguageChoices()> source;
    return source;
}
std::function<void(bool)>& RestartSink() {
    static std::function<void(bool)> sink;
    return sink;
}
}  // namespace

void SetLanguageChoicesSource(std::function<LanguageChoices()> source) {
    ChoicesSource() = std::move(source);
}

void SetRestartNeededSink(std::function<void(bool)> sink) {
    RestartSink() = std::move(sink);
}

void NoteRestartNeeded(bool needed) {
    if (RestartSink())
        RestartSink()(needed);
}

void RefontPage(wxWindow* page) {
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    for (wxWindow* child : page->GetChildren())
        child->SetFont(font);
    // A new font changes the size the controls ask for, so the sizer has to place them again.
    page->Layout();
}

// The texts of a loaded page's caption and labels are translation keys.
void TranslateLabels(wxWindow* page, std::initializer_list<const char*> names) {
    // A name that is not found, or is not a static text, is passed over. The label serves as the
    // key and is then overwritten by its translation, so this runs once for a freshly loaded page;
    // a second run would look up the translated text.
    for (const char* name : names)
        if (auto* text = wxDynamicCast(page->FindWindow(name), wxStaticText))
            text->SetLabel(TarvoGetTranslation(text->GetLabel().wc_str()));
}

GeneralOptionsPane::GeneralOptionsPane(wxWindow* parent) {
    auto* loader = tarvo::ui::res::GetModuleResourcesLoader();
    // The panel is created here from its layout, so child lookups and bindings have to come after
    // this call. A missing layout or language box throws, and the caller then gets no half-built
    // page.
    if (!loader || !loader->LoadPanel(this, parent, "IDP_GENERAL_OPTIONS", "XML", "ID_OPTIONS_PANEL"))
        throw std::runtime_error("the General page's layout is missing");
    combo_ = wxDynamicCast(FindWindow("ID_COMBOBOX_LANG"), wxComboBox);
    if (!combo_)
        throw std::runtime_error("the General page has no language box");
    TranslateLabels(this, {"ID_CAPTION_TITLE", "ID_CAPTION_DESCRIPTION", "ID_LABEL_LANG"});
    // Without a source the choices are empty: the box has no entries, and validate accepts no
    // name.
    const LanguageChoices choices = ChoicesSource() ? ChoicesSource()() : LanguageChoices{};
    // The box shows each language in its own words; what is stored stays the stored name.
    available_ = choices.names;
    // Entries are appended in the order of available_, so a position in the box is also an index
    // into available_. Select and the selection handler both rely on that. A missing or empty
    // shown name falls back to the stored one, so no position is skipped.
    for (size_t i = 0; i < available_.size(); ++i)
        combo_->Append(i < choices.shown.size() && !choices.shown[i].empty() ? choices.shown[i]
                                                                             : available_[i]);
    // Both start equal, so save sees a change only after the user or resetDefaults has set another
    // name.
    chosen_ = initial_ = choices.current;
    default_ = choices.fallback;
    Select(chosen_);
    // The position is turned back into the stored name, since the text in the box may be the
    // translated one. No selection gives an empty name.
    combo_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        const int item = combo_->GetSelection();
        chosen_ = item >= 0 && static_cast<size_t>(item) < available_.size() ? available_[item] : wxString();
    });
    Bind(EVT_OPTION_PAGE_SETTINGS_CHANGED, [this](wxCommandEvent&) { RefontPage(this); });
}

// Moves the box only: SetSelection sends no selection event, so chosen_ is left to the caller. A
// name that is not listed shows the default language, and if that is not listed either, the box
// shows no selection.
void GeneralOptionsPane::Select(const wxString& name) {
    auto it = std::find(available_.begin(), available_.end(), name);
    if (it == available_.end())
        it = std::find(available_.begin(), available_.end(), default_);
    combo_->SetSelection(it == available_.end() ? wxNOT_FOUND : static_cast<int>(it - available_.begin()));
}

// The base class answers first, and only its E_NOINTERFACE leads on to the ids tested here. The
// casts matter: each interface is a separate base of this object with its own address, so a plain
// `this` would be the wrong pointer.
HRESULT GeneralOptionsPane::queryInterface(const char* id, void** out) {
    HRESULT hr = RefCounter::queryInterface(id, out);
    if (hr != E_NOINTERFACE)
        return hr;
    if (TarvoIidEquals(id, ITarvoAppOptionsPane::iid))
        *out = static_cast<ITarvoAppOptionsPane*>(this);
    else if (TarvoIidEquals(id, IPersistentProperties::iid))
        *out = static_cast<IPersistentProperties*>(this);
    else
        return E_NOINTERFACE;
    // The pointer handed out carries its own reference, which the receiver gives back with
    // release.
    addRef();
    return S_OK;
}

// A language counts as available when the program has its catalogs; whether the system has a
// generated locale for it does not matter, since the program translates its texts itself.
HRESULT GeneralOptionsPane::validate() {
    // Both tests must pass: wxWidgets has to know the name, and the program has to offer it.
    if (wxLocale::FindLanguageInfo(chosen_) &&
        std::find(available_.begin(), available_.end(), chosen_) != available_.end())
        return S_OK;
    platform::ShowMessageBox(TarvoGetTranslation(L"Language.Not.Supported"), wxString(),
                             wxOK | wxICON_EXCLAMATION, this);
    return E_FAIL;
}

// Changes the page only; nothing is stored until save, which still compares with the language the
// page opened with.
HRESULT GeneralOptionsPane::resetDefaults() {
    chosen_ = default_;
    Select(chosen_);
    return S_OK;
}

// S_FALSE is a success code, so a caller has to compare with S_OK to learn that there is no title.
HRESULT GeneralOptionsPane::getTitle(wxString& title) {
    title.clear();
    return S_FALSE;
}

HRESULT GeneralOptionsPane::getDescription(wxString& description) {
    description.clear();
    return S_FALSE;
}

HRESULT GeneralOptionsPane::save(ITarvoPropertyBag* bag) {
    // This test comes before the one for a null bag, so a missing bag is an error only when there
    // is something to write.
    if (chosen_ == initial_) {
        NoteRestartNeeded(false);
        return S_FALSE;
    }
    if (!bag)
        return E_POINTER;
    const HRESULT written =
        bag->writeProperty(platform::stored_settings::kLanguage.section.wide,
                           platform::stored_settings::kLanguage.name.wide, chosen_.wc_str());
    // The flag is raised only after a successful write, so a failed one asks for no restart.
    if (FAILED(written))
        return written;
    NoteRestartNeeded(true);
    return S_FALSE;
}

namespace panelCreators {
ITarvoOptionsPane* MakeGeneralPane(wxWindow* parent) {
    return new GeneralOptionsPane(parent);
}
}  // namespace panelCreators

}  // namespace tarvo::ui::dialogs
